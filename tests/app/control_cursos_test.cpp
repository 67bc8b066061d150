// The assignment dialog on its own, over a CURSOST of a few courses: what it
// shows, how the grid edits the table, the OK check and the two ways out.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "session/front_end.h"
#include "session/program_state.h"
#include "common/working_table_rows.h"
#include "app/control_cursos.h"
#include "app/help_book.h"
#include "app/help_window.h"
#include "gui_sandbox.h"
#include "modal_answerer.h"
#include "tables/working_tables.h"
#include "text/cp1252.h"

using app::TControlCursos;
using testing_gui::ModalAnswerer;
using testing_gui::TypeIntoCell;

namespace {

// ProgramState needs a FrontEnd. This one shows nothing and answers the course dialog with a
// default result, so the tests drive TControlCursos directly instead.
class NoFrontEnd : public FrontEnd {
 public:
  CourseDialogResult ShowCourseDialog(ProgramState&) override { return {}; }
  void CloseMainWindow() override {}
  void SetHourglass(bool) override {}
};

// One CURSOST record. estud is UTF-8 in the source and is converted to CP1252 when it is written.
struct Course {
  const char* clave;
  const char* estud;
};

}  // namespace

// Each slot gets a fresh sandbox, state and answerer from init; cleanup then checks that every
// expected message box came and that no other one did.
class AssignmentDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    sandbox_ = std::make_unique<testing_gui::Sandbox>();
    // state_ needs the sandbox's working folder, so it is built second. frontEnd_ is declared
    // before the unique_ptrs, so it is destroyed after state_, which refers to it.
    state_ = std::make_unique<ProgramState>(sandbox_->WorkingFolder(), frontEnd_);
    answerer_ = std::make_unique<ModalAnswerer>();
  }
  void cleanup() {
    // Problems holds every message that differed from what was expected, joined one per line for
    // the failure report; Done fails if an expected message never came.
    QVERIFY2(answerer_->Problems().isEmpty(), qPrintable(answerer_->Problems().join(QLatin1Char('\n'))));
    QVERIFY(answerer_->Done());
  }

  void showsTheControlsAsDesigned();
  void typedValuesAreCutToTheFieldWidth();
  void enterMovesToTheNextColumnNotToTheDefaultButton();
  void completeCoursesPassTheCheck();
  void blanksCountAsMissing();
  void emptyTableGetsANewBlankCourse();
  void closeBoxSetsNeitherFlagAndKeepsWhatWasPosted();
  void navigatorMovesAndCancels();
  void forcedExitMarksFuera();
  void keyboardReachesTheButtonsAndEscapeIsTheCloseBox();
  void repeatedShowingStartsOnTheFirstIncompleteCourse();
  void f1ShowsTheHelpWhileTheDialogIsUp();
  void recoverFillsOnlyTheBlankCellsOfRememberedCourses();
  void recoverWithNothingRememberedSaysWhy();

 private:
  // Only CLAVE and ESTUD are written, so NIVEL and CURSO start blank in every record, as when the
  // dialog has work to do.
  void MakeCursosT(std::initializer_list<Course> courses) {
    std::vector<TableRow> rows;
    for (const Course& c : courses) rows.push_back({{"CLAVE", c.clave}, {"ESTUD", text::Utf8ToCp1252(c.estud)}});
    WriteWorkingTable(sandbox_->WorkingFolder(), "CURSOST", rows);
  }
  void MakeTwoCourses() { MakeCursosT({{"100323", "1º de E.S.O."}, {"100324", "2º de E.S.O."}}); }
  // Reads from disk, so it shows only values that were posted and flushed, which is why tests call
  // CloseTable before it.
  QStringList Column(const char* field) const {
    return testing_gui::ColumnOf(sandbox_->WorkingFolder(), "CURSOST", field);
  }
  // Shows the dialog as the loop does and lets `act` work on it.
  void Show(TControlCursos& dialog) {
    // FormShow runs before show(), as the loop would call it; the long wait allows for slow,
    // headless displays.
    dialog.FormShow();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, 60000));
  }

  NoFrontEnd frontEnd_;
  std::unique_ptr<testing_gui::Sandbox> sandbox_;
  std::unique_ptr<ProgramState> state_;
  std::unique_ptr<ModalAnswerer> answerer_;
};

