// A user who has only a keyboard, on a desktop like a user's: an X server of
// the test's own with a window manager, which frames the windows and moves
// the keyboard focus to the window that comes up. Every key goes through the
// X server (xdotool) to whichever window has the focus, never to a widget the
// test picks. Along the way every text the user can see (the main window, the
// file dialog, the course dialog, the message boxes, the help window) is read
// and must be Spanish.
//
// The program is put together as transorvano's main() does it (Qt's Spanish
// texts, the program's own folders), on a copy of the sample school.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <cstdio>
#include <cstdlib>

#include "app/control_cursos.h"
#include "app/help_book.h"
#include "app/help_window.h"
#include "app/messages.h"
#include "app/spanish.h"
#include "app/tmform.h"
#include "gui_sandbox.h"
#include "modal_answerer.h"
#include "virtual_desktop.h"
#include "x11_tools.h"

using app::TControlCursos;
using app::TMForm;
using testing_gui::kX11Patience;
using testing_gui::Xdotool;

namespace {

constexpr int kGridNivel = 2;
constexpr int kGridCurso = 3;

// The user's keys. xdotool types through XTEST into the focused window.
void Press(const QString& key) { Xdotool({"key", key}); }
void Type(const QString& text) { Xdotool({"type", "--delay", "20", text}); }

// Words of Qt's own English texts (dialog buttons, the file dialog, standard
// boxes) that have no place in a Spanish program.
const QSet<QString> kEnglishWords = {
    "ok",      "cancel",   "open",   "look",    "file",   "files",  "name",     "type",     "size",
    "date",    "modified", "save",   "close",   "yes",    "apply",  "help",     "back",     "forward",
    "parent",  "directory", "folder", "computer", "choose", "detail", "view",     "discard",  "abort",
    "retry",   "ignore",   "show",   "hidden",  "reset",  "restore", "defaults", "warning", "information",
    "question", "recent",  "places", "drive",   "new",    "the",    "of",       "to",       "and",
    "move",    "record",   "first",  "last",    "next",   "prior",  "edit",     "refresh",  "contents",
};

QString PlainText(QString text) {
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  return text.remove(tag).remove(QLatin1Char('&'));
}

bool IsFileList(const QWidget* view) {
  // The files of the folder shown are the user's data, not the program's words.
  return qobject_cast<const QFileDialog*>(view->window()) &&
         (view->objectName() == QLatin1String("listView") || view->objectName() == QLatin1String("treeView"));
}

void AddViewTexts(const QAbstractItemView* view, QStringList& texts) {
  const QAbstractItemModel* model = view->model();
  if (!model) return;
  for (const QHeaderView* header : view->findChildren<QHeaderView*>()) {
    if (!header->isVisible()) continue;
    for (int s = 0; s < header->count(); ++s)
      if (!header->isSectionHidden(s)) texts << model->headerData(s, header->orientation()).toString();
  }
  if (IsFileList(view)) return;
  for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
    texts << model->index(r, 0, view->rootIndex()).data().toString();
}

// Every text the user sees in `window`: its caption, and the visible labels,
// buttons, lists with their titles, choice boxes and pages.
QStringList VisibleTexts(const QWidget* window) {
  QStringList texts{window->windowTitle()};
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    if (auto* label = qobject_cast<const QLabel*>(w)) texts << label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w)) texts << button->text();
    else if (auto* edit = qobject_cast<const QLineEdit*>(w)) texts << edit->placeholderText();
    else if (auto* combo = qobject_cast<const QComboBox*>(w)) texts << combo->currentText();
    else if (auto* page = qobject_cast<const QTextBrowser*>(w)) texts << page->toPlainText();
    else if (auto* view = qobject_cast<const QAbstractItemView*>(w)) AddViewTexts(view, texts);
  }
  return texts;
}

// The texts of `window` that hold an English word, each with the word.
QStringList EnglishIn(const QWidget* window) {
  static const QRegularExpression word(QStringLiteral(R"(\b\p{L}+\b)"));
  QStringList found;
  for (const QString& text : VisibleTexts(window)) {
    const QString plain = PlainText(text);
    if (plain.startsWith(QLatin1Char('/'))) continue;  // a folder's path, shown as it is
    for (auto it = word.globalMatch(plain); it.hasNext();) {
      const QString w = it.next().captured();
      if (kEnglishWords.contains(w.toLower())) found << QStringLiteral("«%1» in «%2»").arg(w, plain.left(80));
    }
  }
  return found;
}

bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kX11Patience); }

// CLAVE;NIVEL;CURSO of the sample school, as the user would type them.
QHash<QString, QStringList> SampleLevels() {
  QFile file(QStringLiteral(SAMPLES_DIR "/NIVELES.csv"));
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read NIVELES.csv");
  QHash<QString, QStringList> levels;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QStringList fields = QString::fromUtf8(line).trimmed().split(QLatin1Char(';'));
    if (fields.size() == 3 && fields[0] != QLatin1String("CLAVE")) levels[fields[0]] = {fields[1], fields[2]};
  }
  return levels;
}

const QString kDone = QStringLiteral("Proceso finalizado");
const QString kMissing = QStringLiteral("¡Atención! Falta algún Dato");

}  // namespace

class KeyboardWalkTest : public QObject {
  Q_OBJECT

 public:
  explicit KeyboardWalkTest(QString noDesktop) : noDesktop_(std::move(noDesktop)) {}

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void mainWindowByKeyboard();
  void exportarTwiceByKeyboard();
  void theBuiltProgramByKeyboard();

 private:
  void ShowMainWindow();
  // Fails the test with `what` unless `ok`; for checks inside the answers to
  // modal windows, which run inside those windows' own event loops.
  void Check(bool ok, const QString& what);
  void CheckSpanish(const QWidget* window, const QString& which);
  bool WaitActive(const QWidget* window);
  bool WaitFocus(const QWidget* widget);
  // Presses `key` and waits for the focus to land on `widget`.
  void PressExpectingFocus(const QString& key, const QWidget* widget, const QString& what);
  bool InGrid(const TControlCursos& dialog) const;

  void ExpectMessageAnsweredByEnter(const QString& text);
  void ExpectFileTyped(const QString& path);
  void ExpectFileEscaped();
  void FillRow(TControlCursos& dialog, int row, bool thenEnter);
  void FillAllButTheLastThenAccept(TControlCursos& dialog);
  void WalkTheButtonsThenCompleteAndAccept(TControlCursos& dialog);

  QString noDesktop_;
  std::unique_ptr<QTemporaryDir> scratch_;
  std::unique_ptr<testing_gui::ModalAnswerer> answerer_;
  std::unique_ptr<TMForm> form_;
  QHash<QString, QStringList> levels_;
  QStringList problems_;
};

void KeyboardWalkTest::initTestCase() {
  if (!noDesktop_.isEmpty()) QSKIP(qPrintable(QStringLiteral("no desktop to walk: ") + noDesktop_));
  QApplication::setApplicationName(app::kApplicationTitle);
  QVERIFY2(app::UseSpanish(*qApp), "Qt's Spanish translations are missing (qt6-translations-l10n)");
  QApplication::setQuitOnLastWindowClosed(false);
  levels_ = SampleLevels();
}

// A program folder and a Wine-style drive C: holding HTEMP with the sample
// school's export in HTEMP/SENECA, as on a user's machine.
void KeyboardWalkTest::init() {
  scratch_ = std::make_unique<QTemporaryDir>();
  QVERIFY(scratch_->isValid());
  QVERIFY(QDir(scratch_->path()).mkpath(QStringLiteral("wine/drive_c/HTEMP/SENECA")));
  QVERIFY(QFile::copy(QStringLiteral(SAMPLES_DIR "/ExportacionHorarios.xml"),
                      scratch_->filePath(QStringLiteral("wine/drive_c/HTEMP/SENECA/ExportacionHorarios.xml"))));
  qputenv("WINEPREFIX", QFile::encodeName(scratch_->filePath(QStringLiteral("wine"))));
  answerer_ = std::make_unique<testing_gui::ModalAnswerer>();
  problems_.clear();
}

void KeyboardWalkTest::ShowMainWindow() {
  form_ = std::make_unique<TMForm>(app::TMFormSetup::ForThisProgram({}));
  form_->show();
  // The window manager gives the new window the focus; the user never clicks.
  QVERIFY2(WaitActive(form_.get()), "the main window never got the keyboard focus");
  QVERIFY(WaitFocus(form_->BExportar));
}

void KeyboardWalkTest::cleanup() {
  QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join(QLatin1Char('\n'))));
  QVERIFY2(answerer_->Problems().isEmpty(), qPrintable(answerer_->Problems().join(QLatin1Char('\n'))));
  QVERIFY2(answerer_->Done(), "a window the test expected never came");
  form_.reset();
  answerer_.reset();
}

