// Owners for the handles the windows are made of: each closes its handle
// when it goes, the way the system wants that kind closed. Moving is allowed,
// copying is not.
#pragma once

#include <windows.h>

#include <utility>

namespace win32 {

template <typename Handle, BOOL(WINAPI* Release)(Handle)>
class Owned {
 public:
  Owned() = default;
  explicit Owned(Handle handle) : handle_(handle) {}
  ~Owned() { Reset(); }
  Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void Reset(Handle handle = nullptr) {
    if (handle_) Release(handle_);
    handle_ = handle;
  }
  // Gives the handle up, for one that the system destroys itself.
  Handle Detach() { return std::exchange(handle_, nullptr); }

 private:
  Handle handle_ = nullptr;
};

inline BOOL WINAPI DeleteFontObject(HFONT font) { return DeleteObject(font); }
inline BOOL WINAPI DeleteBrushObject(HBRUSH brush) { return DeleteObject(brush); }
inline BOOL WINAPI DeletePenObject(HPEN pen) { return DeleteObject(pen); }

using OwnedWindow = Owned<HWND, DestroyWindow>;
using OwnedFont = Owned<HFONT, DeleteFontObject>;
using OwnedBrush = Owned<HBRUSH, DeleteBrushObject>;
using OwnedPen = Owned<HPEN, DeletePenObject>;
using OwnedIcon = Owned<HICON, DestroyIcon>;
using OwnedLibrary = Owned<HMODULE, FreeLibrary>;

}  // namespace win32
