// transorvano-batch end to end: the built program is run on the sample school
// (and on variants of it made here), and what it prints, its exit code and the
// tables it leaves are checked, the tables with python3-dbfread (on Windows,
// where that Linux program cannot be asked, with a reader of the bare dBase
// layout written here).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/run_program.h"
#include "common/scratch_folder.h"
#include "common/soluc_table.h"
#include "common/working_table_rows.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSamples = SAMPLES_DIR;

std::string LastLine(const std::string& text) {
  std::string line, last;
  std::istringstream lines(text);
  while (std::getline(lines, line)) last = line;
  return last;
}

// Rows of every table in a folder, as python3-dbfread counts them.
constexpr const char kCountRows[] = R"(
import os, sys
from dbfread import DBF
folder = sys.argv[1]
for name in sorted(os.listdir(folder)):
    if name.upper().endswith('.DBF'):
        print(name.upper()[:-4], len(list(DBF(os.path.join(folder, name), encoding='cp1252'))))
)";

// Rows of a table whose field equals a value.
constexpr const char kCountWhere[] = R"(
import sys
from dbfread import DBF
table, field, value = sys.argv[1:4]
print(sum(1 for r in DBF(table, encoding='cp1252') if r[field] == value))
)";

// Activity groups of an output document, and SOLUC lessons with a day.
constexpr const char kCountActivities[] = R"(
import sys
import xml.etree.ElementTree as ET
from dbfread import DBF
root = ET.parse(sys.argv[1]).getroot()
groups = [g for g in root.iter('grupo_datos') if g.get('seq', '').startswith('ACTIVIDAD_')]
lessons = [r for r in DBF(sys.argv[2], encoding='cp1252') if r['DIA'] != 0]
print(len(groups), len(lessons))
)";

#ifdef _WIN32
// Under Wine a Windows program can start a Linux one but not read its answer.
// There the three scripts above are answered from the tables' bytes, by the
// dBase layout alone: a 32-byte header (record count at 4, header length at
// 8, record length at 10), 32-byte field descriptors (name in the first 11
// bytes, width at 16) up to 0x0D, then fixed-width records, each after a
// deletion mark ('*' deleted). Values are compared without trailing blanks.
using DbfRow = std::map<std::string, std::string>;

