// Putting the main window where Horalia shows it, the Windows way: the window
// becomes a child of Horalia's window (SetParent), without caption or border,
// centred in Horalia's client area.
//
// Under Wine a window given a parent in another process is not drawn: there
// it stays a top-level window instead, borderless, owned by Horalia's window
// (so it stays above it and goes with it) and kept over its client area as
// that window moves. A handle that names no window leaves a plain window.
#pragma once

#include <windows.h>

namespace win32 {

// True when the program runs under Wine (its ntdll says so).
bool RunningUnderWine();

class HostPlacement {
 public:
  enum class Result { Embedded, Overlaid, NoSuchWindow };

  // Places `window` (the main window, not yet shown) in `host`.
  Result Place(HWND window, HWND host);

  // For an overlaid window: moves it back over the host's client area if the
  // host has moved. False once the host window is gone.
  bool Follow();

  bool Overlaid() const { return overlaid_; }
  HWND Host() const { return host_; }

 private:
  // Where `window_` goes: centred in the host's client area, in the
  // coordinates of its parent (the host) or of the screen (overlaid).
  POINT PlaceInHost() const;

  HWND window_ = nullptr;
  HWND host_ = nullptr;
  bool overlaid_ = false;
};

}  // namespace win32
