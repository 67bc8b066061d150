#include <windows.h>

#include <system_error>

#include "files/file_io.h"
#include "files/temporary_names.h"
#include "files/win32_handle.h"

namespace files {

namespace fs = std::filesystem;
using internal::Handle;

namespace {

// A temporary file that disappears unless it was moved into place. It is
// not hidden: MoveFileExW keeps the moved file's attributes, and the target
// must not become hidden.
class TemporaryFile {
 public:
  explicit TemporaryFile(fs::path path) : path_(std::move(path)) {
    handle_ = Handle(::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                   nullptr));
    if (!handle_.valid()) {
      const DWORD error = ::GetLastError();
      path_.clear();  // not ours: nothing was created
      internal::ThrowWin32(error);
    }
  }
  ~TemporaryFile() {
    handle_.Close();
    if (!path_.empty()) ::DeleteFileW(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  HANDLE handle() const { return handle_.get(); }
  void Close() { handle_.Close(); }
  // Write-through: the call returns once the move is on the disk, which is
  // what the folder's flush does on POSIX.
  void MoveOver(const fs::path& target) {
    if (!::MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      internal::ThrowLastError();
    }
    path_.clear();
  }

 private:
  fs::path path_;
  Handle handle_;
};

}  // namespace

namespace internal {

unsigned long CurrentProcessId() { return ::GetCurrentProcessId(); }

bool ProcessHasEnded(unsigned long pid) {
  Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid)));
  if (!process.valid()) return ::GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  DWORD code = 0;
  return ::GetExitCodeProcess(process.get(), &code) && code != STILL_ACTIVE;
}

}  // namespace internal

std::string ReadWholeFile(const fs::path& file) {
  // Others may keep the file open for anything while it is read: a document
  // or Horalia.ini being read is not theirs to wait for.
  const Handle handle =
      internal::OpenRegularFile(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  return internal::ReadToEnd(handle.get());
}

// A file's permissions on Windows come from its folder, which the temporary
// file inherits as the replaced file did. A read-only file is not replaced:
// MoveFileExW refuses it, and the user hears "no hay permiso".
void ReplaceAtomically(const fs::path& target, std::string_view bytes) {
  if (!target.has_filename()) internal::ThrowWin32(ERROR_DIRECTORY);
  internal::RemoveAbandonedTemporaries(target);
  TemporaryFile temporary(internal::TemporaryNameFor(target));
  internal::WriteFully(temporary.handle(), bytes);
  if (!::FlushFileBuffers(temporary.handle())) internal::ThrowLastError();
  temporary.Close();
  temporary.MoveOver(target);
}

}  // namespace files
