#include "exchange/document_file.h"

#include <system_error>

#include "files/file_io.h"
#include "text/user_error.h"

namespace exchange {
namespace {

[[noreturn]] void ThrowReadError(const std::filesystem::path& file, const std::string& reason) {
  throw UserError("No se puede leer el archivo " + files::Quoted(files::PathText(file)) + ": " + reason + ".");
}

[[noreturn]] void ThrowWriteError(const std::filesystem::path& file, const std::string& reason) {
  throw UserError("No se ha podido guardar el archivo " + files::Quoted(files::PathText(file)) + ": " + reason +
                  ". Si el archivo ya existía, queda como estaba.");
}

}  // namespace

std::string ReadDocumentFile(const std::filesystem::path& file) {
  try {
    return files::ReadWholeFile(file);
  } catch (const std::system_error& e) {
    ThrowReadError(file, files::SystemErrorText(e.code()));
  }
}

void ReplaceDocumentFile(const std::filesystem::path& target, std::string_view bytes) {
  if (!target.has_filename()) ThrowWriteError(target, "la ruta no nombra un archivo");
  try {
    files::ReplaceAtomically(target, bytes);
  } catch (const std::system_error& e) {
    ThrowWriteError(target, files::SystemErrorText(e.code()));
  }
}

}  // namespace exchange
