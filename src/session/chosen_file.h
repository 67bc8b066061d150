// The test both runs make of the file the user chose, before anything else:
// is there a document at ArchivoXML to work with? A missing file (or none
// chosen yet) is the system's own "No existe archivo"; a folder or a pipe
// chosen by mistake is named for what it is, since "no existe" would send the
// user looking for a file that is there. Either way the run ends as for a
// missing file (in a hosted launch, with the same outcome code).
#pragma once

#include <optional>
#include <string>

namespace session {

inline constexpr const char* kNoExisteArchivo = "No existe archivo";

// Nothing when `archivoXml` (UTF-8, as ArchivoXML holds it) names a regular
// file; otherwise the message to show, in Spanish.
std::optional<std::string> ChosenFileProblem(const std::string& archivoXml);

}  // namespace session
