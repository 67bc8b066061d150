/*
 * Reads the --niveles file and writes its values into CURSOST. ReadCourseLevels loads the whole
 * file and drops a UTF-8 byte order mark. It turns each non-blank line into a CourseLevel whose
 * three fields are converted to CP1252, keeping its line number. A malformed line stops the read
 * with a UserError that names the line. ApplyCourseLevels overwrites NIVEL and CURSO in each row
 * whose CLAVE is in the list, and returns the entries that matched no row.
 */
#include "batch/course_levels.h"

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "files/file_io.h"
#include "text/cp1252.h"
#include "text/user_error.h"

namespace batch {
namespace {

// The UTF-8 byte order mark that some editors put at the start of a text file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Quoted(const std::filesystem::path& file) { return "'" + files::PathText(file) + "'"; }

std::string ReadWholeFile(const std::filesystem::path& csv) {
  std::error_code ec;
  // Checked before opening, so a missing path or a folder gets the not-found message.
  if (!std::filesystem::is_regular_file(csv, ec)) {
    throw UserError("No existe el archivo de niveles " + Quoted(csv) + ".");
  }
  std::ifstream in(csv, std::ios::binary);
  // The whole file is read as raw bytes; line ends and encoding are handled later.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || !in.is_open()) {
    throw UserError("No se puede leer el archivo de niveles " + Quoted(csv) + ".");
  }
  return bytes;
}

// Empty fields are kept, so "A;;" gives "A", "", "". A line with no ';' is one field, because npos
// minus start makes substr run to the end.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const auto semicolon = line.find(';', start);
    fields.push_back(line.substr(start, semicolon - start));
    if (semicolon == std::string::npos) return fields;
    start = semicolon + 1;
  }
}

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

std::vector<CourseLevel> ReadCourseLevels(const std::filesystem::path& csv) {
  std::string bytes = ReadWholeFile(csv);
  // The mark is removed before splitting, so it cannot stick to the first key or hide the header.
  if (std::string_view(bytes).substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    bytes.erase(0, kByteOrderMark.size());
  }
  std::vector<CourseLevel> levels;
  std::istringstream lines(bytes);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // Drops the carriage return of CRLF files before the line is checked.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = "El archivo de niveles " + Quoted(csv) + ", línea " + std::to_string(number);
    // Every line, including blank ones, must be valid UTF-8 before any conversion to CP1252.
    if (!text::IsUtf8(line)) {
      throw UserError(where + ", no está en UTF-8. Guárdelo como texto UTF-8.");
    }
    if (IsBlankLine(line)) continue;
    if (number == 1 && line.rfind("CLAVE", 0) == 0) continue;  // the header
    const auto fields = SplitFields(line);
    // Exactly three fields: "X;1" and "X;1;2;3" both stop the read.
    if (fields.size() != 3) {
      throw UserError(where + ", no tiene la forma CLAVE;NIVEL;CURSO (tres valores separados por ';'): '" +
                      line + "'.");
    }
    // The key is converted too, so it compares equal to the CLAVE values stored in the table.
    levels.push_back({text::Utf8ToCp1252(fields[0]), text::Utf8ToCp1252(fields[1]),
                      text::Utf8ToCp1252(fields[2]), number});
  }
  return levels;
}

std::vector<CourseLevel> ApplyCourseLevels(tables::TTable& wwTableCursosT,
                                           const std::vector<CourseLevel>& levels) {
  std::unordered_map<std::string, const CourseLevel*> byKey;
  for (const auto& level : levels) byKey[level.Clave] = &level;  // later lines win

  // Keys written to the table. Every file line with such a key, duplicates included, then counts
  // as used.
  std::set<std::string> matched;
  for (wwTableCursosT.First(); !wwTableCursosT.Eof(); wwTableCursosT.Next()) {
    const auto found = byKey.find(wwTableCursosT.FieldByName("CLAVE").AsString());
    if (found == byKey.end()) continue;
    // Both fields are overwritten, even with an empty value from the file.
    wwTableCursosT.Edit();
    wwTableCursosT.FieldByName("NIVEL").SetAsString(found->second->Nivel);
    wwTableCursosT.FieldByName("CURSO").SetAsString(found->second->Curso);
    wwTableCursosT.Post();
    matched.insert(found->first);
  }

  std::vector<CourseLevel> unmatched;
  for (const auto& level : levels) {
    if (!matched.count(level.Clave)) unmatched.push_back(level);
  }
  return unmatched;
}

}  // namespace batch
