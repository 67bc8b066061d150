// The main window driven as a user (or Horalia) drives it: the command line,
// the buttons, the file dialog, the assignment dialog, the message boxes, and
// what ends up in Horalia.ini.
#include <sys/stat.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include "app/tmform.h"
#include "app/control_cursos.h"
#include "app/help_book.h"
#include "app/help_window.h"
#include "app/spanish.h"
#include "gui_sandbox.h"
#include "modal_answerer.h"

using app::TMForm;
using testing_gui::ModalAnswerer;
using testing_gui::Sandbox;
using testing_gui::TypeIntoCell;

namespace {

// The exact texts the program shows; ExpectMessage compares a box's whole text against them.
const QString kNoFile = QStringLiteral("No existe archivo");
const QString kDone = QStringLiteral("Proceso finalizado");
const QString kMissing = QStringLiteral("¡Atención! Falta algún Dato");
// A settings file with a comment line, other sections and CRLF line ends. The tests compare it
// byte for byte, so only the Transformado value may change.
const QByteArray kHoraliaIni =
    "; Configuración de Horalia\r\n[General]\r\nRuta=C:\\HZ40\r\n\r\n[Transformadores]\r\nTransformado=7\r\n"
    "Ultimo=exportar\r\n\r\n[Ventanas]\r\nAncho=800\r\n";

// Returns kHoraliaIni with only the result code swapped. For example, IniWith("-1") gives the same
// bytes with "Transformado=-1" in place of "Transformado=7".
QByteArray IniWith(const char* code) {
  QByteArray expected = kHoraliaIni;
  expected.replace("Transformado=7", QByteArray("Transformado=") + code);
  return expected;
}

// Gives both courses of the small school a level and a course number.
void FillBothCourses(app::TControlCursos& dialog) {
  // Columns 2 and 3 of a row take the level and the course number (NIVEL and CURSO); rows 0 and 1
  // are the school's two courses. BitBtn1 is Aceptar.
  TypeIntoCell(dialog, 0, 2, QStringLiteral("ESO"));
  TypeIntoCell(dialog, 0, 3, QStringLiteral("1"));
  TypeIntoCell(dialog, 1, 2, QStringLiteral("ESO"));
  TypeIntoCell(dialog, 1, 3, QStringLiteral("2"));
  QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
}

// What Horalia.ini held each time the window's close handling had run.
class CloseWatcher {
 public:
  // Each FormClosed appends the file's bytes at that moment. The lambda keeps `this` and
  // `sandbox`, so both must outlive every emission of the signal.
  CloseWatcher(TMForm& window, const Sandbox& sandbox) {
    QObject::connect(&window, &TMForm::FormClosed, [this, &sandbox] { IniAtClose << sandbox.ReadIni(); });
  }
  QList<QByteArray> IniAtClose;
};

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Message box titles use this name, as the expected "TransOrvanoSeneca: ..." message and the
  // error report's title show.
  void initTestCase() { QApplication::setApplicationName(QStringLiteral("TransOrvanoSeneca")); }
  // Qt Test runs init before every test function and every data row, so each one starts with an
  // empty queue of answers and a fresh sandbox.
  void init() {
    answerer_ = std::make_unique<ModalAnswerer>();
    sandbox_ = std::make_unique<Sandbox>();
  }
  // Runs after every test. It fails on any unexpected window or wrong text, on any expected window
  // that never came, or on a busy cursor still set.
  void cleanup() {
    QVERIFY2(answerer_->Problems().isEmpty(), qPrintable(answerer_->Problems().join(QLatin1Char('\n'))));
    QVERIFY2(answerer_->Done(), "a window the test expected never came");
    QCOMPARE(QApplication::overrideCursor(), nullptr);  // no hourglass left behind
  }

