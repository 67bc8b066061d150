// The file of a dBase table held open for as long as a table is open, and the
// test whether another program holds it. Other programs hold tables in their
// own ways, and a hold must be seen by all of them:
//
// - POSIX: an flock on the file (what other copies of this converter take)
//   and, over the whole file, a byte-range lock (an open-file-description lock
//   where the system has them, else a process lock). A Windows program under
//   Wine (Horalia, or a dBase engine) locks records and tables with LockFile,
//   which Wine turns into such byte-range locks, at offsets far beyond the end
//   of the file (0xEFFFFFFE and around): a lock from offset 0 with no length
//   covers them all.
// - Windows: the share mode of the open handle (exclusive: no other opener;
//   shared: other readers only) and a LockFileEx over the range dBase engines
//   lock in; under Wine that lock is a byte-range lock that Linux programs see
//   and that makes a Linux holder's lock visible to us.
//
// Holds keep out programs that hold or test the same way; they cannot stop a
// program that ignores them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace files {

enum class Hold {
  kShared,     // reading: other readers may hold the table too
  kExclusive,  // editing or replacing: no other reader or writer
};

// "La tabla X está en uso por otro programa. Ciérrelo y vuelva a intentarlo."
std::string TableInUseMessage(const std::string& table);

// The file of a table, open and held for as long as the table is open.
// `table` in the messages names the table and its file.
class HeldTable {
 public:
  HeldTable() = default;
  ~HeldTable() { Release(); }
  HeldTable(const HeldTable&) = delete;
  HeldTable& operator=(const HeldTable&) = delete;

  // Opens and holds `path`. False when the file does not exist. Throws
  // UserError: TableInUseMessage when another program holds it in the way; a
  // message naming the table when it is not a regular file (a folder, a pipe,
  // a device: refused at once, never waited on) or cannot be opened. Never
  // waits for another holder.
  bool Acquire(const std::filesystem::path& path, Hold hold, const std::string& table);
  bool held() const;
  // The whole file, from the start. REQUIRES: held().
  std::string ReadAll() const;
  // Replaces the held file with `bytes` as ReplaceTableFile does, and ends
  // the hold: no other program gets in between the hold and the new file
  // where the system allows it (on Windows the handle must be closed before
  // the file can be replaced). REQUIRES: held().
  void Replace(std::string_view bytes);
  // Closes the file, which drops the hold.
  void Release();

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
  std::filesystem::path path_;
  std::string table_;
};

// Whether another program holds the table at `path` in a way that a hold of
// kind `hold` would be refused, without keeping any hold: for a run that tests
// all its tables before it changes anything. False when the file does not
// exist. Throws UserError naming the table when it is not a regular file or
// cannot be opened. A hold this same process keeps through a HeldTable counts
// as another's.
bool HeldByAnotherProgram(const std::filesystem::path& path, Hold hold, const std::string& table);

// Deletes the file at `path` unless another program holds it in any way (or
// it is not a regular file: a folder, a pipe or a device is not ours to
// delete). On POSIX a file can be deleted under the feet of its holder, whose
// work would then silently go to a file nobody sees; Windows refuses that by
// itself. True when the file is gone (or was never there); failures are left
// for whatever next uses the name to report.
bool RemoveUnlessHeld(const std::filesystem::path& path);

// Replaces `path` with `bytes` so that at every moment, even if the process
// is killed, the file is either the old table or the new one (see
// ReplaceAtomically). Throws UserError naming the table.
void ReplaceTableFile(const std::filesystem::path& path, std::string_view bytes, const std::string& table);

}  // namespace files
