// How one field's bytes become a value and a value becomes bytes: the field
// types we create and recognise, numbers as dBase and other programs store
// them, text cut to its width, and the code page of a table's text. No state
// of its own: the table engine hands in the field's descriptor, its bytes and
// where it stands, for the messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tables/dbf_format.h"
#include "tables/table.h"
#include "text/code_pages.h"

namespace tables::codec {

// Where a value sits, for messages: the table as the engine names it
// ("SOLUC (/home/u/.wine/drive_c/HTEMP/SOLUC.DBF)") and the record counted
// from 1 (0 for a record being added, which has no number yet).
struct Place {
  std::string_view table;
  std::size_t record = 0;
};

// ", en el campo DIA del registro 5 de la tabla SOLUC (...)." put after a
// message that says what is wrong with a value of that field.
std::string Where(const Place& place, std::string_view field);

// The descriptor a field definition creates, and the definition a field found
// on disk shows through Fields().
dbf::FieldDescriptor DescriptorFor(const TFieldDef& def);
TFieldDef DefinitionOf(const dbf::FieldDescriptor& field);

// A decimal number as dBase stores it: optional sign, digits, optional point
// and digits. Leading zeros are allowed ("007" is 7).
bool ParseDecimal(std::string_view s, double& value);
// A number's decimal text: whole numbers without decimals ("3"), others with
// as many digits as they need ("2.5").
std::string FormatNumber(double value);

// --- Reading a field of a record (`bytes` are the field's bytes) ---
// The text FieldByName(...).AsString() returns: a text field without its
// trailing blanks; a number as its decimal text, wherever the writer put it
// in the field ("  3", "3  ", "003" read "3"); a number field holding only
// asterisks (dBase's "no value") as the empty text; a logical as "True",
// "False" or empty.
std::string ReadText(const dbf::FieldDescriptor& field, std::string_view bytes, bool level7,
                     const Place& place);
// A whole number: a number field, or a text field holding only digits
// (signed, surrounded by blanks); empty or asterisks read 0. Anything else
// throws "'%s' no es un valor entero válido" followed by Where(place).
std::int32_t ReadInteger(const dbf::FieldDescriptor& field, std::string_view bytes, bool level7,
                         const Place& place);
double ReadFloat(const dbf::FieldDescriptor& field, std::string_view bytes, bool level7,
                 const Place& place);
bool ReadBoolean(const dbf::FieldDescriptor& field, std::string_view bytes, bool level7,
                 const Place& place);

// --- Writing a field of the record in progress (`out` holds field.length
// bytes). A text longer than a text field is cut to its width silently; a
// value that a number or logical field cannot hold throws, naming the place.
void WriteText(const dbf::FieldDescriptor& field, std::string_view cp1252, bool level7, char* out,
               const Place& place);
void WriteNumber(const dbf::FieldDescriptor& field, double value, bool level7, char* out,
                 const Place& place);
void WriteInteger(const dbf::FieldDescriptor& field, std::int32_t value, bool level7, char* out,
                  const Place& place);
void WriteBoolean(const dbf::FieldDescriptor& field, bool value, bool level7, char* out,
                  const Place& place);
void WriteFloat(const dbf::FieldDescriptor& field, double value, bool level7, char* out,
                const Place& place);

// --- The code page of a table's text ---
// What a table's language driver byte says of its text.
struct TextEncoding {
  text::CodePage page = text::CodePage::kWindows1252;
  // The byte, when it names no code page we know (its text is then read as
  // Windows-1252 and the run says so).
  std::optional<std::uint8_t> unknownLanguageDriver;
};
TextEncoding EncodingOf(const dbf::TableImage& image);

// Turns the text fields of every record into Windows-1252, once, as the
// table is read: each text stays within its field (UTF-8 only shrinks), padded
// with blanks. The header then says Windows-1252, so that writing the table
// back declares what it holds.
void RecodeText(dbf::TableImage& image, text::CodePage page);

}  // namespace tables::codec
