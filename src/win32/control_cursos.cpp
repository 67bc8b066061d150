/*
 * Runs the modal dialog in which the user fills in the courses table: a report list view stands in
 * for a data grid over wwTableCursosT through grid_, with an edit box laid over one cell at a
 * time, a row of owner-drawn navigator buttons and three owner-drawn buttons. FormShow opens the
 * table and fills the list; ShowModal then pumps messages until done_ is set by Aceptar, the
 * forced-exit button, Escape or the close box. Typed text reaches grid_ through CommitEditor as
 * Windows-1252, and focus changes in and out of the grid call CursosTDBGridEnter and
 * CursosTDBGridExit to start and to post edits.
 */
#include "win32/control_cursos.h"

#include <algorithm>
#include <string_view>

#include "courses/assignment_loop.h"
#include "courses/remembered_levels.h"
#include "session/program_state.h"
#include "tables/working_tables.h"
#include "text/cp1252.h"
#include "text/user_error.h"
#include "win32/help.h"
#include "win32/messages.h"
#include "win32/wide.h"

namespace win32 {
namespace {

namespace form = forms::control_cursos;

// WS_EX_CONTROLPARENT lets IsDialogMessageW in ShowModal tab into the child controls.
constexpr FormWindowClass kWindowClass{
    L"TransOrvanoSeneca.TControlCursos",
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,  // fixed dialog frame
    WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, false};

// Control ids, clear of IDOK and IDCANCEL.
constexpr int kGridId = 200;
// WM_DRAWITEM and WM_COMMAND tell the three buttons from the navigator buttons by these ids, so
// the navigator range that starts at 210 must stay clear of them.
constexpr int kBitBtn1Id = 201;
constexpr int kBitBtn2Id = 202;
constexpr int kBRecuperarId = 203;
constexpr int kNavigatorFirstId = 210;  // then one id per navigator button, in order

// Sent to the dialog to destroy an editor that has been closed.
constexpr UINT kDestroyEditor = WM_APP + 1;

// OnGridCustomDraw stripes the rows with these: even rows white, odd rows light grey.
constexpr COLORREF kEvenRows = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kOddRows = RGB(0xF0, 0xF0, 0xF0);

// Converts stored Windows-1252 text for the wide Win32 calls, copying each UTF-16 unit into a
// wchar_t.
std::wstring Show(const std::string& cp1252) {
  const std::u16string text = text::Cp1252ToUtf16(cp1252);
  return std::wstring(text.begin(), text.end());
}

// Reads the wide text as UTF-16 units; a character the code page lacks is stored as its base
// letter or "?".
std::string Store(const std::wstring& typed) {
  return text::Utf16ToCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(typed.data()), typed.size()));
}

std::wstring WindowText(HWND window) {
  // One extra character for the terminator; the string is then cut to the count actually copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The dialog's own buttons by control id; null for any other control.
const forms::Button* ButtonLook(int id) {
  // A null result sends WM_DRAWITEM on to the navigator branch and makes DM_GETDEFID fall back to
  // Aceptar.
  switch (id) {
    case kBitBtn1Id: return &form::BitBtn1;
    case kBitBtn2Id: return &form::BitBtn2;
    case kBRecuperarId: return &form::BRecuperar;
    default: return nullptr;
  }
}

// Matched by address against form::kLabels; -1 for any label not in it, which ShowLabel then
// ignores.
int LabelIndex(const forms::Label& label) {
  for (std::size_t i = 0; i < std::size(form::kLabels); ++i)
    if (form::kLabels[i] == &label) return static_cast<int>(i);
  return -1;
}

}  // namespace

TControlCursos::TControlCursos(ProgramState& state, std::filesystem::path programFolder, HWND owner)
    : state_(state), programFolder_(std::move(programFolder)), owner_(owner), grid_(wwTableCursosT) {
  // The table is bound before any window exists, so the events that follow find it ready to open.
  tables::BindCursosT(wwTableCursosT, state_.WorkingFolder());
  // Each label starts shown or hidden as its form entry says; ShowLabel later turns labels on.
  for (std::size_t i = 0; i < std::size(form::kLabels); ++i) labelShown_[i] = form::kLabels[i]->ShownAtStart;
  CreateFormWindow(kWindowClass, form::ControlCursos.Caption, form::ControlCursos.ClientWidth,
                   form::ControlCursos.ClientHeight, owner, *this);
  // Controls are only made on a window that exists.
  if (!window_) throw UserError("No se puede crear la ventana de asignación de niveles y cursos.");
  CreateControls();
}