  void showsTheControlsAsDesigned();
  void plainLaunchRecordsNothing_data();
  void plainLaunchRecordsNothing();
  void badHandleIsReportedAndTheRunStillStarts();
  void commandWord_data();
  void commandWord();
  void hostedExportarWithoutFileWritesMinusOne();
  void pipeChosenAsTheDocumentIsNamedAndEndsLikeAMissingFile();
  void hostedImportarWithoutFileWritesZero();
  void hostedExportarCompletesAndWritesOne();
  void repeatShowingThenForcedExitWritesTwice();
  void errorInARunIsReportedAndTheWindowCarriesOn();
  void importarNeedsTheTablesOfAnEarlierRun();
  void bothRunsInAPlainLaunchShareTheChosenFile();
  void settingsFileThatCannotBeWrittenIsReported();
  void helpShowsItsOwnPages();
  void keyboardReachesEveryButtonAndEnterPressesIt();
  void keyboardOnlyRunCompletes();
  void qtDialogsSpeakSpanish();

 private:
  // Shows the window (FormShow then runs what the command line asks) and
  // waits until the main window has asked the program to end.
  bool ShowAndWaitForTheEnd(TMForm& form, QSignalSpy& ending) {
    // Showing runs FormShow, which starts the command-line run. qWaitFor keeps processing events,
    // so the answerer's timer can answer each modal window until ProgramEnding is emitted or 120 s
    // pass.
    form.show();
    return QTest::qWaitFor([&] { return ending.count() > 0; }, 120000);
  }
  // Waits until the run started from the command line, if any, has finished.
  void ShowAndSettle(TMForm& form) {
    form.show();
    // Settled means every queued answer has been used and no modal window is still up.
    QVERIFY(QTest::qWaitFor([&] { return answerer_->Done() && !QApplication::activeModalWidget(); }, 120000));
  }

  std::unique_ptr<ModalAnswerer> answerer_;
  std::unique_ptr<Sandbox> sandbox_;
};

void MainWindowTest::showsTheControlsAsDesigned() {
  TMForm form(sandbox_->Setup({}));
  QCOMPARE(form.windowTitle(), QStringLiteral("Exportar e importar datos entre Horalia y Séneca"));
  // Equal minimum and maximum sizes keep the window at exactly 632 by 266.
  QCOMPARE(form.size(), QSize(632, 266));
  QCOMPARE(form.minimumSize(), form.maximumSize());  // no resizing
  QVERIFY(!(form.windowFlags() & Qt::WindowMinMaxButtonsHint));
  QCOMPARE(form.Label3->text(), QStringLiteral("Transformar datos desde Séneca hacia Horalia "));
  QCOMPARE(form.Label4->text(), QStringLiteral("Transformar datos desde Horalia hacia Séneca"));
  QCOMPARE(form.Label1->text(), QStringLiteral("TransHoraliaSéneca para HZ40 V-1.0"));
  QCOMPARE(form.BExportar->text(), QStringLiteral("Aceptar"));
  QCOMPARE(form.BImportar->text(), QStringLiteral("Aceptar"));
  QCOMPARE(form.BClose->text(), QStringLiteral("&Salir"));
  QCOMPARE(form.Button1->text(), QStringLiteral("F1 AYUDA"));
  QVERIFY(!form.BExportar->icon().isNull());
  QVERIFY(!form.BClose->icon().isNull());
  QCOMPARE(form.Draw3D2->geometry(), QRect(1, 0, 315, 169));
  QCOMPARE(form.Draw3D3->geometry(), QRect(316, 0, 317, 169));
  QCOMPARE(form.Draw3D1->geometry(), QRect(0, 168, 633, 97));
  QCOMPARE(form.Draw3D2->StartColor(), QColor(0xF9D37D));
  QCOMPARE(form.Draw3D3->EndColor(), QColor(0xFFEEDD));
  QCOMPARE(form.Draw3D1->MiddleColor(), QColor(0xCFF2FE));
  QCOMPARE(form.BClose->geometry(), QRect(256, 32, 89, 25));

  QCOMPARE(form.OpenDialogXML->windowTitle(), QStringLiteral("Archivo XML"));
  QCOMPARE(form.OpenDialogXML->nameFilters(), QStringList{QStringLiteral("*.xml")});
  QCOMPARE(form.OpenDialogXML->defaultSuffix(), QStringLiteral("xml"));
  QCOMPARE(form.OpenDialogXML->fileMode(), QFileDialog::AnyFile);
  // The file dialog opens in the sandbox's Séneca folder.
  QCOMPARE(form.OpenDialogXML->directory().absolutePath(), sandbox_->SenecaFolder());
}

