/*
 * Checks the conversions between Windows-1252 and UTF-8 or UTF-16, the UTF-8 check, trimming of
 * control bytes, and case folding of the code page's letters. Converting into Windows-1252 first
 * tries the character itself, then its base letter without the mark, and otherwise writes "?".
 * Converting out of the page and back must return each of the 256 bytes unchanged. BmpUtf16 builds
 * UTF-16 input from the best-fit table, so both converters are held to the same expectations.
 */
#include "text/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using text::Cp1252ToUtf16;
using text::Cp1252ToUtf8;
using text::FoldCase;
using text::IsBlank;
using text::IsUtf8;
using text::SameTextIgnoringCase;
using text::TrimControls;
using text::Utf16ToCp1252;
using text::Utf8ToCp1252;

// Code points U+0080 to U+009F go back to the byte of the same value, even where the page puts
// another character there. So both U+0080 and the euro give 0x80. Overlong, surrogate and
// out-of-range sequences give one "?" per byte. A truncated sequence gives a single "?" and does
// not swallow the ASCII after it.
TEST(Utf8ToCp1252, ConvertsWhatTheCodePageHolds) {
  const struct {
    const char* name;
    std::string utf8;
    std::string cp1252;
  } cases[] = {
      {"ascii", "LENG 1ºA", "LENG 1\xBA" "A"},
      {"spanish letters", "Inglés Ñandú ü", "Ingl\xE9s \xD1" "and\xFA \xFC"},
      {"euro and quotes", "\xE2\x82\xAC \xE2\x80\x9C" "x\xE2\x80\x9D", "\x80 \x93x\x94"},
      {"letters of 0x80-0x9F", "\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8\xC5\xA1", "\x8A\x8C\x8E\x9F\x9A"},
      {"no-break space", "\xC2\xA0", "\xA0"},
      {"embedded NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"undefined byte's C1 control", "\xC2\x81", "\x81"},
      {"C1 control where the page has the euro", "\xC2\x80", "\x80"},
      {"C1 control where the page has a quote", "\xC2\x93", "\x93"},
      {"greek letter", "\xCE\xB1", "?"},
      {"outside the BMP", "a\xF0\x9F\x98\x80" "b", "a?b"},
      {"lone continuation byte", "a\x80" "b", "a?b"},
      {"truncated sequence at end", "a\xE2\x82", "a?"},
      {"truncated sequence before ASCII", "\xE2\x82" "b", "?b"},
      {"overlong slash", "\xC0\xAF", "??"},
      {"overlong three bytes", "\xE0\x80\xAF", "???"},
      {"surrogate encoded", "\xED\xA0\x80", "???"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"invalid lead byte", "\xFF" "x", "?x"},
      {"latin-1 byte read as UTF-8", "Ingl\xE9s", "Ingl?s"},
  };
  // The streamed name tells which row failed, since each test loops over one table.
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.name;
}

// The empty string counts as well formed. Every malformed kind that Utf8ToCp1252 replaces with "?"
// is rejected here.
TEST(IsUtf8, AcceptsOnlyWellFormedUtf8) {
  const struct {
    const char* name;
    std::string bytes;
    bool wellFormed;
  } cases[] = {
      {"empty", "", true},
      {"spanish letters", "Ingl\xC3\xA9s \xC3\x91" "and\xC3\xBA", true},
      {"outside the BMP", "\xF0\x9F\x98\x80", true},
      {"latin-1 byte", "Ingl\xE9s", false},
      {"lone continuation byte", "a\x80", false},
      {"cut short at the end", "a\xE2\x82", false},
      {"overlong", "\xC0\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsUtf8(c.bytes), c.wellFormed) << c.name;
}

TEST(Cp1252ToUtf8, EveryByteRoundTrips) {
  // Every byte is tried, including NUL and the bytes the page leaves undefined. Each must survive
  // both the UTF-8 and the UTF-16 route.
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(byte)), byte) << "byte " << b;
    EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(byte)), byte) << "byte " << b;
  }
}