TControlCursos::~TControlCursos() { window_.Reset(); }

void TControlCursos::AdoptWindow(HWND window) { window_.Reset(window); }

LRESULT CALLBACK TControlCursos::GridProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self) {
  // The dialog pointer comes from the subclass data given in CreateControls.
  return reinterpret_cast<TControlCursos*>(self)->OnGridMessage(window, message, wParam, lParam);
}

// The titles' row two lines high, the titles centred in it.
LRESULT CALLBACK TControlCursos::HeaderProc(HWND header, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR) {
  // The default layout runs first. When it succeeds the header is made two lines high less 4
  // pixels, and the rows are moved down by the same extra amount: a 20-pixel line gives a 36-pixel
  // header, the rows starting at 36 instead of 20.
  const LRESULT result = DefSubclassProc(header, message, wParam, lParam);
  if (message == HDM_LAYOUT && result) {
    auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
    const int oneLine = layout->pwpos->cy;
    layout->pwpos->cy = 2 * oneLine - 4;
    layout->prc->top += oneLine - 4;
  }
  return result;
}

LRESULT CALLBACK TControlCursos::EditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR self) {
  // The dialog pointer comes from the subclass data given in OpenEditor.
  return reinterpret_cast<TControlCursos*>(self)->OnEditorMessage(window, message, wParam, lParam);
}

