/*
 * Checks how the text layer picks a code page and converts text to Windows-1252: the page each
 * language-driver byte names, the page chosen for text with no named page from two flags, and that
 * one name stored in several pages gives the same Windows-1252 bytes.
 */
#include "text/code_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using text::CodePage;

TEST(CodePages, LanguageDriverBytesNameTheirPages) {
  // Several bytes name Windows-1252. Zero, and any byte not in the table, give no page.
  const struct {
    const char* name;
    std::uint8_t byte;
    std::optional<CodePage> page;
  } cases[] = {
      {"DOS USA", 0x01, CodePage::kDos437},
      {"DOS multilingual", 0x02, CodePage::kDos850},
      {"Windows ANSI", 0x03, CodePage::kWindows1252},
      {"ANSI 0x57", 0x57, CodePage::kWindows1252},
      {"Western European ANSI, what we write", 0x58, CodePage::kWindows1252},
      {"Spanish ANSI", 0x59, CodePage::kWindows1252},
      {"DOS Eastern European", 0x64, CodePage::kDos852},
      {"none named: decided from the text", 0x00, std::nullopt},
      {"unknown", 0x26, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(text::CodePageOfLanguageDriver(c.byte), c.page) << c.name;
}

TEST(CodePages, UnnamedIsUtf8OnlyWhenTheTextSaysSo) {
  // Of the three flag pairs checked, only both true gives UTF-8.
  EXPECT_EQ(text::CodePageForUnnamed(true, true), CodePage::kUtf8);
  EXPECT_EQ(text::CodePageForUnnamed(true, false), CodePage::kWindows1252);  // plain ASCII
  EXPECT_EQ(text::CodePageForUnnamed(false, true), CodePage::kWindows1252);
}

// "Íñigo Muñoz Peña" as each writer stores it gives the same Windows-1252.
TEST(CodePages, TextOfEveryPageBecomesWindows1252) {
  // A literal is split after an escape, as in "\xF1" "a", so the next letter is not read as
  // another hex digit of that escape.
  const std::string expected = "\xCD\xF1igo Mu\xF1oz Pe\xF1" "a";
  const struct {
    const char* name;
    std::string bytes;
    CodePage page;
    std::string cp1252;
  } cases[] = {
      {"437", "\xD6\xA4igo Mu\xA4oz Pe\xA4" "a", CodePage::kDos437, "?\xF1igo Mu\xF1oz Pe\xF1" "a"},
      {"850", "\xD6\xA4igo Mu\xA4oz Pe\xA4" "a", CodePage::kDos850, expected},
      {"1252", expected, CodePage::kWindows1252, expected},
      {"UTF-8", "Íñigo Muñoz Peña", CodePage::kUtf8, expected},
      {"852 with letters 1252 lacks", "\x9D\xA2" "cja \x8B" "r", CodePage::kDos852, "L\xF3" "cja o" "r"},
      {"437 box drawing", "\xC9\xCD\xBB", CodePage::kDos437, "???"},
  };
  // The 437 and 850 rows share their bytes but differ in output, so the page argument alone
  // decides the result. A "?" stands where Windows-1252 lacks the source character.
  for (const auto& c : cases) EXPECT_EQ(text::ToCp1252(c.bytes, c.page), c.cp1252) << c.name;
}

}  // namespace
