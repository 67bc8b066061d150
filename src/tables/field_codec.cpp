/*
 * Converts single field values between the bytes of a dBase record and the program's types (text,
 * 32-bit integer, double, boolean), and maps field definitions to descriptors and back. Readers
 * mostly go through ReadText, which turns each stored type into display text that ReadInteger,
 * ReadFloat and ReadBoolean then parse; ReadInteger decodes numeric fields directly instead.
 * Writers funnel into WriteNumber for numeric fields and WriteText for the rest, each filling
 * exactly field.length bytes at `out`. Refused values throw UserError with a Spanish message
 * ending in Where's suffix. The code-page part picks a table's text encoding from its language
 * driver byte or its character fields, and rewrites character fields into Windows-1252.
 */
#include "tables/field_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "text/cp1252.h"
#include "text/integer_text.h"
#include "text/user_error.h"

namespace tables::codec {
namespace {

// Stored text is Windows-1252, so it is converted before it goes into a message.
std::string Utf8(std::string_view cp1252) { return text::Cp1252ToUtf8(cp1252); }

std::string RecordName(const Place& place) {
  // Record 0 stands for a record not yet numbered; any other number is shown as is, e.g. "del
  // registro 5".
  return place.record == 0 ? "del registro nuevo" : "del registro " + std::to_string(place.record);
}

[[noreturn]] void NotANumber(std::string_view stored, const Place& place, std::string_view field) {
  throw UserError("'" + Utf8(stored) + "' no es un valor numérico válido" + Where(place, field));
}

[[noreturn]] void NotAnInteger(std::string_view stored, const Place& place, std::string_view field) {
  throw UserError("'" + Utf8(stored) + "' no es un valor entero válido" + Where(place, field));
}

// `detail` is inserted before the closing period: the width and decimals for text-stored fields,
// empty for binary ones.
[[noreturn]] void DoesNotFit(double value, const dbf::FieldDescriptor& field, const Place& place,
                             const std::string& detail) {
  throw UserError("El valor " + FormatNumber(value) + " no cabe en el campo '" + Utf8(field.name) +
                  "' " + RecordName(place) + " de la tabla " + std::string(place.table) + detail + ".");
}

// Blanks off both ends (and the NULs some writers pad with): numbers may
// stand anywhere in their field.
std::string_view TrimBlanks(std::string_view s) {
  // Trailing blanks and NULs go first, then leading blanks here: "  12.5 \0" gives "12.5", and an
  // all-blank field gives an empty view.
  s = dbf::TrimStoredText(s);
  const std::size_t begin = s.find_first_not_of(' ');
  return begin == std::string_view::npos ? std::string_view() : s.substr(begin);
}

// dBase fills a number field with asterisks when it has no value for it (or
// the value overflowed the width): such a field holds no number at all.
bool IsStarFilled(std::string_view stored) {
  // An empty field is not star-filled; "***" is.
  return !stored.empty() && stored.find_first_not_of('*') == std::string_view::npos;
}

// The text of a number stored as text, blanks and the no-value mark removed.
std::string_view StoredNumberText(std::string_view bytes) {
  const std::string_view stored = TrimBlanks(bytes);
  // An empty result means "no value", whether the field was blank or starred.
  return IsStarFilled(stored) ? std::string_view() : stored;
}

}  // namespace

// Message suffix beginning with a colon and ending with a period, so callers append it right after
// their first clause.
std::string Where(const Place& place, std::string_view field) {
  return ": campo " + Utf8(field) + " " + RecordName(place) + " de la tabla " + std::string(place.table) + ".";
}

dbf::FieldDescriptor DescriptorFor(const TFieldDef& def) {
  dbf::FieldDescriptor field;
  field.name = def.Name;
  switch (def.DataType) {
    case TFieldType::ftString:
      field.type = dbf::kTypeCharacter;
      // Widths are clamped to 0..254: a Size of 300 becomes 254 and a negative one 0. Integers
      // become N(11,0) and floats N(19,4).
      field.length = static_cast<std::uint8_t>(std::clamp(def.Size, 0, dbf::kMaxCharacterWidth));
      break;
    case TFieldType::ftInteger:
      field.type = dbf::kTypeNumeric;
      field.length = dbf::kIntegerWidth;
      break;
    case TFieldType::ftBoolean:
      field.type = dbf::kTypeLogical;
      field.length = 1;
      break;
    case TFieldType::ftFloat:
      field.type = dbf::kTypeNumeric;
      field.length = dbf::kFloatWidth;
      field.decimals = dbf::kFloatDecimals;
      break;
  }
  return field;
}

TFieldDef DefinitionOf(const dbf::FieldDescriptor& field) {
  TFieldDef def;
  def.Name = field.name;
  // The mapping back is coarser: N with no decimals becomes an integer whatever its width, and C,
  // D, M and every other type become strings sized to the field length.
  switch (field.type) {
    case dbf::kTypeLogical: def.DataType = TFieldType::ftBoolean; break;
    case dbf::kTypeInteger:
    case dbf::kTypeAutoIncrement: def.DataType = TFieldType::ftInteger; break;
    case dbf::kTypeFloat:
    case dbf::kTypeDouble: def.DataType = TFieldType::ftFloat; break;
    case dbf::kTypeNumeric:
      def.DataType = field.decimals == 0 ? TFieldType::ftInteger : TFieldType::ftFloat;
      break;
    default:
      def.DataType = TFieldType::ftString;
      def.Size = field.length;
  }
  return def;
}

bool ParseDecimal(std::string_view s, double& value) {
  // from_chars does not take a leading '+', so one is removed here; a lone "+" or an empty string
  // is refused.
  if (s.empty() || s.front() == '+') {
    if (s.size() < 2) return false;
    s.remove_prefix(1);
  }
  const char* end = s.data() + s.size();
  // Fixed format only, so "1e5" is refused; the whole text must be consumed and finite: "+3.5"
  // gives 3.5, "3.5x" fails.
  const auto [ptr, ec] = std::from_chars(s.data(), end, value, std::chars_format::fixed);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

std::string FormatNumber(double value) {
  // Negative zero also compares equal to 0, so it prints "0" rather than "-0".
  if (value == 0) return "0";
  char buffer[64];
  // Whole values below 1e15 print without decimals (12.0 gives "12"); others get 15 significant
  // digits, e.g. 0.1 gives "0.1" and 1e20 gives "1e+20".
  const bool whole = std::nearbyint(value) == value && std::fabs(value) < 1e15;
  std::snprintf(buffer, sizeof buffer, whole ? "%.0f" : "%.15g", value);
  return buffer;
}

// ---------------------------------------------------------------------------
// Reading.

std::string ReadText(const dbf::FieldDescriptor& field, std::string_view bytes, bool level7,
                     const Place& place) {
  switch (field.type) {
    case dbf::kTypeCharacter:
    case dbf::kTypeDate: return std::string(dbf::TrimStoredText(bytes));
    case dbf::kTypeMemo: return {};  // the memo lives in another file, not read
    case dbf::kTypeNumeric:
    case dbf::kTypeFloat: {
      const std::string_view stored = StoredNumberText(bytes);
      double value = 0;
      // Parsed numbers are reformatted, so "  012.50" reads as "12.5"; star-filled fields read as
      // empty.
      if (!stored.empty() && ParseDecimal(stored, value)) return FormatNumber(value);
      return std::string(stored);  // shown as stored, so that a reader sees what is there
    }
    case dbf::kTypeLogical:
      // Reads the first byte, so a logical field must be at least one byte wide.
      switch (bytes[0]) {
        case 'T': case 't': case 'Y': case 'y': return "True";
        case 'F': case 'f': case 'N': case 'n': return "False";
        default: return {};  // blank or "?": not set
      }
    case dbf::kTypeInteger:
    case dbf::kTypeAutoIncrement:
    case dbf::kTypeDouble: {
      double value = 0;
      // A binary field with no value reads as empty text.
      return dbf::DecodeBinaryNumber(bytes, field.type, level7, value) ? FormatNumber(value) : "";
    }
    default:
      throw UserError("El campo '" + Utf8(field.name) + "' de la tabla " + std::string(place.table) +
                      " es de tipo " + Utf8(std::string(1, field.type)) + ", que este programa no sabe leer.");
  }
}

std::int32_t ReadInteger(const dbf::FieldDescriptor& field, std::string_view bytes, bool level7,
                         const Place& place) {
  // Numeric types are decoded here rather than through ReadText, so the whole-number check sees
  // the full double, not its 15-digit text.
  if (dbf::IsNumeric(field.type)) {
    double value = 0;
    const std::string_view stored = StoredNumberText(bytes);
    if (dbf::IsTextStored(field.type)) {
      // A blank or star-filled numeric field reads as 0.
      if (stored.empty()) return 0;
      if (!ParseDecimal(stored, value)) NotAnInteger(stored, place, field.name);
    } else if (!dbf::DecodeBinaryNumber(bytes, field.type, level7, value)) {
      return 0;
    }
    // A number with decimals is not a whole number: refused rather than rounded.
    if (std::nearbyint(value) != value || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
      // The message shows the stored text for text-stored fields and the formatted value for
      // binary ones; 12.0 passes, 12.5 or 3e9 is refused.
      NotAnInteger(dbf::IsTextStored(field.type) ? std::string(stored) : FormatNumber(value), place,
                   field.name);
    }
    return static_cast<std::int32_t>(value);
  }
  // Other types go through their display text: a character field holding "03" reads as 3. A blank
  // logical field reads as 0 because the empty check comes first; a set one is refused.
  const std::string shown = ReadText(field, bytes, level7, place);
  const std::string_view stored = TrimBlanks(shown);
  if (stored.empty()) return 0;
  if (field.type == dbf::kTypeLogical) NotAnInteger(stored, place, field.name);
  const auto value = text::ParseInt32(stored);  // "03" in a text field is 3
  if (!value) NotAnInteger(stored, place, field.name);
  return *value;
}

double ReadFloat(const dbf::FieldDescriptor& field, std::string_view bytes, bool level7,
                 const Place& place) {
  // Binary and numeric values pass through FormatNumber first, so at most 15 significant digits
  // survive; blank gives 0 and a set logical field is refused.
  const std::string shown = ReadText(field, bytes, level7, place);
  const std::string_view stored = TrimBlanks(shown);
  if (stored.empty()) return 0;
  double value = 0;
  if (field.type == dbf::kTypeLogical || !ParseDecimal(stored, value)) NotANumber(stored, place, field.name);
  return value;
}

bool ReadBoolean(const dbf::FieldDescriptor& field, std::string_view bytes, bool level7,
                 const Place& place) {
  const std::string shown = ReadText(field, bytes, level7, place);
  // Only a leading T, t, Y or y counts as true: a logical field shows "True"/"False", a character
  // field holding "Yes" is true, and a numeric "1" is false.
  return !shown.empty() && std::strchr("TtYy", shown[0]) != nullptr;
}

// ---------------------------------------------------------------------------
// Writing.

void WriteNumber(const dbf::FieldDescriptor& field, double value, bool level7, char* out,
                 const Place& place) {
  if (!dbf::IsTextStored(field.type)) {
    // Level 7 keeps the lowest 32-bit value for "no value" (all bits zero).
    const double lowest = std::numeric_limits<std::int32_t>::min() + (level7 ? 1 : 0);
    const bool fits = field.type == dbf::kTypeDouble ||
                      (std::nearbyint(value) == value && value >= lowest &&
                       value <= std::numeric_limits<std::int32_t>::max());
    if (!fits) DoesNotFit(value, field, place, "");
    dbf::EncodeBinaryNumber(value, field.type, level7, out, field.length);
    return;
  }
  // printf precision is capped at 15; the 400-byte buffer holds "%.15f" of the largest double,
  // whose integer part has 309 digits.
  const int decimals = std::min<int>(field.decimals, 15);
  char digits[400];
  const int size = std::snprintf(digits, sizeof digits, "%.*f", decimals, value);
  // printf rounds to the decimals before the width check: 123.456 in N(5,2) becomes "123.46", six
  // characters, and is refused.
  if (size < 0 || static_cast<std::size_t>(size) > field.length) {
    DoesNotFit(value, field, place,
               " (" + std::to_string(field.length) + " cifras con " + std::to_string(field.decimals) +
                   " decimales)");
  }
  // Numbers are padded with blanks on the left.
  dbf::EncodeStoredText(std::string_view(digits, static_cast<std::size_t>(size)), true, out, field.length);
}

void WriteText(const dbf::FieldDescriptor& field, std::string_view cp1252, bool level7, char* out,
               const Place& place) {
  const char type = field.type;
  // Character and date text is written as given, cut to the width and padded on the right; dates
  // are not checked.
  if (type == dbf::kTypeCharacter || type == dbf::kTypeDate) {
    dbf::EncodeStoredText(cp1252, false, out, field.length);
    return;
  }
  // Blanks around the given text are ignored for every other type.
  const std::string_view given = TrimBlanks(cp1252);
  if (type == dbf::kTypeLogical) {
    // Blank leaves the value unset; otherwise only the first letter decides, so "yes" writes 'T'.
    if (given.empty()) {
      *out = ' ';
    } else if (std::strchr("TtYy", given[0]) != nullptr) {
      *out = 'T';
    } else if (std::strchr("FfNn", given[0]) != nullptr) {
      *out = 'F';
    } else {
      throw UserError("'" + Utf8(given) + "' no es un valor lógico válido" + Where(place, field.name));
    }
    return;
  }
  if (dbf::IsNumeric(type)) {
    if (given.empty()) {
      // Blank clears the field: blanks for text-stored types, zero bytes (no value) for binary
      // ones.
      std::memset(out, dbf::IsTextStored(type) ? ' ' : '\0', field.length);
      return;
    }
    double value = 0;
    // The text must parse completely before WriteNumber applies its range and width checks.
    if (!ParseDecimal(given, value)) NotANumber(given, place, field.name);
    WriteNumber(field, value, level7, out, place);
    return;
  }
  // Memo, timestamp and any other type are refused.
  throw UserError("El campo '" + Utf8(field.name) + "' de la tabla " + std::string(place.table) +
                  " es de tipo " + Utf8(std::string(1, type)) + ", que este programa no escribe.");
}

void WriteInteger(const dbf::FieldDescriptor& field, std::int32_t value, bool level7, char* out,
                  const Place& place) {
  if (dbf::IsNumeric(field.type)) {
    // Numeric fields get the value itself; others get its decimal text, which a logical field then
    // refuses since '4' is no logical letter.
    WriteNumber(field, value, level7, out, place);
  } else {
    WriteText(field, std::to_string(value), level7, out, place);
  }
}

void WriteBoolean(const dbf::FieldDescriptor& field, bool value, bool level7, char* out,
                  const Place& place) {
  if (dbf::IsNumeric(field.type)) {
    // A number field receives 1 or 0; character and logical fields receive "T" or "F".
    WriteNumber(field, value ? 1 : 0, level7, out, place);
  } else {
    WriteText(field, value ? "T" : "F", level7, out, place);
  }
}

void WriteFloat(const dbf::FieldDescriptor& field, double value, bool level7, char* out,
                const Place& place) {
  // NaN and infinities are refused before any byte is written.
  if (!std::isfinite(value)) NotANumber(FormatNumber(value), place, field.name);
  if (dbf::IsNumeric(field.type)) {
    WriteNumber(field, value, level7, out, place);
  } else {
    // Non-numeric fields get the text FormatNumber produces.
    WriteText(field, FormatNumber(value), level7, out, place);
  }
}

// ---------------------------------------------------------------------------
// Code pages.

namespace {

// Calls `visit` with each text field of every record and the offset of its
// bytes in image.records.
template <typename Visit>
void ForEachText(const dbf::TableImage& image, Visit visit) {
  const std::size_t length = image.recordLength();
  // Only whole records are visited, as recordCount() divides down, and only type C fields.
  for (std::size_t n = 0; n < image.recordCount(); ++n) {
    for (const dbf::FieldDescriptor& field : image.fields) {
      if (field.type == dbf::kTypeCharacter) visit(field, n * length + field.offset);
    }
  }
}

}  // namespace

TextEncoding EncodingOf(const dbf::TableImage& image) {
  const std::uint8_t driver = image.fileHeader.languageDriver;
  // A driver byte naming a known page decides; an unknown nonzero byte falls back to Windows-1252
  // and is reported alongside it. Only a zero byte leads to looking at the contents.
  if (const std::optional<text::CodePage> page = text::CodePageOfLanguageDriver(driver)) return {*page, {}};
  if (driver != 0) return {text::CodePage::kWindows1252, driver};
  bool wellFormed = true, anyHigh = false;
  ForEachText(image, [&](const dbf::FieldDescriptor& field, std::size_t at) {
    // Padding is trimmed first so that trailing blanks and NULs do not sway the UTF-8 and
    // high-byte tests.
    const std::string_view stored = dbf::TrimStoredText(std::string_view(image.records).substr(at, field.length));
    wellFormed = wellFormed && text::IsUtf8(stored);
    for (const char c : stored) anyHigh = anyHigh || static_cast<unsigned char>(c) > 127;
  });
  return {text::CodePageForUnnamed(wellFormed, anyHigh), {}};
}

void RecodeText(dbf::TableImage& image, text::CodePage page) {
  // Text already in Windows-1252 is left as is, driver byte included.
  if (page == text::CodePage::kWindows1252) return;
  ForEachText(image, [&](const dbf::FieldDescriptor& field, std::size_t at) {
    char* bytes = image.records.data() + at;
    // Each value is converted and rewritten at the same width, cut if the conversion made it
    // longer and padded with blanks if shorter.
    const std::string stored(dbf::TrimStoredText(std::string_view(bytes, field.length)));
    dbf::EncodeStoredText(text::ToCp1252(stored, page), false, bytes, field.length);
  });
  // The raw header block is written back as found, so its driver byte must change too, or the file
  // would keep naming the old page; the size check guards a short block.
  image.fileHeader.languageDriver = dbf::kLanguageWindows1252;
  if (image.header.size() > dbf::kLanguageDriverOffset) {
    image.header[dbf::kLanguageDriverOffset] = static_cast<char>(dbf::kLanguageWindows1252);
  }
}

}  // namespace tables::codec