LRESULT TControlCursos::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = window_.Get();
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the panel covers the whole client area
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      const int id = static_cast<int>(item.CtlID);
      // The three buttons paint from their form entries; an id in the navigator range paints as
      // that navigator button.
      if (const forms::Button* look = ButtonLook(id)) PaintButton(item, *look, fonts_.For(look->Type));
      else if (id >= kNavigatorFirstId && id < kNavigatorFirstId + kNavigatorButtons)
        PaintNavigatorButton(item, static_cast<NavigatorButton>(id - kNavigatorFirstId));
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // Only the list view's custom draw is answered here; every other notification goes to
      // DefWindowProcW.
      if (header->hwndFrom == gridView_ && header->code == NM_CUSTOMDRAW)
        return OnGridCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
      break;
    }
    case WM_COMMAND:
      // Only clicks act; any other notice from a button is ignored.
      if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam));
      return 0;
    case kDestroyEditor:
      // Posted by CloseEditor, so the edit box is destroyed only after the message that closed it
      // has been handled.
      DestroyWindow(reinterpret_cast<HWND>(wParam));
      return 0;
    case DM_GETDEFID: {  // Enter outside the grid: the focused button, else Aceptar
      const int focused = GetFocus() ? GetDlgCtrlID(GetFocus()) : 0;
      // Enter inside the grid never gets here: the grid asks for it itself in WM_GETDLGCODE.
      return MAKELRESULT(ButtonLook(focused) ? focused : kBitBtn1Id, DC_HASDEFID);
    }
    case WM_HELP:
      ShowHelp(window, programFolder_, form::ControlCursos.HelpContext);
      return TRUE;
    case WM_CLOSE:  // the close box: no check, no flags
      // done_ ends the loop in ShowModal; FaltaDato and MarcaSalida are left as they are.
      done_ = true;
      return 0;
    case WM_NCDESTROY:
      // The window is already being destroyed: its user data is cleared and window_ lets go of the
      // handle.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      window_.Detach();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void TControlCursos::CreateControls() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const HWND window = window_.Get();
  const HFONT formFont = fonts_.For(form::ControlCursos.Type);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(formFont), FALSE);

  // The grid first in the tab order, holding the focus when the dialog opens.
  const forms::Rect gridPlace = form::CursosTDBGrid.Within(form::Draw3D1.Place);
  // One list view in report mode, single selection and headers that do not sort, as the grid.
  gridView_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER,
                              gridPlace.Left, gridPlace.Top, gridPlace.Width, gridPlace.Height, window,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGridId)), instance, nullptr);
  SendMessageW(gridView_, WM_SETFONT, reinterpret_cast<WPARAM>(formFont), FALSE);
  ListView_SetExtendedListViewStyle(gridView_, LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
  forms::Font titleType = form::ControlCursos.Type;
  titleType.Bold = true;
  const HWND header = ListView_GetHeader(gridView_);
  SendMessageW(header, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.For(titleType)), FALSE);
  // Subclass id 3 with no data: HeaderProc needs no dialog object.
  SetWindowSubclass(header, &TControlCursos::HeaderProc, 3, 0);
  HDC dc = GetDC(gridView_);
  TEXTMETRICW metrics{};
  // The form font gives the average character width for the columns; the bold title font then
  // measures each title.
  HGDIOBJ old = SelectObject(dc, formFont);
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, fonts_.For(titleType));
  for (int c = 0; c < courses::CourseGrid::kColumns; ++c) {
    // Room for the field's characters, and for the whole title.
    std::wstring title = Wide(courses::CourseGrid::Title(c));
    SIZE titleSize{};
    GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &titleSize);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.pszText = title.data();
    const int charWidth = static_cast<int>(metrics.tmAveCharWidth);
    // The wider of the field's characters and the title: a display width of 5 at 7 pixels gives
    // 43, a title of 60 pixels gives 76, so the column is 76.
    column.cx = std::max(courses::CourseGrid::DisplayWidth(c) * charWidth + 8, static_cast<int>(titleSize.cx) + 16);
    ListView_InsertColumn(gridView_, c, &column);
    HDITEMW centred{};
    centred.mask = HDI_FORMAT;
    centred.fmt = HDF_STRING | HDF_CENTER;
    // Titles are centred while the cells stay left-aligned.
    Header_SetItem(header, c, &centred);
  }
  // The old font goes back before the device context is released.
  SelectObject(dc, old);
  ReleaseDC(gridView_, dc);
  // Subclassed only once the columns exist; the subclass data carries this dialog.
  SetWindowSubclass(gridView_, &TControlCursos::GridProc, 1, reinterpret_cast<DWORD_PTR>(this));

  CreateNavigator();

  // Made in the tab order: Aceptar right after the grid (type, Tab, Enter),
  // then the others.
  for (const int id : {kBitBtn1Id, kBRecuperarId, kBitBtn2Id}) {
    const forms::Button* look = ButtonLook(id);
    const forms::Rect place = forms::InWindow(*look);
    // A button whose ShownAtStart is false is made hidden; FormShow shows bitBtn2_ when courses
    // were left incomplete.
    const HWND button = CreateWindowExW(
        0, L"BUTTON", Wide(look->Text).c_str(),
        WS_CHILD | WS_TABSTOP | BS_OWNERDRAW | (look->ShownAtStart ? WS_VISIBLE : 0), place.Left, place.Top,
        place.Width, place.Height, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.For(look->Type)), FALSE);
    // Kept so FormShow can show it.
    if (id == kBitBtn2Id) bitBtn2_ = button;
  }
}

void TControlCursos::CreateNavigator() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const forms::Rect place = form::wwDBNavigator1.Within(form::Draw3D1.Place);
  // TTS_ALWAYSTIP shows the hints even while the dialog is not the active window.
  tooltips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_.Get(), nullptr, instance, nullptr);
  for (int i = 0; i < kNavigatorButtons; ++i) {
    // The grid keeps the focus, as with the original navigator: no tab stop.
    navigator_[i] = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                    place.Left + i * form::kNavigatorButtonWidth, place.Top,
                                    form::kNavigatorButtonWidth, place.Height, window_.Get(),
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kNavigatorFirstId + i)), instance,
                                    nullptr);
    std::wstring hint = Wide(form::kNavigatorButtons[i].Hint);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // uId holds the button's handle, and the tooltip watches the button's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_.Get();
    tool.uId = reinterpret_cast<UINT_PTR>(navigator_[i]);
    tool.lpszText = hint.data();
    SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void TControlCursos::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_.Get(), &paint);
  // The gradient fills the whole client area, which is why WM_ERASEBKGND does nothing; the labels
  // go on top.
  PaintGradient(dc, form::Draw3D1);
  for (std::size_t i = 0; i < std::size(form::kLabels); ++i)
    if (labelShown_[i]) PaintLabel(dc, *form::kLabels[i], fonts_.For(form::kLabels[i]->Type));
  EndPaint(window_.Get(), &paint);
}