// No row has exactly two parameters. The test expects each of these counts to leave NumParametros
// at 0, while two parameters give 2 in commandWord.
void MainWindowTest::plainLaunchRecordsNothing_data() {
  QTest::addColumn<QStringList>("params");
  QTest::newRow("no parameters") << QStringList{};
  QTest::newRow("one parameter") << QStringList{QStringLiteral("exportar")};
  QTest::newRow("three parameters") << QStringList{QStringLiteral("exportar"), QStringLiteral("1A2B"),
                                                   QStringLiteral("x")};
}

void MainWindowTest::plainLaunchRecordsNothing() {
  QFETCH(QStringList, params);
  host::Parameters p;
  // The parameters reach the window as UTF-8 std::strings.
  for (const QString& s : params) p.push_back(s.toStdString());
  TMForm form(sandbox_->Setup(p));
  QSignalSpy ending(&form, &TMForm::ProgramEnding);
  ShowAndSettle(form);
  QCOMPARE(form.State().NumParametros, 0);
  QVERIFY(!(form.windowFlags() & Qt::FramelessWindowHint));
  // In a plain launch, Salir ends the program once and writes no settings file.
  QTest::mouseClick(form.BClose, Qt::LeftButton);
  QCOMPARE(ending.count(), 1);
  QVERIFY(!sandbox_->IniExists());
}

void MainWindowTest::badHandleIsReportedAndTheRunStillStarts() {
  // The answer is queued before the window is built, because the handle is checked in the
  // constructor; Done() is already true right after it. Handles accepted elsewhere (1A2B, a00004)
  // use only hexadecimal digits, and G is not one.
  answerer_->ExpectMessage(QStringLiteral("'$12G4' no es un valor entero válido"));
  TMForm form(sandbox_->Setup({"exportar", "12G4"}));
  QVERIFY(answerer_->Done());
  QCOMPARE(answerer_->Messages(), QStringList{QStringLiteral("TransOrvanoSeneca: '$12G4' no es un valor entero válido")});
  QCOMPARE(form.State().NumParametros, 0);
  QVERIFY(!(form.windowFlags() & Qt::FramelessWindowHint));

  // The run named by parameter 1 still starts; unhosted, the window stays.
  QSignalSpy ending(&form, &TMForm::ProgramEnding);
  // Even with the handle rejected, showing starts the exportar run: the dialog is cancelled, the
  // missing-file box follows, and the window stays with no ProgramEnding.
  answerer_->ExpectFileCancelled();
  answerer_->ExpectMessage(kNoFile);
  ShowAndSettle(form);
  QVERIFY(form.isVisible());
  QCOMPARE(ending.count(), 0);
  form.close();
  QVERIFY(!sandbox_->IniExists());
}

void MainWindowTest::commandWord_data() {
  QTest::addColumn<QString>("word");
  QTest::addColumn<bool>("runs");
  QTest::newRow("EXPORTAR in capitals runs") << QStringLiteral("EXPORTAR") << true;
  QTest::newRow("exportar after a blank does not") << QStringLiteral(" exportar") << false;
  QTest::newRow("export does not") << QStringLiteral("export") << false;
  QTest::newRow("accented capital is not lowered") << QStringLiteral("EXPORTÁR") << false;
}

