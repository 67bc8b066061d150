/*
 * Checks that SystemErrorText turns error codes into short Spanish phrases: errno values in the
 * generic category, the files layer's own codes for a folder or a non-regular file, and unknown
 * numbers or categories, which fall back to the bare number.
 */
#include "files/system_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(SystemErrorText, SaysInSpanishWhatTheSystemRefused) {
  const struct {
    const char* name;
    std::error_code code;
    const char* words;
  } cases[] = {
      {"missing", {ENOENT, std::generic_category()}, "no existe"},
      {"no permission", {EACCES, std::generic_category()},
       "no hay permiso (la carpeta o el archivo es de solo lectura o de otro usuario)"},
      {"disk full", {ENOSPC, std::generic_category()}, "no queda espacio en el disco"},
      {"folder", files::MakeErrorCode(files::FileError::kIsAFolder), "es una carpeta, no un archivo"},
      {"pipe", files::MakeErrorCode(files::FileError::kNotARegularFile),
       "no es un archivo normal (es una tubería, un dispositivo o algo parecido)"},
      // The system's own text would be English: only the number is shown.
      {"unknown errno", {12345, std::generic_category()}, "error del sistema 12345"},
      {"unknown category", {7, std::iostream_category()}, "error del sistema 7"},
  };
  for (const auto& c : cases) EXPECT_EQ(files::SystemErrorText(c.code), c.words) << c.name;
  // The plain int overload is checked too: ENOENT must give the same words as the generic
  // error_code, and an unknown number the same fallback.
  EXPECT_EQ(files::SystemErrorText(ENOENT), "no existe");
  EXPECT_EQ(files::SystemErrorText(12345), "error del sistema 12345");
}

}  // namespace
