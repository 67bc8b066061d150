/*
 * Turns error codes into Spanish phrases that fit after "No se puede ... :". The layer's own
 * FileError values have their own error category, errno values go through a fixed table, and
 * system-category codes go through a per-system function. SystemErrorText picks the table by the
 * code's category. When the table has no words, it falls back to the bare number.
 */
#include "files/system_errors.h"

#include <cerrno>

#include "files/system_error_words.h"

namespace files {

namespace {

std::string FileErrorText(int value) {
  // A value outside the enum, say 7, matches no case and returns empty, which message() turns into
  // "error 7" and SystemErrorText into "error del sistema 7".
  switch (static_cast<FileError>(value)) {
    case FileError::kIsAFolder: return "es una carpeta, no un archivo";
    case FileError::kNotARegularFile:
      return "no es un archivo normal (es una tubería, un dispositivo o algo parecido)";
  }
  return {};
}

class FileErrorCategoryImpl : public std::error_category {
 public:
  const char* name() const noexcept override { return "files"; }
  std::string message(int value) const override {
    const std::string text = FileErrorText(value);
    return text.empty() ? "error " + std::to_string(value) : text;
  }
};

// The system's own description would be English (or in whatever language the
// machine is set to): the user gets the number, which a technician can look up.
std::string Fallback(int value) { return "error del sistema " + std::to_string(value); }

}  // namespace

namespace internal {

std::string ErrnoText(int error) {
  switch (error) {
    case ENOENT: return "no existe";
    case EACCES:
    case EPERM: return "no hay permiso (la carpeta o el archivo es de solo lectura o de otro usuario)";
    case EROFS: return "el disco es de solo lectura";
    case ENOSPC:
#ifdef EDQUOT
    // EDQUOT is not defined everywhere, hence the guard; a full quota reads to the user the same
    // as a full disk.
    case EDQUOT:
#endif
      return "no queda espacio en el disco";
    case ENOTDIR: return "una parte de la ruta no es una carpeta";
    case EISDIR: return "es una carpeta, no un archivo";
    case ENAMETOOLONG: return "la ruta es demasiado larga";
#ifdef ELOOP
    case ELOOP: return "hay demasiados enlaces simbólicos encadenados (o un enlace que lleva a sí mismo)";
#endif
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return "está en uso por otro programa";
    case EMFILE:
    case ENFILE: return "hay demasiados archivos abiertos";
    case EFBIG: return "el archivo supera el tamaño que admite el disco";
    case EIO: return "error de lectura o escritura en el disco";
    default: return {};
  }
}

}  // namespace internal

const std::error_category& FileErrorCategory() {
  // The function-local static gives one category object for the whole program, and error
  // categories compare by address, so every category test in this layer depends on it.
  static const FileErrorCategoryImpl category;
  return category;
}

std::error_code MakeErrorCode(FileError error) { return {static_cast<int>(error), FileErrorCategory()}; }

// The int is read as errno only; Windows codes need the error_code overload.
std::string SystemErrorText(int error) {
  const std::string text = internal::ErrnoText(error);
  return text.empty() ? Fallback(error) : text;
}

std::string SystemErrorText(const std::error_code& error) {
  std::string text;
  if (error.category() == FileErrorCategory()) {
    text = FileErrorText(error.value());
  } else if (error.category() == std::generic_category()) {
    text = internal::ErrnoText(error.value());
  } else if (error.category() == std::system_category()) {
    text = internal::SystemCategoryText(error.value());
  }
  // A category other than the three, or a known one with an unlisted value, ends here with the
  // number.
  return text.empty() ? Fallback(error.value()) : text;
}

}  // namespace files
