// A desktop of the test's own, as a user has one: an X server in memory
// (Xvfb, on a display number it picks itself, so that tests running at once
// never meet) and a window manager on it (openbox), which frames the windows
// and hands the keyboard focus to the window that comes up, the way real
// desktops do and the offscreen platform does not.
//
// Started before the QApplication exists, since Qt connects to its display
// when the application is made; stopped when the object goes.
#pragma once

#include <sys/types.h>

#include <string>

namespace testing_gui {

class VirtualDesktop {
 public:
  VirtualDesktop() = default;
  ~VirtualDesktop();
  VirtualDesktop(const VirtualDesktop&) = delete;
  VirtualDesktop& operator=(const VirtualDesktop&) = delete;

  // Starts the server and the window manager and waits (with a deadline)
  // until the window manager has taken the screen. Returns an empty text on
  // success; otherwise why there is no desktop. `Missing()` tells whether it
  // was for want of a program, which a test may skip on.
  std::string Start();
  bool Missing() const { return missing_; }

  // ":N", for DISPLAY.
  const std::string& Display() const { return display_; }

 private:
  std::string StartServer();
  std::string StartWindowManager();
  void Stop(pid_t& pid);

  pid_t server_ = 0;
  pid_t windowManager_ = 0;
  std::string display_;
  bool missing_ = false;
};

}  // namespace testing_gui
