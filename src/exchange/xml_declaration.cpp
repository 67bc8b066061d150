/*
 * Finds the XML declaration at the start of a document's bytes and reads version, encoding and
 * standalone from it. A byte order mark decides how the ASCII is taken: a UTF-8 mark is skipped,
 * UTF-16 little-endian takes the even bytes and big-endian the odd ones. For UTF-16 the encoding
 * starts as "UTF-16" and is replaced if the declaration names one. Without "<?xml" followed by a
 * blank, the result comes back with only that preset, if any.
 */
#include "exchange/xml_declaration.h"

namespace exchange {
namespace {

// A declaration is short; what lies further is not looked at.
constexpr std::size_t kDeclarationLimit = 512;

// The declaration's characters are ASCII, so a UTF-16 document is read by
// taking every other byte.
std::string AsciiOfDeclaration(std::string_view bytes, std::size_t step, std::size_t first) {
  std::string ascii;
  // Collecting stops after kDeclarationLimit characters or right after the first "?>".
  for (std::size_t i = first; i < bytes.size() && ascii.size() < kDeclarationLimit; i += step) {
    ascii += bytes[i];
    if (ascii.size() >= 2 && ascii.compare(ascii.size() - 2, 2, "?>") == 0) break;
  }
  return ascii;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of a pseudo-attribute of the declaration (name="value" or
// name='value'), or nothing.
std::optional<std::string> PseudoAttribute(std::string_view declaration, std::string_view name) {
  std::size_t at = 0;
  while ((at = declaration.find(name, at)) != std::string_view::npos) {
    // A blank must come before the name, so "encoding" is not found inside a longer word.
    const bool startsWord = at > 0 && IsBlank(declaration[at - 1]);
    std::size_t pos = at + name.size();
    at = pos;
    if (!startsWord) continue;
    while (pos < declaration.size() && IsBlank(declaration[pos])) ++pos;
    if (pos >= declaration.size() || declaration[pos] != '=') continue;
    ++pos;
    while (pos < declaration.size() && IsBlank(declaration[pos])) ++pos;
    if (pos >= declaration.size() || (declaration[pos] != '"' && declaration[pos] != '\'')) continue;
    const std::size_t end = declaration.find(declaration[pos], pos + 1);
    // An unclosed quote ends the search with nothing, and later occurrences are not tried.
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(declaration.substr(pos + 1, end - pos - 1));
  }
  return std::nullopt;
}

}  // namespace

XmlDeclaration ReadXmlDeclaration(std::string_view bytes) {
  XmlDeclaration result;
  std::string ascii;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    ascii = AsciiOfDeclaration(bytes.substr(3), 1, 0);
  } else if (bytes.substr(0, 2) == "\xFF\xFE") {
    result.encoding = "UTF-16";
    // "<" in UTF-16 little-endian is the bytes 3C 00, so after the mark bytes 0, 2, 4… carry the
    // ASCII.
    ascii = AsciiOfDeclaration(bytes.substr(2), 2, 0);
  } else if (bytes.substr(0, 2) == "\xFE\xFF") {
    result.encoding = "UTF-16";
    // In big-endian the same character is 00 3C, so the ASCII sits at bytes 1, 3, 5….
    ascii = AsciiOfDeclaration(bytes.substr(2), 2, 1);
  } else {
    ascii = AsciiOfDeclaration(bytes, 1, 0);
  }
  // "<?xmlns" is rejected because the character after "<?xml" must be a blank.
  if (ascii.rfind("<?xml", 0) != 0 || ascii.size() < 6 || !IsBlank(ascii[5])) return result;
  const std::size_t end = ascii.find("?>");
  // Without "?>", end is npos and every character collected is searched.
  const std::string_view declaration = std::string_view(ascii).substr(0, end);
  if (auto version = PseudoAttribute(declaration, "version")) result.version = *version;
  if (auto encoding = PseudoAttribute(declaration, "encoding")) result.encoding = *encoding;
  if (auto standalone = PseudoAttribute(declaration, "standalone")) {
    // Any value other than "yes" or "no" leaves standalone as it started.
    if (*standalone == "yes") result.standalone = true;
    if (*standalone == "no") result.standalone = false;
  }
  return result;
}

}  // namespace exchange
