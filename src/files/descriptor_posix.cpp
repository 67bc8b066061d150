/*
 * Wraps POSIX file descriptors for the files layer. Descriptor owns one descriptor and closes it
 * when destroyed or move-assigned over. OpenRegularFile opens without waiting and refuses anything
 * but a regular file. ReadToEnd and WriteFully loop until done and retry on EINTR. Every failure
 * becomes std::system_error through ThrowErrno or ThrowLastError.
 */
#include "files/descriptor_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "files/system_errors.h"

namespace files::internal {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    // The descriptor being replaced is closed without a check, since this operator is noexcept.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void Descriptor::Close() {
  if (fd_ < 0) return;
  const int result = ::close(fd_);
  // fd_ is reset before the result is checked, so a throw still leaves the object closed and the
  // destructor does not close it again.
  fd_ = -1;
  if (result != 0 && errno != EINTR) ThrowLastError();
}

void ThrowErrno(int error) { throw std::system_error(error, std::generic_category()); }
void ThrowLastError() { ThrowErrno(errno); }

Descriptor OpenRegularFile(const std::filesystem::path& path, int flags) {
  // O_NONBLOCK keeps the open of a named pipe with no writer from waiting.
  Descriptor fd(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) {
    // Opening a folder for writing is refused as EISDIR: the same answer as
    // opening it for reading below.
    if (errno == EISDIR) throw std::system_error(MakeErrorCode(FileError::kIsAFolder));
    ThrowLastError();
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) ThrowLastError();
  // fstat on the opened descriptor checks the very file that was opened, not whatever the path
  // names afterwards.
  if (S_ISDIR(info.st_mode)) throw std::system_error(MakeErrorCode(FileError::kIsAFolder));
  if (!S_ISREG(info.st_mode)) throw std::system_error(MakeErrorCode(FileError::kNotARegularFile));
  // A regular file never blocks; clearing the flag only keeps reads plain.
  const int status = ::fcntl(fd.get(), F_GETFL);
  // If F_GETFL fails, the flag simply stays set.
  if (status >= 0) ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

std::string ReadToEnd(int fd) {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A read of 0 is the end of the file.
    if (got == 0) return bytes;
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowLastError();
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

void WriteFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowLastError();
    }
    // write may take less than it was given. With 100000 bytes, a first call taking 65536 leaves
    // 34464 for the next loop.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace files::internal
