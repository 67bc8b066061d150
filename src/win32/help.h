// Help: the help file "SENECA.chm" beside the executable, shown by HTML Help
// (hhctrl.ocx, loaded when first asked for). F1 opens help context 1; the
// help button the table of contents. A missing file is said plainly.
#pragma once

#include <windows.h>

#include <filesystem>

namespace win32 {

inline constexpr wchar_t kHelpFile[] = L"SENECA.chm";

// `context` is the topic asked for (1 for the windows' F1); 0 asks for the
// table of contents.
void ShowHelp(HWND caller, const std::filesystem::path& programFolder, int context);

}  // namespace win32
