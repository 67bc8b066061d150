#include "text/code_pages.h"

#include <array>

#include "text/cp1252.h"

namespace text {
namespace {

#include "text/dos_code_pages.inc"

// Language driver bytes and the code page each names.
constexpr struct {
  std::uint8_t byte;
  CodePage page;
} kLanguageDrivers[] = {
    {0x01, CodePage::kDos437},      // DOS USA
    {0x02, CodePage::kDos850},      // DOS multilingual
    {0x03, CodePage::kWindows1252}, // Windows ANSI
    {0x57, CodePage::kWindows1252}, // ANSI, as some writers mark it
    {0x58, CodePage::kWindows1252}, // Western European ANSI: what we write
    {0x59, CodePage::kWindows1252}, // Spanish ANSI
    {0x64, CodePage::kDos852},      // DOS Eastern European
};

std::string FromDos(std::string_view bytes, const std::array<char16_t, 128>& upper) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += byte < 0x80 ? c : CodePointToByte(upper[byte - 0x80]);
  }
  return out;
}

}  // namespace

std::optional<CodePage> CodePageOfLanguageDriver(std::uint8_t languageDriver) {
  for (const auto& driver : kLanguageDrivers) {
    if (driver.byte == languageDriver) return driver.page;
  }
  return std::nullopt;
}

CodePage CodePageForUnnamed(bool wellFormedUtf8, bool anyHighByte) {
  return wellFormedUtf8 && anyHighByte ? CodePage::kUtf8 : CodePage::kWindows1252;
}

std::string ToCp1252(std::string_view bytes, CodePage page) {
  switch (page) {
    case CodePage::kDos437: return FromDos(bytes, kCodePage437Upper);
    case CodePage::kDos850: return FromDos(bytes, kCodePage850Upper);
    case CodePage::kDos852: return FromDos(bytes, kCodePage852Upper);
    case CodePage::kUtf8: return Utf8ToCp1252(bytes);
    case CodePage::kWindows1252: break;
  }
  return std::string(bytes);
}

}  // namespace text