void AssignmentDialogTest::showsTheControlsAsDesigned() {
  MakeTwoCourses();
  TControlCursos dialog(*state_, nullptr);
  Show(dialog);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Asignación de Niveles y Cursos"));
  QCOMPARE(dialog.size(), QSize(672, 499));
  QCOMPARE(dialog.Label1->text(), QStringLiteral("ASIGNACIÓN DE NIVELES Y CURSOS"));
  QCOMPARE(dialog.Label2->text(), QStringLiteral("Se ha detectado que falta por indicar algún NIVEL  o CURSO. "
                                                 "Complete el/los datos que falten, para poder concluir el "
                                                 "proceso, antes de Salir."));
  QCOMPARE(dialog.Label4->text(), QStringLiteral("¡ IMPORTANTE !"));
  QCOMPARE(dialog.BitBtn1->text(), QStringLiteral("Aceptar"));
  QCOMPARE(dialog.BRecuperar->text(), QStringLiteral("&Recuperar niveles anteriores"));
  QVERIFY(dialog.BRecuperar->isVisible());
  QVERIFY(dialog.BitBtn1->isDefault());
  // On a first showing with CursosIncompletos unset, neither the missing-data notice nor the
  // forced exit and its warning are offered.
  for (QWidget* hidden : {static_cast<QWidget*>(dialog.Label2), static_cast<QWidget*>(dialog.Label3),
                          static_cast<QWidget*>(dialog.Label8), static_cast<QWidget*>(dialog.BitBtn2)})
    QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));

  const auto* model = dialog.CursosTDBGrid->model();
  const QStringList titles{"CÓD.SÉNECA", "ESTUDIOS", "NIVEL", "CURSO"};
  QCOMPARE(model->columnCount(), 4);
  for (int c = 0; c < 4; ++c) {
    QCOMPARE(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), titles[c]);
    // Only NIVEL and CURSO, columns 2 and 3, are editable; the key and the study name are read
    // only.
    QCOMPARE(bool(model->flags(model->index(0, c)) & Qt::ItemIsEditable), c >= 2);
  }
  // ESTUD went to disk in CP1252 and shows "2º" intact, so the grid converts it back on reading.
  QCOMPARE(model->data(model->index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("2º de E.S.O."));

  const QStringList hints{"Move to first record", "Move backward 10 records", "Move to prior record",
                          "Move to next record", "Move forward 10 records", "Move to last record",
                          "Edit current record", "Post changes of current record",
                          "Cancel changes made to current record", "Refresh the contents of the dataset"};
  const auto buttons = dialog.wwDBNavigator1->findChildren<QToolButton*>();
  // The hints below follow the Button enum from 0 to 9, so ButtonAt(i) is checked against
  // hints[i].
  QCOMPARE(buttons.size(), 10);  // no insert, no delete
  for (int i = 0; i < 10; ++i)
    QCOMPARE(dialog.wwDBNavigator1->ButtonAt(static_cast<app::TwwDBNavigator::Button>(i))->toolTip(), hints[i]);
}

// The NIVEL field holds 5 characters and CURSO 3: "BACHILLER" is stored as "BACHI" and "12345" as
// "123", while the second row stays blank.
void AssignmentDialogTest::typedValuesAreCutToTheFieldWidth() {
  MakeTwoCourses();
  TControlCursos dialog(*state_, nullptr);
  Show(dialog);
  TypeIntoCell(dialog, 0, 2, QStringLiteral("BACHILLER"));
  TypeIntoCell(dialog, 0, 3, QStringLiteral("12345"));
  // Leaving the grid posts the edit, and CloseTable flushes it, so Column can read both cut values
  // from disk.
  dialog.CursosTDBGridExit();
  dialog.CloseTable();
  QCOMPARE(Column("NIVEL"), (QStringList{"BACHI", ""}));
  QCOMPARE(Column("CURSO"), (QStringList{"123", ""}));
}