TEST(Cp1252ToUtf8, GivesUnicodeForTheHighBlock) {
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(Cp1252ToUtf8("Ingl\xE9s"), "Ingl\xC3\xA9s");
  // An undefined byte becomes the C1 code point of the same value, which is what lets it
  // round-trip above.
  EXPECT_EQ(Cp1252ToUtf8("\x8D"), "\xC2\x8D");
  EXPECT_EQ(Cp1252ToUtf16("\x80\x9F\xFF"), u"\u20AC\u0178\u00FF");
}

// UTF-16 of well-formed UTF-8 within the Basic Multilingual Plane.
std::u16string BmpUtf16(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The length comes from the lead byte alone: below 0x80 one byte, below 0xE0 two, otherwise
    // three. The input must be well formed and inside the Basic Multilingual Plane, because
    // continuation bytes are not checked.
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    // The mask keeps the lead byte's payload bits: five for a two-byte sequence, four for a
    // three-byte one.
    char32_t cp = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
    // Each continuation byte adds six bits. For example, 0xC5 0x81 gives 0xC5 & 0x1F = 0x05, then
    // (0x05 << 6) | (0x81 & 0x3F) = 0x141.
    for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    // Three bytes carry at most 16 bits, so the value fits one char16_t.
    out += static_cast<char16_t>(cp);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// Letters the code page lacks are written as Windows writes them to its ANSI
// code page by default: the base letter without its mark; "?" only where no
// letter of the code page fits. Letters the code page has stay as they are.
TEST(BestFit, GivesTheBaseLetterOfWhatThePageLacks) {
  // Rows with no base letter in the page give one "?" per character, not per byte: a three-byte
  // CJK character gives a single "?".
  const struct {
    const char* name;
    const char* utf8;
    const char* cp1252;
  } cases[] = {
      {"Polish L with stroke", "Łucja Żółw", "Lucja Z\xF3lw"},
      {"Polish small l with stroke", "Michał", "Michal"},
      {"Hungarian double acute", "Erdős Ő", "Erdos O"},
      {"Czech caron", "Dvořák čeština", "Dvor\xE1k ce\x9Atina"},
      {"Turkish cedilla and breve", "Şahin ş Ğ ğ İ ı", "Sahin s G g I i"},
      {"Romanian comma below", "Ștefan Țară", "Stefan Tara"},
      {"Latvian and Lithuanian", "Ģirts Ļ ū ą ę ė", "Girts L u a e e"},
      {"Croatian and Maltese strokes", "Đurđa Ħ ħ", "Durda H h"},
      {"Vietnamese: the nearest letter the page has", "Nguyễn Ư ơ", "Nguy\xEAn U o"},
      {"Extended-B with a page letter inside", "Ǖ ǻ Ǽ Ǿ", "\xDC \xE5 \xC6 \xD8"},
      {"caron on a letter the page has with it", "Š ž", "\x8A \x9E"},
      {"letters the page has stay", "Ö ñ ü É ç ß", "\xD6 \xF1 \xFC \xC9 \xE7 \xDF"},
      {"not a letter with a mark: greek", "αβ", "??"},
      {"not a letter with a mark: cyrillic", "Жук", "???"},
      {"not a letter with a mark: CJK", "漢", "?"},
      {"symbols outside the page", "→ ✓", "? ?"},
  };
  // Every row runs through both the UTF-8 and the UTF-16 entry points, so the two best-fit paths
  // cannot drift apart.
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.name;
    // The XML layer converts from UTF-16 the same way.
    EXPECT_EQ(Utf16ToCp1252(BmpUtf16(c.utf8)), c.cp1252) << c.name;
  }
}

