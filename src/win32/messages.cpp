/*
 * Shows message boxes captioned with kApplicationTitle; ShowMessageClosingItself puts a CBT hook
 * on the current thread so the box dismisses itself as soon as it is activated.
 */
#include "win32/messages.h"

#include <string>

namespace win32 {
namespace {

// The box is answered as soon as it becomes active.
LRESULT CALLBACK AnswerAtOnce(int code, WPARAM wParam, LPARAM lParam) {
  // For HCBT_ACTIVATE wParam is the window being activated, here the box; the posted IDOK closes
  // it once its modal loop reads the message.
  if (code == HCBT_ACTIVATE) PostMessageW(reinterpret_cast<HWND>(wParam), WM_COMMAND, IDOK, 0);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

int Box(HWND owner, std::wstring_view text, UINT style) {
  // MessageBoxW needs a null-terminated string, which a string_view does not promise.
  const std::wstring copy(text);
  return MessageBoxW(owner, copy.c_str(), kApplicationTitle, style);
}

}  // namespace

void ShowMessage(HWND owner, std::wstring_view text) { Box(owner, text, MB_OK); }

void ShowMessageClosingItself(HWND owner, std::wstring_view text) {
  HHOOK hook = SetWindowsHookExW(WH_CBT, AnswerAtOnce, nullptr, GetCurrentThreadId());
  Box(owner, text, MB_OK);
  // When the hook could not be installed the box waits for the user like ShowMessage.
  if (hook) UnhookWindowsHookEx(hook);
}

void ReportError(HWND owner, std::wstring_view text) { Box(owner, text, MB_OK | MB_ICONERROR); }

}  // namespace win32
