/*
 * Implements the helpers that are the same on every system: one-shot atomic replacement through
 * AtomicReplacement, conversion between paths and UTF-8 text, and message formatting.
 */
#include "files/file_io.h"

namespace files {

namespace fs = std::filesystem;

void ReplaceAtomically(const fs::path& target, std::string_view bytes) {
  AtomicReplacement replacement(target);
  replacement.Write(bytes);
  // Commit must come after every Write, because the replacement admits no writes once the file is
  // in place.
  replacement.Commit();
}

std::string PathText(const fs::path& path) {
  const std::u8string u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

fs::path PathFromText(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Quoted(std::string_view utf8Name) { return "«" + std::string(utf8Name) + "»"; }

fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

}  // namespace files