void AssignmentDialogTest::enterMovesToTheNextColumnNotToTheDefaultButton() {
  MakeTwoCourses();
  TControlCursos dialog(*state_, nullptr);
  Show(dialog);
  auto* grid = dialog.CursosTDBGrid;
  // Return in the key column, which is read only, moves to the next column and does not reach the
  // default Aceptar button.
  grid->setCurrentIndex(grid->model()->index(0, 0));
  QTest::keyClick(grid, Qt::Key_Return);
  QCOMPARE(grid->currentIndex(), grid->model()->index(0, 1));
  QVERIFY(dialog.isVisible());  // OK was not pressed
  TypeIntoCell(dialog, 0, 2, QStringLiteral("ESO"));  // Enter in the editor stores and moves on
  QCOMPARE(grid->currentIndex(), grid->model()->index(0, 3));
  TypeIntoCell(dialog, 0, 3, QStringLiteral("1"));
  // Return in the last column wraps to the first column of the next course.
  QCOMPARE(grid->currentIndex(), grid->model()->index(1, 0));  // then the next course
  QVERIFY(dialog.isVisible());
}

// With every NIVEL and CURSO filled, Aceptar accepts at once: no FaltaDato, no exit mark, and the
// table is closed, so its values are on disk.
void AssignmentDialogTest::completeCoursesPassTheCheck() {
  MakeTwoCourses();
  TControlCursos dialog(*state_, nullptr);
  Show(dialog);
  TypeIntoCell(dialog, 0, 2, QStringLiteral("ESO"));
  TypeIntoCell(dialog, 0, 3, QStringLiteral("1"));
  TypeIntoCell(dialog, 1, 2, QStringLiteral("ESO"));
  TypeIntoCell(dialog, 1, 3, QStringLiteral("2"));
  QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);  // no message expected
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QVERIFY(!dialog.FaltaDato);
  QVERIFY(dialog.MarcaSalida.empty());
  QVERIFY(!dialog.wwTableCursosT.Active());
  QCOMPARE(Column("CURSO"), (QStringList{"1", "2"}));
}

// CURSO "  " is all blanks and counts as missing, so Aceptar shows the warning, sets FaltaDato and
// brings up Label2.
void AssignmentDialogTest::blanksCountAsMissing() {
  MakeTwoCourses();
  TControlCursos dialog(*state_, nullptr);
  Show(dialog);
  TypeIntoCell(dialog, 0, 2, QStringLiteral("ESO"));
  TypeIntoCell(dialog, 0, 3, QStringLiteral("  "));
  TypeIntoCell(dialog, 1, 2, QStringLiteral("ESO"));
  TypeIntoCell(dialog, 1, 3, QStringLiteral("2"));
  answerer_->ExpectMessage(QStringLiteral("¡Atención! Falta algún Dato"));
  QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
  QVERIFY(dialog.FaltaDato);
  QVERIFY(dialog.Label2->isVisibleTo(&dialog));
  QCOMPARE(Column("CURSO"), (QStringList{"", "2"}));  // stored as typed, blanks and all (trailing ones not read back)
}

// With an empty CURSOST the dialog still shows one course row: a new blank record, which counts as
// missing data.
void AssignmentDialogTest::emptyTableGetsANewBlankCourse() {
  MakeCursosT({});
  TControlCursos dialog(*state_, nullptr);
  Show(dialog);
  // The grid holds the focus when the dialog opens: entering it started a
  // new record; leaving it for a button stores that record.
  QVERIFY(QTest::qWaitFor([&] { return dialog.CursosTDBGrid->hasFocus(); }, 60000));
  QCOMPARE(dialog.Model()->rowCount(), 1);
  dialog.BitBtn1->setFocus();
  // Moving the focus to Aceptar stores that blank record, so the table holds exactly one.
  QCOMPARE(dialog.wwTableCursosT.RecordCount(), std::size_t{1});
  answerer_->ExpectMessage(QStringLiteral("¡Atención! Falta algún Dato"));
  QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
  QVERIFY(dialog.FaltaDato);
  // The stored record has an empty CLAVE, read back as one empty string.
  QCOMPARE(Column("CLAVE"), QStringList{""});
}

// Closing with the close box skips the check and sets no flag, but row 0 was already posted by
// moving to row 1, so its NIVEL stays on disk.
void AssignmentDialogTest::closeBoxSetsNeitherFlagAndKeepsWhatWasPosted() {
  MakeTwoCourses();
  TControlCursos dialog(*state_, nullptr);
  Show(dialog);
  TypeIntoCell(dialog, 0, 2, QStringLiteral("ESO"));
  dialog.CursosTDBGrid->setCurrentIndex(dialog.Model()->index(1, 0));  // leaving the row posts it
  dialog.close();
  dialog.CloseTable();
  QVERIFY(!dialog.FaltaDato);
  QVERIFY(dialog.MarcaSalida.empty());
  QCOMPARE(Column("NIVEL"), (QStringList{"ESO", ""}));
}

