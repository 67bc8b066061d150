#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "files/descriptor_posix.h"
#include "files/file_io.h"
#include "files/held_table.h"
#include "text/user_error.h"

namespace files {

namespace fs = std::filesystem;
using internal::Descriptor;

namespace {

// Byte-range locks that belong to the open file rather than to the process
// where the system has them (Linux): a process lock would be dropped as soon
// as this process closed any other descriptor of the same file, and is not
// seen by other descriptors of this same process.
#ifdef F_OFD_SETLK
constexpr int kSetRangeLock = F_OFD_SETLK;
constexpr int kGetRangeLock = F_OFD_GETLK;
#else
constexpr int kSetRangeLock = F_SETLK;
constexpr int kGetRangeLock = F_GETLK;
#endif

// From offset 0 with no length: the whole file, and every offset beyond its
// end, where dBase engines put their table and record locks.
struct flock WholeFile(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 0;
  range.l_pid = 0;  // must be 0 for open-file-description locks
  return range;
}

bool IsBusy(int error) { return error == EWOULDBLOCK || error == EAGAIN || error == EACCES; }

[[noreturn]] void ThrowCannotOpen(const std::string& table, const std::error_code& code) {
  if (code.category() == FileErrorCategory()) {
    throw UserError("La tabla " + table + " no es una tabla dBase: " + SystemErrorText(code) + ".");
  }
  throw UserError("No se puede abrir la tabla " + table + ": " + SystemErrorText(code) + ".");
}

// The file opened for a hold of that kind. An exclusive hold takes a write
// lock, which needs a descriptor open for writing; a table the user may not
// write (read-only by its permissions, or on a read-only disk) is still held
// as well as it can be, with a read lock, which keeps out every writer.
Descriptor OpenForHold(const fs::path& path, Hold hold) {
  if (hold == Hold::kExclusive) {
    try {
      return internal::OpenRegularFile(path, O_RDWR);
    } catch (const std::system_error& e) {
      const int error = e.code().category() == std::generic_category() ? e.code().value() : 0;
      if (error != EACCES && error != EPERM && error != EROFS) throw;
    }
  }
  return internal::OpenRegularFile(path, O_RDONLY);
}

bool OpenForWriting(int fd) { return (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY; }

// True when another program keeps a byte-range lock anywhere in the file
// that a hold of this kind would conflict with. The test needs no write
// access, so it sees readers even where only a read lock can be taken.
bool RangeLockedByAnother(int fd, Hold hold, const std::string& table) {
  struct flock range = WholeFile(hold == Hold::kExclusive ? F_WRLCK : F_RDLCK);
  if (::fcntl(fd, kGetRangeLock, &range) != 0) {
    throw UserError("No se puede abrir la tabla " + table + ": " + SystemErrorText(errno) + ".");
  }
  return range.l_type != F_UNLCK;
}

// Takes (or, with LOCK_UN afterwards, tries) the flock of this kind. False
// when another holds it in the way.
bool TakeFlock(int fd, Hold hold, const std::string& table) {
  while (::flock(fd, (hold == Hold::kExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return false;
    throw UserError("No se puede abrir la tabla " + table + ": " + SystemErrorText(errno) + ".");
  }
  return true;
}

bool TakeRangeLock(int fd, Hold hold, const std::string& table) {
  const bool write = hold == Hold::kExclusive && OpenForWriting(fd);
  struct flock range = WholeFile(write ? F_WRLCK : F_RDLCK);
  while (::fcntl(fd, kSetRangeLock, &range) != 0) {
    if (errno == EINTR) continue;
    if (IsBusy(errno)) return false;
    throw UserError("No se puede abrir la tabla " + table + ": " + SystemErrorText(errno) + ".");
  }
  return true;
}

bool SameFile(int fd, const fs::path& path) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

bool HeldTable::Acquire(const fs::path& path, Hold hold, const std::string& table) {
  Release();
  // Another program may replace the file (write it anew and rename it over
  // the old one) between our open and our lock: then we would hold a file no
  // longer there. Retry until the held file is the one named.
  for (int attempt = 0; attempt < 100; ++attempt) {
    Descriptor fd;
    try {
      fd = OpenForHold(path, hold);
    } catch (const std::system_error& e) {
      if (IsNotFound(e.code())) return false;
      ThrowCannotOpen(table, e.code());
    }
    if (!TakeFlock(fd.get(), hold, table) || RangeLockedByAnother(fd.get(), hold, table) ||
        !TakeRangeLock(fd.get(), hold, table)) {
      throw UserError(TableInUseMessage(table));
    }
    if (SameFile(fd.get(), path)) {
      fd_ = fd.Release();
      path_ = path;
      table_ = table;
      return true;
    }
  }
  throw UserError("No se puede abrir la tabla " + table + ": otro programa la está reescribiendo continuamente.");
}

bool HeldTable::held() const { return fd_ >= 0; }

std::string HeldTable::ReadAll() const {
  try {
    if (::lseek(fd_, 0, SEEK_SET) < 0) internal::ThrowLastError();
    return internal::ReadToEnd(fd_);
  } catch (const std::system_error& e) {
    throw UserError("No se puede leer la tabla " + table_ + ": " + SystemErrorText(e.code()) + ".");
  }
}

void HeldTable::Replace(std::string_view bytes) {
  struct ReleaseAtEnd {
    HeldTable& held;
    ~ReleaseAtEnd() { held.Release(); }
  } releaseAtEnd{*this};
  // Renamed over the file while it is still held, so that no other program
  // opens the old table in between; the hold then stays on the old file,
  // which is gone from the folder, and is dropped.
  ReplaceTableFile(path_, bytes, table_);
}

void HeldTable::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the flock and the byte-range lock
  fd_ = -1;
  path_.clear();
  table_.clear();
}

bool HeldByAnotherProgram(const fs::path& path, Hold hold, const std::string& table) {
  Descriptor fd;
  try {
    fd = internal::OpenRegularFile(path, O_RDONLY);
  } catch (const std::system_error& e) {
    if (IsNotFound(e.code())) return false;
    ThrowCannotOpen(table, e.code());
  }
  if (!TakeFlock(fd.get(), hold, table)) return true;
  ::flock(fd.get(), LOCK_UN);
  // Where there are no open-file-description locks (not Linux), closing this
  // descriptor drops the process locks this process keeps on the file: the
  // test is for before a run holds its tables, not while it does.
  return RangeLockedByAnother(fd.get(), hold, table);
}

bool RemoveUnlessHeld(const fs::path& path) {
  Descriptor fd;
  try {
    fd = internal::OpenRegularFile(path, O_RDONLY);
  } catch (const std::system_error& e) {
    if (IsNotFound(e.code())) return true;
    if (e.code().category() == FileErrorCategory()) return false;
    // A file this user cannot open, nobody can be holding through us: it goes
    // if the folder lets it.
    return ::unlink(path.c_str()) == 0;
  }
  // Deleted while this flock is held, so that no copy of the converter takes
  // the file in between.
  try {
    if (!TakeFlock(fd.get(), Hold::kExclusive, "") || RangeLockedByAnother(fd.get(), Hold::kExclusive, "")) {
      return false;
    }
  } catch (const UserError&) {
    return false;  // the system would not say: left for the next user of the name
  }
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace files
