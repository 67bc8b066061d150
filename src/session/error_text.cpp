/*
 * Chooses the user's message for an exception by its dynamic type, trying UserError, then out of
 * memory, then system errors; the first match wins.
 */
#include "session/error_text.h"

#include <new>
#include <system_error>

#include "files/system_errors.h"
#include "text/user_error.h"

namespace session {

std::string ErrorText(const std::exception& error) {
  if (dynamic_cast<const UserError*>(&error) != nullptr) return error.what();
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    return "No hay memoria suficiente para terminar la operación. Cierre otros programas y vuelva a "
           "intentarlo; las tablas y los documentos no quedan a medias.";
  }
  // Only here does the system's error code, rather than what(), supply the text.
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
    return "La operación no ha podido terminar: " + files::SystemErrorText(system->code()) + ".";
  }
  return std::string("Error inesperado: ") + error.what();
}

}  // namespace session
