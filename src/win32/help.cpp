/*
 * Shows the program's HTML Help file for a caller window, turning each failure into a UserError
 * that RunReportingErrors reports in a box: a missing file, an HTML Help library that cannot be
 * loaded or lacks its entry point, and a viewer that does not open.
 */
#include "win32/help.h"

#include <htmlhelp.h>

#include "text/user_error.h"
#include "win32/handles.h"
#include "win32/messages.h"
#include "win32/wide.h"

namespace win32 {
namespace {

using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

// HTML Help stays loaded for the rest of the program: its viewer window lives
// in this process and needs the library while it is open.
HtmlHelpFunction HtmlHelpEntry() {
  // A function-local static: the load is tried only on the first call, and if it fails the empty
  // owner stays empty, so every later call returns null without trying again.
  static OwnedLibrary library(LoadLibraryW(L"hhctrl.ocx"));
  if (!library) return nullptr;
  return reinterpret_cast<HtmlHelpFunction>(reinterpret_cast<void*>(GetProcAddress(library.Get(), "HtmlHelpW")));
}

}  // namespace

void ShowHelp(HWND caller, const std::filesystem::path& programFolder, int context) {
  RunReportingErrors(caller, [&] {
    const std::filesystem::path file = programFolder / kHelpFile;
    std::error_code ec;
    // The error_code overload does not throw; any error counts as a missing file.
    if (!std::filesystem::is_regular_file(file, ec))
      throw UserError("No se encuentra el archivo de ayuda " + Utf8(file.wstring()) +
                      ". Cópielo en la carpeta del programa.");
    const HtmlHelpFunction htmlHelp = HtmlHelpEntry();
    if (!htmlHelp)
      throw UserError("No se puede mostrar la ayuda: falta la Ayuda HTML de Windows (hhctrl.ocx).");
    const std::wstring name = file.wstring();
    // Context 0 opens the table of contents; any other number is passed as a topic id, such as 1
    // from F1.
    const HWND viewer = context == 0 ? htmlHelp(caller, name.c_str(), HH_DISPLAY_TOC, 0)
                                     : htmlHelp(caller, name.c_str(), HH_HELP_CONTEXT, static_cast<DWORD_PTR>(context));
    if (!viewer) throw UserError("No se puede abrir el archivo de ayuda " + Utf8(name) + ".");
  });
}

}  // namespace win32