// With 12 courses the page buttons move 10 records: NextPage goes from 0 to 10, PriorPage from 10
// back to 0, and Last reaches 11.
void AssignmentDialogTest::navigatorMovesAndCancels() {
  MakeCursosT({{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}, {"5", "e"}, {"6", "f"}, {"7", "g"},
               {"8", "h"}, {"9", "i"}, {"10", "j"}, {"11", "k"}, {"12", "l"}});
  TControlCursos dialog(*state_, nullptr);
  Show(dialog);
  using Nav = app::TwwDBNavigator;
  const auto click = [&](Nav::Button b) { QTest::mouseClick(dialog.wwDBNavigator1->ButtonAt(b), Qt::LeftButton); };
  const auto row = [&] { return dialog.CursosTDBGrid->currentIndex().row(); };
  // At the first record First is disabled, and at the last Next is, as checked below.
  QVERIFY(!dialog.wwDBNavigator1->ButtonAt(Nav::nbFirst)->isEnabled());
  click(Nav::nbNextPage);
  QCOMPARE(row(), 10);
  click(Nav::nbLast);
  QCOMPARE(row(), 11);
  QVERIFY(!dialog.wwDBNavigator1->ButtonAt(Nav::nbNext)->isEnabled());
  click(Nav::nbPrior);
  QCOMPARE(row(), 10);
  click(Nav::nbPriorPage);
  QCOMPARE(row(), 0);

  TypeIntoCell(dialog, 0, 2, QStringLiteral("ESO"));
  QVERIFY(dialog.wwDBNavigator1->ButtonAt(Nav::nbCancel)->isEnabled());
  // Cancel drops the unposted "ESO" and the cell shows empty again, while "BACH", once posted,
  // survives a Refresh; the row count stays 12 because the navigator has no insert.
  click(Nav::nbCancel);
  QCOMPARE(dialog.Model()->data(dialog.Model()->index(0, 2), Qt::DisplayRole).toString(), QString());
  TypeIntoCell(dialog, 0, 2, QStringLiteral("BACH"));
  click(Nav::nbPost);
  click(Nav::nbRefresh);
  QCOMPARE(dialog.Model()->data(dialog.Model()->index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("BACH"));
  QCOMPARE(dialog.Model()->rowCount(), 12);
}

// With CursosIncompletos set, the dialog offers BitBtn2 and its warning. Pressing it skips the
// check, even though row 1 is incomplete, marks MarcaSalida "fuera" and closes the table with row
// 0's edit kept.
void AssignmentDialogTest::forcedExitMarksFuera() {
  MakeTwoCourses();
  state_->CursosIncompletos = true;
  TControlCursos dialog(*state_, nullptr);
  Show(dialog);
  QVERIFY(dialog.BitBtn2->isVisible());
  QVERIFY(dialog.Label8->isVisible());
  QCOMPARE(dialog.Label8->text(),
           QStringLiteral("¡ Atención ! Si fuerza la Salida, los Datos recogidos serán INCOHERENTES."));
  TypeIntoCell(dialog, 0, 2, QStringLiteral("ESO"));
  QTest::mouseClick(dialog.BitBtn2, Qt::LeftButton);
  QVERIFY(!dialog.FaltaDato);
  QCOMPARE(dialog.MarcaSalida, std::string("fuera"));
  QVERIFY(!dialog.wwTableCursosT.Active());
  QCOMPARE(Column("NIVEL"), (QStringList{"ESO", ""}));
}

// The Tab order runs grid, Aceptar, BRecuperar, BitBtn2 and back. inGrid also accepts the cell
// editor, since the focus may sit inside the grid rather than on it.
void AssignmentDialogTest::keyboardReachesTheButtonsAndEscapeIsTheCloseBox() {
  MakeTwoCourses();
  state_->CursosIncompletos = true;  // the forced exit is offered too
  TControlCursos dialog(*state_, nullptr);
  Show(dialog);
  dialog.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&dialog, 60000));
  const auto focus = [] { return QApplication::focusWidget(); };
  const auto inGrid = [&] { return focus() == dialog.CursosTDBGrid || dialog.CursosTDBGrid->isAncestorOf(focus()); };

  // Typed into the grid, then Tab: the value is stored and the focus is on Aceptar.
  dialog.CursosTDBGrid->setCurrentIndex(dialog.Model()->index(0, 2));
  // Selecting an editable cell opens its editor a moment later, so the focus is waited for rather
  // than checked at once.
  QVERIFY(QTest::qWaitFor(inGrid, 5000));
  QTest::keyClicks(focus(), QStringLiteral("ESO"));
  QTest::keyClick(focus(), Qt::Key_Tab);
  QCOMPARE(focus(), dialog.BitBtn1);
  QCOMPARE(dialog.Model()->data(dialog.Model()->index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("ESO"));
  QVERIFY(!dialog.Model()->Editing());  // leaving the grid posted it
  QTest::keyClick(focus(), Qt::Key_Tab);
  QCOMPARE(focus(), dialog.BRecuperar);
  QTest::keyClick(focus(), Qt::Key_Tab);
  QCOMPARE(focus(), dialog.BitBtn2);
  QTest::keyClick(focus(), Qt::Key_Backtab);
  QTest::keyClick(focus(), Qt::Key_Backtab);
  QCOMPARE(focus(), dialog.BitBtn1);
  QTest::keyClick(focus(), Qt::Key_Backtab);
  QVERIFY(inGrid());
  // Shift+Tab out of an open editor goes back too, not to another cell.
  dialog.CursosTDBGrid->setCurrentIndex(dialog.Model()->index(1, 3));
  QVERIFY(QTest::qWaitFor(inGrid, 5000));
  // Shift+Tab from an open editor leaves the grid altogether, instead of stepping to the previous
  // cell.
  QTest::keyClick(focus(), Qt::Key_Backtab, Qt::ShiftModifier);
  QVERIFY2(!inGrid(), qPrintable(focus() ? focus()->objectName() : QStringLiteral("nada")));

  // Escape: what the close box does, no check and no flag.
  QTest::keyClick(&dialog, Qt::Key_Escape);
  QVERIFY(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000));
  dialog.CloseTable();
  QVERIFY(!dialog.FaltaDato);
  QVERIFY(dialog.MarcaSalida.empty());
  // "ESO" was posted when Tab left the grid earlier, so it is still on disk after the Escape.
  QCOMPARE(Column("NIVEL"), (QStringList{"ESO", ""}));
}

