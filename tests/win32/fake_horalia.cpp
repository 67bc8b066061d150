// A stand-in for Horalia on Windows: a top-level window of its own, the
// converter started in it the way Horalia starts it, and what Horalia sees
// afterwards.
//   fake_horalia.exe <transorvano.exe> <command word> <current folder> <report file>
// Starts the converter with the word and this window's handle in hexadecimal,
// in the given current folder, waits for it while handling its own messages
// (cross-process SetParent needs this thread to answer), and writes to the
// report file, one "name=value" a line:
//   ventana=<hex>   this window's handle, as soon as the converter runs
//   hijo=1|0        whether a window of the converter was ever this window's
//                   child, or owned by it and kept over it
//   salida=<n>      the converter's exit code
//   transformado=<text>  "Transformado" of "Horalia.ini" beside the converter
// The report is written line by line and flushed, so a test can watch it.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <string>

namespace {

constexpr wchar_t kClass[] = L"FakeHoralia";

FILE* report = nullptr;

void Report(const std::wstring& line) {
  std::fwprintf(report, L"%ls\n", line.c_str());
  std::fflush(report);
}

struct Search {
  DWORD process;
  HWND host;
  bool found;
};

BOOL CALLBACK IsOurs(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->process || !IsWindowVisible(window)) return TRUE;
  const bool child = IsChild(search->host, window);
  const bool overlaid = GetWindow(window, GW_OWNER) == search->host;
  if (child || overlaid) search->found = true;
  return !search->found;
}

// The converter's window inside this one: a child, or (under Wine) a window
// it owns.
bool ConverterShownInside(HWND host, DWORD process) {
  Search search{process, host, false};
  EnumChildWindows(host, IsOurs, reinterpret_cast<LPARAM>(&search));
  if (!search.found) EnumWindows(IsOurs, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    std::fwprintf(stderr, L"uso: fake_horalia.exe <transorvano.exe> <palabra> <carpeta actual> <informe>\n");
    return 2;
  }
  const std::filesystem::path converter = argv[1];
  report = _wfopen(argv[4], L"w");
  if (!report) return 2;

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = CreateSolidBrush(RGB(0x30, 0x60, 0x90));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClass;
  RegisterClassExW(&wc);
  const HWND host = CreateWindowExW(0, kClass, L"Horalia de prueba", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 900,
                                    560, nullptr, nullptr, wc.hInstance, nullptr);

  wchar_t handle[32];
  std::swprintf(handle, 32, L"%llX", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(host)));
  std::wstring commandLine = L"\"" + converter.wstring() + L"\" " + argv[2] + L" " + handle;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(converter.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, argv[3], &startup,
                      &process)) {
    Report(L"error=CreateProcess " + std::to_wstring(GetLastError()));
    return 1;
  }
  Report(std::wstring(L"ventana=") + handle);

  bool inside = false;
  for (;;) {
    const DWORD woke = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 100, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) break;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (!inside && ConverterShownInside(host, process.dwProcessId)) {
      inside = true;
      Report(L"hijo=1");
    }
  }
  if (!inside) Report(L"hijo=0");

  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  Report(L"salida=" + std::to_wstring(exitCode));
  const std::wstring ini = (converter.parent_path() / L"Horalia.ini").wstring();
  wchar_t value[64] = L"";
  GetPrivateProfileStringW(L"Transformadores", L"Transformado", L"(ninguno)", value, 64, ini.c_str());
  Report(std::wstring(L"transformado=") + value);
  std::fclose(report);
  return 0;
}