void MainWindowTest::commandWord() {
  QFETCH(QString, word);
  QFETCH(bool, runs);
  // The settings file is put in place first, so the code written at the end can be compared
  // against it.
  sandbox_->WriteIni(kHoraliaIni);
  TMForm form(sandbox_->Setup({word.toStdString(), "1A2B"}));
  QSignalSpy ending(&form, &TMForm::ProgramEnding);
  // Any two parameters count as a hosted launch, even when the word names no run.
  QCOMPARE(form.State().NumParametros, 2);
  if (runs) {
    answerer_->ExpectFileCancelled();
    answerer_->ExpectMessage(kNoFile);
    // A recognised word runs exportar; with the dialog cancelled, the run ends as a missing file
    // does, writing -1.
    QVERIFY(ShowAndWaitForTheEnd(form, ending));
    QCOMPARE(sandbox_->ReadIni(), IniWith("-1"));
    return;
  }
  // A run started by the showing would put up its file dialog inside show()
  // itself: the answerer reports any window it was not told to expect (in
  // cleanup()), and once the showing is over no modal window is left up.
  bool checked = false;
  bool modalUp = true;
  form.show();
  // A zero-delay timer fires only once the event loop runs again after show(). A run started
  // during the showing would have its file dialog active by then.
  QTimer::singleShot(0, [&] {
    modalUp = QApplication::activeModalWidget() != nullptr;
    checked = true;
  });
  QVERIFY(QTest::qWaitFor([&] { return checked; }, 60000));
  QVERIFY(!modalUp);
  // A hosted launch with no run writes 0 when the user closes the window.
  form.close();  // the user closes the window at once
  QCOMPARE(ending.count(), 1);
  QCOMPARE(sandbox_->ReadIni(), IniWith("0"));
}

void MainWindowTest::hostedExportarWithoutFileWritesMinusOne() {
  sandbox_->WriteIni(kHoraliaIni);
  answerer_->ExpectFileCancelled();
  answerer_->ExpectMessage(kNoFile);
  // A handle in lower case letters is accepted too.
  TMForm form(sandbox_->Setup({"exportar", "a00004"}));
  QSignalSpy ending(&form, &TMForm::ProgramEnding);
  QVERIFY(ShowAndWaitForTheEnd(form, ending));
  // At the end of a hosted run the window is hidden and the result code is -1.
  QVERIFY(!form.isVisible());
  QCOMPARE(form.State().CodigoResultado, -1);
  QCOMPARE(sandbox_->ReadIni(), IniWith("-1"));  // every other byte as it was
}

void MainWindowTest::pipeChosenAsTheDocumentIsNamedAndEndsLikeAMissingFile() {
  sandbox_->WriteIni(kHoraliaIni);
  // A named pipe (the file dialog itself walks into a folder typed as the name).
  const QString pipe = sandbox_->SenecaFolder() + QStringLiteral("/tuberia.xml");
  // mkfifo returns 0 when the pipe is made, readable and writable only by the owner.
  QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  answerer_->ExpectFile(pipe);
  answerer_->Expect(QStringLiteral("pipe message"), [](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    // Only a fragment of the text is checked, so any further wording in the box does not matter.
    QVERIFY2(box->text().contains(QStringLiteral("no es un archivo normal")), qPrintable(box->text()));
    box->accept();
  });
  TMForm form(sandbox_->Setup({"exportar", "a00004"}));
  QSignalSpy ending(&form, &TMForm::ProgramEnding);
  QVERIFY(ShowAndWaitForTheEnd(form, ending));
  QCOMPARE(sandbox_->ReadIni(), IniWith("-1"));  // Horalia sees what it sees for a missing file
}

void MainWindowTest::hostedImportarWithoutFileWritesZero() {
  sandbox_->WriteIni(kHoraliaIni);
  // A typed name that does not exist gives the same message as a cancelled dialog. For importar
  // the code written is 0, where exportar writes -1.
  answerer_->ExpectFile(sandbox_->SenecaFolder() + QStringLiteral("/no_existe.xml"));
  answerer_->ExpectMessage(kNoFile);
  TMForm form(sandbox_->Setup({"importar", "A00004"}));
  QSignalSpy ending(&form, &TMForm::ProgramEnding);
  QVERIFY(ShowAndWaitForTheEnd(form, ending));
  QCOMPARE(sandbox_->ReadIni(), IniWith("0"));
}

