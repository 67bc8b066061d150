// Tables other programs wrote in their own code page: the language driver
// byte says which, and the engine gives their text in Windows-1252.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/scratch_folder.h"
#include "tables/dbf_bytes.h"
#include "tables/dbf_format.h"
#include "tables/table.h"
#include "tables/table_fixture.h"

namespace tables {
namespace {

using dbf_bytes::Layout;

// "MUÑ", "Íñigo", "1ºA" and a number in each writer's bytes: PROF C(4),
// NOMBRE C(8), GRUPO C(4), DIA N(2).
std::string Row(const std::string& prof, const std::string& nombre, const std::string& grupo) {
  const auto pad = [](std::string s, std::size_t width) { return s.append(width - s.size(), ' '); };
  return " " + pad(prof, 4) + pad(nombre, 8) + pad(grupo, 4) + " 3";
}

Layout TableIn(std::uint8_t language, const std::string& row) {
  Layout layout;
  layout.language = language;
  layout.fields = {{"PROF", 'C', 4}, {"NOMBRE", 'C', 8}, {"GRUPO", 'C', 4}, {"DIA", 'N', 2}};
  layout.records = {row, Row("ANA", "Ana", "2B")};
  return layout;
}

TEST(TableCodePages, TextOfEveryWriterReadsAsWindows1252) {
  const std::string inCp1252 = Row("MU\xD1", "\xCD\xF1igo", "1\xBA" "A");
  const std::string inDos850 = Row("MU\xA5", "\xD6\xA4igo", "1\xA7" "A");
  const struct {
    const char* name;
    std::uint8_t language;
    std::string row;
    const char* prof;  // what PROF, NOMBRE and GRUPO read, in Windows-1252
    const char* nombre;
    const char* grupo;
    std::optional<std::uint8_t> unknown;
  } cases[] = {
      {"Windows-1252 as we write it", 0x58, inCp1252, "MU\xD1", "\xCD\xF1igo", "1\xBA" "A", std::nullopt},
      {"Windows ANSI 0x03", 0x03, inCp1252, "MU\xD1", "\xCD\xF1igo", "1\xBA" "A", std::nullopt},
      {"Spanish ANSI 0x59", 0x59, inCp1252, "MU\xD1", "\xCD\xF1igo", "1\xBA" "A", std::nullopt},
      {"DOS 850", 0x02, inDos850, "MU\xD1", "\xCD\xF1igo", "1\xBA" "A", std::nullopt},
      {"DOS 437 has no capital I acute", 0x01, Row("MU\xA5", "\xD6\xA4igo", "1\xA7" "A"), "MU\xD1", "?\xF1igo", "1\xBA" "A", std::nullopt},
      {"UTF-8 with byte 0, as spreadsheets write it", 0x00, Row("MUÑ", "Íñigo", "1ºA"), "MU\xD1", "\xCD\xF1igo", "1\xBA" "A", std::nullopt},
      {"byte 0 with Windows-1252 text", 0x00, inCp1252, "MU\xD1", "\xCD\xF1igo", "1\xBA" "A", std::nullopt},
      {"DOS 852: letters Windows-1252 lacks", 0x64, Row("MU\xA5", "\x9Dukasz", "1\xA7" "A"), "MUa", "Lukasz", "1\x9E" "A", std::nullopt},
      {"unknown byte: read as Windows-1252 and said", 0x26, inCp1252, "MU\xD1", "\xCD\xF1igo", "1\xBA" "A", 0x26},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    dbf_bytes::WriteFile(folder.path() / "T.DBF", dbf_bytes::Build(TableIn(c.language, c.row)));
    TTable table;
    table_fixture::Bind(table, folder.path(), "T");
    table.Open();
    EXPECT_EQ(table.FieldByName("PROF").AsString(), c.prof) << c.name;
    EXPECT_EQ(table.FieldByName("NOMBRE").AsString(), c.nombre) << c.name;
    EXPECT_EQ(table.FieldByName("GRUPO").AsString(), c.grupo) << c.name;
    EXPECT_EQ(table.FieldByName("DIA").AsInteger(), 3) << c.name;
    EXPECT_EQ(table.UnknownLanguageDriver(), c.unknown) << c.name;
    // The filter sees the same text.
    table.SetFilter("PROF= " + QuotedStr(c.prof));
    table.SetFiltered(true);
    EXPECT_EQ(table.RecordCount(), 1u) << c.name;
  }
}

// A table read from another code page and written back says Windows-1252 in
// its header and holds Windows-1252 bytes: what we write never changes.
TEST(TableCodePages, WritingBackDeclaresWindows1252) {
  ScratchFolder folder;
  const std::string row = Row("MU\xA5", "\xD6\xA4igo", "1\xA7" "A");
  dbf_bytes::WriteFile(folder.path() / "T.DBF", dbf_bytes::Build(TableIn(0x02, row)));
  TTable table;
  table_fixture::Bind(table, folder.path(), "T");
  table.Open();
  table.Edit();
  table.FieldByName("DIA").SetAsInteger(4);
  table.Post();
  table.Close();
  const dbf::TableImage image = dbf::DecodeTable(dbf_bytes::ReadFile(folder.path() / "T.DBF"), "T");
  EXPECT_EQ(image.fileHeader.languageDriver, dbf::kLanguageWindows1252);
  EXPECT_EQ(image.records.substr(0, row.size()), Row("MU\xD1", "\xCD\xF1igo", "1\xBA" "A").substr(0, row.size() - 2) + " 4");
}

}  // namespace
}  // namespace tables
