/*
 * Builds the help's table of contents and its context-to-page map from two resource files. The
 * contents file is converted from Windows-1252 and scanned for OBJECT entries. The project file is
 * read section by section: [ALIAS] pairs alias names with pages, [MAP] gives numbers to those
 * aliases, and [OPTIONS] may name the default page. BuiltIn parses the resources on its first call
 * and keeps that book for the rest of the program.
 */
#include "app/help_book.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "text/cp1252.h"

namespace app {
namespace {

QByteArray ReadResource(const QString& name) {
  QFile file(kHelpFolder + name);
  // A resource that cannot be opened reads as empty rather than failing, so its part of the book
  // simply stays empty.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString FromCp1252(const QByteArray& bytes) {
  return QString::fromStdString(text::Cp1252ToUtf8(std::string_view(bytes.constData(), bytes.size())));
}

// Each entry of the contents is an OBJECT with a Name and a Local param.
QList<HelpTopic> ParseContents(const QString& contents) {
  // The lazy (.*?), together with DotMatchesEverything, keeps each match to one OBJECT even across
  // lines, so neighbouring entries are not merged.
  static const QRegularExpression object(QStringLiteral("<OBJECT[^>]*>(.*?)</OBJECT>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression param(QStringLiteral("<param\\s+name=\"(\\w+)\"\\s+value=\"([^\"]*)\""),
                                        QRegularExpression::CaseInsensitiveOption);
  QList<HelpTopic> topics;
  for (auto entry = object.globalMatch(contents); entry.hasNext();) {
    HelpTopic topic;
    // When a Name or Local param repeats within one entry, the later value wins.
    for (auto p = param.globalMatch(entry.next().captured(1)); p.hasNext();) {
      const auto m = p.next();
      if (m.captured(1).compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) topic.Title = m.captured(2);
      if (m.captured(1).compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0) topic.Page = m.captured(2);
    }
    // Entries without a Local page, such as a heading with only a Name, are dropped, so every
    // listed topic can be opened.
    if (!topic.Page.isEmpty()) topics << topic;
  }
  return topics;
}

// The lines of one [SECTION] of the project file.
QStringList Section(const QString& project, const QString& name) {
  QStringList lines;
  bool inside = false;
  for (const QString& raw : project.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      // Every bracketed line switches the state: a case-insensitive match turns collecting on and
      // any other header turns it off. For example, name "MAP" collects the trimmed, non-blank
      // lines after "[map]" up to the next "[...]".
      inside = line.compare(QLatin1Char('[') + name + QLatin1Char(']'), Qt::CaseInsensitive) == 0;
    } else if (inside && !line.isEmpty()) {
      lines << line;
    }
  }
  return lines;
}

}  // namespace

HelpBook HelpBook::Parse(const QByteArray& contentsCp1252, const QByteArray& project) {
  HelpBook book;
  book.Contents = ParseContents(FromCp1252(contentsCp1252));
  const QString projectText = QString::fromLatin1(project);

  QMap<QString, QString> aliasPages;  // IDH_X=page
  for (const QString& line : Section(projectText, QStringLiteral("ALIAS"))) {
    const int equals = line.indexOf(QLatin1Char('='));
    // equals > 0 skips lines with no '=' and lines that start with one, which would give an empty
    // alias; a repeated alias keeps its last page.
    if (equals > 0) aliasPages[line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
  }
  // The pattern is anchored, so the trimmed line must be exactly "#define NAME NUMBER". "#define
  // IDH_X 10" with "IDH_X=index.html" in [ALIAS] gives ContextPages[10] = "index.html"; a #define
  // whose name has no alias is ignored.
  static const QRegularExpression define(QStringLiteral("^#define\\s+(\\w+)\\s+(\\d+)$"));
  for (const QString& line : Section(projectText, QStringLiteral("MAP"))) {
    const auto m = define.match(line);
    if (m.hasMatch() && aliasPages.contains(m.captured(1))) book.ContextPages[m.captured(2).toInt()] = aliasPages[m.captured(1)];
  }
  for (const QString& line : Section(projectText, QStringLiteral("OPTIONS"))) {
    // section(..., 1) keeps only the text between the first and second '='.
    if (line.startsWith(QLatin1String("Default topic="), Qt::CaseInsensitive)) book.DefaultPage = line.section(QLatin1Char('='), 1).trimmed();
  }
  // With no default topic, the first contents entry is used instead; if both are missing,
  // DefaultPage stays empty.
  if (book.DefaultPage.isEmpty() && !book.Contents.isEmpty()) book.DefaultPage = book.Contents.first().Page;
  return book;
}

const HelpBook& HelpBook::BuiltIn() {
  static const HelpBook book = Parse(ReadResource(QStringLiteral("SENECA.hhc")), ReadResource(QStringLiteral("SENECA.hhp")));
  return book;
}

}  // namespace app
