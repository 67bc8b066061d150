#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "files/folder_hold.h"

namespace files {

namespace {

[[noreturn]] void Refuse(FolderRefusal refusal, int error) {
  throw FolderHoldRefused(refusal, std::error_code(error, std::generic_category()));
}

FolderRefusal RefusalToOpen(int error) {
  switch (error) {
    case ENOENT: return FolderRefusal::kMissing;
    case ENOTDIR: return FolderRefusal::kNotAFolder;
    case EACCES:
    case EPERM: return FolderRefusal::kNotReadable;
    default: return FolderRefusal::kCannotOpen;
  }
}

}  // namespace

// The hold is an flock on the folder itself, opened read-only: it creates
// nothing in the folder, and the system drops it when the process ends.
FolderHold::FolderHold(const std::filesystem::path& folder, bool mustBeWritable) {
  // O_CLOEXEC: a program the run starts must not inherit the hold.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    Refuse(RefusalToOpen(error), error);
  }
  struct CloseUnlessKept {
    int fd;
    ~CloseUnlessKept() {
      if (fd >= 0) ::close(fd);
    }
  } guard{fd};

  // The effective ids decide, as they will for every table written.
  if (mustBeWritable && ::faccessat(fd, ".", W_OK, AT_EACCESS) != 0) {
    const int error = errno;
    Refuse(error == EACCES || error == EPERM || error == EROFS ? FolderRefusal::kReadOnly : FolderRefusal::kCannotHold,
           error);
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    Refuse(error == EWOULDBLOCK ? FolderRefusal::kInUse : FolderRefusal::kCannotHold, error);
  }
  fd_ = fd;
  guard.fd = -1;
}

FolderHold::~FolderHold() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor drops the hold
}

}  // namespace files
