/*
 * Runs the program's main window: builds the window and its owner-drawn buttons from the form
 * description in forms::mform, paints its panels and labels, and turns clicks, Enter, Alt+S, F1
 * and closing into actions on runs_ and state_. The constructor creates window and buttons, then
 * FormCreate places the window in the host on a hosted launch and sets NumParametros to 2. Show
 * then runs FormShow, which may start an import or export at once from the command word. Close
 * writes the outcome code for a hosted launch, hides the window and ends the message loop,
 * deferring the quit while a handler is still running.
 */
#include "win32/tmform.h"

#include <commdlg.h>
#include <shellapi.h>

#include <cstdint>

#include "files/file_io.h"
#include "forms/main_window_form.h"
#include "host/settings_file.h"
#include "session/chosen_file.h"
#include "tables/working_folder.h"
#include "text/user_error.h"
#include "win32/control_cursos.h"
#include "win32/form_painting.h"
#include "win32/help.h"
#include "win32/messages.h"
#include "win32/wide.h"

namespace win32 {
namespace {

namespace form = forms::mform;

// WS_EX_CONTROLPARENT lets IsDialogMessageW tab into the child buttons.
constexpr FormWindowClass kWindowClass{
    L"TransOrvanoSeneca.TMForm",
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,  // fixed dialog frame
    WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, true};
// Timer id for Follow, which runs every 200 ms only while the window is overlaid.
constexpr UINT_PTR kFollowHostTimer = 1;
constexpr UINT kFollowHostMilliseconds = 200;

// The buttons by control id; ids stay clear of IDOK and IDCANCEL, which the
// dialog keys send.
struct ButtonId {
  int Id;
  const forms::Button* Look;
};
// The order here is the creation order of the buttons and so their tab order.
constexpr ButtonId kButtonIds[] = {
    {101, &form::BExportar}, {102, &form::BImportar}, {103, &form::BClose}, {104, &form::Button1}};

// Null for any id outside the table, which lets WM_DRAWITEM, DM_GETDEFID and OnCommand ignore
// other controls.
const forms::Button* ButtonLook(int id) {
  for (const ButtonId& b : kButtonIds)
    if (b.Id == id) return b.Look;
  return nullptr;
}

std::filesystem::path ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A length equal to the buffer size means the path was cut off, so the buffer doubles (260,
    // 520, ...) and the call is repeated.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return std::filesystem::path(path).parent_path();
}

host::Parameters CommandLineParameters() {
  int count = 0;
  // argv[0] is the program itself and is skipped, so Params[0] is the first word after it; the
  // array is one block freed with LocalFree.
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  host::Parameters params;
  for (int i = 1; i < count; ++i) params.push_back(Utf8(args[i]));
  LocalFree(args);
  return params;
}

// The arrow instead of the run's hourglass while a window waits for the user.
class ArrowWhile {
 public:
  explicit ArrowWhile(bool& arrow) : arrow_(arrow) { arrow_ = true; }
  ~ArrowWhile() { arrow_ = false; }
  ArrowWhile(const ArrowWhile&) = delete;
  ArrowWhile& operator=(const ArrowWhile&) = delete;

 private:
  bool& arrow_;
};

}  // namespace

TMFormSetup TMFormSetup::ForThisProgram() {
  TMFormSetup setup;
  setup.Params = CommandLineParameters();
  setup.ProgramFolder = ExecutableFolder();
  setup.WorkingFolder = tables::ResolveWindowsPath(tables::kWorkingFolder);
  setup.SenecaFolder = tables::ResolveWindowsPath(tables::kSenecaFolder);
  return setup;
}

// state_ is built from setup_.WorkingFolder, so setup_ has to be declared before state_ in the
// class.
TMForm::TMForm(TMFormSetup setup) : setup_(std::move(setup)), state_(setup_.WorkingFolder, *this) {
  // The result is not needed: AdoptWindow has already filled window_ during WM_NCCREATE.
  CreateFormWindow(kWindowClass, form::MForm.Caption, form::MForm.ClientWidth, form::MForm.ClientHeight, nullptr,
                   *this);
  if (!window_) throw UserError("No se puede crear la ventana principal del programa.");
  CreateControls();
  FormCreate();
}

// The window goes first, while everything its messages reach still exists.
TMForm::~TMForm() { window_.Reset(); }

void TMForm::AdoptWindow(HWND window) { window_.Reset(window); }

LRESULT TMForm::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = window_.Get();
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      // Reporting the background as erased keeps the system from filling it before OnPaint covers
      // it.
      return 1;  // the panels cover the whole client area
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (const forms::Button* look = ButtonLook(static_cast<int>(item.CtlID))) {
        PaintButton(item, *look, fonts_.For(look->Type));
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam));
      return 0;
    // IsDialogMessageW asks for the default id when Enter is pressed; answering with the focused
    // button's id makes Enter click that button, and 0 means none.
    case DM_GETDEFID: {  // Enter presses the focused button; there is no default one
      const HWND focus = GetFocus();
      if (focus && GetParent(focus) == window && ButtonLook(GetDlgCtrlID(focus)))
        return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
      return 0;
    }
    case WM_HELP:  // F1 anywhere in the window
      ShowHelp(window, setup_.ProgramFolder, form::MForm.HelpContext);
      return TRUE;
    case WM_SETCURSOR:
      if (OnSetCursor()) return TRUE;
      break;
    case WM_TIMER:
      // Horalia's window gone: nothing is left to show the converter in.
      if (wParam == kFollowHostTimer && !host_.Follow()) PostQuitMessage(0);
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_NCDESTROY:
      // With the slot cleared the remaining messages go to DefWindowProcW; Detach keeps the
      // destructor's Reset from destroying a window that is already going.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      window_.Detach();
      // Destroyed with Horalia's window while the program still ran: it ends.
      if (!closed_) PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void TMForm::CreateControls() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  SendMessageW(window_.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.For(form::MForm.Type)), FALSE);
  for (const ButtonId& b : kButtonIds) {
    const forms::Rect place = forms::InWindow(*b.Look);
    const HWND button = CreateWindowExW(0, L"BUTTON", Wide(b.Look->Text).c_str(),
                                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, place.Left, place.Top,
                                        place.Width, place.Height, window_.Get(),
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.Id)), instance, nullptr);
    // fonts_ owns the HFONT; the destructor destroys the window before the members go, so no
    // button is left with a deleted font.
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.For(b.Look->Type)), FALSE);
  }
}

