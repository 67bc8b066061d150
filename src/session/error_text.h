// The text a front end shows for an error that ended a handler or a run.
// The runs' own errors (UserError) already carry the user's Spanish message;
// anything else reaching a front end's boundary is still said in Spanish and
// plainly: running out of memory, a system refusal in the system's Spanish
// words, and only as a last resort the bare text of an unexpected error.
#pragma once

#include <exception>
#include <string>

namespace session {

inline constexpr const char* kUnexpectedError = "Error inesperado: la operación no ha podido terminar.";

// The message for `error`, Spanish, UTF-8.
std::string ErrorText(const std::exception& error);

}  // namespace session
