/*
 * Windows versions of the last-error and not-found tests, and the Spanish words for GetLastError
 * codes. LastSystemError puts codes in std::system_category. Errno values carried in the generic
 * category are still recognised, so both categories are checked.
 */
#include <windows.h>

#include <cerrno>

#include "files/system_error_words.h"
#include "files/system_errors.h"

namespace files {

std::error_code LastSystemError() { return {static_cast<int>(::GetLastError()), std::system_category()}; }

bool IsNotFound(const std::error_code& error) {
  // A generic-category ENOENT also counts as not found, beside the two Windows codes for a missing
  // file or folder.
  if (error.category() == std::generic_category()) return error.value() == ENOENT;
  return error.category() == std::system_category() &&
         (error.value() == ERROR_FILE_NOT_FOUND || error.value() == ERROR_PATH_NOT_FOUND);
}

namespace internal {

// std::system_category() holds GetLastError() codes here. FormatMessageW
// would give the words in the language Windows is installed in, which need
// not be Spanish.
std::string SystemCategoryText(int code) {
  switch (static_cast<DWORD>(code)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    // An unreachable network path or share name reads as missing, the same as an absent local
    // file.
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return "no existe";
    case ERROR_ACCESS_DENIED: return "no hay permiso (la carpeta o el archivo es de solo lectura o de otro usuario)";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    // These give the same words as POSIX EBUSY; the first two are the codes the hold code treats
    // as a table in use.
    case ERROR_USER_MAPPED_FILE: return "está en uso por otro programa";
    case ERROR_WRITE_PROTECT: return "el disco es de solo lectura";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "no queda espacio en el disco";
    case ERROR_FILENAME_EXCED_RANGE: return "la ruta es demasiado larga";
    case ERROR_DIRECTORY: return "el nombre de la carpeta no es válido";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return "el nombre del archivo o de la carpeta no es válido";
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return "ya existe";
    case ERROR_TOO_MANY_OPEN_FILES: return "hay demasiados archivos abiertos";
    case ERROR_NOT_READY: return "el disco no está preparado";
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE: return "error de lectura o escritura en el disco";
    case ERROR_NETWORK_ACCESS_DENIED: return "la red no da permiso";
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NETNAME_DELETED: return "se ha perdido la conexión de red";
    // Unlisted codes return empty so that SystemErrorText falls back to the number.
    default: return {};
  }
}

}  // namespace internal
}  // namespace files
