/*
 * Creates the top-level window of a form and routes its messages to the C++ object behind it.
 * CreateFormWindow registers the class, grows the requested client size into a frame size and
 * passes the owner object as the creation parameter. FormWindowProc picks that pointer up on
 * WM_NCCREATE, hands the window to AdoptWindow and keeps the pointer in GWLP_USERDATA, from where
 * every later message goes to OnMessage. Messages before WM_NCCREATE, or after the owner clears
 * that slot, go to DefWindowProcW.
 */
#include "win32/form_window.h"

#include "win32/wide.h"

namespace win32 {

namespace {

LRESULT CALLBACK FormWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // lpCreateParams is the `&self` that CreateFormWindow passes as the last argument of
    // CreateWindowExW.
    auto* self = static_cast<FormWindowOwner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->AdoptWindow(window);
    // Stored before the lookup below, so WM_NCCREATE itself already reaches OnMessage.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<FormWindowOwner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

// Registering a class twice fails with "already exists", which is what a
// second showing of the same form wants: the first registration stands.
void RegisterFormClass(HINSTANCE instance, const FormWindowClass& kind) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &FormWindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  if (kind.WithProgramIcon) wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  // A system colour index plus one is how a class names a system-colour brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kind.Name;
  RegisterClassExW(&wc);
}

}  // namespace

HWND CreateFormWindow(const FormWindowClass& kind, const std::string& caption, int clientWidth, int clientHeight,
                      HWND owner, FormWindowOwner& self) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterFormClass(instance, kind);
  RECT frame{0, 0, clientWidth, clientHeight};
  // The rectangle grows by the caption and frame of these styles, so a 400 by 300 client area
  // gives a larger window whose inside is still 400 by 300.
  AdjustWindowRectEx(&frame, kind.Style, FALSE, kind.ExStyle);
  return CreateWindowExW(kind.ExStyle, kind.Name, Wide(caption).c_str(), kind.Style, CW_USEDEFAULT, CW_USEDEFAULT,
                         frame.right - frame.left, frame.bottom - frame.top, owner, nullptr, instance, &self);
}

}  // namespace win32
