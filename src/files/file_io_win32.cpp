#include <windows.h>

#include <memory>
#include <system_error>
#include <utility>

#include "files/file_io.h"
#include "files/temporary_names.h"
#include "files/win32_handle.h"

namespace files {

namespace fs = std::filesystem;
using internal::Handle;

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

// The temporary file of a replacement: it disappears unless it was moved
// into place. It is not hidden: MoveFileExW keeps the moved file's
// attributes, and the target must not become hidden. A file's permissions on
// Windows come from its folder, which the temporary file inherits as the
// replaced file did. A read-only target is not replaced: MoveFileExW refuses
// it, and the user hears "no hay permiso".
class AtomicReplacement::TemporaryFile {
 public:
  explicit TemporaryFile(fs::path target) : target_(std::move(target)) {
    if (!target_.has_filename()) internal::ThrowWin32(ERROR_DIRECTORY);
    internal::RemoveAbandonedTemporaries(target_);
    path_ = internal::TemporaryNameFor(target_);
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

  void Write(std::string_view bytes) { internal::WriteFully(handle_.get(), bytes); }

  // Write-through: the move returns once it is on the disk, which is what
  // the folder's flush does on POSIX.
  void MoveOverTarget() {
    if (!::FlushFileBuffers(handle_.get())) internal::ThrowLastError();
    handle_.Close();
    if (!::MoveFileExW(path_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      internal::ThrowLastError();
    }
    path_.clear();
  }

 private:
  fs::path target_;
  fs::path path_;
  Handle handle_;
};

AtomicReplacement::AtomicReplacement(const fs::path& target) : temporary_(std::make_unique<TemporaryFile>(target)) {}
AtomicReplacement::~AtomicReplacement() = default;

void AtomicReplacement::Write(std::string_view bytes) { temporary_->Write(bytes); }

void AtomicReplacement::Commit() { temporary_->MoveOverTarget(); }

}  // namespace files
