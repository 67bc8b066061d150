// Runs another program to its end, as a test needs it: arguments as given (no
// shell, so no quoting of paths), input from /dev/null or NUL (so never a
// terminal),
// a chosen current directory, and everything it wrote to stdout and stderr
// captured. Used for the batch tool itself and for the independent checkers
// (python3-dbfread, xmllint).
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

struct ProgramRun {
  int exitCode = -1;  // -1 when it did not exit normally (killed by a signal)
  std::string out;
  std::string err;
};

#ifdef _WIN32
// On Windows the program is started with CreateProcessW, its arguments quoted
// the way the C runtime splits them again, its input from NUL. Under Wine
// only Windows programs can be run this way: a Linux program would start
// detached, with no handle to wait on and no way to its output.
namespace program_run_detail {

inline std::wstring Widen(const std::string& utf8) {
  const auto path = std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  return path.wstring();
}

// One argument as CommandLineToArgvW and the C runtime read it back.
inline std::wstring Quote(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// A temporary file that the program's output goes to; removed when closed.
inline HANDLE TemporaryFile() {
  static int counter = 0;
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
      ("transorvano-run-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create a temporary file");
  return handle;
}

inline std::string ReadAll(HANDLE file) {
  std::string bytes;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char buffer[4096];
  for (DWORD n = 0; ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0;) bytes.append(buffer, n);
  CloseHandle(file);
  return bytes;
}

}  // namespace program_run_detail

inline ProgramRun RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& workingDirectory = {}) {
  using namespace program_run_detail;
  std::wstring commandLine;
  for (const auto& arg : argv) commandLine += (commandLine.empty() ? L"" : L" ") + Quote(Widen(arg));
  const std::wstring program = std::filesystem::absolute(Widen(argv.at(0))).wstring();

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  const HANDLE out = TemporaryFile();
  const HANDLE err = TemporaryFile();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const std::wstring cwd = workingDirectory.empty() ? std::wstring() : workingDirectory.wstring();
  const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      cwd.empty() ? nullptr : cwd.c_str(), &startup, &process);
  CloseHandle(in);
  ProgramRun run;
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) run.exitCode = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else {
    run.exitCode = 127;  // as a shell says of a program it cannot start
  }
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}
#else
namespace program_run_detail {

// Output goes to unnamed temporary files rather than pipes, so a chatty
// program can never block on a full pipe while we wait for it.
inline int TemporaryFile() {
  FILE* file = std::tmpfile();
  if (file == nullptr) throw std::runtime_error("tmpfile failed");
  return dup(fileno(file));  // the FILE* is leaked on purpose: closed at exit
}

inline std::string ReadAll(int fd) {
  std::string bytes;
  lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return bytes;
}

}  // namespace program_run_detail

inline ProgramRun RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& workingDirectory = {}) {
  using namespace program_run_detail;
  const int out = TemporaryFile();
  const int err = TemporaryFile();
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}
#endif