void KeyboardWalkTest::Check(bool ok, const QString& what) {
  if (!ok) problems_ << what;
}

void KeyboardWalkTest::CheckSpanish(const QWidget* window, const QString& which) {
  const QStringList english = EnglishIn(window);
  Check(english.isEmpty(), which + QStringLiteral(" shows English: ") + english.join(QStringLiteral("; ")));
}

bool KeyboardWalkTest::WaitActive(const QWidget* window) {
  return WaitFor([&] { return QApplication::activeWindow() == window; });
}

bool KeyboardWalkTest::WaitFocus(const QWidget* widget) {
  return WaitFor([&] { return QApplication::focusWidget() == widget; });
}

void KeyboardWalkTest::PressExpectingFocus(const QString& key, const QWidget* widget, const QString& what) {
  Press(key);
  Check(WaitFocus(widget), QStringLiteral("%1 did not reach %2; the focus is on %3")
                               .arg(key, what, QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                           : QStringLiteral("nothing")));
}

bool KeyboardWalkTest::InGrid(const TControlCursos& dialog) const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == dialog.CursosTDBGrid || dialog.CursosTDBGrid->isAncestorOf(focus));
}

void KeyboardWalkTest::ExpectMessageAnsweredByEnter(const QString& text) {
  answerer_->Expect(text, [this, text](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    Check(box && box->text() == text, QStringLiteral("expected the message «%1», got «%2»").arg(text, modal->windowTitle()));
    Check(WaitActive(modal), QStringLiteral("«%1» never got the focus").arg(text));
    CheckSpanish(modal, QStringLiteral("the message «%1»").arg(text));
    Press(QStringLiteral("Return"));
  });
}

void KeyboardWalkTest::ExpectFileTyped(const QString& path) {
  answerer_->Expect(QStringLiteral("file dialog"), [this, path](QWidget* modal) {
    Check(WaitActive(modal), QStringLiteral("the file dialog never got the focus"));
    auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    Check(name && WaitFocus(name), QStringLiteral("the file dialog does not start on the file name"));
    CheckSpanish(modal, QStringLiteral("the file dialog"));
    Type(path);
    Check(WaitFor([&] { return name && name->text() == path; }), QStringLiteral("the typed path did not arrive"));
    // The file name's completion list may be open and take a Return for
    // itself: the dialog then waits for another, as it would for a user.
    for (int attempt = 0; attempt < 4 && modal->isVisible(); ++attempt) {
      Press(QStringLiteral("Return"));
      (void)QTest::qWaitFor([&] { return !modal->isVisible(); }, kX11Patience / 4);
    }
    Check(!modal->isVisible(), QStringLiteral("Return did not open the typed file"));
  });
}

void KeyboardWalkTest::ExpectFileEscaped() {
  answerer_->Expect(QStringLiteral("file dialog, escaped"), [this](QWidget* modal) {
    Check(WaitActive(modal), QStringLiteral("the file dialog never got the focus"));
    Press(QStringLiteral("Escape"));
    Check(WaitFor([&] { return !modal->isVisible(); }), QStringLiteral("Escape did not close the file dialog"));
  });
}

// From the row's first column: Enter, Enter to NIVEL, the level, Enter, the
// course number, and Enter on to the next row unless `thenEnter` is false.
void KeyboardWalkTest::FillRow(TControlCursos& dialog, int row, bool thenEnter) {
  const auto* model = dialog.Model();
  const QString clave = model->index(row, 0).data().toString();
  const QStringList level = levels_.value(clave);
  Check(level.size() == 2, QStringLiteral("course %1 is not in NIVELES.csv").arg(clave));
  if (level.size() != 2) return;
  Press(QStringLiteral("Return"));
  Press(QStringLiteral("Return"));
  Type(level[0]);
  Press(QStringLiteral("Return"));
  Type(level[1]);
  if (thenEnter) Press(QStringLiteral("Return"));
  const bool typed = WaitFor([&] {
    const bool nivel = model->index(row, kGridNivel).data().toString() == level[0];
    const bool curso = !thenEnter || model->index(row, kGridCurso).data().toString() == level[1];
    return nivel && curso;
  });
  Check(typed, QStringLiteral("the keys typed for course %1 did not reach its row").arg(clave));
}