void MainWindowTest::hostedExportarCompletesAndWritesOne() {
  // No settings file is written beforehand, so the run must create it, holding only its own
  // section.
  answerer_->ExpectFile(sandbox_->SchoolDocument());
  answerer_->ExpectCourses(FillBothCourses);
  answerer_->ExpectMessage(kDone);
  TMForm form(sandbox_->Setup({"exportar", "1A2B"}));
  QSignalSpy ending(&form, &TMForm::ProgramEnding);
  QVERIFY(ShowAndWaitForTheEnd(form, ending));
  QCOMPARE(ending.count(), 1);
  QCOMPARE(sandbox_->ReadIni(), QByteArray("[Transformadores]\r\nTransformado=1\r\n"));  // created
  const auto folder = sandbox_->WorkingFolder();
  // The two courses come from the school document, in the same order as grid rows 0 and 1.
  QCOMPARE(testing_gui::ColumnOf(folder, "CURSOST", "CLAVE"), (QStringList{"100323", "100324"}));
  QCOMPARE(testing_gui::ColumnOf(folder, "CURSOST", "NIVEL"), (QStringList{"ESO", "ESO"}));
  QCOMPARE(testing_gui::ColumnOf(folder, "CURSOST", "CURSO"), (QStringList{"1", "2"}));
  QVERIFY(!testing_gui::ColumnOf(folder, "GRUPOST", "ABREV").isEmpty());
  QVERIFY(!testing_gui::ColumnOf(folder, "DIASHORAST", "DIA").isEmpty());
}

