#include "files/temporary_names.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "files/file_io.h"

namespace files::internal {

namespace fs = std::filesystem;

namespace {

// Enough of the name to tell whose temporary a file is at a glance; short
// enough that pid, counter and suffix always fit in a 255-byte name.
constexpr std::size_t kNameBytesKept = 40;

// The target's name as it appears in its temporaries' names: UTF-8, cut at a
// character boundary.
std::string ShortName(const fs::path& target) {
  std::string name = PathText(target.filename());
  if (name.size() <= kNameBytesKept) return name;
  std::size_t cut = kNameBytesKept;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

std::string TemporaryPrefix(const fs::path& target) {
  std::string prefix(1, '.');
  prefix.append(ShortName(target)).push_back('.');
  return prefix;
}

}  // namespace

fs::path TemporaryNameFor(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  return FolderOf(target) / PathFromText(TemporaryPrefix(target) + std::to_string(CurrentProcessId()) + "." +
                                         std::to_string(counter++) + ".tmp");
}

void RemoveAbandonedTemporaries(const fs::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = PathText(it->path().filename());
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0) {
      continue;
    }
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    const std::size_t dot = middle.find('.');
    if (dot == 0 || dot == std::string::npos || middle.find_first_not_of("0123456789.") != std::string::npos) {
      continue;
    }
    const unsigned long pid = std::strtoul(middle.substr(0, dot).c_str(), nullptr, 10);
    if (pid > 0 && ProcessHasEnded(pid)) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

}  // namespace files::internal
