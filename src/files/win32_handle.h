// Handles for the Windows parts of the files layer. Internal.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace files::internal {

// A handle closed when the object goes.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~Handle() { Close(); }
  Handle(Handle&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Handle& operator=(Handle&& other) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr; }
  // Hands the handle over to the caller, who closes it.
  HANDLE Release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void Close();

 private:
  HANDLE handle_ = nullptr;
};

[[noreturn]] void ThrowWin32(DWORD error);
[[noreturn]] void ThrowLastError();

// Opens an existing file with CreateFileW. A folder is refused with
// FileError::kIsAFolder, anything but a file on a disk (a pipe, a console, a
// device such as NUL) with kNotARegularFile; opening never waits. Throws
// std::system_error with the Windows error otherwise.
Handle OpenRegularFile(const std::filesystem::path& path, DWORD access, DWORD share);

// Everything from the handle's position to the end.
std::string ReadToEnd(HANDLE handle);
void WriteFully(HANDLE handle, std::string_view bytes);

}  // namespace files::internal
