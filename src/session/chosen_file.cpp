/*
 * Checks the chosen path before a run and returns a Spanish message saying what is wrong, or
 * nothing when the path names a regular file.
 */
#include "session/chosen_file.h"

#include <filesystem>
#include <system_error>

#include "files/file_io.h"

namespace session {

std::optional<std::string> ChosenFileProblem(const std::string& archivoXml) {
  if (archivoXml.empty()) return kNoExisteArchivo;
  std::error_code ec;
  // The error_code form never throws, and a status that cannot be read counts as missing; status
  // follows links, so a link to a document passes.
  const auto status = std::filesystem::status(files::PathFromText(archivoXml), ec);
  if (ec || !std::filesystem::exists(status)) return kNoExisteArchivo;
  if (std::filesystem::is_regular_file(status)) return std::nullopt;
  const std::string name = files::Quoted(archivoXml);
  if (std::filesystem::is_directory(status))
    return name + " es una carpeta, no un documento. Elija el documento de Séneca (un archivo .xml).";
  return name + " no es un archivo normal (es una tubería o un dispositivo). Elija el documento de Séneca "
                "(un archivo .xml).";
}

}  // namespace session
