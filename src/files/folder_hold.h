// A hold on a folder for as long as the object lives, that another process
// taking the same hold sees at once and that the system drops when the
// process ends, also when it is killed: nothing is created in the folder, so
// a crashed holder never leaves it held. Used to keep two conversions from
// working on one working folder at the same time.
#pragma once

#include <filesystem>
#include <system_error>

namespace files {

// Why a folder cannot be held.
enum class FolderRefusal {
  kMissing,       // the folder does not exist
  kNotAFolder,    // a file stands where the folder should be (or in its path)
  kNotReadable,   // no permission to open it
  kReadOnly,      // it cannot be written, and the hold asked for writing
  kInUse,         // another process holds it
  kCannotOpen,    // any other error of the system opening it: see code()
  kCannotHold,    // any other error of the system holding it: see code()
};

class FolderHoldRefused : public std::system_error {
 public:
  FolderHoldRefused(FolderRefusal refusal, std::error_code code)
      : std::system_error(code), refusal_(refusal) {}
  FolderRefusal refusal() const { return refusal_; }

 private:
  FolderRefusal refusal_;
};

class FolderHold {
 public:
  // Takes the hold, first checking that `folder` is a folder that can be
  // read and, when `mustBeWritable`, written. Throws FolderHoldRefused.
  // Never waits for another holder.
  FolderHold(const std::filesystem::path& folder, bool mustBeWritable);
  // Drops the hold.
  ~FolderHold();
  FolderHold(const FolderHold&) = delete;
  FolderHold& operator=(const FolderHold&) = delete;

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace files
