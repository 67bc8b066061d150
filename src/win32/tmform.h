// TMForm: the main window MForm of the Win32 program. It offers the two
// directions side by side, owns the program state and the file dialog
// OpenDialogXML, obeys a hosted launch, and is the front end the runs talk
// to: the assignment dialog, the forced exit, the hourglass.
//
// Closing the main window ends the program once control is back in the
// message loop, never in the middle of a run: a run whose window was closed
// under it (the forced exit) still goes on to its end.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "desktop/run_buttons.h"
#include "host/hosted_launch.h"
#include "session/front_end.h"
#include "session/program_state.h"
#include "win32/form_painting.h"
#include "win32/form_window.h"
#include "win32/handles.h"
#include "win32/host_window.h"

namespace win32 {

// Where the main window finds what it works with. The program fills it from
// its own command line and executable; tests give their own folders.
struct TMFormSetup {
  host::Parameters Params;                // the command-line parameters after the program name, UTF-8
  std::filesystem::path ProgramFolder;    // holds Horalia.ini and SENECA.chm
  std::filesystem::path WorkingFolder;    // "C:\HTEMP"
  std::filesystem::path SenecaFolder;     // where OpenDialogXML starts: "c:\htemp\seneca"
  std::filesystem::path TemplateFile = "base.xml";  // the export template, in the current directory

  static TMFormSetup ForThisProgram();
};

inline constexpr wchar_t kSettingsFile[] = L"Horalia.ini";

class TMForm final : public FrontEnd, private desktop::RunWindow, private FormWindowOwner {
 public:
  // Creates the window (hidden); FormCreate runs.
  explicit TMForm(TMFormSetup setup);
  ~TMForm() override;
  TMForm(const TMForm&) = delete;
  TMForm& operator=(const TMForm&) = delete;

  HWND Handle() const { return window_.Get(); }
  ProgramState& State() { return state_; }

  // The first showing: FormShow runs before the window reaches the screen,
  // so the run Horalia asked for starts at once, and the window appears only
  // if that run leaves it open.
  void Show();

  // The main window's own keys, taken before the dialog keys: Alt+S. True
  // when the message was one.
  bool TranslateKeys(const MSG& message);

  // Event handlers, under the names the converter has always given them.
  void FormCreate();
  void FormShow();
  void FormClose();
  void BExportarClick();
  void BImportarClick();
  void Button1Click();

  // FrontEnd.
  CourseDialogResult ShowCourseDialog(ProgramState& state) override;
  void CloseMainWindow() override;
  void SetHourglass(bool busy) override;

 private:
  // FormWindowOwner.
  void AdoptWindow(HWND window) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void CreateControls();
  void OnPaint();
  void OnCommand(int id);
  bool OnSetCursor();
  // The window's closing: its close handling, then the end of the program
  // as soon as no handler is running.
  void Close();
  void EndProgramWhenIdle();
  // Runs a button's (or FormShow's) work under the default error report.
  template <typename Body>
  void RunHandler(Body&& body);
  // RunWindow: what the two runs need of this window.
  bool ChooseExistingFile() override;
  void ShowEndOfRun(const std::string& message, bool closingItself) override;
  void ShowWarning(const std::string& message) override;
  void CloseWindow() override;

  TMFormSetup setup_;
  ProgramState state_;
  desktop::RunButtons runs_{state_, *this};
  OwnedWindow window_;
  FontCache fonts_;
  HostPlacement host_;
  bool placedInHost_ = false;
  bool shownOnce_ = false;
  bool closed_ = false;      // closed at least once: the program is ending
  int handlersRunning_ = 0;
  bool endPending_ = false;
  int hourglass_ = 0;        // the run's hourglass, shown while above 0
  bool arrow_ = false;       // a window of the run waits for the user: the arrow
};

}  // namespace win32