std::vector<DbfRow> ReadDbf(const fs::path& table) {
  const std::string bytes = ReadBytes(table);
  const auto byteAt = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(bytes.at(at))); };
  const std::size_t count = byteAt(4) | byteAt(5) << 8 | byteAt(6) << 16 | byteAt(7) << 24;
  const std::size_t headerLength = byteAt(8) | byteAt(9) << 8;
  const std::size_t recordLength = byteAt(10) | byteAt(11) << 8;
  struct Field {
    std::string name;
    std::size_t offset, width;
  };
  std::vector<Field> fields;
  std::size_t offset = 1;
  for (std::size_t at = 32; at + 32 <= headerLength && bytes.at(at) != '\x0D'; at += 32) {
    const std::string name = bytes.substr(at, 11);
    fields.push_back({name.substr(0, name.find('\0')), offset, byteAt(at + 16)});
    offset += fields.back().width;
  }
  std::vector<DbfRow> rows;
  for (std::size_t record = 0; record < count; ++record) {
    const std::size_t start = headerLength + record * recordLength;
    if (bytes.at(start) == '*') continue;
    DbfRow row;
    for (const Field& field : fields) {
      std::string value = bytes.substr(start + field.offset, field.width);
      value.erase(value.find_last_not_of(' ') + 1);
      value.erase(0, value.find_first_not_of(' ') == std::string::npos ? value.size() : value.find_first_not_of(' '));
      row[field.name] = value;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string AnswerWithoutPython(const char* script, const std::vector<std::string>& args) {
  const auto path = [](const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); };
  std::ostringstream answer;
  if (script == kCountRows) {
    std::map<std::string, std::size_t> counts;
    for (const auto& entry : fs::directory_iterator(path(args.at(0)))) {
      std::string name = entry.path().filename().string();
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
      if (name.size() > 4 && name.substr(name.size() - 4) == ".DBF") counts[name.substr(0, name.size() - 4)] = ReadDbf(entry.path()).size();
    }
    for (const auto& [name, rows] : counts) answer << name << " " << rows << "\n";
  } else if (script == kCountWhere) {
    const std::vector<DbfRow> rows = ReadDbf(path(args.at(0)));
    answer << std::count_if(rows.begin(), rows.end(), [&](const DbfRow& row) { return row.at(args.at(1)) == args.at(2); });
  } else {
    const std::string document = ReadBytes(path(args.at(0)));
    std::size_t groups = 0;
    for (std::size_t at = 0; (at = document.find("seq=\"ACTIVIDAD_", at)) != std::string::npos; ++at) ++groups;
    const std::vector<DbfRow> lessons = ReadDbf(path(args.at(1)));
    answer << groups << " "
           << std::count_if(lessons.begin(), lessons.end(), [](const DbfRow& row) { return row.at("DIA") != "0"; });
  }
  return answer.str();
}
#endif

std::string Python(const char* script, std::vector<std::string> args) {
#ifdef _WIN32
  return AnswerWithoutPython(script, args);
#endif
  args.insert(args.begin(), {PYTHON_EXE, "-c", script});
  const ProgramRun run = RunProgram(args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return run.out;
}

// What exportar on the sample school writes, table by table.
const std::map<std::string, long> kSampleRows = {
    {"CURSOACAD", 1},    // one academic year
    {"CURSOST", 40},     // the 40 courses of the centre
    {"ASIGNOMT", 361},   // 321 subjects and 40 activities, none dropped
    {"PROFT", 81},       // 80 teachers and one employee listed twice
    {"AULAT", 80},       // 80 rooms
    {"GRUPOST", 45},     // 44 units, one of them listed with two courses
    {"ASIGT", 360},      // each of the 45 unit rows with the 8 subjects of its course
    {"DIASHORAST", 84},  // 12 slots on each of 7 days
};

class BatchTool : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(BUILD_DIR) / "test-scratch" / "batch" / test->name();
    fs::remove_all(root_);
    fs::create_directories(Htemp());
    fs::copy_file(kSamples / "ExportacionHorarios.xml", Document());
  }

  fs::path Htemp() const { return root_ / "HTEMP"; }
  fs::path Document() const { return root_ / "ExportacionHorarios.xml"; }
  fs::path Output() const { return root_ / "ResultadoOrvanoExportacionHorarios.xml"; }

  static ProgramRun Batch(std::vector<std::string> args, const fs::path& cwd = {}) {
    args.insert(args.begin(), BATCH_EXE);
    return RunProgram(args, cwd);
  }

  ProgramRun Exportar(const fs::path& niveles, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"exportar", Document().string(), "--niveles", niveles.string(),
                                     "--htemp", Htemp().string()};
    args.insert(args.end(), more.begin(), more.end());
    return Batch(args);
  }

  // importar as the program is used: from a folder holding base.xml.
  ProgramRun Importar() { return Batch({"importar", Document().string(), "--htemp", Htemp().string()}, kSamples); }

  std::map<std::string, long> RowCounts() const {
    std::map<std::string, long> counts;
    std::istringstream lines(Python(kCountRows, {Htemp().string()}));
    std::string name;
    long rows;
    while (lines >> name >> rows) counts[name] = rows;
    return counts;
  }

  long CountWhere(const std::string& table, const std::string& field, const std::string& value) const {
    return std::stol(Python(kCountWhere, {(Htemp() / (table + ".DBF")).string(), field, value}));
  }

  // The sample's NIVELES.csv without the line of one course, with a byte
  // order mark and CRLF line ends as a spreadsheet on Windows saves it.
  fs::path NivelesWithout(const std::string& clave) const {
    std::istringstream lines(ReadBytes(kSamples / "NIVELES.csv"));
    std::string line, csv = "\xEF\xBB\xBF";
    while (std::getline(lines, line)) {
      if (line.rfind(clave + ";", 0) != 0) csv += line + "\r\n";
    }
    const fs::path file = root_ / "NIVELES.csv";
    WriteBytes(file, csv);
    return file;
  }

  fs::path root_;
};

