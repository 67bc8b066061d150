// The Spanish words for the system's refusals of a file operation, and the
// errors the files layer adds of its own (a folder or a pipe where a file
// should be). A std::system_error thrown by this layer carries
// std::generic_category() for an errno value, std::system_category() for a
// Windows GetLastError() code, or FileErrorCategory() for the layer's own.
#pragma once

#include <string>
#include <system_error>

namespace files {

// What the layer itself refuses, beyond the system's own errors.
enum class FileError {
  kIsAFolder = 1,       // a folder where a file was to be read or replaced
  kNotARegularFile = 2, // a pipe, a device or a socket: reading it could wait forever
};

const std::error_category& FileErrorCategory();
std::error_code MakeErrorCode(FileError error);

// Why the system refused a file operation (an errno value), in Spanish words
// that fit after "No se puede ... :". Unknown values give "error del sistema N".
std::string SystemErrorText(int error);

// The same for any error the layer throws: errno values, Windows error codes
// (on Windows) and the layer's own FileError values.
std::string SystemErrorText(const std::error_code& error);

// Whether the error says the file (or a folder on its way) does not exist.
bool IsNotFound(const std::error_code& error);

// The error of the last failed system call: errno on POSIX, GetLastError() on
// Windows, in the category that says which.
std::error_code LastSystemError();

}  // namespace files