void MainWindowTest::repeatShowingThenForcedExitWritesTwice() {
  sandbox_->WriteIni(kHoraliaIni);
  answerer_->ExpectFile(sandbox_->SchoolDocument());
  answerer_->ExpectCourses([](app::TControlCursos& dialog) {
    // This first answer leaves row 0's CURSO empty, so Aceptar brings up the missing-data warning
    // that the next answer expects.
    QVERIFY(!dialog.BitBtn2->isVisibleTo(&dialog));  // no forced exit on a first showing
    QVERIFY(!dialog.Label8->isVisibleTo(&dialog));
    TypeIntoCell(dialog, 0, 2, QStringLiteral("ESO"));  // CURSO of course 1 left empty
    QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
  });
  answerer_->Expect(kMissing, [this](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    QCOMPARE(box->text(), kMissing);
    // The warning's parent is the courses dialog, so the labels it raises can be checked while the
    // warning is up.
    auto* dialog = dynamic_cast<app::TControlCursos*>(box->parentWidget());
    QVERIFY(dialog);
    QVERIFY(dialog->Label2->isVisibleTo(dialog));  // shown behind the warning
    QVERIFY(dialog->Label3->isVisibleTo(dialog));
    box->accept();
  });
  // After the warning, the dialog shows again. The "ESO" typed before is still in row 0, while the
  // labels are back to their initial state.
  answerer_->ExpectCourses([](app::TControlCursos& dialog) {
    QVERIFY(dialog.BitBtn2->isVisibleTo(&dialog));  // a repeated showing offers the forced exit
    QVERIFY(dialog.Label8->isVisibleTo(&dialog));
    QVERIFY(!dialog.Label2->isVisibleTo(&dialog));  // a new dialog, in its initial state
    QCOMPARE(dialog.BitBtn2->text(), QStringLiteral("Forzar Salida Sin Terminar Proceso "));
    QCOMPARE(dialog.Model()->data(dialog.Model()->index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("ESO"));
    QTest::mouseClick(dialog.BitBtn2, Qt::LeftButton);
  });
  // "Proceso finalizado" then closes by itself: nobody answers it.
  TMForm form(sandbox_->Setup({"exportar", "1A2B"}));
  // The watcher is connected before showing, so it sees both closes: the one at the forced exit
  // and the one at the end of the run.
  CloseWatcher watcher(form, *sandbox_);
  QSignalSpy ending(&form, &TMForm::ProgramEnding);
  QVERIFY(ShowAndWaitForTheEnd(form, ending));
  QCOMPARE(ending.count(), 1);
  QVERIFY(form.State().CursosIncompletos);
  QCOMPARE(watcher.IniAtClose.size(), 2);
  QCOMPARE(watcher.IniAtClose.first(), IniWith("0"));  // written at the forced exit...
  QCOMPARE(sandbox_->ReadIni(), IniWith("1"));         // ...and again at the end of the run
  // The remaining steps ran on the incomplete courses.
  QVERIFY(!testing_gui::ColumnOf(sandbox_->WorkingFolder(), "DIASHORAST", "DIA").isEmpty());
}

void MainWindowTest::errorInARunIsReportedAndTheWindowCarriesOn() {
  const QString broken = sandbox_->WriteFile(QStringLiteral("roto.xml"), "esto no es XML");
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  answerer_->ExpectFile(broken);
  // These locals are filled from inside the click below. The run's modal windows are answered
  // while the click is still being handled, so they are set before the comparisons.
  answerer_->Expect(QStringLiteral("error report"), [&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    box->accept();
  });
  TMForm form(sandbox_->Setup({}));
  form.show();
  QTest::mouseClick(form.BExportar, Qt::LeftButton);
  QCOMPARE(title, QStringLiteral("TransOrvanoSeneca"));
  QCOMPARE(icon, QMessageBox::Critical);
  QVERIFY2(text.contains(QStringLiteral("roto.xml")), qPrintable(text));
  QVERIFY(form.isVisible());
  // After the error the result code stays 0 and Exportar can still be pressed.
  QCOMPARE(form.State().CodigoResultado, 0);
  QVERIFY(form.BExportar->isEnabled());
}

void MainWindowTest::importarNeedsTheTablesOfAnEarlierRun() {
  sandbox_->WriteIni(kHoraliaIni);
  answerer_->ExpectFile(sandbox_->SchoolDocument());
  // This sandbox never ran exportar, so importar lacks the temporary tables exportar leaves
  // behind.
  answerer_->ExpectMessage(QStringLiteral("ATENCIÓN Falta un Fich. Temporal. Transforme de nuevo de Séneca a Horalia"));
  TMForm form(sandbox_->Setup({"importar", "1A2B"}));
  QSignalSpy ending(&form, &TMForm::ProgramEnding);
  ShowAndSettle(form);
  QCOMPARE(ending.count(), 0);  // a hosted launch does not close here
  QVERIFY(form.isVisible());
  // In a hosted launch the result is written only when the window closes, as 0.
  QCOMPARE(sandbox_->ReadIni(), kHoraliaIni);
  form.close();
  QCOMPARE(sandbox_->ReadIni(), IniWith("0"));
}

void MainWindowTest::bothRunsInAPlainLaunchShareTheChosenFile() {
  const QString school = sandbox_->SchoolDocument();
  TMForm form(sandbox_->Setup({}));
  form.show();
  answerer_->ExpectFile(school);
  answerer_->ExpectCourses(FillBothCourses);
  answerer_->ExpectMessage(kDone);
  QTest::mouseClick(form.BExportar, Qt::LeftButton);
  // The click returns only after the whole run, so by then every queued answer has been used.
  QVERIFY(answerer_->Done());

  // Horalia has computed a timetable; the dialog is cancelled this time, so
  // the run works on the file chosen before.
  sandbox_->PutSoluc();
  answerer_->ExpectFileCancelled();
  // The end says what could not reach Séneca: this SOLUC has one lesson of a
  // teacher (XXX) whom PROFT does not list.
  answerer_->ExpectMessage(kDone + QStringLiteral("\n\nSesiones de profesores que no están en PROFT: 1"));
  // Then, before anything is uploaded, where the list of those lessons is.
  const QString list = sandbox_->SenecaFolder() + QStringLiteral("/ResultadoOrvanosmall_school.problemas.csv");
  QString warning;
  // The answers are queued in the order the windows appear: the file dialog, the final message,
  // then this warning.
  answerer_->Expect(QStringLiteral("list of problems"), [&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    warning = box->text();
    box->accept();
  });
  QTest::mouseClick(form.BImportar, Qt::LeftButton);
  QVERIFY(answerer_->Done());
  QVERIFY(QFile::exists(sandbox_->SenecaFolder() + QStringLiteral("/ResultadoOrvanosmall_school.xml")));
  QVERIFY2(warning.startsWith(QStringLiteral("ATENCIÓN")) && warning.contains(list), qPrintable(warning));
  QFile csv(list);
  QVERIFY(csv.open(QIODevice::ReadOnly));
  const QByteArray lines = csv.readAll();
  // The header line uses semicolons between columns and ends in CRLF; each lesson follows as a
  // line in the same form.
  QVERIFY2(lines.startsWith("\xEF\xBB\xBFPROF;DIA;HORA;FALTA;CODIGO\r\n"), lines.constData());
  QVERIFY2(lines.contains(";profesor;XXX\r\n"), lines.constData());
  QVERIFY(form.isVisible());
  // A completed importar leaves result code 1.
  QCOMPARE(form.State().CodigoResultado, 1);
  form.close();
  QVERIFY(!sandbox_->IniExists());  // a plain launch records nothing
}

void MainWindowTest::settingsFileThatCannotBeWrittenIsReported() {
  // A folder named like the settings file keeps the program from writing it.
  QDir(sandbox_->ProgramFolder()).mkdir(QStringLiteral("Horalia.ini"));  // a folder stands in the way
  // "export" is not a command word, so nothing runs. With two parameters the launch is still
  // hosted, so closing tries to write the settings file.
  TMForm form(sandbox_->Setup({"export", "1A2B"}));
  ShowAndSettle(form);
  // The expectation is queued only after settling, because ShowAndSettle waits for an empty queue
  // and this message comes only at close.
  answerer_->ExpectMessage(QStringLiteral("Unable to write to ") + sandbox_->IniPath());
  form.close();
  QVERIFY(QTest::qWaitFor([&] { return answerer_->Done() && !QApplication::activeModalWidget(); }, 60000));
}

void MainWindowTest::helpShowsItsOwnPages() {
  TMForm form(sandbox_->Setup({}));
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form, 60000));
  // No SENECA.chm and no viewer anywhere: the pages are the program's own.
  QTest::mouseClick(form.Button1, Qt::LeftButton);  // the table of contents
  // The help window is a child of the main window, so findChild reaches it.
  auto* help = form.findChild<app::HelpWindow*>();
  QVERIFY(help);
  QVERIFY(help->isVisible());
  QCOMPARE(help->Contenidos->count(), app::HelpBook::BuiltIn().Contents.size());
  QVERIFY(help->Contenidos->count() >= 8);
  QCOMPARE(help->CurrentPage(), QStringLiteral("index.html"));

  // Choosing a topic shows it; its links lead to the others.
  const auto topics = help->Contenidos->findItems(QStringLiteral("Mensajes de error"), Qt::MatchExactly);
  QCOMPARE(topics.size(), 1);
  help->Contenidos->setCurrentItem(topics.first());
  QCOMPARE(help->CurrentPage(), QStringLiteral("errores.html"));
  QVERIFY(help->Pagina->toPlainText().contains(QStringLiteral("No existe archivo")));

  // F1 anywhere in the window: the topic of help context 1, in the same window.
  help->close();
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form, 60000));
  QTest::keyClick(&form, Qt::Key_F1);
  // F1 reuses the window opened by the button rather than making a second one.
  QCOMPARE(form.findChildren<app::HelpWindow*>().size(), 1);
  QVERIFY(help->isVisible());
  QCOMPARE(help->CurrentPage(), app::HelpBook::BuiltIn().PageFor(1));
}

