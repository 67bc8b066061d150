#include <windows.h>

#include <system_error>

#include "files/file_io.h"
#include "files/held_table.h"
#include "files/win32_handle.h"
#include "text/user_error.h"

namespace files {

namespace fs = std::filesystem;
using internal::Handle;

namespace {

// The byte range held: from the start of the file to 4 GiB, past any table's
// end, which covers the offsets where dBase engines lock tables and records
// (0xEFFFFFFE and around). Under Wine this lock is a byte-range lock of the
// Linux file, so Linux programs see it and we see theirs.
constexpr DWORD kLockedLow = 0xFFFFFFFF;
constexpr DWORD kLockedHigh = 0;

enum class Outcome { kMissing, kHeld, kInUse };

bool IsInUse(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

[[noreturn]] void ThrowCannotOpen(const std::string& table, const std::error_code& code) {
  if (code.category() == FileErrorCategory()) {
    throw UserError("La tabla " + table + " no es una tabla dBase: " + SystemErrorText(code) + ".");
  }
  throw UserError("No se puede abrir la tabla " + table + ": " + SystemErrorText(code) + ".");
}

// The share mode is the hold: exclusive lets no other program open the file,
// shared lets others read it only. An exclusive hold asks for writing too, as
// a dBase engine editing the table does; a table the user may only read is
// held for reading, which the share mode still keeps to us alone.
Handle OpenForHold(const fs::path& path, Hold hold) {
  if (hold == Hold::kShared) return internal::OpenRegularFile(path, GENERIC_READ, FILE_SHARE_READ);
  try {
    return internal::OpenRegularFile(path, GENERIC_READ | GENERIC_WRITE, 0);
  } catch (const std::system_error& e) {
    if (e.code().category() != std::system_category() || e.code().value() != ERROR_ACCESS_DENIED) throw;
  }
  return internal::OpenRegularFile(path, GENERIC_READ, 0);
}

// Opens and holds the file: share mode, then the byte-range lock.
Outcome Take(const fs::path& path, Hold hold, const std::string& table, Handle& held) {
  Handle handle;
  try {
    handle = OpenForHold(path, hold);
  } catch (const std::system_error& e) {
    if (IsNotFound(e.code())) return Outcome::kMissing;
    if (e.code().category() == std::system_category() && IsInUse(static_cast<DWORD>(e.code().value()))) {
      return Outcome::kInUse;
    }
    ThrowCannotOpen(table, e.code());
  }
  OVERLAPPED from{};  // offset 0
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (hold == Hold::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (!::LockFileEx(handle.get(), flags, 0, kLockedLow, kLockedHigh, &from)) {
    const DWORD error = ::GetLastError();
    if (IsInUse(error)) return Outcome::kInUse;
    ThrowCannotOpen(table, std::error_code(static_cast<int>(error), std::system_category()));
  }
  held = std::move(handle);
  return Outcome::kHeld;
}

}  // namespace

bool HeldTable::Acquire(const fs::path& path, Hold hold, const std::string& table) {
  Release();
  Handle held;
  switch (Take(path, hold, table, held)) {
    case Outcome::kMissing: return false;
    case Outcome::kInUse: throw UserError(TableInUseMessage(table));
    case Outcome::kHeld: break;
  }
  handle_ = held.Release();
  path_ = path;
  table_ = table;
  return true;
}

bool HeldTable::held() const { return handle_ != nullptr; }

std::string HeldTable::ReadAll() const {
  try {
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN)) internal::ThrowLastError();
    return internal::ReadToEnd(handle_);
  } catch (const std::system_error& e) {
    throw UserError("No se puede leer la tabla " + table_ + ": " + SystemErrorText(e.code()) + ".");
  }
}

void HeldTable::Replace(std::string_view bytes) {
  // Windows replaces no file that is open without sharing: the hold ends
  // first. Another program may open the table in that moment; then the
  // replacement fails with "en uso" and the table stays as it was.
  const fs::path path = path_;
  const std::string table = table_;
  Release();
  ReplaceTableFile(path, bytes, table);
}

void HeldTable::Release() {
  if (handle_ != nullptr) ::CloseHandle(handle_);  // closing drops the share mode and the lock
  handle_ = nullptr;
  path_.clear();
  table_.clear();
}

bool HeldByAnotherProgram(const fs::path& path, Hold hold, const std::string& table) {
  Handle held;
  return Take(path, hold, table, held) == Outcome::kInUse;  // a hold taken here ends with `held`
}

bool RemoveUnlessHeld(const fs::path& path) {
  try {
    // A program that only locks a byte range shares deletion; ask first.
    if (HeldByAnotherProgram(path, Hold::kExclusive, "")) return false;
  } catch (const UserError&) {
    return false;  // not a regular file, or not ours to open
  }
  return ::DeleteFileW(path.c_str()) || IsNotFound(LastSystemError());
}

}  // namespace files
