/*
 * Wraps Windows handles so that each is closed once, turns Windows error codes into
 * std::system_error, and opens, reads and writes files through those handles. OpenRegularFile
 * hands back a Handle, and the caller passes its get() to ReadToEnd or WriteFully.
 */
#include "files/win32_handle.h"

#include <system_error>

#include "files/system_errors.h"

namespace files::internal {

Handle& Handle::operator=(Handle&& other) noexcept {
  // Without this check a self-move would close the handle and leave the object empty.
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

void Handle::Close() {
  if (handle_ != nullptr) ::CloseHandle(handle_);
  handle_ = nullptr;
}

void ThrowWin32(DWORD error) { throw std::system_error(static_cast<int>(error), std::system_category()); }
void ThrowLastError() { ThrowWin32(::GetLastError()); }

Handle OpenRegularFile(const std::filesystem::path& path, DWORD access, DWORD share) {
  // CreateFileW refuses a folder with a bare "access denied": asked first, the
  // user hears what is really wrong.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw std::system_error(MakeErrorCode(FileError::kIsAFolder));
  }
  Handle handle(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) ThrowLastError();
  if (::GetFileType(handle.get()) != FILE_TYPE_DISK) throw std::system_error(MakeErrorCode(FileError::kNotARegularFile));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle.get(), &info)) ThrowLastError();
  // This check is made on the opened object itself, because the earlier attribute check looked at
  // the path before it was opened.
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw std::system_error(MakeErrorCode(FileError::kIsAFolder));
  }
  return handle;
}

std::string ReadToEnd(HANDLE handle) {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) ThrowLastError();
    // A successful read of zero bytes marks the end of the file.
    if (got == 0) return bytes;
    bytes.append(buffer, got);
  }
}

void WriteFully(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    // Each write is capped at 2^30 bytes so the size fits a DWORD. For example, 3 GiB goes out in
    // three writes.
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) ThrowLastError();
    // Only the bytes actually written are dropped, so a partial write is retried with the rest.
    bytes.remove_prefix(written);
  }
}

}  // namespace files::internal
