// TControlCursos (form ControlCursos): the level and course assignment
// dialog. The user types a level (NIVEL) and a course number (CURSO) for
// every course of CURSOST in its grid, or takes back those of the last
// conversion with "Recuperar niveles anteriores"; OK checks that none is
// missing, and a showing after a failed check also offers the forced exit. The dialog edits
// CURSOST directly through its own table component, wwTableCursosT.
//
// Each showing is a new dialog: the assignment loop (in the core) decides from
// FaltaDato and MarcaSalida whether another one follows.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <string>

#include "app/draw3d.h"
#include "app/cursos_grid.h"
#include "tables/table.h"

class ProgramState;

namespace app {

class TControlCursos : public QDialog {
 public:
  // `owner` is the main window.
  TControlCursos(ProgramState& state, QWidget* owner);
  ~TControlCursos() override;

  bool FaltaDato = false;   // the last OK found a course without NIVEL or CURSO
  std::string MarcaSalida;  // kMarcaSalidaForzada after a forced exit

  // Opens wwTableCursosT and offers the forced exit when the courses were
  // found incomplete before. Called before the dialog is shown; a failure of
  // the table ends the run.
  void FormShow();
  void CursosTDBGridEnter();
  void CursosTDBGridExit();
  void BitBtn1Click();
  void BitBtn2Click();
  // Fills the blank NIVEL and CURSO cells of the courses the last conversion
  // had values for, in the grid and in CURSOST; says why when there are none.
  void BRecuperarClick();
  // Closes wwTableCursosT if it is still open (the close box), storing what
  // was posted.
  void CloseTable();

  tables::TTable wwTableCursosT;
  app::TDraw3D* Draw3D1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  TwwDBNavigator* wwDBNavigator1;
  app::CursosTDBGrid* CursosTDBGrid;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QPushButton* BRecuperar;
  CursosTModel* Model() const { return model_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void OnFocusChanged(QWidget* old, QWidget* now);
  bool InGrid(const QWidget* widget) const;

  ProgramState& state_;
  CursosTModel* model_;
};

}  // namespace app