// A surrogate pair becomes one "?". An unpaired surrogate, whether high, low or at the end, also
// becomes one "?".
TEST(Utf16ToCp1252, ReplacesWhatThePageLacks) {
  const struct {
    const char* name;
    std::u16string utf16;
    std::string cp1252;
  } cases[] = {
      {"accents and euro", u"Álgebra €", "\xC1lgebra \x80"},
      {"cyrillic", u"Ж", "?"},
      {"surrogate pair is one character", u"a\U0001F600b", "a?b"},
      {"lone high surrogate", std::u16string(u"a") + char16_t(0xD800) + u"b", "a?b"},
      {"lone low surrogate", std::u16string(1, char16_t(0xDC00)), "?"},
      {"high surrogate at end", std::u16string(1, char16_t(0xDBFF)), "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16ToCp1252(c.utf16), c.cp1252) << c.name;
}

TEST(TrimControls, RemovesBlanksAndControlsAtBothEndsOnly) {
  const struct {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"nothing to trim", "LENG", "LENG"},
      {"blanks", "  LENG  ", "LENG"},
      {"tabs and line breaks", "\t\r\n 100323 \r\n\t", "100323"},
      {"other controls", std::string("\x01\x1F" "a\0", 4), "a"},
      {"inside untouched", " Aula\t1.4 ", "Aula\t1.4"},
      {"blanks only", " \t\r\n ", ""},
      {"empty", "", ""},
      {"no-break space kept", "\xA0" "1\xBA" "A\xA0", "\xA0" "1\xBA" "A\xA0"},
      {"high bytes kept", "\x81\x80", "\x81\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimControls(c.in), c.out) << c.name;
    // IsBlank must be true exactly when trimming leaves nothing, and it is checked on every row.
    EXPECT_EQ(IsBlank(c.in), c.out.empty()) << c.name;
  }
}

TEST(FoldCase, PairsTheCodePagesLetters) {
  const struct {
    const char* name;
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"ascii letters", "Leng", "LENG", true},
      {"e acute", "\xE9", "\xC9", true},
      {"accent counts", "\xC9", "E", false},
      {"n tilde", "\xF1", "\xD1", true},
      {"thorn", "\xFE", "\xDE", true},
      {"s caron", "\x9A", "\x8A", true},
      {"oe ligature", "\x9C", "\x8C", true},
      {"z caron", "\x9E", "\x8E", true},
      {"y diaeresis", "\xFF", "\x9F", true},
      {"division and multiplication signs differ", "\xF7", "\xD7", false},
      {"sharp s has no pair", "\xDF", "\xFF", false},
      {"micro sign has no pair", "\xB5", "M", false},
      {"digits and punctuation", "1\xBA" "A-", "1\xBA" "a-", true},
      {"different lengths", "AB", "ABC", false},
      {"at sign is not a letter", "@", "`", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameTextIgnoringCase(c.a, c.b), c.same) << c.name;
    // Folding both sides and comparing must agree with SameTextIgnoringCase on every row.
    EXPECT_EQ(FoldCase(c.a) == FoldCase(c.b), c.same) << c.name;
  }
}

TEST(FoldCase, LeavesLengthAndNonLettersAlone) {
  std::string all;
  // The bytes run 0 to 255 in order, so folded[b] is the fold of byte b.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string folded = FoldCase(all);
  ASSERT_EQ(folded.size(), all.size());
  // substr(0, 'A') takes the first 65 bytes, values 0 to 64, which must all pass through
  // unchanged.
  EXPECT_EQ(folded.substr(0, 'A'), all.substr(0, 'A'));
  // The characters here have no case partner in the page and must map to themselves.
  EXPECT_EQ(folded[static_cast<unsigned char>('\xDF')], '\xDF');
  EXPECT_EQ(folded[static_cast<unsigned char>('\xB5')], '\xB5');
  EXPECT_EQ(folded[static_cast<unsigned char>('\xD7')], '\xD7');
}

}  // namespace
