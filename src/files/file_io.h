// The converter's own ways of touching files, shared by the working tables,
// the exchange documents and Horalia's settings file: reading a file whole,
// refusing at once what is not a file; replacing a file as a whole, so that
// at every moment (even if the process is killed) it is either the old
// content or the new one; and the names of files in messages.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "files/system_errors.h"

namespace files {

// The whole content of a regular file. Anything else (a folder, a named
// pipe, a device) is refused at once, never read or waited on. Throws
// std::system_error (see system_errors.h); a missing file is the system's
// "not found".
std::string ReadWholeFile(const std::filesystem::path& file);

// Writes `bytes` to a temporary file in the target's folder, flushes it to
// disk and renames it over the target so that the rename itself reaches the
// disk (POSIX: the folder is flushed too; Windows: a write-through move). On
// POSIX the new file keeps the permissions of the file it replaces (a new one
// gets the usual ones for the process); on Windows it takes its folder's, as
// any new file there. On failure no temporary file remains, the target is as
// it was, and std::system_error carries the system's error. The temporary
// file's name stays short, so any target name the system allows can be
// written.
void ReplaceAtomically(const std::filesystem::path& target, std::string_view bytes);

// The same replacement written in pieces, for content too large to hold
// whole: each piece goes to the temporary file as it comes, and Commit() puts
// the file in place exactly as ReplaceAtomically does. Destroyed before
// Commit() (an error on the way), it removes the temporary file and the
// target stays as it was. Every call throws std::system_error as
// ReplaceAtomically does.
class AtomicReplacement {
 public:
  // Creates the temporary file in the target's folder.
  explicit AtomicReplacement(const std::filesystem::path& target);
  ~AtomicReplacement();
  AtomicReplacement(const AtomicReplacement&) = delete;
  AtomicReplacement& operator=(const AtomicReplacement&) = delete;

  void Write(std::string_view bytes);
  // Flushes the file to disk and renames it over the target. Called once;
  // nothing may be written after it.
  void Commit();

 private:
  class TemporaryFile;  // each system's own
  std::unique_ptr<TemporaryFile> temporary_;
};

// A path as UTF-8 text, for messages.
std::string PathText(const std::filesystem::path& path);

// The path named by UTF-8 text (a file name chosen by the user, a component
// of a Windows path): the inverse of PathText.
std::filesystem::path PathFromText(std::string_view utf8);

// A name shown in a message (a file's, an encoding's; UTF-8) between the
// guillemets the messages put around such names: «name».
std::string Quoted(std::string_view utf8Name);

// The folder a file is in; "." for a bare file name.
std::filesystem::path FolderOf(const std::filesystem::path& file);

}  // namespace files
