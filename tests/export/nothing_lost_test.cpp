// A run loses nothing without a word: SOLUC and the lookup tables read the
// same whatever code page another program saved them in, numbers read
// however they are written, and what cannot reach Séneca is counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_fixture.h"
#include "export/run_accounting.h"
#include "tables/dbf_bytes.h"
#include "text/cp1252.h"

namespace exporting::testing {
namespace {

enum class Page { kDos437, kDos850, kWindows1252, kUtf8 };

// Windows-1252 text in a writer's code page (only the letters these tests use).
std::string Encode(const std::string& cp1252, Page page) {
  if (page == Page::kUtf8) return text::Cp1252ToUtf8(cp1252);
  if (page == Page::kWindows1252) return cp1252;
  std::string out;
  for (const char c : cp1252) {
    switch (static_cast<unsigned char>(c)) {
      case 0xD1: out += '\xA5'; break;  // Ñ, the same byte in 437 and 850
      case 0xBA: out += '\xA7'; break;  // º
      default: out += c;
    }
  }
  return out;
}

std::uint8_t LanguageByte(Page page) {
  switch (page) {
    case Page::kDos437: return 0x01;
    case Page::kDos850: return 0x02;
    case Page::kWindows1252: return 0x58;
    case Page::kUtf8: return 0x00;  // what spreadsheets write
  }
  return 0;
}

std::string Field(const std::string& bytes, std::size_t width, bool number = false) {
  const std::string pad(width - bytes.size(), ' ');
  return number ? pad + bytes : bytes + pad;
}

// A SOLUC as another program writes it: PROF C(4), DIA N(1), HORA N(2),
// AULA C(4), CODGRUPO C(4), ASIG C(4), TAREA N(4). Each lesson: PROF, the
// stored bytes of DIA and HORA, AULA, CODGRUPO, ASIG, the stored TAREA.
struct Lesson {
  std::string prof, dia, hora, aula, codGrupo, asig, tarea;
};
void WriteForeignSoluc(const std::filesystem::path& folder, Page page, const std::vector<Lesson>& lessons,
                       std::optional<std::uint8_t> language = std::nullopt) {
  dbf_bytes::Layout layout;
  layout.language = language.value_or(LanguageByte(page));
  layout.fields = {{"PROF", 'C', 4}, {"DIA", 'N', 1},      {"HORA", 'N', 2}, {"AULA", 'C', 4},
                   {"CODGRUPO", 'C', 4}, {"ASIG", 'C', 4}, {"TAREA", 'N', 4}};
  for (const Lesson& l : lessons) {
    layout.records.push_back(" " + Field(Encode(l.prof, page), 4) + l.dia + l.hora +
                             Field(Encode(l.aula, page), 4) + Field(Encode(l.codGrupo, page), 4) +
                             Field(Encode(l.asig, page), 4) + l.tarea);
  }
  std::filesystem::remove(tables::TableFile(folder, "SOLUC"));
  dbf_bytes::WriteFile(folder / "SOLUC.DBF", dbf_bytes::Build(layout));
}

// AULAT as a DOS program rewrote it, in code page 850.
void WriteAulatIn850(const std::filesystem::path& folder) {
  dbf_bytes::Layout layout;
  layout.language = 0x02;
  layout.fields = {{"ABREV", 'C', 4}, {"NOMBRE", 'C', 40}, {"EDIFICIO", 'C', 1},
                   {"MAXALUM", 'N', 11}, {"DEPCENTRO", 'C', 10}};
  layout.records = {" " + Field(Encode("A\xD1" "1", Page::kDos850), 4) + Field("Aula \xA5", 40) + " " +
                    Field("30", 11, true) + Field("12631", 10)};
  std::filesystem::remove(tables::TableFile(folder, "AULAT"));
  dbf_bytes::WriteFile(folder / "AULAT.DBF", dbf_bytes::Build(layout));
}

// The lookup tables of one school, teacher MUÑ's unit 1ºA in room AÑ1.
void WriteLookups(const School& school) {
  WriteWorkingTable(school.WorkingFolder(), "PROFT", {{{"ABREV", "MU\xD1"}, {"X_EMPLEADO", "1001"}}});
  WriteWorkingTable(school.WorkingFolder(), "DIASHORAST",
                    {{{"DIHO", "11"}, {"DIA", "1"}, {"CODDIHO", "7001"}, {"HORADESDE", "510"}, {"HORAHASTA", "570"}},
                     {{"DIHO", "23"}, {"DIA", "2"}, {"CODDIHO", "7002"}, {"HORADESDE", "570"}, {"HORAHASTA", "630"}}});
  WriteAulatIn850(school.WorkingFolder());
  WriteWorkingTable(school.WorkingFolder(), "GRUPOST", {{{"ABREV", "1\xBA" "A"}, {"UNIDAD", "650543"}}});
  WriteWorkingTable(school.WorkingFolder(), "ASIGNOMT",
                    {{{"COD", "LENG"}, {"OFERTAMATR", "100323"}, {"CODLARGO", "62645"}}});
}

// The same timetable saved by four writers gives the same activities: text
// in each code page, a slot left-aligned ("3 ") or with a leading zero
// ("01"), a task of asterisks (dBase's "no value": teaching) and a day of
// asterisks (no day: not placed).
TEST(SolucOfAnyCodePage, GivesTheSameActivities) {
  const std::vector<Lesson> lessons = {
      {"MU\xD1", "2", "3 ", "A\xD1" "1", "1\xBA" "A", "LENG", "****"},
      {"MU\xD1", "*", " 1", "A\xD1" "1", "1\xBA" "A", "LENG", "  25"},
      {"MU\xD1", "1", "01", "A\xD1" "1", "1\xBA" "A", "LENG", "0025"},
  };
  const std::vector<std::vector<std::string>> expected = {
      {"2", "7002", "12631", "650543", "100323", "62645", kInicio, kFin, "570", "630", "1"},
      {"1", "7001", "12631", "650543", "100323", "62645", kInicio, kFin, "510", "570", "25"},
  };
  const struct {
    const char* name;
    Page page;
  } cases[] = {
      {"DOS 437", Page::kDos437},
      {"DOS 850", Page::kDos850},
      {"Windows-1252", Page::kWindows1252},
      {"UTF-8 with language byte 0", Page::kUtf8},
  };
  for (const auto& c : cases) {
    School school;
    WriteLookups(school);
    WriteForeignSoluc(school.WorkingFolder(), c.page, lessons);

    const ExportSummary summary = school.Run();

    const exchange::XmlDocument out = school.LoadOutput();
    const std::vector<exchange::XmlNode> teachers = TeacherGroups(out);
    ASSERT_EQ(teachers.size(), 1u) << c.name;
    const std::vector<exchange::XmlNode> activities = Activities(teachers[0]);
    ASSERT_EQ(activities.size(), expected.size()) << c.name;
    for (std::size_t a = 0; a < activities.size(); ++a) EXPECT_EQ(DatoTexts(activities[a]), expected[a]) << c.name;
    EXPECT_TRUE(summary.Problems.empty()) << c.name;
    EXPECT_TRUE(summary.Notices.empty()) << c.name << ": " << summary.Notices.front();
  }
}

// Lessons whose teacher is no ABREV of PROFT (compared exactly, as the
// filter compares) are counted; lessons not placed (day 0) are not lessons.
TEST(LessonsOfTeachersNotInProft, AreCountedOnTheEndOfRunLine) {
  School school;
  WriteLookups(school);
  WriteForeignSoluc(school.WorkingFolder(), Page::kWindows1252,
                    {{"MU\xD1", "2", " 3", "", "", "", "    "},
                     {"ZZZ", "1", " 1", "", "", "", "    "},
                     {"ZZZ", "2", " 3", "", "", "", "    "},
                     {"ZZZ", "0", " 1", "", "", "", "    "},
                     {"mu\xF1", "1", " 1", "", "", "", "    "},
                     {"", "1", " 1", "", "", "", "    "}});

  const ExportSummary summary = school.Run();

  EXPECT_EQ(summary.Activities, 1);
  EXPECT_EQ(CountProblems(summary.Problems, Falta::kProfesor), 4);
  EXPECT_EQ(EndOfRunLines(summary), (std::vector<std::string>{"Sesiones de profesores que no están en PROFT: 4"}));
}

// An interrupted Séneca-to-Horalia run leaves CURSOACAD empty or without a
// date: every activity would reach Séneca without dates, so the run says so.
TEST(CourseDates, MissingDatesAreSaidAtTheEnd) {
  const struct {
    const char* name;
    std::vector<Row> rows;
    const char* notice;  // nullptr: none
  } cases[] = {
      {"dates there", {{{"CURSOANNO", "2026"}, {"F_INICIO", kInicio}, {"F_FIN", kFin}}}, nullptr},
      {"no record", {}, "CURSOACAD no tiene ningún registro"},
      {"no end date", {{{"CURSOANNO", "2026"}, {"F_INICIO", kInicio}}}, "CURSOACAD tiene vacía la fecha"},
      {"blank start date", {{{"CURSOANNO", "2026"}, {"F_INICIO", "  "}, {"F_FIN", kFin}}},
       "CURSOACAD tiene vacía la fecha"},
  };
  for (const auto& c : cases) {
    School school;
    WriteWorkingTable(school.WorkingFolder(), "CURSOACAD", c.rows);
    const ExportSummary summary = school.Run();
    const std::vector<std::string> lines = EndOfRunLines(summary);
    if (c.notice == nullptr) {
      EXPECT_EQ(lines.size(), 1u) << c.name;
      continue;
    }
    ASSERT_EQ(lines.size(), 2u) << c.name;
    EXPECT_EQ(lines[1].rfind(c.notice, 0), 0u) << c.name << ": " << lines[1];
    EXPECT_NE(lines[1].find("Transforme de nuevo de Séneca a Horalia"), std::string::npos) << c.name;
  }
}

// A language driver byte naming no code page we know: the text is read as
// Windows-1252 and the run names the table and the byte.
TEST(SolucOfAnyCodePage, AnUnknownLanguageByteIsSaid) {
  School school;
  WriteLookups(school);
  WriteForeignSoluc(school.WorkingFolder(), Page::kWindows1252, {{"MU\xD1", "2", " 3", "", "", "", "    "}},
                    0x26);

  const ExportSummary summary = school.Run();

  EXPECT_EQ(summary.Activities, 1);
  EXPECT_EQ(summary.Notices,
            (std::vector<std::string>{"La tabla SOLUC declara el código de idioma 0x26, que este programa no "
                                      "conoce: su texto se ha leído como Windows-1252."}));
}

}  // namespace
}  // namespace exporting::testing
