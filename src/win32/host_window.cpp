/*
 * Puts the program's window inside another process's window: as a borderless child attached with
 * SetParent, or under Wine as a borderless popup owned by the host and kept over its client area.
 * Place strips the frame, attaches the window and centres it through PlaceInHost. Follow, called
 * again and again afterwards, re-centres an overlaid window when the host has moved and reports
 * whether the host still exists.
 */
#include "win32/host_window.h"

#include <algorithm>

namespace win32 {
namespace {

constexpr LONG_PTR kFrameStyles = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                                  WS_BORDER | WS_DLGFRAME;
constexpr LONG_PTR kFrameExStyles = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;

// Takes the frame and the caption off: the window becomes its client area.
void TakeOffTheFrame(HWND window, LONG_PTR kind) {
  RECT client;
  GetClientRect(window, &client);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  // Both WS_POPUP and WS_CHILD are cleared before `kind` is added, so the window ends up with
  // exactly one of them.
  SetWindowLongPtrW(window, GWL_STYLE, (style & ~(kFrameStyles | WS_POPUP | WS_CHILD)) | kind);
  SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) & ~kFrameExStyles);
  // The window is resized to its former client size so its content keeps its dimensions without
  // the frame; SWP_FRAMECHANGED makes the system recompute the non-client area for the new styles.
  SetWindowPos(window, nullptr, 0, 0, client.right, client.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

HostPlacement::Result HostPlacement::Place(HWND window, HWND host) {
  if (!IsWindow(host)) return Result::NoSuchWindow;
  window_ = window;
  host_ = host;
  overlaid_ = RunningUnderWine();
  if (overlaid_) {
    TakeOffTheFrame(window, WS_POPUP);
    // On a top-level window GWLP_HWNDPARENT sets the owner, not a parent, so the window stays
    // top-level but above the host.
    SetWindowLongPtrW(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(host));
  } else {
    TakeOffTheFrame(window, WS_CHILD);
    SetParent(window, host);
  }
  const POINT at = PlaceInHost();
  SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return overlaid_ ? Result::Overlaid : Result::Embedded;
}

POINT HostPlacement::PlaceInHost() const {
  RECT host;
  GetClientRect(host_, &host);
  RECT own;
  GetWindowRect(window_, &own);
  // A host client area 800 wide and a window 600 wide give x = 100; a window larger than the host
  // is clamped to 0 instead of a negative offset.
  POINT at{std::max<LONG>(0, (host.right - (own.right - own.left)) / 2),
           std::max<LONG>(0, (host.bottom - (own.bottom - own.top)) / 2)};
  // A child is positioned in the host's client coordinates, a popup in screen coordinates.
  if (overlaid_) ClientToScreen(host_, &at);
  return at;
}

bool HostPlacement::Follow() {
  if (!IsWindow(host_)) return false;
  // An embedded child moves with its parent by itself.
  if (!overlaid_) return true;
  const POINT at = PlaceInHost();
  RECT own;
  GetWindowRect(window_, &own);
  if (own.left != at.x || own.top != at.y)
    SetWindowPos(window_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

}  // namespace win32
