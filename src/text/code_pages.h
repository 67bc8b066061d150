// The code pages in which other programs write the text of a dBase table,
// and the one conversion of that text into the program's Windows-1252. A
// table says its code page in its language driver byte; tables rewritten by
// other programs (a spreadsheet saving as UTF-8, an old DOS tool in code page
// 850) must read as the same names and codes as those we write ourselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

enum class CodePage { kWindows1252, kDos437, kDos850, kDos852, kUtf8 };

// The code page a language driver byte names: 0x01 is 437, 0x02 is 850,
// 0x64 is 852; 0x03, 0x57, 0x58 and 0x59 are Windows-1252. 0x00 names none:
// it is what spreadsheets write along with UTF-8, so the caller decides from
// the text (see CodePageForUnnamed). Nothing for any other byte.
std::optional<CodePage> CodePageOfLanguageDriver(std::uint8_t languageDriver);

// For a table whose language driver byte names no code page: UTF-8 when its
// text is well-formed UTF-8 and holds some byte above 127, else Windows-1252.
CodePage CodePageForUnnamed(bool wellFormedUtf8, bool anyHighByte);

// `bytes` in `page`, in Windows-1252. A character the code page lacks becomes
// its base letter where there is one (Ł → L), else "?".
std::string ToCp1252(std::string_view bytes, CodePage page);

}  // namespace text
