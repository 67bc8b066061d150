// Putting the main window inside Horalia's window. On X11 the main window
// becomes a borderless child of the host window, kept centred in it while the
// host is resized, and the program ends when the host window is destroyed.
// Other platforms (Wayland, offscreen) cannot give a window a foreign parent,
// and a handle may name no window here (a Windows handle from Horalia under
// Wine, a window on another display): then the main window stays a plain one,
// and the launch is still Horalia's, who waits for the outcome code.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QSize>
#include <QWidget>
#include <cstdint>

namespace app {

class HostEmbedding : public QAbstractNativeEventFilter {
 public:
  enum class Result { Embedded, NotPossibleHere, NoSuchWindow };

  // Embeds `window` in the host window `host`. When it cannot, says why on
  // stderr (nobody could act on a message box: Horalia is waiting) and
  // returns NotPossibleHere on a platform without foreign parents or
  // NoSuchWindow when `host` is no window on this display.
  Result Embed(QWidget& window, std::uint32_t host);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  ~HostEmbedding() override;

 private:
  void CentreIn(QSize hostSize);

  QWidget* window_ = nullptr;
  std::uint32_t host_ = 0;
  bool filtering_ = false;
};

}  // namespace app