void TControlCursos::ShowLabel(const forms::Label& label) {
  const int index = LabelIndex(label);
  if (index < 0) return;
  labelShown_[index] = true;
  const RECT place = RectOf(forms::InWindow(label));
  // Only the label's own rectangle is marked, without erasing; OnPaint draws it.
  InvalidateRect(window_.Get(), &place, FALSE);
}

void TControlCursos::OnCommand(int id) {
  // Escape ends the showing the way the close box does (no check, no flag),
  // so that a keyboard user has the same ways out as a mouse user.
  if (id == IDCANCEL) done_ = true;
  else if (id == kBitBtn1Id) BitBtn1Click();
  else if (id == kBitBtn2Id) BitBtn2Click();
  else if (id == kBRecuperarId) BRecuperarClick();
  else if (id >= kNavigatorFirstId && id < kNavigatorFirstId + kNavigatorButtons)
    NavigatorClick(static_cast<NavigatorButton>(id - kNavigatorFirstId));
}

// ---------------------------------------------------------------------------
// The dialog's events

void TControlCursos::FormShow() {
  // Opening the table and reloading grid_ come before the list is filled from it.
  wwTableCursosT.SetActive(true);
  grid_.Reload();
  FillGrid();
  // CursosIncompletos set means this is a second showing: the forced-exit button and its label
  // appear.
  if (state_.CursosIncompletos) {
    ShowWindow(bitBtn2_, SW_SHOW);
    ShowLabel(form::Label8);
    // Shown again because a course was left incomplete: start on it.
    GoToCell(std::max(grid_.FirstIncompleteRow(), 0), 0);
  }
  UpdateNavigator();
}

