#include <cerrno>

#include "files/system_error_words.h"
#include "files/system_errors.h"

namespace files {

std::error_code LastSystemError() { return {errno, std::generic_category()}; }

bool IsNotFound(const std::error_code& error) {
  return (error.category() == std::generic_category() || error.category() == std::system_category()) &&
         error.value() == ENOENT;
}

namespace internal {

// std::system_category() holds errno values here, like the generic one.
std::string SystemCategoryText(int code) { return ErrnoText(code); }

}  // namespace internal
}  // namespace files