void MainWindowTest::keyboardReachesEveryButtonAndEnterPressesIt() {
  TMForm form(sandbox_->Setup({}));
  form.show();
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form, 60000));
  form.BExportar->setFocus();
  QSet<QWidget*> reached;
  // The focused widget is recorded before each of the four Tabs, so the start and three more stops
  // are collected; the set ignores their order.
  for (int i = 0; i < 4; ++i) {
    reached << QApplication::focusWidget();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QCOMPARE(reached, (QSet<QWidget*>{form.BExportar, form.BImportar, form.BClose, form.Button1}));

  form.Button1->setFocus();
  QTest::keyClick(form.Button1, Qt::Key_Return);
  auto* help = form.findChild<app::HelpWindow*>();
  // The help window may be created after the key press returns, so the lookup is repeated until it
  // finds one.
  QVERIFY(QTest::qWaitFor([&] { return help == nullptr ? (help = form.findChild<app::HelpWindow*>()) != nullptr : true; }, 5000));
  QVERIFY(QTest::qWaitFor([&] { return help->isVisible(); }, 5000));
}

void MainWindowTest::keyboardOnlyRunCompletes() {
  answerer_->ExpectFile(sandbox_->SchoolDocument());
  answerer_->ExpectCourses([](app::TControlCursos& dialog) {
    // The grid holds the focus on the first course's first column; Enter
    // walks the columns, Tab leaves for Aceptar, Enter presses it.
    const auto key = [](int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); };
    const auto type = [](const char* s) { QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(s)); };
    // Enter moves from column 0 to 1, then to 2 for "ESO", then to 3 for the number. For course 1
    // a last Enter reaches course 2's first column for the second pass; course 2 ends without one,
    // and Tab moves on.
    for (const char* curso : {"1", "2"}) {
      key(Qt::Key_Return);
      key(Qt::Key_Return);
      type("ESO");
      key(Qt::Key_Return);
      type(curso);
      if (std::string_view(curso) == "1") key(Qt::Key_Return);
    }
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.BitBtn1);
    key(Qt::Key_Return);
  });
  answerer_->Expect(QStringLiteral("Proceso finalizado, answered by Enter"), [](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    QCOMPARE(box->text(), kDone);
    // Enter on the box triggers its default button.
    QTest::keyClick(box, Qt::Key_Return);
  });
  TMForm form(sandbox_->Setup({}));
  form.show();
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form, 60000));
  form.BExportar->setFocus();
  QTest::keyClick(form.BExportar, Qt::Key_Return);
  QVERIFY(QTest::qWaitFor([&] { return answerer_->Done() && !QApplication::activeModalWidget(); }, 120000));
  QCOMPARE(testing_gui::ColumnOf(sandbox_->WorkingFolder(), "CURSOST", "CURSO"), (QStringList{"1", "2"}));
  QVERIFY(testing_gui::ColumnOf(sandbox_->WorkingFolder(), "GRUPOST", "ABREV").contains(QStringLiteral("ES1A")));
}

