#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>
#include <utility>

#include "files/descriptor_posix.h"
#include "files/file_io.h"
#include "files/temporary_names.h"

namespace files {

namespace fs = std::filesystem;
using internal::Descriptor;

namespace {

// The file being replaced keeps its permissions (Horalia's files may have
// been set up by hand); a new one gets what the process gives any new file.
mode_t ModeForReplacement(const fs::path& target) {
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    return existing.st_mode & 07777;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void SyncFolder(const fs::path& target) {
  if (const int fd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    ::fsync(fd);  // the content is already in place; this only makes the rename durable
    ::close(fd);
  }
}

}  // namespace

namespace internal {

unsigned long CurrentProcessId() { return static_cast<unsigned long>(::getpid()); }

bool ProcessHasEnded(unsigned long pid) {
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace internal

std::string ReadWholeFile(const fs::path& file) {
  const Descriptor fd = internal::OpenRegularFile(file, O_RDONLY);
  return internal::ReadToEnd(fd.get());
}

// The temporary file of a replacement: it disappears unless it was renamed
// into place.
class AtomicReplacement::TemporaryFile {
 public:
  explicit TemporaryFile(fs::path target) : target_(std::move(target)) {
    if (!target_.has_filename()) internal::ThrowErrno(EISDIR);
    mode_ = ModeForReplacement(target_);
    internal::RemoveAbandonedTemporaries(target_);
    path_ = internal::TemporaryNameFor(target_);
    fd_ = Descriptor(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd_.valid()) {
      path_.clear();  // not ours: O_EXCL refused it or nothing was created
      internal::ThrowLastError();
    }
  }
  ~TemporaryFile() {
    try {
      fd_.Close();
    } catch (const std::system_error&) {
      // the file goes anyway; the error that brought us here is the one to report
    }
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void Write(std::string_view bytes) { internal::WriteFully(fd_.get(), bytes); }

  // Closing before the rename lets a failure to close (a full disk on some
  // file systems) be seen while the target is still untouched.
  void RenameOverTarget() {
    if (::fchmod(fd_.get(), mode_) != 0) internal::ThrowLastError();
    if (::fsync(fd_.get()) != 0) internal::ThrowLastError();
    fd_.Close();
    if (::rename(path_.c_str(), target_.c_str()) != 0) internal::ThrowLastError();
    path_.clear();
    SyncFolder(target_);
  }

 private:
  fs::path target_;
  mode_t mode_ = 0;
  fs::path path_;
  Descriptor fd_;
};

AtomicReplacement::AtomicReplacement(const fs::path& target) : temporary_(std::make_unique<TemporaryFile>(target)) {}
AtomicReplacement::~AtomicReplacement() = default;

void AtomicReplacement::Write(std::string_view bytes) { temporary_->Write(bytes); }

void AtomicReplacement::Commit() { temporary_->RenameOverTarget(); }

}  // namespace files
