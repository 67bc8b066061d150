// How the Win32 program talks to its user outside the windows themselves:
// plain messages ("No existe archivo", "Proceso finalizado") and the default
// error report, every box captioned with the application title. An error that
// reaches an event handler ends that handler and is shown here; the message
// loop and the windows carry on.
#pragma once

#include <windows.h>

#include <exception>
#include <string_view>

#include "session/error_text.h"
#include "win32/wide.h"

namespace win32 {

inline constexpr wchar_t kApplicationTitle[] = L"TransOrvanoSeneca";

// A message with an OK button, waited for.
void ShowMessage(HWND owner, std::wstring_view text);

// The same message closing itself as soon as it is up, when the program is
// already ending and nobody is to wait for it.
void ShowMessageClosingItself(HWND owner, std::wstring_view text);

// The default error report: a box with the error sign and the error's text.
void ReportError(HWND owner, std::wstring_view text);

// Runs an event handler's body, reporting any error that escapes it: no
// exception may cross the system's window procedure.
template <typename Body>
void RunReportingErrors(HWND owner, Body&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    ReportError(owner, Wide(session::ErrorText(e)));
  } catch (...) {
    ReportError(owner, Wide(session::kUnexpectedError));
  }
}

}  // namespace win32
