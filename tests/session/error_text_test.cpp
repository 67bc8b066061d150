/*
 * Checks that session::ErrorText gives each kind of exception in Spanish: a UserError's own text
 * unchanged, lack of memory as a fixed opening phrase, a system error code as the program's own
 * sentence rather than the system's English one, and anything else prefixed with "Error
 * inesperado: ".
 */
#include "session/error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

#include "text/user_error.h"

namespace {

TEST(ErrorText, EveryErrorReachingAFrontEndIsSaidInSpanish) {
  EXPECT_EQ(session::ErrorText(UserError("No existe archivo")), "No existe archivo");
  EXPECT_EQ(session::ErrorText(std::bad_alloc()).rfind("No hay memoria suficiente", 0), 0u);
  const std::string refused = session::ErrorText(std::system_error(ELOOP, std::generic_category()));
  EXPECT_EQ(refused.find("symbolic"), std::string::npos) << refused;  // not the system's English text
  EXPECT_EQ(refused, "La operación no ha podido terminar: hay demasiados enlaces simbólicos encadenados (o un enlace que "
                     "lleva a sí mismo).");
  EXPECT_EQ(session::ErrorText(std::runtime_error("x")), "Error inesperado: x");
}

}  // namespace