TEST_F(BatchTool, ExportarWritesTheEightTablesOfTheSample) {
  const ProgramRun run = Exportar(kSamples / "NIVELES.csv");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(LastLine(run.out), "Proceso finalizado");
  EXPECT_EQ(RowCounts(), kSampleRows);
  EXPECT_NE(run.out.find("ASIGT          360 registros"), std::string::npos) << run.out;
  // Every course got its level from the file, so no unit is left without one.
  EXPECT_EQ(CountWhere("CURSOST", "NIVEL", ""), 0);
  EXPECT_EQ(CountWhere("GRUPOST", "NIVEL", "NIV"), 0);
}

TEST_F(BatchTool, MissingDocumentTouchesNothing) {
  const fs::path seeded = Htemp() / "PROFT.DBF";
  WriteBytes(seeded, "tabla de una ejecución anterior");
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {"exportar", {"exportar", (root_ / "no_esta.xml").string(), "--htemp", Htemp().string()}, "No existe archivo"},
      {"importar", {"importar", (root_ / "no_esta.xml").string(), "--htemp", Htemp().string()}, "No existe archivo"},
      {"a folder", {"exportar", root_.string(), "--htemp", Htemp().string()}, "es una carpeta, no un documento"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = Batch(c.args);
    EXPECT_EQ(run.exitCode, 1) << c.name;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << ": " << run.err;
    EXPECT_EQ(EntriesOf(Htemp()), std::vector<std::string>{"PROFT.DBF"}) << c.name;
    EXPECT_EQ(ReadBytes(seeded), "tabla de una ejecución anterior") << c.name;
  }
}