// Row 1 has CURSO " ", which counts as blank, so it is the first incomplete course; row 2 is
// incomplete too but comes later.
void AssignmentDialogTest::repeatedShowingStartsOnTheFirstIncompleteCourse() {
  std::vector<TableRow> rows = {
      {{"CLAVE", "1"}, {"ESTUD", "a"}, {"NIVEL", "ESO"}, {"CURSO", "1"}},
      {{"CLAVE", "2"}, {"ESTUD", "b"}, {"NIVEL", "ESO"}, {"CURSO", " "}},
      {{"CLAVE", "3"}, {"ESTUD", "c"}},
  };
  WriteWorkingTable(sandbox_->WorkingFolder(), "CURSOST", rows);
  {
    TControlCursos first(*state_, nullptr);
    Show(first);
    QCOMPARE(first.CursosTDBGrid->currentIndex().row(), 0);  // a first showing starts at the top
    first.close();
    first.CloseTable();
  }
  // With CursosIncompletos set, the showing counts as a repeated one and starts on row 1 instead
  // of the top.
  state_->CursosIncompletos = true;
  TControlCursos again(*state_, nullptr);
  Show(again);
  QCOMPARE(again.CursosTDBGrid->currentIndex().row(), 1);
  again.close();
  again.CloseTable();
}

void AssignmentDialogTest::f1ShowsTheHelpWhileTheDialogIsUp() {
  MakeTwoCourses();
  TControlCursos dialog(*state_, nullptr);
  Show(dialog);
  dialog.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&dialog, 60000));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  // F1 opens a HelpWindow as a child of the dialog, on the page for help context 1.
  auto* help = dialog.findChild<app::HelpWindow*>();
  QVERIFY(help);
  QVERIFY(help->isVisible());
  QCOMPARE(help->CurrentPage(), app::HelpBook::BuiltIn().PageFor(1));
  dialog.close();
  dialog.CloseTable();
}

