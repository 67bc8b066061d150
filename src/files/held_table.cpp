/*
 * Builds the Spanish in-use message and replaces a table file atomically, turning system errors
 * from that replacement into a UserError naming the table.
 */
#include "files/held_table.h"

#include <system_error>

#include "files/file_io.h"
#include "text/user_error.h"

namespace files {

std::string TableInUseMessage(const std::string& table) {
  return "La tabla " + table + " está en uso por otro programa. Ciérrelo y vuelva a intentarlo.";
}

void ReplaceTableFile(const std::filesystem::path& path, std::string_view bytes, const std::string& table) {
  try {
    ReplaceAtomically(path, bytes);
  } catch (const std::system_error& e) {
    // Only std::system_error is rewrapped; any other exception passes through unchanged.
    throw UserError("No se puede escribir la tabla " + table + ": " + SystemErrorText(e.code()) + ".");
  }
}

}  // namespace files