void TMForm::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_.Get(), &paint);
  // Panels first, then labels over them; the reverse order would hide the labels.
  for (const forms::GradientPanel* panel : form::kPanels) PaintGradient(dc, *panel);
  for (const forms::Label* label : form::kLabels) PaintLabel(dc, *label, fonts_.For(label->Type));
  EndPaint(window_.Get(), &paint);
}

void TMForm::OnCommand(int id) {
  const forms::Button* look = ButtonLook(id);
  if (look == &form::BExportar) BExportarClick();
  else if (look == &form::BImportar) BImportarClick();
  else if (look == &form::BClose) Close();
  else if (look == &form::Button1) Button1Click();
}

// Called from the message loop before IsDialogMessageW. A disabled window, as under a modal
// dialog, and messages for other windows are left alone.
bool TMForm::TranslateKeys(const MSG& message) {
  // Alt+S: "&Salir".
  if (message.message == WM_SYSKEYDOWN && (message.wParam == 'S') && IsWindowEnabled(window_.Get()) &&
      (message.hwnd == window_.Get() || IsChild(window_.Get(), message.hwnd))) {
    Close();
    return true;
  }
  return false;
}

bool TMForm::OnSetCursor() {
  // hourglass_ counts busy requests still open; arrow_ shows the arrow while a window waits for
  // the user.
  if (hourglass_ == 0 || arrow_) return false;
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  return true;
}