void TControlCursos::ShowModal() {
  const HWND window = window_.Get();
  RECT work, own;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(window, &own);
  // Centred in the work area, which leaves out the taskbar: a 600-pixel window on a 1920-pixel
  // area starts at 660.
  SetWindowPos(window, nullptr, work.left + (work.right - work.left - (own.right - own.left)) / 2,
               work.top + (work.bottom - work.top - (own.bottom - own.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // EnableWindow returns zero when the owner was enabled, so only an owner this dialog disabled is
  // enabled again afterwards.
  const bool ownerWasEnabled = owner_ && !EnableWindow(owner_, FALSE);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  // Focus to the grid raises its WM_SETFOCUS, which starts editing.
  SetFocus(gridView_);

  MSG message;
  while (!done_) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // WM_QUIT or an error ends the showing, and the quit is posted again for the main loop to see.
    if (got <= 0) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the main loop to see
      break;
    }
    // Tab, Enter and Escape go through the dialog handling first; Escape arrives as IDCANCEL.
    if (!IsDialogMessageW(window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (owner_ && ownerWasEnabled) EnableWindow(owner_, TRUE);
  // Hidden, not destroyed: the window lives as long as the object.
  ShowWindow(window, SW_HIDE);
}

void TControlCursos::CursosTDBGridEnter() {
  // Always ready for typing while the grid has the focus.
  Guarded([this] {
    // Asked before StartEditing; when a row is added the list is rebuilt to show it.
    const bool adds = grid_.StartEditingAddsARow();
    grid_.StartEditing();
    if (adds) FillGrid();
  });
  UpdateNavigator();
}

void TControlCursos::CursosTDBGridExit() {
  // Whatever was typed is stored before the button that took the focus acts.
  Guarded([this] {
    // The editor's text goes into the row before the row is posted.
    CommitEditor();
    grid_.PostPending();
  });
  UpdateNavigator();
}

void TControlCursos::BitBtn1Click() {
  RunReportingErrors(window_.Get(), [this] {
    // The OK check must see what was typed, whichever way the button was pressed.
    CommitEditor();
    grid_.PostPending();
    FaltaDato = false;
    // The check runs on what was just posted.
    FaltaDato = courses::CheckCoursesComplete(wwTableCursosT);
    grid_.ForgetPosition();
    if (FaltaDato) {
      ShowLabel(form::Label3);
      ShowLabel(form::Label2);
      // The labels are painted before the message box holds the thread.
      UpdateWindow(window_.Get());
      ShowMessage(window_.Get(), L"¡Atención! Falta algún Dato");
    }
    // The table closes and the dialog ends whether or not data is missing; FaltaDato tells the
    // caller which.
    wwTableCursosT.SetActive(false);
    done_ = true;
  });
}

void TControlCursos::BitBtn2Click() {
  RunReportingErrors(window_.Get(), [this] {
    // What is in the editor is dropped, not stored, before the table closes.
    CloseEditor();
    wwTableCursosT.SetActive(false);
    FaltaDato = false;
    MarcaSalida = kMarcaSalidaForzada;
    done_ = true;
  });
}

void TControlCursos::BRecuperarClick() {
  Guarded([this] {
    CommitEditor();
    // Zero recovered leaves the grid untouched and explains why; otherwise every row is redrawn
    // from grid_.
    if (grid_.RecoverPreviousLevels(state_.NivelesAnteriores) == 0) {
      ShowMessage(window_.Get(), Wide(courses::NothingToRecoverMessage(state_.NivelesAnteriores)));
      return;
    }
    for (int r = 0; r < grid_.RowCount(); ++r) ShowRow(r);
  });
  // Back to the grid, to check what came back or go on typing.
  SetFocus(gridView_);
  UpdateNavigator();
}

void TControlCursos::CloseTable() {
  // Closes only an open table, so calling it twice does no harm.
  if (wwTableCursosT.Active()) wwTableCursosT.SetActive(false);
}

// ---------------------------------------------------------------------------
// The grid

template <typename Body>
void TControlCursos::Guarded(Body&& body) {
  // Each grid action runs through RunReportingErrors with this dialog as the owner of any message.
  RunReportingErrors(window_.Get(), std::forward<Body>(body));
}

bool TControlCursos::InGrid(HWND window) const {
  // The list view or the open editor; a null window never counts.
  return window && (window == gridView_ || (editor_ && window == editor_));
}

void TControlCursos::FillGrid() {
  // Rebuilt from grid_: column 0 comes with the item, the rest from ShowRow.
  ListView_DeleteAllItems(gridView_);
  for (int r = 0; r < grid_.RowCount(); ++r) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = r;
    std::wstring first = Show(grid_.Cell(r, 0));
    item.pszText = first.data();
    ListView_InsertItem(gridView_, &item);
    ShowRow(r);
  }
  // The current row stays in range: with 5 rows a row_ of 7 becomes 4, and with none it becomes 0.
  row_ = std::clamp(row_, 0, std::max(0, grid_.RowCount() - 1));
}

void TControlCursos::ShowRow(int row) {
  for (int c = 0; c < courses::CourseGrid::kColumns; ++c) {
    std::wstring text = Show(grid_.Cell(row, c));
    ListView_SetItemText(gridView_, row, c, text.data());
  }
}

void TControlCursos::GoToCell(int row, int column) {
  // An empty grid has no cell to go to.
  if (grid_.RowCount() == 0) return;
  // The open editor's text is stored in the cell it was on before row_ and column_ change.
  CommitEditor();
  // Moves past an edge stop there: Left from column 0 stays at 0, PageUp near the top goes to row
  // 0.
  row = std::clamp(row, 0, grid_.RowCount() - 1);
  column = std::clamp(column, 0, courses::CourseGrid::kColumns - 1);
  const int before = row_;
  row_ = row;
  column_ = column;
  // The table's current record follows the grid's row.
  if (row != before || grid_.CurrentRow() != row) Guarded([&] { grid_.MoveTo(row); });
  ListView_EnsureVisible(gridView_, row, FALSE);
  // Redrawing from the old row to the new one moves the highlight of the current cell.
  ListView_RedrawItems(gridView_, std::min(before, row), std::max(before, row));
  UpdateNavigator();
}

void TControlCursos::NextCell() {
  CommitEditor();
  // Enter moves right, then to column 0 of the next row; on the last cell it only commits.
  if (column_ + 1 < courses::CourseGrid::kColumns) GoToCell(row_, column_ + 1);
  else if (row_ + 1 < grid_.RowCount()) GoToCell(row_ + 1, 0);
}

void TControlCursos::OpenEditor(const std::wstring& start) {
  // Nothing opens when an editor is already open, the column is read-only or the row does not
  // exist.
  if (editor_ || !courses::CourseGrid::Editable(column_) || row_ >= grid_.RowCount()) return;
  RECT cell{};
  // The edit box covers the cell exactly, as a child of the list view.
  ListView_GetSubItemRect(gridView_, row_, column_, LVIR_BOUNDS, &cell);
  editor_ = CreateWindowExW(0, L"EDIT", start.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                            cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top, gridView_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.For(form::ControlCursos.Type)), FALSE);
  // Cut to the field's width as the user types.
  SendMessageW(editor_, EM_SETLIMITTEXT, static_cast<WPARAM>(grid_.FieldWidth(column_)), 0);
  // The caret goes after the starting text, so a first typed character is not selected and the
  // next key adds to it.
  SendMessageW(editor_, EM_SETSEL, static_cast<WPARAM>(start.size()), static_cast<LPARAM>(start.size()));
  // Subclass id 2, with this dialog as its data.
  SetWindowSubclass(editor_, &TControlCursos::EditorProc, 2, reinterpret_cast<DWORD_PTR>(this));
  SetFocus(editor_);
}

void TControlCursos::CommitEditor() {
  if (!editor_) return;
  // Read before CloseEditor hides the box and queues its destruction.
  const std::wstring typed = WindowText(editor_);
  CloseEditor();
  Guarded([&] {
    // A value grid_ rejects is reported; either way the row is redrawn from what grid_ holds.
    grid_.SetCell(row_, column_, Store(typed));
    ShowRow(row_);
  });
  UpdateNavigator();
}

void TControlCursos::CloseEditor() {
  if (!editor_) return;
  const HWND editor = editor_;
  editor_ = nullptr;  // first: its losing the focus is no leaving of the grid
  // Focus never stays on a hidden window.
  if (GetFocus() == editor) SetFocus(gridView_);
  ShowWindow(editor, SW_HIDE);
  // Gone once its own message (the key or the focus change that closed it)
  // has been handled.
  PostMessageW(window_.Get(), kDestroyEditor, reinterpret_cast<WPARAM>(editor), 0);
}

LRESULT TControlCursos::OnGridMessage(HWND grid, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      // Enter moves along the grid; Tab leaves it (the dialog's own handling).
      if (lParam && reinterpret_cast<const MSG*>(lParam)->wParam == VK_RETURN) return DLGC_WANTALLKEYS;
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      // wParam is the window losing the focus; focus coming back from the grid's own editor is no
      // entering.
      if (!InGrid(reinterpret_cast<HWND>(wParam))) CursosTDBGridEnter();
      break;
    case WM_KILLFOCUS: {
      // Focus lost to another application is no leaving of the grid.
      const HWND now = reinterpret_cast<HWND>(wParam);
      // A null window means the focus went to another application.
      if (now && !InGrid(now)) CursosTDBGridExit();
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      LVHITTESTINFO hit{};
      // Coordinates read as signed, so points left of or above the list stay negative.
      hit.pt = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      // Focus is taken first, so entering the grid happens before the cell moves.
      SetFocus(grid);
      // Clicks off any item only take the focus; returning 0 keeps the list view's own selection
      // out.
      if (ListView_SubItemHitTest(grid, &hit) >= 0) {
        GoToCell(hit.iItem, hit.iSubItem);
        // A double click opens the editor on the cell's current text.
        if (message == WM_LBUTTONDBLCLK) OpenEditor(Show(grid_.Cell(row_, column_)));
      }
      return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
      CommitEditor();  // the editor would not follow its cell
      break;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_RETURN: NextCell(); return 0;
        case VK_LEFT: GoToCell(row_, column_ - 1); return 0;
        case VK_RIGHT: GoToCell(row_, column_ + 1); return 0;
        case VK_UP: GoToCell(row_ - 1, column_); return 0;
        case VK_DOWN: GoToCell(row_ + 1, column_); return 0;
        // Page keys move by kNavigatorPage rows, stopped at the edges by GoToCell.
        case VK_PRIOR: GoToCell(row_ - form::kNavigatorPage, column_); return 0;
        case VK_NEXT: GoToCell(row_ + form::kNavigatorPage, column_); return 0;
        case VK_HOME: GoToCell(row_, 0); return 0;
        case VK_END: GoToCell(row_, courses::CourseGrid::kColumns - 1); return 0;
        case VK_F2: OpenEditor(Show(grid_.Cell(row_, column_))); return 0;
        default: return 0;  // no searching by the first letter
      }
    case WM_CHAR:
      // Typing in an editable cell replaces what it holds.
      if (wParam >= L' ') OpenEditor(std::wstring(1, static_cast<wchar_t>(wParam)));
      return 0;
    default:
      break;
  }
  return DefSubclassProc(grid, message, wParam, lParam);
}

LRESULT TControlCursos::OnEditorMessage(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      if (lParam) {
        const WPARAM key = reinterpret_cast<const MSG*>(lParam)->wParam;
        // Enter, Escape and Tab are kept from the dialog so WM_KEYDOWN below sees them.
        if (key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB) return DLGC_WANTALLKEYS;
      }
      break;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_RETURN: NextCell(); return 0;  // commits on the way
        // Escape drops the typed text and leaves the cell as it was.
        case VK_ESCAPE: CloseEditor(); return 0;
        case VK_TAB:  // leaves the grid, as from the grid itself
          // Shift reverses the direction; the focus leaving then commits through WM_KILLFOCUS.
          SetFocus(GetNextDlgTabItem(window_.Get(), gridView_, GetKeyState(VK_SHIFT) < 0));
          return 0;
        // Up and Down commit and move rows; Left and Right stay inside the text.
        case VK_UP: GoToCell(row_ - 1, column_); return 0;
        case VK_DOWN: GoToCell(row_ + 1, column_); return 0;
        default: break;
      }
      break;
    case WM_CHAR:
      if (wParam == L'\r' || wParam == L'\t' || wParam == 27) return 0;  // no beep
      break;
    case WM_KILLFOCUS: {
      const HWND now = reinterpret_cast<HWND>(wParam);
      // A closed editor no longer matches editor_ and is ignored. Focus going to the list view
      // itself is left to the click that took it, whose GoToCell commits.
      if (editor_ == editor && now != gridView_) {
        CommitEditor();
        // Focus leaving the grid altogether also posts the row.
        if (now && !InGrid(now)) CursosTDBGridExit();
      }
      break;
    }
    default:
      break;
  }
  return DefSubclassProc(editor, message, wParam, lParam);
}

