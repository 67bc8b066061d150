// The messages for a document the parser could not read, the same on every
// system.
#include <string>

#include "exchange/xml_parser.h"
#include "files/file_io.h"
#include "text/user_error.h"

namespace exchange {
namespace {

constexpr const char* kCheckDocumentAdvice =
    "Compruebe que es un documento de intercambio completo y sin modificar.";

}  // namespace

// With no problem or an empty message there is nothing to quote, so only the generic message and
// advice are given.
void ThrowUnreadable(std::string_view name, const std::optional<ParseProblem>& problem) {
  if (!problem || problem->message.empty()) {
    throw UserError("El archivo " + files::Quoted(name) + " no es un documento XML válido. " + kCheckDocumentAdvice);
  }
  std::string where;
  if (problem->line > 0) {
    where = " (línea " + std::to_string(problem->line) + ", columna " + std::to_string(problem->column) + ")";
  }
  // An unknown encoding gets advice to resave in a listed encoding rather than the advice to check
  // the document.
  if (problem->unknownEncoding) {
    throw UserError("El archivo " + files::Quoted(name) + " declara una codificación de caracteres desconocida" + where +
                    ": " + problem->message + ". Guárdelo en ISO-8859-1, UTF-8 o windows-1252.");
  }
  throw UserError("El archivo " + files::Quoted(name) + " no es un documento XML válido" + where + ": " +
                  problem->message + ". " + kCheckDocumentAdvice);
}

void ThrowEntityExpansion(std::string_view name) {
  throw UserError("El archivo " + files::Quoted(name) +
                  " contiene entidades XML que se expanden a un texto desmesurado, y no se lee. " +
                  kCheckDocumentAdvice);
}

}  // namespace exchange
