// Per-system parts of the Spanish error words. Internal to the files layer.
#pragma once

#include <string>
#include <system_error>

namespace files::internal {

// Words for an errno value (any system has them). Empty when there are none.
std::string ErrnoText(int error);

// Words for a code of std::system_category(): errno on POSIX, a Windows
// error code on Windows. Empty when there are none for it.
std::string SystemCategoryText(int code);

}  // namespace files::internal
