// Open descriptors for the POSIX parts of the files layer. Internal.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace files::internal {

// A descriptor closed when the object goes.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Hands the descriptor over to the caller, who closes it.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now (a no-op when closed); throws std::system_error when the
  // system reports a failure (on some file systems a full disk shows here).
  void Close();

 private:
  int fd_ = -1;
};

// Opens `path` (flags: O_RDONLY or O_RDWR) without ever waiting: a named pipe
// with no writer would block an ordinary open. Anything but a regular file is
// refused with FileError::kIsAFolder or kNotARegularFile. Throws
// std::system_error.
Descriptor OpenRegularFile(const std::filesystem::path& path, int flags);

// Everything from the descriptor's position to the end.
std::string ReadToEnd(int fd);
void WriteFully(int fd, std::string_view bytes);

[[noreturn]] void ThrowErrno(int error);
[[noreturn]] void ThrowLastError();

}  // namespace files::internal