TEST_F(BatchTool, UsageErrorsExitTwoWithTheUsage) {
  const struct {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"no arguments", {}},
      {"unknown command", {"convertir", "a.xml"}},
      {"no file", {"exportar"}},
      {"two files", {"exportar", "a.xml", "b.xml"}},
      {"option of the other command", {"importar", "a.xml", "--niveles", "n.csv"}},
      {"recovering levels in importar", {"importar", "a.xml", "--niveles-anteriores"}},
      {"a value for a flag", {"exportar", "a.xml", "--niveles-anteriores=si"}},
      {"list of problems asked of exportar", {"exportar", "a.xml", "--informe", "i.csv"}},
      {"option without its value", {"exportar", "a.xml", "--htemp"}},
      {"unknown option", {"exportar", "a.xml", "--rapido"}},
  };
  for (const auto& c : cases) {
    const ProgramRun run = Batch(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.name;
    EXPECT_NE(run.err.find("transorvano-batch exportar ARCHIVO.xml"), std::string::npos) << c.name;
  }
  const ProgramRun help = Batch({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("transorvano-batch importar ARCHIVO.xml [--informe INFORME.csv] [--htemp CARPETA]"),
            std::string::npos);
  const ProgramRun version = Batch({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("transorvano-batch 1.", 0), 0u) << version.out;
}

TEST_F(BatchTool, IncompleteCoursesWithoutTerminalStopAfterCursost) {
  const fs::path seeded = Htemp() / "PROFT.DBF";
  WriteBytes(seeded, "tabla de una ejecución anterior");
  const ProgramRun run = Exportar(NivelesWithout("100368"));  // 3º de E.S.O.

  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_NE(run.err.find("¡Atención! Falta algún Dato"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("100368  3º de E.S.O.  NIVEL: -  CURSO: -"), std::string::npos) << run.err;
  // The other 39 lines were applied in spite of the BOM and the CRLF ends.
  EXPECT_EQ(CountWhere("CURSOST", "NIVEL", ""), 1);
  EXPECT_EQ(ReadBytes(seeded), "tabla de una ejecución anterior");
  EXPECT_EQ(EntriesOf(Htemp()), (std::vector<std::string>{"CURSOACAD.DBF", "CURSOST.DBF", "PROFT.DBF"}));
  EXPECT_EQ(run.out.find("Proceso finalizado"), std::string::npos);
}

TEST_F(BatchTool, ForcedExitGoesOnWithNivUnits) {
  const ProgramRun run = Exportar(NivelesWithout("100368"), {"--forzar-salida"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(LastLine(run.out), "Proceso finalizado");
  EXPECT_NE(run.err.find("¡Atención! Falta algún Dato"), std::string::npos);
  EXPECT_EQ(RowCounts(), kSampleRows);
  EXPECT_EQ(CountWhere("GRUPOST", "NIVEL", "NIV"), 4);  // the four units of 3º de E.S.O.
}

// A table as written, but for the date of its last change (header bytes 1
// to 3), which differs between two runs on different days.
std::string WithoutDate(std::string table) {
  if (table.size() > 3) table.replace(1, 3, "\0\0\0", 3);
  return table;
}

// Next year's exportar: the same courses, their levels taken from the CURSOST
// the first run left, so nothing is asked and nothing is typed again.
TEST_F(BatchTool, SecondExportarRecoversTheLevelsOfTheFirst) {
  ASSERT_EQ(Exportar(kSamples / "NIVELES.csv").exitCode, 0);
  const std::string cursosT = WithoutDate(ReadBytes(Htemp() / "CURSOST.DBF"));
  const std::string gruposT = WithoutDate(ReadBytes(Htemp() / "GRUPOST.DBF"));

  const ProgramRun run =
      Batch({"exportar", Document().string(), "--niveles-anteriores", "--htemp", Htemp().string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("Falta algún Dato"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Niveles anteriores recuperados: NIVEL o CURSO de 40 cursos"), std::string::npos) << run.out;
  EXPECT_EQ(LastLine(run.out), "Proceso finalizado");
  EXPECT_EQ(WithoutDate(ReadBytes(Htemp() / "CURSOST.DBF")), cursosT);
  EXPECT_EQ(WithoutDate(ReadBytes(Htemp() / "GRUPOST.DBF")), gruposT);
  EXPECT_EQ(RowCounts(), kSampleRows);
}

TEST_F(BatchTool, LevelsFileWinsOverRecoveredLevelsForTheCoursesItNames) {
  ASSERT_EQ(Exportar(kSamples / "NIVELES.csv").exitCode, 0);
  const fs::path niveles = root_ / "NUEVO.csv";
  WriteBytes(niveles, "CLAVE;NIVEL;CURSO\n100368;BAC;9\n");  // 3º de E.S.O., four units

  const ProgramRun run = Exportar(niveles, {"--niveles-anteriores"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(CountWhere("CURSOST", "NIVEL", ""), 0);
  EXPECT_EQ(CountWhere("CURSOST", "NIVEL", "BAC"), 1);
  EXPECT_EQ(CountWhere("CURSOST", "CURSO", "9"), 1);
  EXPECT_EQ(CountWhere("CURSOST", "NIVEL", "ESO"), 6);  // the other E.S.O. courses kept theirs
  EXPECT_EQ(CountWhere("GRUPOST", "NIVEL", "BAC"), 4);
}

// The first conversion has nothing to recover: the user is told why, and
// the run ends as it would without the option.
TEST_F(BatchTool, NothingToRecoverStillStopsWithCodeThree) {
  const ProgramRun run =
      Batch({"exportar", Document().string(), "--niveles-anteriores", "--htemp", Htemp().string()});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_NE(run.err.find("No hay niveles anteriores que recuperar: en la carpeta de trabajo no había tabla CURSOST"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("¡Atención! Falta algún Dato"), std::string::npos) << run.err;
}

TEST_F(BatchTool, BadSlotStartEndsTheRunKeepingEarlierTables) {
  std::string document = ReadBytes(Document());
  const std::string slotStart = "<dato nombre_dato=\"N_INICIO\">510</dato>";
  const auto at = document.find(slotStart);
  ASSERT_NE(at, std::string::npos);
  document.replace(at, slotStart.size(), "<dato nombre_dato=\"N_INICIO\">08:30</dato>");
  WriteBytes(Document(), document);

  const ProgramRun run = Exportar(kSamples / "NIVELES.csv");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("'08:30' no es un valor entero válido"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("Proceso finalizado"), std::string::npos);
  // The seven tables before the slots are complete; the slots' table is
  // empty but a valid table, and no temporary file is left behind.
  std::map<std::string, long> expected = kSampleRows;
  expected["DIASHORAST"] = 0;
  EXPECT_EQ(RowCounts(), expected);
  EXPECT_EQ(EntriesOf(Htemp()).size(), 8u);
}

TEST_F(BatchTool, ImportarRoundTripWritesAWellFormedDocument) {
  ASSERT_EQ(Exportar(kSamples / "NIVELES.csv").exitCode, 0);
  fs::copy_file(kSamples / "SOLUC.DBF", Htemp() / "SOLUC.DBF");

  const ProgramRun run = Importar();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(LastLine(run.out), "Proceso finalizado");
  EXPECT_NE(run.out.find("Profesores: 81"), std::string::npos) << run.out;
  // Named as a full path in the system's own spelling (on Windows "Z:\\...").
  EXPECT_NE(run.out.find(fs::absolute(Output()).lexically_normal().string()), std::string::npos) << run.out;
#ifndef _WIN32  // on Windows the output is compared with Linux's instead (tests/windows)
  const ProgramRun lint = RunProgram({"xmllint", "--noout", Output().string()});
  EXPECT_EQ(lint.exitCode, 0) << lint.err;
#endif
  // One activity group per lesson with a day: SOLUC's lessons of day 0 are left out.
  std::istringstream counts(Python(kCountActivities, {Output().string(), (Htemp() / "SOLUC.DBF").string()}));
  long groups = 0, lessons = -1;
  counts >> groups >> lessons;
  EXPECT_EQ(groups, lessons);
  EXPECT_NE(run.out.find("Actividades escritas: " + std::to_string(lessons)), std::string::npos) << run.out;
  // Every teacher of the sample's SOLUC is in PROFT.
  EXPECT_NE(run.out.find("\nSesiones de profesores que no están en PROFT: 0\n"), std::string::npos) << run.out;
}

// A SOLUC whose header counts 100 records fewer than it holds (a writer that
// had not yet renewed the count) is refused, not read as 100 lessons fewer.
TEST_F(BatchTool, ImportarRefusesASolucCountingFewerRecordsThanItHolds) {
  ASSERT_EQ(Exportar(kSamples / "NIVELES.csv").exitCode, 0);
  std::string soluc = ReadBytes(kSamples / "SOLUC.DBF");
  std::uint32_t count = 0;
  for (int i = 3; i >= 0; --i) count = count << 8 | static_cast<unsigned char>(soluc[4 + i]);
  count -= 100;
  for (int i = 0; i < 4; ++i) soluc[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
  WriteBytes(Htemp() / "SOLUC.DBF", soluc);

  const ProgramRun run = Importar();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("La tabla SOLUC"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("está dañada"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(Output()));
}

// What an interrupted exportar leaves: a CURSOACAD without records. The
// document is written, and the summary says its activities carry no dates.
TEST_F(BatchTool, ImportarSaysWhenCursoacadHasNoRecord) {
  ASSERT_EQ(Exportar(kSamples / "NIVELES.csv").exitCode, 0);
  fs::copy_file(kSamples / "SOLUC.DBF", Htemp() / "SOLUC.DBF");
  std::string cursoAcad = ReadBytes(Htemp() / "CURSOACAD.DBF");
  const std::size_t headerLength = static_cast<unsigned char>(cursoAcad[8]) | static_cast<unsigned char>(cursoAcad[9]) << 8;
  cursoAcad.resize(headerLength);
  cursoAcad[4] = cursoAcad[5] = cursoAcad[6] = cursoAcad[7] = 0;
  WriteBytes(Htemp() / "CURSOACAD.DBF", cursoAcad + "\x1A");

  const ProgramRun run = Importar();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("\nCURSOACAD no tiene ningún registro: las actividades van a Séneca sin fecha"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(LastLine(run.out), "Proceso finalizado");
}

// Names that no single code page holds, of the document and of the working
// folder, reach both runs intact (on Windows through the wide command line),
// and come back on the output as UTF-8.
TEST_F(BatchTool, DocumentAndFolderNamedOutsideAnyCodePage) {
  const auto utf8 = [](const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  };
  const fs::path document = root_ / u8"Łódź.xml";
  fs::rename(Document(), document);
  const fs::path htemp = root_ / u8"Trabajo Łódź";
  fs::create_directory(htemp);

  const ProgramRun exportar = Batch({"exportar", utf8(document), "--niveles", utf8(kSamples / "NIVELES.csv"),
                                     "--htemp", utf8(htemp)});
  ASSERT_EQ(exportar.exitCode, 0) << exportar.err;
  EXPECT_TRUE(fs::exists(htemp / "ASIGT.DBF"));
  fs::copy_file(kSamples / "SOLUC.DBF", htemp / "SOLUC.DBF");
  const ProgramRun importar = Batch({"importar", utf8(document), "--htemp", utf8(htemp)}, kSamples);

  ASSERT_EQ(importar.exitCode, 0) << importar.err;
  EXPECT_TRUE(fs::exists(root_ / u8"ResultadoOrvanoŁódź.xml"));
  EXPECT_NE(importar.out.find("ResultadoOrvanoŁódź.xml"), std::string::npos) << importar.out;
}

// The lines of a problem list as python's csv module reads them, one field
// after another separated by "|".
constexpr const char kReadProblemList[] = R"(
import csv, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    for row in csv.reader(f, delimiter=';'):
        print('|'.join(row))
)";

// A SOLUC with one unknown room, unit, subject, slot and teacher, a duty
// without room or unit, a lesson found everywhere and one not placed: the
// list names exactly the five, in SOLUC's order, as a spreadsheet reads it.
TEST_F(BatchTool, ImportarInformeListsEveryCodeThatMatchedNothing) {
  WriteWorkingTable(Htemp(), "CURSOACAD", {{{"CURSOANNO", "2026"}, {"F_INICIO", "15/09/2026"}, {"F_FIN", "22/06/2027"}}});
  WriteWorkingTable(Htemp(), "PROFT", {{{"ABREV", "GAR\xC7"}, {"X_EMPLEADO", "1001"}}});
  WriteWorkingTable(Htemp(), "AULAT", {{{"ABREV", "A1"}, {"DEPCENTRO", "12631"}}});
  WriteWorkingTable(Htemp(), "GRUPOST", {{{"ABREV", "1A"}, {"UNIDAD", "650543"}}});
  WriteWorkingTable(Htemp(), "ASIGNOMT", {{{"COD", "LENG"}, {"CODLARGO", "62645"}}, {{"COD", "GUAR"}, {"CODLARGO", "25"}}});
  WriteWorkingTable(Htemp(), "DIASHORAST", {{{"DIHO", "11"}, {"DIA", "1"}, {"CODDIHO", "7001"}},
                                            {{"DIHO", "23"}, {"DIA", "2"}, {"CODDIHO", "7002"}}});
  const auto lesson = [](const char* prof, const char* dia, const char* hora, const char* aula,
                         const char* codGrupo, const char* asig) {
    return TableRow{{"PROF", prof}, {"DIA", dia}, {"HORA", hora}, {"AULA", aula}, {"CODGRUPO", codGrupo}, {"ASIG", asig}};
  };
  WriteSoluc(Htemp(), DayHourType::kNumeric,
             {lesson("GAR\xC7", "1", "1", "A1", "1A", "LENG"),     // found everywhere
              lesson("GAR\xC7", "1", "1", "LAB;", "1A", "LENG"),   // unknown room
              lesson("GAR\xC7", "2", "3", "A1", "9Z", "LENG"),     // unknown unit
              lesson("GAR\xC7", "2", "3", "A1", "1A", "FRAN"),     // unknown subject
              lesson("GAR\xC7", "5", "4", "A1", "1A", "LENG"),     // unknown slot
              lesson("XYZ", "1", "1", "A1", "1A", "LENG"),         // unknown teacher
              lesson("GAR\xC7", "2", "3", "", "", "GUAR"),         // duty: blank codes
              lesson("XYZ", "0", "1", "ZZ", "ZZ", "ZZ")});         // not placed
  const fs::path informe = root_ / "revisar.csv";

  const ProgramRun run =
      Batch({"importar", Document().string(), "--informe", informe.string(), "--htemp", Htemp().string()}, kSamples);

  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(LastLine(run.out), "Proceso finalizado");
  EXPECT_NE(run.out.find("Actividades escritas: 6\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nSesiones sin unidad hallada en GRUPOST: 1\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nSesiones de profesores que no están en PROFT: 1\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Lista de problemas: " + informe.string()), std::string::npos) << run.out;
  EXPECT_EQ(ReadBytes(informe),
            "\xEF\xBB\xBFPROF;DIA;HORA;FALTA;CODIGO\r\n"
            "GAR\xC3\x87;1;1;dependencia;\"LAB;\"\r\n"
            "GAR\xC3\x87;2;3;unidad;9Z\r\n"
            "GAR\xC3\x87;2;3;materia;FRAN\r\n"
            "GAR\xC3\x87;5;4;tramo;54\r\n"
            "XYZ;1;1;profesor;XYZ\r\n");
#ifndef _WIN32  // under Wine a Windows program cannot read a Linux program's answer
  EXPECT_EQ(Python(kReadProblemList, {informe.string()}),
            "PROF|DIA|HORA|FALTA|CODIGO\n"
            "GAR\xC3\x87|1|1|dependencia|LAB;\n"
            "GAR\xC3\x87|2|3|unidad|9Z\n"
            "GAR\xC3\x87|2|3|materia|FRAN\n"
            "GAR\xC3\x87|5|4|tramo|54\n"
            "XYZ|1|1|profesor|XYZ\n");
#endif

  // With nothing to mend the list is still written, header alone, so that a
  // script can rely on finding it.
  WriteSoluc(Htemp(), DayHourType::kNumeric, {lesson("GAR\xC7", "1", "1", "A1", "1A", "LENG")});
  const ProgramRun clean =
      Batch({"importar", Document().string(), "--informe", informe.string(), "--htemp", Htemp().string()}, kSamples);
  ASSERT_EQ(clean.exitCode, 0) << clean.err;
  EXPECT_EQ(ReadBytes(informe), "\xEF\xBB\xBFPROF;DIA;HORA;FALTA;CODIGO\r\n");

  // A list that cannot be written (a folder in its place) ends with an error
  // that says the document was written all the same.
  fs::remove(informe);
  fs::create_directory(informe);
  const ProgramRun blocked =
      Batch({"importar", Document().string(), "--informe", informe.string(), "--htemp", Htemp().string()}, kSamples);
  EXPECT_EQ(blocked.exitCode, 1);
  EXPECT_NE(blocked.err.find("El documento para Séneca se ha guardado en"), std::string::npos) << blocked.err;
  EXPECT_NE(blocked.err.find("revisar.csv"), std::string::npos) << blocked.err;
}

TEST_F(BatchTool, ImportarWithoutCursoacadWritesNothing) {
  fs::copy_file(kSamples / "SOLUC.DBF", Htemp() / "SOLUC.DBF");
  const ProgramRun run = Importar();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("ATENCIÓN Falta un Fich. Temporal. Transforme de nuevo de Séneca a Horalia"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(Output()));
  EXPECT_EQ(EntriesOf(root_), (std::vector<std::string>{"ExportacionHorarios.xml", "HTEMP"}));
}

TEST_F(BatchTool, MalformedLevelsFileStopsBeforeAnyTable) {
  const struct {
    const char* name;
    std::string csv;
    const char* says;
  } cases[] = {
      {"two values", "CLAVE;NIVEL;CURSO\n100310;ESO;1\n100333;ESO\n", "línea 3"},
      {"saved in Latin-1", "CLAVE;NIVEL;CURSO\n100310;Bachiller\xE9;1\n", "línea 2, no está en UTF-8"},
  };
  for (const auto& c : cases) {
    const fs::path niveles = root_ / "NIVELES.csv";
    WriteBytes(niveles, c.csv);
    const ProgramRun run = Exportar(niveles);
    EXPECT_EQ(run.exitCode, 1) << c.name;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    EXPECT_TRUE(EntriesOf(Htemp()).empty()) << c.name;
  }
}

}  // namespace
