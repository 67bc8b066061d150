// The top-level window of one of our forms, owned by the C++ object that
// handles it (the main window, the course dialog): its window class is
// registered once, the window is made as large as the form's client area,
// and every message from WM_NCCREATE on reaches the object, which must
// outlive its window.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

// What the object handling a form's window provides.
class FormWindowOwner {
 public:
  // The window being created, before any other message: the object keeps it.
  virtual void AdoptWindow(HWND window) = 0;
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

 protected:
  ~FormWindowOwner() = default;
};

// A form's kind of window.
struct FormWindowClass {
  const wchar_t* Name;
  DWORD Style;
  DWORD ExStyle;
  bool WithProgramIcon;  // the icon of the .rc file in the caption and task bar
};

// Creates the window of `self`, captioned `caption` (UTF-8), with a client
// area of `clientWidth` by `clientHeight`, owned by `owner` (may be null).
// Null when the window cannot be made.
HWND CreateFormWindow(const FormWindowClass& kind, const std::string& caption, int clientWidth, int clientHeight,
                      HWND owner, FormWindowOwner& self);

}  // namespace win32
