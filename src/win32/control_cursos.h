// TControlCursos (form ControlCursos) on Win32: the level and course
// assignment dialog. The user types a level (NIVEL) and a course number
// (CURSO) for every course of CURSOST in its grid, or takes back those of the
// last conversion with "Recuperar niveles anteriores"; OK checks that none is
// missing, and a showing after a failed check also offers the forced exit.
// The dialog edits CURSOST directly through its own table component,
// wwTableCursosT, with the core's course grid doing what a data-aware grid
// does; this class only draws it and hands it the keys.
//
// Each showing is a new dialog: the assignment loop (in the core) decides from
// FaltaDato and MarcaSalida whether another one follows.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <filesystem>
#include <string>

#include "courses/course_grid.h"
#include "forms/control_cursos_form.h"
#include "tables/table.h"
#include "win32/form_painting.h"
#include "win32/form_window.h"
#include "win32/handles.h"

class ProgramState;

namespace win32 {

class TControlCursos final : private FormWindowOwner {
 public:
  // `owner` is the main window; `programFolder` holds the help file.
  TControlCursos(ProgramState& state, std::filesystem::path programFolder, HWND owner);
  ~TControlCursos();
  TControlCursos(const TControlCursos&) = delete;
  TControlCursos& operator=(const TControlCursos&) = delete;

  bool FaltaDato = false;   // the last OK found a course without NIVEL or CURSO
  std::string MarcaSalida;  // kMarcaSalidaForzada after a forced exit

  // Opens wwTableCursosT and offers the forced exit when the courses were
  // found incomplete before. Called before the dialog is shown; a failure of
  // the table ends the run.
  void FormShow();
  // Shows the dialog and waits until it closes: OK, the forced exit or the
  // close box. The main window is disabled meanwhile.
  void ShowModal();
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

 private:
  using NavigatorButton = forms::control_cursos::NavigatorButton;
  static constexpr int kNavigatorButtons = forms::control_cursos::kNavigatorButtonCount;

  // FormWindowOwner.
  void AdoptWindow(HWND window) override;
  static LRESULT CALLBACK GridProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
  static LRESULT CALLBACK HeaderProc(HWND header, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK EditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR self);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnGridMessage(HWND grid, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnEditorMessage(HWND editor, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnGridCustomDraw(NMLVCUSTOMDRAW& draw);

  void CreateControls();
  void CreateNavigator();
  void OnPaint();
  void OnCommand(int id);
  void ShowLabel(const forms::Label& label);

  // The grid.
  bool InGrid(HWND window) const;
  void FillGrid();
  void ShowRow(int row);
  void GoToCell(int row, int column);
  void NextCell();  // Enter: the next column, then the first of the next row
  void OpenEditor(const std::wstring& start);
  void CommitEditor();
  void CloseEditor();
  // Runs grid work under the default error report.
  template <typename Body>
  void Guarded(Body&& body);

  // The navigator.
  void NavigatorClick(NavigatorButton which);
  void UpdateNavigator();
  void PaintNavigatorButton(const DRAWITEMSTRUCT& item, NavigatorButton which);

  ProgramState& state_;
  std::filesystem::path programFolder_;
  HWND owner_;
  courses::CourseGrid grid_;
  FontCache fonts_;
  OwnedWindow window_;
  HWND gridView_ = nullptr;
  HWND editor_ = nullptr;
  HWND tooltips_ = nullptr;
  HWND bitBtn2_ = nullptr;
  std::array<HWND, kNavigatorButtons> navigator_{};
  std::array<bool, std::size(forms::control_cursos::kLabels)> labelShown_{};
  int row_ = 0;     // the grid's current cell
  int column_ = 0;
  bool done_ = false;
};

}  // namespace win32
