/*
 * Tests the parsing done when the converter is launched by a host program. The command word
 * matches whatever the case of the ASCII letters A to Z, but nothing is trimmed and other bytes
 * are not lowered. The host handle is read as hexadecimal of at most 32 bits, and any other text
 * is refused with a message that quotes it after a dollar sign.
 */
#include "host/hosted_launch.h"

#include <gtest/gtest.h>

#include "text/user_error.h"

namespace {

TEST(HostedLaunch, CommandWordLowersOnlyAToZ) {
  const struct {
    const char* word;
    bool exportar;
  } cases[] = {
      {"exportar", true},  {"EXPORTAR", true},   {"ExPoRtAr", true}, {" exportar", false},
      {"exportar ", false}, {"export", false},   {"", false},        {"importar", false},
      {"EXPORTAR\xC3\x81", false},  // an accented letter is not lowered, nor ignored
  };
  // Only an exact match after lowering A to Z passes, so a space, a prefix or a trailing UTF-8 Á
  // each make the word fail.
  for (const auto& c : cases) EXPECT_EQ(host::CommandWordIs(c.word, "exportar"), c.exportar) << c.word;
  EXPECT_EQ(host::LowerAsciiLetters("IMPORTAR \xC3\x81"), "importar \xC3\x81");
}

TEST(HostedLaunch, HandleIsHexadecimalOfAtMost32Bits) {
  const struct {
    const char* param;
    std::uint32_t handle;
  } cases[] = {
      {"0", 0},          {"1A2b", 0x1A2B},       {"a00004", 0xA00004},
      {"FFFFFFFF", 0xFFFFFFFFu}, {"00000000012", 0x12},  // leading zeros do not count as bits
  };
  // 00000000012 has eleven digits and is still accepted, so the limit is on the value and not on
  // the length; 100000000, which is 2^32, is refused below.
  for (const auto& c : cases) EXPECT_EQ(host::ParseHostHandle(c.param), c.handle) << c.param;
}

TEST(HostedLaunch, BadHandleNamesTheTextWithItsDollar) {
  const char* cases[] = {"12G4", "", " 12", "12 ", "-1", "+1", "$12", "0x12", "100000000", "1.0", "１２"};
  for (const char* param : cases) {
    try {
      host::ParseHostHandle(param);
      ADD_FAILURE() << "accepted '" << param << "'";
    } catch (const UserError& e) {
      // A sign, a prefix, spaces, empty text and full-width digits all give one and the same
      // message, with the text exactly as given.
      EXPECT_EQ(std::string(e.what()), "'$" + std::string(param) + "' no es un valor entero válido") << param;
    }
  }
}

}  // namespace
