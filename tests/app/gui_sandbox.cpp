/*
 * Builds a throwaway installation under a QTemporaryDir and reads back what the program wrote
 * there. The constructor makes the programa and htemp/seneca folders, Setup points a TMFormSetup
 * at them, and the helpers copy or write files into the Séneca and working folders. ColumnOf opens
 * a working table through tables::TTable and turns each value from CP1252 into UTF-8, so tests
 * compare in Unicode what the program stores in CP1252. Any failure to create, copy or write stops
 * the whole test run with qFatal instead of returning an error.
 */
#include "gui_sandbox.h"

#include <QDir>
#include <QFile>

#include "tables/table.h"
#include "text/cp1252.h"

namespace testing_gui {
namespace {

// TEST_DATA_DIR is a string literal, so the hardening folder is joined to it at compile time.
const QString kData = QStringLiteral(TEST_DATA_DIR "/hardening");

void Copy(const QString& from, const QString& to) {
  // QFile::copy refuses to overwrite an existing file, so the target is removed first; calling
  // SchoolDocument twice in one test then refreshes the copy instead of failing.
  QFile::remove(to);
  if (!QFile::copy(from, to)) qFatal("cannot copy %s to %s", qPrintable(from), qPrintable(to));
}

}  // namespace

Sandbox::Sandbox() {
  // The QTemporaryDir deletes the folder and its contents when the Sandbox is destroyed, so
  // nothing is carried over from one test to the next.
  if (!dir_.isValid()) qFatal("no temporary folder");
  QDir(dir_.path()).mkpath(QStringLiteral("programa"));
  // mkpath also creates htemp, so one call gives both the working folder and the Séneca folder
  // inside it.
  QDir(dir_.path()).mkpath(QStringLiteral("htemp/seneca"));
}

std::filesystem::path Sandbox::WorkingFolder() const {
  // encodeName gives the local 8-bit file-name form, which is what the std::filesystem::path is
  // built from.
  return std::filesystem::path(QFile::encodeName(dir_.filePath(QStringLiteral("htemp"))).toStdString());
}

app::TMFormSetup Sandbox::Setup(host::Parameters params) const {
  app::TMFormSetup setup;
  setup.Params = std::move(params);
  setup.ProgramFolder = ProgramFolder();
  setup.WorkingFolder = WorkingFolder();
  setup.SenecaFolder = SenecaFolder();
  // The template comes from the test data rather than the current directory, so the result does
  // not depend on where the test is started.
  setup.TemplateFile = QFile::encodeName(kData + QStringLiteral("/base.xml")).toStdString();
  return setup;
}

bool Sandbox::IniExists() const { return QFile::exists(IniPath()); }

QByteArray Sandbox::ReadIni() const {
  QFile file(IniPath());
  // A missing or unreadable Horalia.ini reads as an empty array; IniExists tells that case apart
  // from an empty file.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void Sandbox::WriteIni(const QByteArray& content) const {
  QFile file(IniPath());
  // A short write counts as a failure, just like a failed open.
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) qFatal("cannot write Horalia.ini");
}

QString Sandbox::SchoolDocument() const {
  const QString path = SenecaFolder() + QStringLiteral("/small_school.xml");
  Copy(kData + QStringLiteral("/small_school.xml"), path);
  return path;
}

void Sandbox::PutSoluc() const {
  Copy(kData + QStringLiteral("/SOLUC.DBF"), dir_.filePath(QStringLiteral("htemp/SOLUC.DBF")));
}

QString Sandbox::WriteFile(const QString& name, const QByteArray& content) const {
  const QString path = SenecaFolder() + QLatin1Char('/') + name;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) qFatal("cannot write %s", qPrintable(path));
  return path;
}

// The table is opened and then closed again on each call, so it reads what is on disk at that
// moment, record by record in stored order; an empty table gives an empty list.
QStringList ColumnOf(const std::filesystem::path& folder, const char* table, const char* field) {
  tables::TTable t;
  t.SetDatabaseName(folder.string());
  t.SetTableName(table);
  t.SetActive(true);
  QStringList values;
  for (t.First(); !t.Eof(); t.Next())
    values << QString::fromStdString(text::Cp1252ToUtf8(t.FieldByName(field).AsString()));
  t.SetActive(false);
  return values;
}

}  // namespace testing_gui