void TMForm::Show() {
  const HWND window = window_.Get();
  // Later calls only show the window again: no centring and no second FormShow.
  if (shownOnce_) {
    ShowWindow(window, SW_SHOW);
    return;
  }
  shownOnce_ = true;
  if (!placedInHost_) {
    RECT work, own;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(window, &own);
    // Centred in the work area: a work area 1920 wide and a window 600 wide give left = 660.
    SetWindowPos(window, nullptr, work.left + (work.right - work.left - (own.right - own.left)) / 2,
                 work.top + (work.bottom - work.top - (own.bottom - own.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // FormShow may run a whole import or export before the window first appears.
  FormShow();
  // A run that found no file, completed a hosted launch or was forced out
  // has closed the window already: the program ends without showing it.
  if (closed_) return;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  if (HWND first = GetNextDlgTabItem(window, nullptr, FALSE)) SetFocus(first);
}

void TMForm::FormCreate() {
  state_.CodigoResultado = 0;
  if (!host::IsHostedLaunch(setup_.Params)) return;
  RunReportingErrors(window_.Get(), [this] {
    // Params[1] is the host handle as a 32-bit number, widened to a pointer.
    const std::uint32_t handle = host::ParseHostHandle(setup_.Params[1]);
    const HWND hostWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
    // Embedded or Overlaid both count as placed; NoSuchWindow leaves the window to be centred on
    // screen by Show.
    placedInHost_ = host_.Place(window_.Get(), hostWindow) != HostPlacement::Result::NoSuchWindow;
    if (host_.Overlaid()) SetTimer(window_.Get(), kFollowHostTimer, kFollowHostMilliseconds, nullptr);
    // A handle that is no window is still Horalia's launch: it waits for the
    // outcome code all the same.
    state_.NumParametros = 2;
  });
}

void TMForm::FormShow() {
  if (!host::IsHostedLaunch(setup_.Params)) return;  // counted afresh: NumParametros is not consulted
  const std::string& word = setup_.Params[0];
  if (host::CommandWordIs(word, "importar")) BImportarClick();
  if (host::CommandWordIs(word, "exportar")) BExportarClick();
}

void TMForm::Close() {
  // Set first, so Show, which checks it after FormShow, does not show a window closed during a
  // run.
  closed_ = true;
  RunReportingErrors(window_.Get(), [this] { FormClose(); });
  // Only hidden here; the window is destroyed with the object.
  ShowWindow(window_.Get(), SW_HIDE);
  EndProgramWhenIdle();
}

void TMForm::FormClose() {
  if (state_.NumParametros != 2) return;
  // The outcome goes under section Transformadores, key Transformado, e.g. "0" when
  // CodigoResultado is 0.
  host::WriteIniValue(setup_.ProgramFolder / kSettingsFile, "Transformadores", "Transformado",
                      std::to_string(state_.CodigoResultado));
}

void TMForm::EndProgramWhenIdle() {
  // A Close reached from inside a handler only marks the quit; RunHandler posts it when the last
  // handler returns.
  if (handlersRunning_ > 0) {
    endPending_ = true;
    return;
  }
  PostQuitMessage(0);
}

template <typename Body>
void TMForm::RunHandler(Body&& body) {
  ++handlersRunning_;
  RunReportingErrors(window_.Get(), std::forward<Body>(body));
  // The counter lets nested handlers finish before the deferred quit is posted.
  if (--handlersRunning_ == 0 && endPending_) {
    endPending_ = false;
    PostQuitMessage(0);
  }
}

bool TMForm::ChooseExistingFile() {
  const std::wstring pattern = Wide(form::OpenDialogXML.Pattern);
  // A filter is pairs of display text and pattern, each ended by a null, with one more null after
  // the list; the string's own terminator supplies that last one.
  const std::wstring filter = pattern + L'\0' + pattern + L'\0';
  const std::wstring title = Wide(form::OpenDialogXML.Title);
  const std::wstring extension = Wide(form::OpenDialogXML.DefaultExtension);
  const std::wstring start = setup_.SenecaFolder.wstring();
  std::wstring chosen(32768, L'\0');

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window_.Get();
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = chosen.data();
  dialog.nMaxFile = static_cast<DWORD>(chosen.size());
  dialog.lpstrInitialDir = start.c_str();
  dialog.lpstrTitle = title.c_str();
  dialog.lpstrDefExt = extension.c_str();
  // No "must exist": a typed name that does not exist goes through to the
  // run's own test. The current folder stays where it was, since the
  // template base.xml is looked for there.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  {
    ArrowWhile arrow(arrow_);
    // On cancel ArchivoXML keeps its earlier value, and that value is what the check below judges.
    if (GetOpenFileNameW(&dialog)) state_.ArchivoXML = Utf8(chosen.c_str());
  }
  // An empty result means the file can be used; otherwise it holds the message to show.
  const auto problem = session::ChosenFileProblem(state_.ArchivoXML);
  if (!problem) return true;
  ShowMessage(window_.Get(), Wide(*problem));
  return false;
}

void TMForm::ShowEndOfRun(const std::string& message, bool closingItself) {
  // closingItself is for a message shown while the program is already ending.
  if (closingItself)
    ShowMessageClosingItself(window_.Get(), Wide(message));
  else
    ShowMessage(window_.Get(), Wide(message));
}

void TMForm::ShowWarning(const std::string& message) { ShowMessage(window_.Get(), Wide(message)); }

void TMForm::CloseWindow() { Close(); }

void TMForm::BExportarClick() {
  RunHandler([this] { runs_.Exportar(); });
}

void TMForm::BImportarClick() {
  RunHandler([this] { runs_.Importar(setup_.TemplateFile); });
}

void TMForm::Button1Click() { ShowHelp(window_.Get(), setup_.ProgramFolder, 0); }

CourseDialogResult TMForm::ShowCourseDialog(ProgramState& state) {
  TControlCursos dialog(state, setup_.ProgramFolder, window_.Get());
  dialog.FormShow();  // opens CURSOST: a failure ends the run
  {
    ArrowWhile arrow(arrow_);
    dialog.ShowModal();
  }
  dialog.CloseTable();  // after the close box: what was posted is kept
  return {dialog.FaltaDato, dialog.MarcaSalida};
}

void TMForm::CloseMainWindow() {
  // runs_ learns of the forced exit before Close runs FormClose and ends the loop.
  runs_.NoteForcedExit();
  Close();
}

// A counter, so nested busy and idle calls balance; an idle call at 0 leaves it at 0.
void TMForm::SetHourglass(bool busy) {
  if (busy) ++hourglass_;
  else if (hourglass_ > 0) --hourglass_;
  // The cursor changes at once; afterwards OnSetCursor keeps it through WM_SETCURSOR.
  SetCursor(LoadCursorW(nullptr, hourglass_ > 0 && !arrow_ ? IDC_WAIT : IDC_ARROW));
}

}  // namespace win32
