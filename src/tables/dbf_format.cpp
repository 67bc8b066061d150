/*
 * Encodes and decodes dBase table files held whole in memory: the fixed file header, the field
 * descriptors (short form, or the longer level-7 form) and the fixed-width records after them.
 * DecodeTable checks a file against itself (version, header length, terminator, field widths,
 * record length and record count against file size) and reports any mismatch as a UserError naming
 * the table. NewTableImage lays out a new table, and EncodeTable writes an image back with a new
 * date and count. Field values are read and written by the text and binary helpers at the end, at
 * the offsets these functions assign; the first byte of each record is its deletion flag.
 */
#include "tables/dbf_format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>

#include "text/cp1252.h"

namespace tables::dbf {

namespace {

// There is no bounds check here: every caller in this file checks the size before reading at an
// offset.
std::uint8_t Byte(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint8_t>(bytes[offset]);
}

// Little-endian: the bytes 0x34 then 0x12 read as 0x1234.
std::uint16_t ReadU16(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(Byte(bytes, offset) | Byte(bytes, offset + 1) << 8);
}

std::uint32_t ReadU32(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(Byte(bytes, offset)) |
         static_cast<std::uint32_t>(Byte(bytes, offset + 1)) << 8 |
         static_cast<std::uint32_t>(Byte(bytes, offset + 2)) << 16 |
         static_cast<std::uint32_t>(Byte(bytes, offset + 3)) << 24;
}

void WriteU16(std::string& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

void WriteU32(std::string& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Most significant byte first; with more than eight bytes, only the last eight survive in the
// result.
std::uint64_t ReadBigEndian(std::string_view bytes) {
  std::uint64_t value = 0;
  for (const char c : bytes) value = value << 8 | static_cast<std::uint8_t>(c);
  return value;
}

// Fills out from its last byte backwards, so 0x0102 in four bytes becomes 00 00 01 02; bits beyond
// length bytes are dropped.
void WriteBigEndian(std::uint64_t value, char* out, std::size_t length) {
  for (std::size_t i = length; i-- > 0;) {
    out[i] = static_cast<char>(value & 0xFF);
    value >>= 8;
  }
}

// Asks snprintf for the length first, then formats into a string of that size; passing size + 1
// lets the terminating NUL land in the slot std::string keeps past its end. A negative length,
// which signals an encoding failure, gives an empty string.
std::string Printf(const char* format, auto... args) {
  const int size = std::snprintf(nullptr, 0, format, args...);
  std::string out(static_cast<std::size_t>(std::max(size, 0)), '\0');
  std::snprintf(out.data(), out.size() + 1, format, args...);
  return out;
}

// The three refusals differ only in their message: NotDbase is for a file that is not a table at
// all, Damaged for one whose parts disagree, and CannotCreate for an invalid new layout.
[[noreturn]] void NotDbase(std::string_view table, std::string_view why) {
  throw UserError("La tabla " + std::string(table) + " no es una tabla dBase: " + std::string(why) +
                  ".");
}

[[noreturn]] void Damaged(std::string_view table, std::string_view why) {
  throw UserError("La tabla " + std::string(table) + " está dañada: " + std::string(why) +
                  ". Vuelva a generarla o recupérela de una copia.");
}

[[noreturn]] void CannotCreate(std::string_view table, std::string_view why) {
  throw UserError("No se puede crear la tabla " + std::string(table) + ": " + std::string(why) + ".");
}

// Field names come from the file, in its code page; messages are UTF-8.
std::string Quoted(std::string_view cp1252Name) {
  return "'" + text::Cp1252ToUtf8(cp1252Name) + "'";
}

// The width a binary type must have, or 0 for text-stored and unknown types.
std::size_t BinaryWidth(char type) {
  switch (type) {
    case kTypeInteger:
    case kTypeAutoIncrement: return 4;
    case kTypeDouble:
    case kTypeTimestamp: return 8;
    default: return 0;
  }
}

}  // namespace

bool IsReadableVersion(std::uint8_t version) {
  return std::find(std::begin(kReadableVersions), std::end(kReadableVersions), version) !=
         std::end(kReadableVersions);
}

// Only the bits under kVersionLevelMask count, so other flag bits in the version byte do not
// change which descriptor layout is used.
bool IsLevel7(std::uint8_t version) { return (version & kVersionLevelMask) == kLevelDbase7; }

// Bytes not set here stay zero.
std::string EncodeFileHeader(const FileHeader& header) {
  std::string bytes(kFileHeaderSize, '\0');
  bytes[kVersionOffset] = static_cast<char>(header.version);
  bytes[kDateOffset] = static_cast<char>(header.year);
  bytes[kDateOffset + 1] = static_cast<char>(header.month);
  bytes[kDateOffset + 2] = static_cast<char>(header.day);
  WriteU32(bytes, kRecordCountOffset, header.recordCount);
  WriteU16(bytes, kHeaderLengthOffset, header.headerLength);
  WriteU16(bytes, kRecordLengthOffset, header.recordLength);
  bytes[kProductionIndexOffset] = static_cast<char>(header.productionIndex);
  bytes[kLanguageDriverOffset] = static_cast<char>(header.languageDriver);
  return bytes;
}

FileHeader DecodeFileHeader(std::string_view bytes, std::string_view table) {
  // The empty check comes first because the version byte is read before the length is checked; a
  // file with a foreign first byte is reported as not dBase even when it is also too short.
  if (bytes.empty()) NotDbase(table, "el archivo está vacío");
  FileHeader header;
  header.version = Byte(bytes, kVersionOffset);
  if (!IsReadableVersion(header.version)) {
    NotDbase(table, Printf("su primer byte (0x%02X) no es el de ninguna versión de dBase", header.version));
  }
  if (bytes.size() < kFileHeaderSize) {
    Damaged(table, Printf("el archivo tiene %zu bytes y solo el encabezado de una tabla dBase ocupa %zu",
                          bytes.size(), kFileHeaderSize));
  }
  header.year = Byte(bytes, kDateOffset);
  header.month = Byte(bytes, kDateOffset + 1);
  header.day = Byte(bytes, kDateOffset + 2);
  header.recordCount = ReadU32(bytes, kRecordCountOffset);
  header.headerLength = ReadU16(bytes, kHeaderLengthOffset);
  header.recordLength = ReadU16(bytes, kRecordLengthOffset);
  header.productionIndex = Byte(bytes, kProductionIndexOffset);
  header.languageDriver = Byte(bytes, kLanguageDriverOffset);
  return header;
}

std::string EncodeFieldDescriptor(const FieldDescriptor& field) {
  std::string bytes(kDescriptorSize, '\0');
  // A name longer than kMaxWrittenNameLength is cut, and the rest of the name area stays NUL.
  const std::size_t nameLength = std::min(field.name.size(), kMaxWrittenNameLength);
  std::memcpy(bytes.data(), field.name.data(), nameLength);
  bytes[kTypeOffset] = field.type;
  bytes[kLengthOffset] = static_cast<char>(field.length);
  bytes[kDecimalsOffset] = static_cast<char>(field.decimals);
  return bytes;
}

FieldDescriptor DecodeFieldDescriptor(std::string_view bytes, bool level7, std::size_t position,
                                      std::string_view table) {
  const std::size_t size = level7 ? kLevel7DescriptorSize : kDescriptorSize;
  if (bytes.size() < size) {
    Damaged(table, Printf("la descripción del campo %zu está cortada (%zu de %zu bytes)", position,
                          bytes.size(), size));
  }
  const std::string_view nameBytes = bytes.substr(0, level7 ? kLevel7NameSize : kNameSize);
  FieldDescriptor field;
  // The name ends at its first NUL, then trailing blanks are removed, so "AB  " gives "AB"; an
  // all-blank name becomes empty (npos + 1 wraps to 0) and is refused below.
  field.name = std::string(nameBytes.substr(0, nameBytes.find('\0')));
  field.name.erase(field.name.find_last_not_of(' ') + 1);
  field.type = bytes[level7 ? kLevel7TypeOffset : kTypeOffset];
  field.length = Byte(bytes, level7 ? kLevel7LengthOffset : kLengthOffset);
  field.decimals = Byte(bytes, level7 ? kLevel7DecimalsOffset : kDecimalsOffset);

  if (field.name.empty()) Damaged(table, Printf("el campo %zu no tiene nombre", position));
  if (field.length == 0) Damaged(table, "el campo " + Quoted(field.name) + " tiene longitud 0");
  const std::size_t binaryWidth = BinaryWidth(field.type);
  // Only binary types have a fixed width; a text-stored field may have any nonzero length.
  if (binaryWidth != 0 && field.length != binaryWidth) {
    Damaged(table, Printf("el campo %s, de tipo %c, ocupa %u bytes en lugar de %zu",
                          Quoted(field.name).c_str(), field.type, field.length, binaryWidth));
  }
  return field;
}

TableImage NewTableImage(std::vector<FieldDescriptor> fields, std::string_view table) {
  if (fields.empty()) CannotCreate(table, "no tiene ningún campo");
  // The header holds one descriptor per field, plus the terminator byte after them.
  const std::size_t headerLength = kFileHeaderSize + fields.size() * kDescriptorSize + 1;
  if (headerLength > UINT16_MAX) CannotCreate(table, Printf("tiene demasiados campos (%zu)", fields.size()));

  std::set<std::string> seen;
  std::size_t offset = 1;  // after the deletion flag
  for (FieldDescriptor& field : fields) {
    if (field.name.empty() || field.name.size() > kMaxWrittenNameLength ||
        field.name.find('\0') != std::string::npos) {
      CannotCreate(table, "el nombre de campo " + Quoted(field.name) +
                              " no es válido (de 1 a 10 caracteres)");
    }
    // Names are compared after case folding, so "Abrev" and "ABREV" count as the same field.
    if (!seen.insert(text::FoldCase(field.name)).second) {
      CannotCreate(table, "el campo " + Quoted(field.name) + " está repetido");
    }
    if (field.length == 0) CannotCreate(table, "el campo " + Quoted(field.name) + " tiene ancho 0");
    // Offsets follow the order of the fields: widths 4 and 10 give offsets 1 and 5 and a record
    // length of 15.
    field.offset = offset;
    offset += field.length;
  }
  if (offset > UINT16_MAX) CannotCreate(table, Printf("sus registros ocuparían %zu bytes", offset));

  TableImage image;
  // Other header bytes keep FileHeader's defaults; EncodeTable sets the date and the count when
  // the table is written.
  image.fileHeader.headerLength = static_cast<std::uint16_t>(headerLength);
  image.fileHeader.recordLength = static_cast<std::uint16_t>(offset);
  image.header = EncodeFileHeader(image.fileHeader);
  for (const FieldDescriptor& field : fields) image.header += EncodeFieldDescriptor(field);
  image.header += static_cast<char>(kHeaderTerminator);
  image.fields = std::move(fields);
  return image;
}

TableImage DecodeTable(std::string_view bytes, std::string_view table) {
  TableImage image;
  image.fileHeader = DecodeFileHeader(bytes, table);
  const FileHeader& header = image.fileHeader;
  const bool level7 = IsLevel7(header.version);
  const std::size_t descriptorsStart = level7 ? kLevel7HeaderSize : kFileHeaderSize;
  const std::size_t descriptorSize = level7 ? kLevel7DescriptorSize : kDescriptorSize;

  // The header must hold at least its fixed part and the terminator.
  if (header.headerLength < descriptorsStart + 1) {
    Damaged(table, Printf("su encabezado dice ocupar %u bytes, menos de los %zu que necesita",
                          header.headerLength, descriptorsStart + 1));
  }
  if (header.headerLength > bytes.size()) {
    Damaged(table, Printf("su encabezado dice ocupar %u bytes pero el archivo solo tiene %zu",
                          header.headerLength, bytes.size()));
  }
  const std::string_view headerBytes = bytes.substr(0, header.headerLength);

  std::size_t position = descriptorsStart;
  while (true) {
    // The terminator is looked for before a descriptor is read, so it may be the header's last
    // byte; running off the end without finding it counts as damage.
    if (position >= headerBytes.size()) {
      Damaged(table, Printf("falta el final de la lista de campos (0x0D) en los %u bytes del encabezado",
                            header.headerLength));
    }
    if (Byte(headerBytes, position) == kHeaderTerminator) break;
    if (position + descriptorSize > headerBytes.size()) {
      Damaged(table, Printf("la descripción del campo %zu se sale del encabezado (%u bytes)",
                            image.fields.size() + 1, header.headerLength));
    }
    image.fields.push_back(DecodeFieldDescriptor(headerBytes.substr(position, descriptorSize), level7,
                                                 image.fields.size() + 1, table));
    position += descriptorSize;
  }
  if (image.fields.empty()) Damaged(table, "no tiene ningún campo");

  // Offsets are recomputed as NewTableImage does; since every field is at least one byte wide, a
  // record length that matches is at least 2, so the division below is never by zero.
  std::size_t offset = 1;  // after the deletion flag
  for (FieldDescriptor& field : image.fields) {
    field.offset = offset;
    offset += field.length;
  }
  if (offset != header.recordLength) {
    Damaged(table, Printf("su encabezado dice que cada registro ocupa %u bytes, pero sus campos ocupan %zu",
                          header.recordLength, offset));
  }

  // A header claiming more records than the file holds means a copy cut
  // short or a writer stopped halfway: reading the records that are there
  // would pass off part of a table as the whole (a timetable missing lessons),
  // so the table is refused. Less than a record after the claimed records (the
// end-of-file byte, or anything else) is passed over.
  const std::size_t available = (bytes.size() - header.headerLength) / header.recordLength;
  // The subtraction above cannot underflow, because headerLength was checked against the file
  // size. With 20-byte records and 65 bytes after the header, available is 3: a count of 3 passes
  // and the 5 spare bytes are ignored, a count of 4 is refused here, and a count of 2 is refused
  // below.
  if (available < header.recordCount) {
    Damaged(table, Printf("su encabezado dice que tiene %u registros, pero el archivo solo guarda %zu "
                          "completos (está cortado)",
                          header.recordCount, available));
  }
  // More whole records than the header counts is the opposite half-written
  // state: a writer that appended its records and had not yet renewed the
  // count. Reading only the counted ones would lose the rest without a word.
  if (available > header.recordCount) {
    Damaged(table, Printf("su encabezado dice que tiene %u registros, pero el archivo guarda %zu "
                          "completos (quien la escribía no había terminado)",
                          header.recordCount, available));
  }
  const std::size_t present = header.recordCount;
  image.header = std::string(headerBytes);
  // Only the counted records are copied, so a trailing partial record or an end-of-file byte stays
  // out.
  image.records = std::string(bytes.substr(header.headerLength, present * header.recordLength));
  image.claimedRecords = header.recordCount;
  return image;
}

std::string EncodeTable(const TableImage& image, std::uint8_t year, std::uint8_t month,
                        std::uint8_t day) {
  // The image's header is reused as it is, with the date, record count and index flag overwritten;
  // the records follow, then one end-of-file byte, which the reserve already counts.
  std::string bytes = image.header;
  bytes.reserve(bytes.size() + image.records.size() + 1);
  bytes[kDateOffset] = static_cast<char>(year);
  bytes[kDateOffset + 1] = static_cast<char>(month);
  bytes[kDateOffset + 2] = static_cast<char>(day);
  WriteU32(bytes, kRecordCountOffset, static_cast<std::uint32_t>(image.recordCount()));
  // An index file other programs made for the table would no longer match its
  // records: readers are told there is none rather than trust a stale one.
  bytes[kProductionIndexOffset] = 0;
  bytes += image.records;
  bytes += static_cast<char>(kEndOfFile);
  return bytes;
}

std::string BlankRecord(const TableImage& image) {
  std::string record(image.recordLength(), ' ');
  for (const FieldDescriptor& field : image.fields) {
    // Binary fields start as zero bytes, which level 7 reads as no value, and text-stored fields
    // start as blanks.
    if (!IsTextStored(field.type)) std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(field.offset), field.length, '\0');
  }
  // The deletion flag at offset 0 is outside every field, so the fill above never touches it.
  record[0] = kRecordLive;
  return record;
}

std::string_view FieldBytes(std::string_view record, const FieldDescriptor& field) {
  // A record shorter than the layout gives an empty view for a field past its end and a shortened
  // view for a field it cuts.
  if (field.offset >= record.size()) return {};
  return record.substr(field.offset, field.length);
}

std::string_view TrimStoredText(std::string_view bytes) {
  // The view of length 2 keeps the NUL in the set of characters trimmed; trailing blanks and NULs
  // are both removed, and a field holding only those gives an empty view.
  const std::size_t end = bytes.find_last_not_of(std::string_view(" \0", 2));
  return end == std::string_view::npos ? std::string_view() : bytes.substr(0, end + 1);
}

bool IsTextStored(char type) {
  switch (type) {
    case kTypeCharacter:
    case kTypeNumeric:
    case kTypeFloat:
    case kTypeLogical:
    case kTypeDate:
    case kTypeMemo: return true;
    default: return false;
  }
}

// Numeric and Float are also text-stored, so IsNumeric and IsTextStored overlap.
bool IsNumeric(char type) {
  switch (type) {
    case kTypeNumeric:
    case kTypeFloat:
    case kTypeInteger:
    case kTypeAutoIncrement:
    case kTypeDouble: return true;
    default: return false;
  }
}

namespace {
constexpr std::uint32_t kSign32 = 0x80000000u;
constexpr std::uint64_t kSign64 = 0x8000000000000000ull;
}  // namespace

bool DecodeBinaryNumber(std::string_view bytes, char type, bool level7, double& value) {
  const std::size_t width = BinaryWidth(type);
  // False means there is no number: an unknown or text-stored type, a width that does not match,
  // or, below, the all-zero empty value of level 7.
  if (width == 0 || bytes.size() != width) return false;
  // FoxPro integers have no empty value, so four zero bytes read as 0.
  if (type == kTypeInteger && !level7) {  // Visual FoxPro: little-endian, no "no value"
    value = static_cast<std::int32_t>(ReadU32(bytes, 0));
    return true;
  }
  // Level 7 keeps all-zero bytes for a field that holds no value.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; })) return false;
  const std::uint64_t raw = ReadBigEndian(bytes);
  if (width == 4) {
    // The sign bit is flipped: 80 00 00 05 reads as 5, and 7F FF FF FF reads as -1.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw) ^ kSign32);
    return true;
  }
  // Doubles: positive ones have their sign bit set, negative ones every bit
  // inverted.
  const std::uint64_t bits = (raw & kSign64) != 0 ? raw ^ kSign64 : ~raw;
  value = std::bit_cast<double>(bits);
  return true;
}

void EncodeBinaryNumber(double value, char type, bool level7, char* out, std::size_t length) {
  // A length that does not match the type's width leaves out untouched.
  if (BinaryWidth(type) != length) return;
  if (length == 4) {
    // The conversion drops the fraction, so 3.7 is stored as 3.
    const auto raw = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    if (type == kTypeInteger && !level7) {
      for (std::size_t i = 0; i < 4; ++i) out[i] = static_cast<char>((raw >> (8 * i)) & 0xFF);
      return;
    }
    WriteBigEndian(raw ^ kSign32, out, 4);
    return;
  }
  const auto bits = std::bit_cast<std::uint64_t>(value);
  // This reverses the decoding above; zero is stored with the sign bit set, so it is never read
  // back as an empty field.
  WriteBigEndian((bits & kSign64) == 0 ? bits | kSign64 : ~bits, out, 8);
}

// Longer text is cut to its first length bytes, also when right-aligned, and shorter text is
// padded with blanks: "42" right-aligned in five bytes becomes three blanks followed by 42.
void EncodeStoredText(std::string_view text, bool rightAligned, char* out, std::size_t length) {
  const std::size_t used = std::min(text.size(), length);
  const std::size_t pad = length - used;
  std::memset(out, ' ', length);
  std::memcpy(out + (rightAligned ? pad : 0), text.data(), used);
}

}  // namespace tables::dbf
