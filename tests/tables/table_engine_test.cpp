/*
 * Tests TTable, the dataset-style engine over .DBF files, each test in its own scratch folder:
 * creating tables, appending, editing, cancelling and posting records, reading them back, and the
 * Spanish messages raised when an operation is refused. TableTest creates MIXTA.DBF with the
 * kMixed fields before each test and opens it through table_fixture::Bind. The tests follow the
 * engine's states, browse, insert, edit and inactive, and several read the file's bytes, size or
 * inode afterwards to see when and how it was written.
 */
#include "tables/table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "tables/dbf_bytes.h"
#include "common/read_only_folder.h"
#include "common/scratch_folder.h"
#include "tables/table_fixture.h"

namespace tables {
namespace {

namespace fs = std::filesystem;
using table_fixture::Bind;
using table_fixture::ErrorOf;

// Opening words of the refusal when a value is set or a record posted outside edit or insert mode;
// the tests append ": tabla NAME (path)." to them.
const char kNotEditing[] = "La fuente de datos no está en modo de edición o inserción";

// A table of every type the converter writes.
const std::vector<TFieldDef> kMixed = {
    {"NOMBRE", TFieldType::ftString, 6},
    {"DNI", TFieldType::ftInteger, 0},
    {"ESTAREA", TFieldType::ftBoolean, 0},
    {"HORAS", TFieldType::ftFloat, 0},
};
// 32-byte file header, four 32-byte descriptors and the 0x0D terminator: 161 bytes.
constexpr std::size_t kMixedHeader = 32 + 4 * 32 + 1;
// Deletion flag, NOMBRE 6, DNI as 11 characters, ESTAREA 1 and HORAS as 19: 38 bytes per record.
constexpr std::size_t kMixedRecord = 1 + 6 + 11 + 1 + 19;

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override { table_fixture::Create(folder_.path(), "MIXTA.DBF", kMixed); }
  void OpenMixed(bool exclusive = false) {
    Bind(table_, folder_.path(), "MIXTA.DBF", exclusive);
    table_.Open();
  }
  fs::path File() const { return folder_.path() / "MIXTA.DBF"; }