// Rows 100323 and 100324 are remembered, while 100399 is not; 100777 is remembered but has no row,
// so it is left out.
void AssignmentDialogTest::recoverFillsOnlyTheBlankCellsOfRememberedCourses() {
  WriteWorkingTable(sandbox_->WorkingFolder(), "CURSOST",
                    {{{"CLAVE", "100323"}, {"ESTUD", "a"}},
                     {{"CLAVE", "100324"}, {"ESTUD", "b"}, {"NIVEL", "BACH"}},
                     {{"CLAVE", "100399"}, {"ESTUD", "c"}}});
  // kRead marks the levels as found in an earlier CURSOST, which is what BRecuperar works from.
  state_->NivelesAnteriores.From = RememberedLevels::Source::kRead;
  state_->NivelesAnteriores.ByClave = {{"100323", {"ESO", "1"}}, {"100324", {"ESO", "2"}}, {"100777", {"FPB", "1"}}};
  TControlCursos dialog(*state_, nullptr);
  Show(dialog);
  dialog.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&dialog, 60000));
  const auto shown = [&](int row, int column) {
    return dialog.Model()->data(dialog.Model()->index(row, column), Qt::DisplayRole).toString();
  };
  QCOMPARE(shown(0, 2), QString());  // nothing until the user asks

  // Alt+R presses the button as a click shown on it: a moment later.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);  // no message expected
  QTRY_COMPARE_WITH_TIMEOUT((QStringList{shown(0, 2), shown(0, 3)}), (QStringList{"ESO", "1"}), 5000);
  // Only blank cells are filled, so 100324 keeps the typed BACH and takes only its CURSO "2".
  QCOMPARE((QStringList{shown(1, 2), shown(1, 3)}), (QStringList{"BACH", "2"}));  // the typed level stays
  QCOMPARE((QStringList{shown(2, 2), shown(2, 3)}), (QStringList{"", ""}));      // a new course: nothing
  QVERIFY(dialog.isVisible());  // Aceptar is still the user's to press
  const auto inGrid = [&] {
    const QWidget* focus = QApplication::focusWidget();
    return focus == dialog.CursosTDBGrid || dialog.CursosTDBGrid->isAncestorOf(focus);
  };
  QVERIFY(QTest::qWaitFor(inGrid, 5000));  // back in the grid to go on typing

  // The course that was not remembered is filled by hand, so Aceptar passes the check.
  TypeIntoCell(dialog, 2, 2, QStringLiteral("FPB"));
  TypeIntoCell(dialog, 2, 3, QStringLiteral("1"));
  QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
  QVERIFY(!dialog.FaltaDato);
  QCOMPARE(Column("NIVEL"), (QStringList{"ESO", "BACH", "FPB"}));
  QCOMPARE(Column("CURSO"), (QStringList{"1", "2", "1"}));
}

// NivelesAnteriores is left as ProgramState built it, so BRecuperar has nothing to fill and
// explains why in a message box.
void AssignmentDialogTest::recoverWithNothingRememberedSaysWhy() {
  MakeTwoCourses();
  TControlCursos dialog(*state_, nullptr);
  Show(dialog);
  answerer_->ExpectMessage(QStringLiteral("No hay niveles anteriores que recuperar: en la carpeta de trabajo no "
                                          "había tabla CURSOST de una transformación anterior."));
  qWarning() << dialog.BRecuperar->shortcut() << QApplication::activeWindow() << QApplication::focusWidget();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);  // no message expected
  // The message appears only after the click, so the test waits until the answerer has dealt with
  // it.
  QVERIFY(QTest::qWaitFor([&] { return answerer_->Done(); }, 60000));
  dialog.close();
  dialog.CloseTable();
  // Nothing was recovered, so both NIVEL cells stay blank on disk.
  QCOMPARE(Column("NIVEL"), (QStringList{"", ""}));
}

// QTEST_MAIN creates the QApplication and runs every private slot, with init before each one and
// cleanup after.
QTEST_MAIN(AssignmentDialogTest)
#include "control_cursos_test.moc"
