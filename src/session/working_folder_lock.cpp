/*
 * Takes the files::FolderHold for a run and turns each way it can be refused into a UserError that
 * quotes the folder and says what to do next.
 */
#include "session/working_folder_lock.h"

#include <string>

#include "files/file_io.h"
#include "files/folder_hold.h"

namespace session {
namespace {

std::string Quoted(const std::filesystem::path& folder) { return "\"" + files::PathText(folder) + "\""; }

// Each FolderRefusal value has its own message; kCannotHold, and any value the switch does not
// list, reaches the generic reservation message after it.
[[noreturn]] void ThrowRefusal(const std::filesystem::path& folder, const files::FolderHoldRefused& refused) {
  const std::string name = Quoted(folder);
  switch (refused.refusal()) {
    case files::FolderRefusal::kMissing:
      throw UserError("La carpeta de trabajo " + name +
                      " no existe. Créela, o compruebe que es la carpeta de trabajo de Horalia, y "
                      "vuelva a intentarlo.");
    case files::FolderRefusal::kNotAFolder:
      throw UserError("La carpeta de trabajo " + name +
                      " no es una carpeta sino un archivo (o está dentro de un archivo). Compruebe que "
                      "es la carpeta de trabajo de Horalia y vuelva a intentarlo.");
    case files::FolderRefusal::kNotReadable:
      throw UserError("No se puede abrir la carpeta de trabajo " + name +
                      ": no tiene permiso para leerla. Pida permiso de lectura y escritura sobre "
                      "ella y vuelva a intentarlo.");
    case files::FolderRefusal::kReadOnly:
      throw UserError("La carpeta de trabajo " + name +
                      " es de solo lectura: no se pueden escribir en ella las tablas de Horalia. Pida permiso de "
                      "escritura sobre la carpeta y vuelva a intentarlo; las tablas no se han tocado.");
    case files::FolderRefusal::kInUse:
      throw UserError("La carpeta de trabajo " + name +
                      " está en uso por otra conversión. Espere a que termine y vuelva a "
                      "intentarlo; no se ha tocado nada.");
    case files::FolderRefusal::kCannotOpen:
      // Only the open and hold failures add the system's own words for the error code.
      throw UserError("No se puede abrir la carpeta de trabajo " + name + ": " +
                      files::SystemErrorText(refused.code()) + ". Compruebe la carpeta y vuelva a intentarlo.");
    case files::FolderRefusal::kCannotHold:
      break;
  }
  throw UserError("No se puede reservar la carpeta de trabajo " + name + ": " +
                  files::SystemErrorText(refused.code()) + ". Compruebe la carpeta y vuelva a intentarlo.");
}

}  // namespace

// The bool asks FolderHold for write access; only a FolderHoldRefused is translated, and any other
// exception leaves the constructor unchanged.
WorkingFolderLock::WorkingFolderLock(const std::filesystem::path& folder, Use use) {
  try {
    hold_ = std::make_unique<files::FolderHold>(folder, use == Use::kWriteTables);
  } catch (const files::FolderHoldRefused& refused) {
    ThrowRefusal(folder, refused);
  }
}

// Defined here, where FolderHold is a complete type, because unique_ptr needs the full type to
// delete it.
WorkingFolderLock::~WorkingFolderLock() = default;

}  // namespace session