// The first showing: the grid has the focus on the first course; every
// course but the last gets its level and course number; Tab leaves the grid
// for Aceptar and Enter presses it, with one course still incomplete.
void KeyboardWalkTest::FillAllButTheLastThenAccept(TControlCursos& dialog) {
  Check(WaitActive(&dialog), QStringLiteral("the course dialog never got the focus"));
  Check(WaitFor([&] { return InGrid(dialog); }), QStringLiteral("the course dialog does not start in the grid"));
  CheckSpanish(&dialog, QStringLiteral("the course dialog"));
  Check(!dialog.BitBtn2->isVisible(), QStringLiteral("the forced exit is offered at the first showing"));
  const int rows = dialog.Model()->rowCount();
  Check(rows == levels_.size(), QStringLiteral("%1 courses in the grid").arg(rows));
  for (int row = 0; row + 1 < rows; ++row) FillRow(dialog, row, true);
  PressExpectingFocus(QStringLiteral("Tab"), dialog.BitBtn1, QStringLiteral("Aceptar"));
  Press(QStringLiteral("Return"));
}

// The showing after a failed check: it starts on the course left
// incomplete; Tab reaches Aceptar, "Recuperar niveles anteriores" and
// "Forzar Salida…", Shift+Tab comes back
// to the grid; the last course is completed and Tab from its open cell goes
// to Aceptar, which Enter presses.
void KeyboardWalkTest::WalkTheButtonsThenCompleteAndAccept(TControlCursos& dialog) {
  Check(WaitActive(&dialog), QStringLiteral("the course dialog never got the focus again"));
  Check(WaitFor([&] { return InGrid(dialog); }), QStringLiteral("the second showing does not start in the grid"));
  const int last = dialog.Model()->rowCount() - 1;
  Check(dialog.CursosTDBGrid->currentIndex().row() == last,
        QStringLiteral("the second showing starts on row %1, not on the incomplete course")
            .arg(dialog.CursosTDBGrid->currentIndex().row()));
  Check(dialog.BitBtn2->isVisible() && dialog.Label8->isVisible(), QStringLiteral("the forced exit is not offered"));
  CheckSpanish(&dialog, QStringLiteral("the course dialog, shown again"));
  PressExpectingFocus(QStringLiteral("Tab"), dialog.BitBtn1, QStringLiteral("Aceptar"));
  PressExpectingFocus(QStringLiteral("Tab"), dialog.BRecuperar, QStringLiteral("Recuperar niveles anteriores"));
  PressExpectingFocus(QStringLiteral("Tab"), dialog.BitBtn2, QStringLiteral("Forzar Salida"));
  PressExpectingFocus(QStringLiteral("shift+Tab"), dialog.BRecuperar, QStringLiteral("Recuperar, going back"));
  PressExpectingFocus(QStringLiteral("shift+Tab"), dialog.BitBtn1, QStringLiteral("Aceptar, going back"));
  Press(QStringLiteral("shift+Tab"));
  Check(WaitFor([&] { return InGrid(dialog); }), QStringLiteral("Shift+Tab from Aceptar did not reach the grid"));
  FillRow(dialog, last, false);
  PressExpectingFocus(QStringLiteral("Tab"), dialog.BitBtn1, QStringLiteral("Aceptar from the open cell"));
  Press(QStringLiteral("Return"));
}