  ScratchFolder folder_;
  TTable table_;
};

TEST_F(TableTest, NewTableIsEmptyWithItsFieldsInOrder) {
  // Header plus the end-of-file byte, 162 bytes, before any record is added.
  EXPECT_EQ(fs::file_size(File()), kMixedHeader + 1);
  OpenMixed();
  EXPECT_TRUE(table_.Eof());
  EXPECT_EQ(table_.RecordCount(), 0u);
  EXPECT_EQ(table_.State(), TDataSetState::dsBrowse);
  ASSERT_EQ(table_.Fields().size(), 4u);
  for (std::size_t i = 0; i < kMixed.size(); ++i) {
    EXPECT_EQ(table_.Fields()[i].Name, kMixed[i].Name);
    EXPECT_EQ(table_.Fields()[i].DataType, kMixed[i].DataType) << kMixed[i].Name;
    EXPECT_EQ(table_.Fields()[i].Size, kMixed[i].Size) << kMixed[i].Name;
  }
  // Reading a field of an empty table gives the empty value.
  EXPECT_EQ(table_.FieldByName("NOMBRE").AsString(), "");
  // DNI reads 0 through AsInteger, though an unset number reads as empty text, as the next test
  // shows.
  EXPECT_EQ(table_.FieldByName("DNI").AsInteger(), 0);
}

TEST_F(TableTest, RecordsReadBackAsStoredAndTheFileHasExactSize) {
  OpenMixed();
  table_.Append();
  // Only the first six bytes are kept, leading blanks included.
  table_.FieldByName("NOMBRE").SetAsString("  Ib\xE1\xF1\x80 largo");  // longer than 6
  // Written as -2147483647 - 1 because 2147483648 does not fit an int literal; the smallest int32
  // fills all 11 characters of DNI.
  table_.FieldByName("DNI").SetAsInteger(-2147483647 - 1);
  table_.FieldByName("ESTAREA").SetAsBoolean(true);
  table_.FieldByName("HORAS").SetAsFloat(2.5);
  table_.Post();
  table_.Append();
  // The lower-case field name is found too; the fields left unset read back as empty.
  table_.FieldByName("nombre").SetAsString("ab");  // the rest left unset
  table_.Post();
  table_.Append();
  table_.FieldByName("ESTAREA").SetAsBoolean(false);
  table_.FieldByName("HORAS").SetAsFloat(3);
  table_.Post();
  table_.Close();

  // Header, three 38-byte records and the end-of-file byte: 161 + 114 + 1 = 276.
  EXPECT_EQ(fs::file_size(File()), kMixedHeader + 3 * kMixedRecord + 1);
  const std::string bytes = dbf_bytes::ReadFile(File());
  EXPECT_EQ(bytes[4], 3);  // record count
  // HORAS is stored right-aligned with four decimals: 2.5 becomes 13 blanks and 2.5000.
  EXPECT_EQ(bytes.substr(kMixedHeader, kMixedRecord),
            std::string(" ") + "  Ib\xE1\xF1" + "-2147483648" + "T" + "             2.5000");

  OpenMixed();
  // An unset boolean reads false but as empty text, while an explicit false reads False; HORAS
  // reads back without trailing zeros, 2.5 and 3.
  const struct {
    const char* nombre;
    const char* dni;
    bool estarea;
    const char* estareaText;
    const char* horas;
  } rows[] = {
      {"  Ib\xE1\xF1", "-2147483648", true, "True", "2.5"},
      {"ab", "", false, "", ""},
      {"", "", false, "False", "3"},
  };
  for (const auto& row : rows) {
    ASSERT_FALSE(table_.Eof()) << row.nombre;
    EXPECT_EQ(table_.FieldByName("NOMBRE").AsString(), row.nombre);
    EXPECT_EQ(table_.FieldByName("DNI").AsString(), row.dni) << row.nombre;
    EXPECT_EQ(table_.FieldByName("ESTAREA").AsBoolean(), row.estarea) << row.nombre;
    EXPECT_EQ(table_.FieldByName("ESTAREA").AsString(), row.estareaText) << row.nombre;
    EXPECT_EQ(table_.FieldByName("HORAS").AsString(), row.horas) << row.nombre;
    table_.Next();
  }
  EXPECT_TRUE(table_.Eof());
  EXPECT_EQ(table_.RecordCount(), 3u);
}

TEST_F(TableTest, AppendStoresTheRecordInProgress) {
  OpenMixed();
  table_.Append();
  table_.FieldByName("NOMBRE").SetAsString("uno");
  table_.Append();  // stores "uno"
  EXPECT_EQ(table_.State(), TDataSetState::dsInsert);
  EXPECT_EQ(table_.FieldByName("NOMBRE").AsString(), "");
  table_.FieldByName("NOMBRE").SetAsString("dos");
  table_.Post();
  table_.Append();
  table_.Append();  // a record without changes is dropped
  table_.FieldByName("NOMBRE").SetAsString("tres");
  table_.Close();  // stores "tres"

  OpenMixed();
  std::vector<std::string> names;
  for (table_.First(); !table_.Eof(); table_.Next()) names.push_back(table_.FieldByName("NOMBRE").AsString());
  EXPECT_EQ(names, (std::vector<std::string>{"uno", "dos", "tres"}));
}

TEST_F(TableTest, EditOnAnEmptyTableStartsANewRecord) {
  OpenMixed();
  // With no current record there is nothing to edit, so Edit starts an insert and Post adds the
  // record.
  table_.Edit();
  EXPECT_EQ(table_.State(), TDataSetState::dsInsert);
  table_.FieldByName("NOMBRE").SetAsString("nuevo");
  table_.Post();
  EXPECT_EQ(table_.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(table_.RecordCount(), 1u);
  EXPECT_FALSE(table_.Eof());
  EXPECT_EQ(table_.FieldByName("NOMBRE").AsString(), "nuevo");
}

TEST_F(TableTest, EditChangesTheCurrentRecordAndCancelDropsIt) {
  OpenMixed();
  for (const char* name : {"a", "b"}) {
    table_.Append();
    table_.FieldByName("NOMBRE").SetAsString(name);
    table_.Post();
  }
  table_.First();
  table_.Next();
  // Edit on the second record; the Post below writes B over b in place, so the count stays at 2.
  table_.Edit();
  EXPECT_EQ(table_.State(), TDataSetState::dsEdit);
  table_.FieldByName("NOMBRE").SetAsString("B");
  table_.Post();
  table_.First();
  table_.Edit();
  table_.FieldByName("NOMBRE").SetAsString("X");
  EXPECT_EQ(table_.FieldByName("NOMBRE").AsString(), "X");
  // Cancel brings back the value held in the record, so X never reaches the file, as the reopen
  // below checks.
  table_.Cancel();
  EXPECT_EQ(table_.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(table_.FieldByName("NOMBRE").AsString(), "a");
  table_.Close();

  OpenMixed();
  EXPECT_EQ(table_.FieldByName("NOMBRE").AsString(), "a");
  table_.Next();
  EXPECT_EQ(table_.FieldByName("NOMBRE").AsString(), "B");
  EXPECT_EQ(table_.RecordCount(), 2u);
}

// The engine's own words first, then the table they concern.
TEST_F(TableTest, RefusedOperationsGiveTheEngineMessages) {
  OpenMixed();
  // A table is named by its base name followed by its full file path in parentheses.
  const std::string table = "MIXTA (" + table_.FilePath() + ")";
  const std::string notEditing = std::string(kNotEditing) + ": tabla " + table + ".";
  EXPECT_EQ(ErrorOf([&] { table_.Post(); }), notEditing);
  EXPECT_EQ(ErrorOf([&] { table_.FieldByName("NOMBRE").SetAsString("x"); }), notEditing);
  EXPECT_EQ(ErrorOf([&] { table_.FieldByName("NOMBRE").SetAsInteger(1); }), notEditing);
  // An unknown field name is refused even in browse mode.
  EXPECT_EQ(ErrorOf([&] { table_.FieldByName("PROF"); }), "No se encuentra el campo 'PROF' en la tabla " + table + ".");
  table_.Append();
  table_.Post();
  // Post returned the table to browse mode, so a second Post is refused like the first.
  EXPECT_EQ(ErrorOf([&] { table_.Post(); }), notEditing);
  table_.Close();
  // Once the table is closed even First is refused; only the word cerrada is checked.
  EXPECT_NE(ErrorOf([&] { table_.First(); }).find("cerrada"), std::string::npos);
}

TEST_F(TableTest, NumbersThatDoNotFitAreRefused) {
  OpenMixed();
  table_.Append();
  // 1e16 needs 17 digits plus .0000, 22 characters, more than the 19 of HORAS.
  EXPECT_NE(ErrorOf([&] { table_.FieldByName("HORAS").SetAsFloat(1e16); }).find("no cabe en el campo 'HORAS'"),
            std::string::npos);
  // A record not yet stored is called the registro nuevo in messages.
  const std::string where = " del registro nuevo de la tabla MIXTA (" + table_.FilePath() + ").";
  EXPECT_EQ(ErrorOf([&] { table_.FieldByName("HORAS").SetAsString("dos"); }),
            "'dos' no es un valor numérico válido: campo HORAS" + where);
  // The value is given in Windows-1252 and the message shows it as UTF-8.
  EXPECT_EQ(ErrorOf([&] { table_.FieldByName("ESTAREA").SetAsString("quiz\xE1s"); }),
            "'quizás' no es un valor lógico válido: campo ESTAREA" + where);
}

TEST_F(TableTest, SettingActiveToItsValueDoesNothing) {
  OpenMixed();
  table_.Append();
  table_.FieldByName("NOMBRE").SetAsString("uno");
  // Setting Active to true on an open table keeps the insert in progress instead of reopening.
  table_.SetActive(true);
  EXPECT_EQ(table_.State(), TDataSetState::dsInsert);
  table_.Close();
  table_.SetActive(false);
  EXPECT_FALSE(table_.Active());
  EXPECT_EQ(table_.State(), TDataSetState::dsInactive);
}

TEST_F(TableTest, FileIsRewrittenOnlyWhenSomethingChanged) {
#ifdef _WIN32
  GTEST_SKIP() << "a replaced file shows in its inode number, which Windows does not give";
#else
  // st_ino changes when the file is replaced by a new one, so an equal inode means the table was
  // not written again.
  const auto inode = [&] {
    struct stat st {};
    stat(File().c_str(), &st);
    return st.st_ino;
  };
  const auto before = inode();
  OpenMixed();
  table_.First();
  table_.Edit();
  table_.Cancel();
  table_.Close();
  // Edit followed by Cancel changed nothing, so Close left the file alone.
  EXPECT_EQ(inode(), before);
  OpenMixed();
  table_.Append();
  table_.FieldByName("DNI").SetAsInteger(7);
  table_.Post();
  table_.Close();
  // A posted record makes Close put a new file in place of the old one.
  EXPECT_NE(inode(), before);
#endif
}

TEST_F(TableTest, CreateTableReplacesTheFile) {
  OpenMixed();
  table_.Append();
  table_.FieldByName("NOMBRE").SetAsString("viejo");
  // Close stores the appended viejo record, as in AppendStoresTheRecordInProgress.
  table_.Close();
  // CreateTable on an open table is refused; Open succeeds inside the lambda, hence the Close
  // after it.
  EXPECT_NE(ErrorOf([&] {
              table_.Open();
              table_.CreateTable();
            }).find("mientras está abierta"),
            std::string::npos);
  table_.Close();
  // FieldDefs is what CreateTable writes; clearing it drops the MIXTA fields.
  table_.FieldDefs.Clear();
  table_.FieldDefs.Add("CLAVE", TFieldType::ftString, 10);
  table_.CreateTable();
  table_.Open();
  // The new file took the place of MIXTA.DBF and its viejo record: no records, only CLAVE.
  EXPECT_EQ(table_.RecordCount(), 0u);
  ASSERT_EQ(table_.Fields().size(), 1u);
  EXPECT_EQ(table_.Fields()[0].Name, "CLAVE");
  // No temporary file is left beside it.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder_.path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST_F(TableTest, AFolderThatRefusesWritingKeepsTheOldTable) {
  const std::string before = dbf_bytes::ReadFile(File());
  OpenMixed();
  table_.Append();
  table_.FieldByName("NOMBRE").SetAsString("nuevo");
  std::string message;
  {
    // The folder is read-only only while readOnly lives, and the block ends before the checks,
    // giving write access back.
    const ReadOnlyFolder readOnly(folder_.path());
    if (!readOnly.ok()) GTEST_SKIP() << "no way to make a folder read-only here";
    // Close must try to store the pending nuevo record, and the write fails.
    message = ErrorOf([&] { table_.Close(); });
  }
  EXPECT_EQ(message, "No se puede escribir la tabla MIXTA (" + File().string() +
                         "): no hay permiso (la carpeta o el archivo es de solo lectura o de otro usuario).");
  // A failed write still leaves the table closed, and the file keeps its old bytes.
  EXPECT_FALSE(table_.Active());
  EXPECT_EQ(dbf_bytes::ReadFile(File()), before);
}

TEST(TableCreate, RefusesWhatNoTableCanHold) {
  ScratchFolder folder;
  const struct {
    const char* name;
    fs::path folder;
    std::vector<TFieldDef> fields;
    const char* message;
  } cases[] = {
      {"missing folder", folder.path() / "falta", {{"A", TFieldType::ftString, 1}}, "no existe la carpeta"},
      {"text of width 0", folder.path(), {{"A", TFieldType::ftString, 0}}, "ancho de 0"},
      {"text of width 255", folder.path(), {{"A", TFieldType::ftString, 255}}, "ancho de 255"},
      {"name of 11", folder.path(), {{"NOMBRELARGO", TFieldType::ftInteger, 0}}, "'NOMBRELARGO'"},
      {"no fields", folder.path(), {}, "ningún campo"},
  };
  for (const auto& c : cases) {
    // Every message starts with "No se puede crear la tabla T (" and then gives the reason.
    const std::string message = ErrorOf([&] { table_fixture::Create(c.folder, "T.DBF", c.fields); });
    EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
    EXPECT_NE(message.find("No se puede crear la tabla T ("), std::string::npos) << c.name << ": " << message;
  }
  // No refused case left any file behind.
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(TableOpen, MissingTableNamesTableAndFile) {
  ScratchFolder folder;
  TTable table;
  Bind(table, folder.path(), "CURSOST.DBF");
  EXPECT_EQ(ErrorOf([&] { table.Open(); }),
            "No se encuentra la tabla CURSOST (" + (folder.path() / "CURSOST.DBF").string() +
                "). Compruebe que existe en la carpeta de trabajo.");
  // The failed Open leaves the table inactive.
  EXPECT_FALSE(table.Active());
}

TEST(TableOpen, NamesAreMatchedWithoutRegardToCase) {
  ScratchFolder folder;
  table_fixture::Create(folder.path(), "CURSOST.DBF", {{"CLAVE", TFieldType::ftString, 10}});
  dbf_bytes::Layout soluc;
  soluc.fields = {{"PROF", 'C', 4}};
  soluc.records = {" ABCD"};
  dbf_bytes::WriteFile(folder.path() / "soluc.dbf", dbf_bytes::Build(soluc));

  TTable cursos;
  // CursosT, in mixed case and without extension, finds CURSOST.DBF, and FilePath gives the name
  // as it is on disk.
  Bind(cursos, folder.path(), "CursosT");
  cursos.Open();
  EXPECT_EQ(cursos.FilePath(), (folder.path() / "CURSOST.DBF").string());
  TTable solution;
  // SOLUC finds the lower-case soluc.dbf in the same way.
  Bind(solution, folder.path(), "SOLUC");
  solution.Open();
  // Field names are matched without regard to case too, and the C(4) value ABCD reads back as
  // written.
  EXPECT_EQ(solution.FieldByName("prof").AsString(), "ABCD");
}

// AsInteger on what the tables hold: numbers, and text holding digits.
TEST(TableAsInteger, ReadsWholeNumbersAndRefusesTheRest) {
  ScratchFolder folder;
  table_fixture::Create(folder.path(), "T.DBF",
                        {{"TEXTO", TFieldType::ftString, 12}, {"NUM", TFieldType::ftFloat, 0}});
  // What TEXTO and NUM give through AsInteger for each row; a null error means the value must be
  // read without a refusal.
  const struct {
    const char* name;
    const char* texto;
    double num;
    std::int32_t textValue;
    const char* textError;  // nullptr: no error
    std::int32_t numValue;
    const char* numError;
  } cases[] = {
      {"leading zero", "03", 3, 3, nullptr, 3, nullptr},
      {"blanks around", "  7", -12, 7, nullptr, -12, nullptr},
      {"signed", "-12", 0, -12, nullptr, 0, nullptr},
      {"empty", "", 2147483647, 0, nullptr, 2147483647, nullptr},
      {"letters", "3a", 2.5, 0, "'3a' no es un valor entero válido", 0, "'2.5000' no es un valor entero válido"},
      {"decimal text", "1.5", 1e12, 0, "'1.5' no es un valor entero válido", 0,
       "'1000000000000.0000' no es un valor entero válido"},
      {"too big", "99999999999", 0, 0, "'99999999999' no es un valor entero válido", 0, nullptr},
      {"accented", "\xD1" "1", 0, 0, "'Ñ1' no es un valor entero válido", 0, nullptr},
      {"inner blank", "1 2", 0, 0, "'1 2' no es un valor entero válido", 0, nullptr},
  };
  TTable table;
  Bind(table, folder.path(), "T.DBF");
  table.Open();
  // One record per case; the table is then closed and reopened so the values are read from the
  // file.
  for (const auto& c : cases) {
    table.Append();
    table.FieldByName("TEXTO").SetAsString(c.texto);
    table.FieldByName("NUM").SetAsFloat(c.num);
    table.Post();
  }
  table.Close();
  table.Open();
  // A refused value names its field, its record and its table after the
  // engine's own words.
  std::size_t record = 1;
  for (const auto& c : cases) {
    // Records are numbered from 1 in messages, counting forward from the first record as the loop
    // walks the table.
    const std::string where =
        " del registro " + std::to_string(record++) + " de la tabla T (" + table.FilePath() + ").";
    // NUM keeps four decimals, so 2.5 is refused quoting 2.5000 and 1e12 quoting
    // 1000000000000.0000, while 2147483647 is read; 99999999999 in TEXTO lies outside the int32
    // range.
    const std::string textError = ErrorOf([&] { EXPECT_EQ(table.FieldByName("TEXTO").AsInteger(), c.textValue) << c.name; });
    // A refusal gives the engine's words, then ": campo TEXTO" and the place; when nothing is
    // refused, ErrorOf gives an empty string.
    EXPECT_EQ(textError, c.textError ? c.textError + (": campo TEXTO" + where) : "") << c.name;
    const std::string numError = ErrorOf([&] { EXPECT_EQ(table.FieldByName("NUM").AsInteger(), c.numValue) << c.name; });
    EXPECT_EQ(numError, c.numError ? c.numError + (": campo NUM" + where) : "") << c.name;
    table.Next();
  }
}

}  // namespace
}  // namespace tables
