// Work done by another process, the way another copy of the converter or
// Horalia would do it: a lock this process holds is seen from there, and one
// held there is seen from here. The child never returns into the test
// program.
//
// On Windows a table or folder is held by a handle, not by a process: a
// handle opened by another thread meets the share modes and byte-range locks
// of this one exactly as another program's would. There the other "process"
// is a thread of this one, and what it holds is released, as the system does
// for a program that dies, when its handles are closed.
#pragma once

#include <cstdlib>

#ifdef _WIN32
#include <condition_variable>
#include <mutex>
#include <thread>

template <typename Body>
int ExitCodeInAnotherProcess(Body body) {
  int code = 98;
  std::thread other([&] {
    try {
      code = body();
    } catch (...) {
      code = 98;
    }
  });
  other.join();
  return code;
}

class HeldInAnotherProcess {
 public:
  template <typename Acquire>
  explicit HeldInAnotherProcess(Acquire acquire) {
    holder_ = std::thread([this, acquire] {
      try {
        [[maybe_unused]] const auto held = acquire();
        Tell(Stage::kHolding);
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return stage_ == Stage::kReleasing; });
      } catch (...) {
        Tell(Stage::kFailed);
      }
    });
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return stage_ != Stage::kStarting; });
    holding_ = stage_ == Stage::kHolding;
  }
  ~HeldInAnotherProcess() { Kill(); }
  HeldInAnotherProcess(const HeldInAnotherProcess&) = delete;
  HeldInAnotherProcess& operator=(const HeldInAnotherProcess&) = delete;

  bool holding() const { return holding_; }
  void Kill() {
    if (!holder_.joinable()) return;
    Tell(Stage::kReleasing);
    holder_.join();
  }

 private:
  enum class Stage { kStarting, kHolding, kFailed, kReleasing };
  void Tell(Stage stage) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stage_ = stage;
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  Stage stage_ = Stage::kStarting;
  bool holding_ = false;
  std::thread holder_;
};
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `body`, which returns an exit code, in a child process and returns that
// code: 98 when an exception escaped `body`, -1 when the child did not exit
// normally.
template <typename Body>
int ExitCodeInAnotherProcess(Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 98;
    try {
      code = body();
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Something another process holds until this object is destroyed or killed:
// the child calls `acquire` and keeps what it returns (a table opened, a
// lock taken) alive until it dies. holding() is false when `acquire` threw.
class HeldInAnotherProcess {
 public:
  template <typename Acquire>
  explicit HeldInAnotherProcess(Acquire acquire) {
    int ready[2];
    if (pipe(ready) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      try {
        [[maybe_unused]] const auto held = acquire();
        (void)!write(ready[1], "x", 1);
        pause();  // until killed
      } catch (...) {
      }
      _exit(1);
    }
    close(ready[1]);
    char byte = 0;
    holding_ = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~HeldInAnotherProcess() { Kill(); }
  HeldInAnotherProcess(const HeldInAnotherProcess&) = delete;
  HeldInAnotherProcess& operator=(const HeldInAnotherProcess&) = delete;

  bool holding() const { return holding_; }
  // Ends the holder as a crash would: the system drops what it held.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool holding_ = false;
};
#endif