// Tab and Shift+Tab go round the four buttons; Enter on "F1 AYUDA" and the F1
// key open the help, Escape closes it; Enter on Salir ends the program.
void KeyboardWalkTest::mainWindowByKeyboard() {
  ShowMainWindow();
  CheckSpanish(form_.get(), QStringLiteral("the main window"));
  const QList<QWidget*> order{form_->BExportar, form_->BImportar, form_->BClose, form_->Button1};
  QList<QWidget*> reached;
  for (int i = 0; i < order.size(); ++i) {
    QWidget* before = QApplication::focusWidget();
    Press(QStringLiteral("Tab"));
    QVERIFY(WaitFor([&] { return QApplication::focusWidget() != before; }));
    reached << QApplication::focusWidget();
  }
  QCOMPARE(reached, (QList<QWidget*>{form_->BImportar, form_->BClose, form_->Button1, form_->BExportar}));
  PressExpectingFocus(QStringLiteral("shift+Tab"), form_->Button1, QStringLiteral("F1 AYUDA"));

  Press(QStringLiteral("Return"));
  app::HelpWindow* help = nullptr;
  QVERIFY2(WaitFor([&] { return (help = form_->findChild<app::HelpWindow*>()) && help->isVisible(); }),
           "Enter on «F1 AYUDA» showed no help");
  QVERIFY(WaitActive(help));
  QCOMPARE(help->CurrentPage(), app::HelpBook::BuiltIn().DefaultPage);
  CheckSpanish(help, QStringLiteral("the help window"));
  Press(QStringLiteral("Escape"));
  QVERIFY2(WaitFor([&] { return !help->isVisible(); }), "Escape did not close the help");
  QVERIFY(WaitActive(form_.get()));

  Press(QStringLiteral("F1"));
  QVERIFY2(WaitFor([&] { return help->isVisible(); }), "F1 showed no help");
  QCOMPARE(help->CurrentPage(), app::HelpBook::BuiltIn().PageFor(1));
  QVERIFY(WaitActive(help));
  Press(QStringLiteral("Escape"));
  QVERIFY(WaitFor([&] { return !help->isVisible(); }));
  QVERIFY(WaitActive(form_.get()));

  QSignalSpy ending(form_.get(), &TMForm::ProgramEnding);
  QVERIFY(WaitFocus(form_->Button1));
  PressExpectingFocus(QStringLiteral("shift+Tab"), form_->BClose, QStringLiteral("Salir"));
  Press(QStringLiteral("Return"));
  QVERIFY2(WaitFor([&] { return ending.count() > 0; }), "Enter on Salir did not end the program");
}

// "Transformar de Séneca a Horalia" twice on the sample school, by keyboard:
// the first run types every course's level and course number (one forgotten,
// then completed at the next showing) and completes; the second escapes the
// file dialog, which keeps the chosen file, and escapes the course dialog,
// which ends the showing as the close box does.
void KeyboardWalkTest::exportarTwiceByKeyboard() {
  ShowMainWindow();
  const QString document = scratch_->filePath(QStringLiteral("wine/drive_c/HTEMP/SENECA/ExportacionHorarios.xml"));
  ExpectFileTyped(document);
  answerer_->ExpectCourses([this](TControlCursos& dialog) { FillAllButTheLastThenAccept(dialog); });
  ExpectMessageAnsweredByEnter(kMissing);
  answerer_->ExpectCourses([this](TControlCursos& dialog) { WalkTheButtonsThenCompleteAndAccept(dialog); });
  ExpectMessageAnsweredByEnter(kDone);
  Press(QStringLiteral("Return"));  // on Aceptar of "Transformar datos desde Séneca hacia Horalia"
  QVERIFY(QTest::qWaitFor([&] { return answerer_->Done() && !QApplication::activeModalWidget(); }, 5 * kX11Patience));

  const std::filesystem::path htemp = QFile::encodeName(scratch_->filePath(QStringLiteral("wine/drive_c/HTEMP"))).toStdString();
  const QStringList claves = testing_gui::ColumnOf(htemp, "CURSOST", "CLAVE");
  const QStringList niveles = testing_gui::ColumnOf(htemp, "CURSOST", "NIVEL");
  const QStringList cursos = testing_gui::ColumnOf(htemp, "CURSOST", "CURSO");
  QCOMPARE(claves.size(), levels_.size());
  for (int i = 0; i < claves.size(); ++i)
    QCOMPARE((QStringList{niveles[i], cursos[i]}), levels_.value(claves[i]));
  QVERIFY(testing_gui::ColumnOf(htemp, "GRUPOST", "ABREV").contains(QStringLiteral("ES1A")));

  QVERIFY(WaitActive(form_.get()));
  QVERIFY(WaitFocus(form_->BExportar));
  ExpectFileEscaped();
  answerer_->ExpectCourses([this](TControlCursos& dialog) {
    Check(WaitActive(&dialog), QStringLiteral("the course dialog of the second run never got the focus"));
    Check(dialog.BitBtn2->isVisible(), QStringLiteral("a later run does not offer the forced exit at once"));
    Press(QStringLiteral("Escape"));
    Check(WaitFor([&] { return !dialog.isVisible(); }), QStringLiteral("Escape did not close the course dialog"));
  });
  ExpectMessageAnsweredByEnter(kDone);
  Press(QStringLiteral("Return"));
  QVERIFY(QTest::qWaitFor([&] { return answerer_->Done() && !QApplication::activeModalWidget(); }, 5 * kX11Patience));
  // The run rebuilt CURSOST from the document and went on to its end with
  // the courses as the escaped showing left them: nothing typed, no check.
  for (const QString& nivel : testing_gui::ColumnOf(htemp, "CURSOST", "NIVEL")) QCOMPARE(nivel, QString());
}