LRESULT TControlCursos::OnGridCustomDraw(NMLVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // Asks for a notice for each row, then for each cell.
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const int row = static_cast<int>(draw.nmcd.dwItemSpec);
      // The current cell is highlighted; every other cell takes its row's stripe.
      const bool current = row == row_ && draw.iSubItem == column_;
      draw.clrTextBk = current ? GetSysColor(COLOR_HIGHLIGHT) : (row % 2 == 0 ? kEvenRows : kOddRows);
      draw.clrText = current ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
      // Clearing the selected and focus state stops the list view's own row highlight from
      // covering these colours.
      draw.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
      // Tells the list view to use the changed colours.
      return CDRF_NEWFONT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

// ---------------------------------------------------------------------------
// The navigator

void TControlCursos::NavigatorClick(NavigatorButton which) {
  Guarded([&] {
    switch (which) {
      case NavigatorButton::nbFirst: GoToCell(0, column_); break;
      case NavigatorButton::nbPriorPage: GoToCell(row_ - form::kNavigatorPage, column_); break;
      case NavigatorButton::nbPrior: GoToCell(row_ - 1, column_); break;
      case NavigatorButton::nbNext: GoToCell(row_ + 1, column_); break;
      case NavigatorButton::nbNextPage: GoToCell(row_ + form::kNavigatorPage, column_); break;
      // On an empty grid GoToCell does nothing with the row of -1.
      case NavigatorButton::nbLast: GoToCell(grid_.RowCount() - 1, column_); break;
      case NavigatorButton::nbEdit: {
        const bool adds = grid_.StartEditingAddsARow();
        grid_.StartEditing();
        if (adds) FillGrid();
        break;
      }
      case NavigatorButton::nbPost:
        CommitEditor();
        grid_.PostPending();
        break;
      case NavigatorButton::nbCancel:
        // The editor's text is dropped, the pending change undone and the list rebuilt from grid_.
        CloseEditor();
        grid_.CancelPending();
        FillGrid();
        break;
      case NavigatorButton::nbRefresh:
        // Typed text is posted before the reload, so it is not lost.
        CommitEditor();
        grid_.PostPending();
        grid_.Reload();
        FillGrid();
        // Puts the table's current record back on the grid's row after the reload.
        GoToCell(row_, column_);
        break;
    }
  });
  // Focus goes back to the grid, which keeps it between navigator clicks.
  SetFocus(gridView_);
  UpdateNavigator();
}

void TControlCursos::UpdateNavigator() {
  const int rows = grid_.RowCount();
  // A closed table counts as not editing.
  const bool editing = wwTableCursosT.Active() && grid_.Editing();
  const bool canGoBack = rows > 0 && row_ > 0;
  const bool canGoOn = rows > 0 && row_ < rows - 1;
  // In button order: three buttons back, three on, edit only when not editing, post and cancel
  // only while editing, refresh always. With one row all six moving buttons are off.
  const bool enabled[kNavigatorButtons] = {canGoBack, canGoBack, canGoBack, canGoOn, canGoOn,
                                           canGoOn,   !editing,  editing,   editing, true};
  for (int i = 0; i < kNavigatorButtons; ++i)
    if (navigator_[i]) EnableWindow(navigator_[i], enabled[i]);
}

void TControlCursos::PaintNavigatorButton(const DRAWITEMSTRUCT& item, NavigatorButton which) {
  HDC dc = item.hDC;
  RECT frame = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  // Disabled buttons draw in grey.
  const COLORREF ink = (item.itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0);
  OwnedBrush brush(CreateSolidBrush(ink));
  OwnedPen pen(CreatePen(PS_SOLID, 2, ink));
  HGDIOBJ oldBrush = SelectObject(dc, brush.Get());
  HGDIOBJ oldPen = SelectObject(dc, pen.Get());
  // A pressed button's mark moves down and right by one pixel.
  const int cx = (frame.left + frame.right) / 2 + (pressed ? 1 : 0);
  const int cy = (frame.top + frame.bottom) / 2 + (pressed ? 1 : 0);
  // Triangles pointing left (-1) or right (+1), bars for first and last.
  const auto triangle = [&](int x, int direction) {
    // With direction 1 the tip lies at x - 3, on the left, as nbPrior draws it; -1 puts it on the
    // right.
    const POINT p[] = {{x - 3 * direction, cy}, {x + 2 * direction, cy - 5}, {x + 2 * direction, cy + 5}};
    Polygon(dc, p, 3);
  };
  const auto bar = [&](int x) {
    // A bar 2 pixels wide and 11 high.
    const RECT r{x, cy - 5, x + 2, cy + 6};
    FillRect(dc, &r, brush.Get());
  };
  switch (which) {
    case NavigatorButton::nbFirst: bar(cx - 6); triangle(cx, 1); break;
    case NavigatorButton::nbPriorPage: triangle(cx - 3, 1); triangle(cx + 3, 1); break;
    case NavigatorButton::nbPrior: triangle(cx, 1); break;
    case NavigatorButton::nbNext: triangle(cx, -1); break;
    case NavigatorButton::nbNextPage: triangle(cx - 3, -1); triangle(cx + 3, -1); break;
    case NavigatorButton::nbLast: triangle(cx, -1); bar(cx + 4); break;
    case NavigatorButton::nbEdit: {  // a triangle pointing up
      const POINT p[] = {{cx, cy - 5}, {cx - 5, cy + 3}, {cx + 5, cy + 3}};
      Polygon(dc, p, 3);
      break;
    }
    case NavigatorButton::nbPost: {  // a tick
      const POINT p[] = {{cx - 5, cy}, {cx - 1, cy + 4}, {cx + 5, cy - 4}};
      Polyline(dc, p, 3);
      break;
    }
    case NavigatorButton::nbCancel: {  // a cross
      const POINT a[] = {{cx - 4, cy - 4}, {cx + 4, cy + 4}};
      const POINT b[] = {{cx + 4, cy - 4}, {cx - 4, cy + 4}};
      Polyline(dc, a, 2);
      Polyline(dc, b, 2);
      break;
    }
    case NavigatorButton::nbRefresh: {  // a circling arrow
      Arc(dc, cx - 5, cy - 5, cx + 5, cy + 5, cx + 5, cy, cx, cy - 5);
      const POINT p[] = {{cx + 2, cy - 8}, {cx + 2, cy - 2}, {cx - 3, cy - 5}};
      Polygon(dc, p, 3);
      break;
    }
  }
  // The old pen and brush go back before brush and pen are destroyed at the end of the scope,
  // while they are no longer selected.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

}  // namespace win32