void MainWindowTest::qtDialogsSpeakSpanish() {
  // UseSpanish returns false when Qt's Spanish translations cannot be loaded; the message names
  // the package that provides them.
  QVERIFY2(app::UseSpanish(*qApp), "Qt's Spanish translations are missing (qt6-translations-l10n)");
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("TransOrvanoSeneca"), QStringLiteral("x"), QMessageBox::Ok);
  QCOMPARE(box.button(QMessageBox::Ok)->text().remove(QLatin1Char('&')), QStringLiteral("Aceptar"));
  QFileDialog dialog(nullptr, QStringLiteral("Archivo XML"));
  // The Qt-built dialog has child widgets that can be found by their object names, lookInLabel and
  // buttonBox.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
  QVERIFY(lookIn);
  QVERIFY2(!lookIn->text().contains(QStringLiteral("Look")), qPrintable(lookIn->text()));
  auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  QVERIFY(buttons);
  // No button may keep an English text once the '&' mnemonic markers are removed.
  const QStringList english{QStringLiteral("Cancel"), QStringLiteral("Open"), QStringLiteral("Choose")};
  for (QAbstractButton* b : buttons->buttons())
    QVERIFY2(!english.contains(b->text().remove(QLatin1Char('&'))), qPrintable(b->text()));
}

// QTEST_MAIN builds the QApplication and runs every private slot as a test. The .moc include gives
// MainWindowTest, declared in this .cpp, its Q_OBJECT code.
QTEST_MAIN(MainWindowTest)
#include "tmform_test.moc"