// The caption of the window that has the keyboard focus, as the X server
// and the window manager know it.
QString ActiveWindowName() {
  return testing_gui::RunTool(QStringLiteral("xdotool"), {"getactivewindow", "getwindowname"}).trimmed();
}

// The built transorvano, as a user starts it from the desktop, driven
// blind: nothing but keys, and the captions of the windows that take the
// focus. Every course gets ESO 1; the run completes and Alt+S (Salir) ends
// the program.
void KeyboardWalkTest::theBuiltProgramByKeyboard() {
  QProcess program;
  program.setWorkingDirectory(scratch_->path());
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QStringLiteral(TRANSORVANO_EXE), {});
  QVERIFY(program.waitForStarted(kX11Patience));
  const auto focusOn = [&](const QString& caption) {
    const bool shown = WaitFor([&] { return ActiveWindowName() == caption || program.state() == QProcess::NotRunning; });
    return shown && program.state() == QProcess::Running;
  };
  QVERIFY2(focusOn(QStringLiteral("Exportar e importar datos entre Horalia y Séneca")), qPrintable(ActiveWindowName()));
  Press(QStringLiteral("Return"));  // Aceptar, the first control, has the focus
  QVERIFY2(focusOn(QStringLiteral("Archivo XML")), qPrintable(ActiveWindowName()));
  Type(scratch_->filePath(QStringLiteral("wine/drive_c/HTEMP/SENECA/ExportacionHorarios.xml")));
  const QString courses = QStringLiteral("Asignación de Niveles y Cursos");
  for (int attempt = 0; attempt < 4 && ActiveWindowName() != courses; ++attempt) {
    Press(QStringLiteral("Return"));  // a second one if the completion list took the first
    (void)QTest::qWaitFor([&] { return ActiveWindowName() == courses; }, kX11Patience / 4);
  }
  QVERIFY2(focusOn(courses), qPrintable(ActiveWindowName()));
  for (int row = 0; row < levels_.size(); ++row) {
    Press(QStringLiteral("Return"));
    Press(QStringLiteral("Return"));
    Type(QStringLiteral("ESO"));
    Press(QStringLiteral("Return"));
    Type(QStringLiteral("1"));
    Press(QStringLiteral("Return"));
  }
  Press(QStringLiteral("Tab"));
  Press(QStringLiteral("Return"));  // Aceptar
  QVERIFY2(focusOn(app::kApplicationTitle), qPrintable(ActiveWindowName()));  // "Proceso finalizado"
  Press(QStringLiteral("Return"));
  QVERIFY2(focusOn(QStringLiteral("Exportar e importar datos entre Horalia y Séneca")), qPrintable(ActiveWindowName()));
  Press(QStringLiteral("alt+s"));  // &Salir
  QVERIFY2(program.waitForFinished(kX11Patience), qPrintable("Alt+S did not end the program; focus on " + ActiveWindowName()));
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);

  const std::filesystem::path htemp = QFile::encodeName(scratch_->filePath(QStringLiteral("wine/drive_c/HTEMP"))).toStdString();
  const QStringList niveles = testing_gui::ColumnOf(htemp, "CURSOST", "NIVEL");
  QCOMPARE(niveles.size(), levels_.size());
  QCOMPARE(niveles, QStringList(levels_.size(), QStringLiteral("ESO")));
  QCOMPARE(testing_gui::ColumnOf(htemp, "CURSOST", "CURSO"), QStringList(levels_.size(), QStringLiteral("1")));
}

int main(int argc, char* argv[]) {
  // The desktop comes first: Qt connects to its display when the
  // application is made.
  testing_gui::VirtualDesktop desktop;
  const std::string problem = desktop.Start();
  if (!problem.empty() && !desktop.Missing()) {
    std::fprintf(stderr, "keyboard_walk_test: no desktop: %s\n", problem.c_str());
    return 1;
  }
  if (problem.empty()) {
    setenv("DISPLAY", desktop.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  } else {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);  // only to report the skip
  }
  QApplication application(argc, argv);
  KeyboardWalkTest test{QString::fromStdString(problem)};
  return QTest::qExec(&test, argc, argv);
}

#include "keyboard_walk_test.moc"
