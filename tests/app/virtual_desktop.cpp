/*
 * Gives GUI tests a private X display. Start first checks that Xvfb and openbox are on PATH; it
 * then starts Xvfb, which picks a free display and reports its number through a pipe, and finally
 * starts openbox on that display, polling the root window until the window manager has taken the
 * screen. Start returns an empty string on success or a message naming the first problem. Each
 * child is launched with posix_spawnp, its standard streams on /dev/null and DISPLAY replaced. The
 * destructor terminates and reaps the window manager, then the server.
 */
#include "virtual_desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

// The process environment, copied into each child's environment minus DISPLAY.
extern char** environ;

namespace testing_gui {
namespace {

constexpr auto kPatience = std::chrono::seconds(60);  // a busy two-core machine is slow, never this slow
constexpr const char* kServer = "Xvfb";
constexpr const char* kWindowManager = "openbox";

// Walks PATH one ':'-separated folder at a time, falling back to "/usr/bin:/bin" when PATH is
// unset. For "/a:/b": end=2 tests "/a/prog", then start=3 and end=5 test "/b/prog", then start=6
// passes the size of 5 and the loop stops.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Starts `args` with its standard streams on /dev/null, under the
// environment with `display` as DISPLAY. Descriptors opened without
// close-on-exec are inherited. Returns 0 on failure.
pid_t Spawn(const std::vector<std::string>& args, const std::string& display) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  std::vector<char*> argv;
  // posix_spawnp takes non-const char pointers. The strings they point into belong to `args`,
  // which outlives the call.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawnp searches PATH for argv[0] and returns an error number, or 0 on success, leaving
  // `pid` set.
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? 0 : pid;
}

// Runs a tool to its end; true when it exits with 0.
bool Succeeds(const std::vector<std::string>& args, const std::string& display) {
  const pid_t pid = Spawn(args, display);
  int status = 0;
  return pid != 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Ended(pid_t pid) {
  int status = 0;
  // With WNOHANG this returns 0 while the child runs. Once it has ended, the call reaps it and
  // returns its pid.
  return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

// The window manager is stopped before the X server it is connected to.
VirtualDesktop::~VirtualDesktop() {
  Stop(windowManager_);
  Stop(server_);
}

// SIGTERM is followed by a blocking wait. Zeroing the pid makes a second call do nothing.
void VirtualDesktop::Stop(pid_t& pid) {
  if (pid == 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = 0;
}

std::string VirtualDesktop::Start() {
  for (const char* program : {kServer, kWindowManager}) {
    if (!OnPath(program)) {
      missing_ = true;
      return std::string(program) + " is not installed (scripts/install-deps installs it)";
    }
  }
  std::string problem = StartServer();
  if (problem.empty()) problem = StartWindowManager();
  return problem;
}

// Xvfb picks a free display itself and writes its number on -displayfd once
// it takes connections.
std::string VirtualDesktop::StartServer() {
  int ready[2];
  if (pipe(ready) != 0) return "no pipe for the X server";
  server_ = Spawn({kServer, "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", "-noreset"},
                  "");
  // The parent closes its copy of the write end, so if Xvfb dies the read below gets end-of-file
  // and the loop stops.
  close(ready[1]);
  if (server_ == 0) {
    close(ready[0]);
    return "Xvfb could not be started";
  }
  std::string number;
  pollfd fd{ready[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    // Polls in 200 ms slices so the deadline is checked even when nothing arrives.
    if (poll(&fd, 1, 200) <= 0) continue;
    char c = 0;
    // Reads one character at a time up to the newline. For example, "1\n" gives number "1" and
    // display ":1".
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (number.empty()) return "Xvfb gave no display number";
  display_ = ":" + number;
  return {};
}

// The window manager has taken the screen once the root window names it
// (_NET_SUPPORTING_WM_CHECK); windows mapped before that would go unmanaged.
std::string VirtualDesktop::StartWindowManager() {
  windowManager_ = Spawn({kWindowManager}, display_);
  if (windowManager_ == 0) return "openbox could not be started";
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    // Ended has already reaped openbox, so the pid is cleared for Stop to skip it.
    if (Ended(windowManager_)) {
      windowManager_ = 0;
      return "openbox ended at once";
    }
    // grep -q exits 0 only when xprop prints a window id, which Succeeds turns into true.
    // Otherwise it tries again 100 ms later.
    if (Succeeds({"sh", "-c", "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"}, display_)) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "openbox did not take the screen in time";
}

}  // namespace testing_gui
