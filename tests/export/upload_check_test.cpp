// The check before upload: every code of a placed lesson that matched nothing,
// in SOLUC's order, and the list the user opens in a spreadsheet.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "export/export_fixture.h"
#include "export/problem_list.h"
#include "files/file_io.h"
#include "text/user_error.h"

namespace exporting::testing {
namespace {

// One school's lookup tables: slots 11 and 23, room AÑ1, unit 1A, subject
// LENG and the duty GUAR, teacher P1.
void WriteLookups(const School& school) {
  WriteWorkingTable(school.WorkingFolder(), "DIASHORAST",
                    {{{"DIHO", "11"}, {"DIA", "1"}, {"CODDIHO", "7001"}},
                     {{"DIHO", "23"}, {"DIA", "2"}, {"CODDIHO", "7002"}}});
  WriteWorkingTable(school.WorkingFolder(), "AULAT", {{{"ABREV", "A\xD1" "1"}, {"DEPCENTRO", "12631"}}});
  WriteWorkingTable(school.WorkingFolder(), "GRUPOST", {{{"ABREV", "1A"}, {"UNIDAD", "650543"}}});
  WriteWorkingTable(school.WorkingFolder(), "ASIGNOMT",
                    {{{"COD", "LENG"}, {"CODLARGO", "62645"}}, {{"COD", "GUAR"}, {"CODLARGO", "25"}}});
  WriteWorkingTable(school.WorkingFolder(), "PROFT", {{{"ABREV", "P1"}, {"X_EMPLEADO", "1001"}}});
}

Row Lesson(const char* prof, const char* dia, const char* hora, const char* aula, const char* codGrupo,
           const char* asig) {
  return {{"PROF", prof}, {"DIA", dia}, {"HORA", hora}, {"AULA", aula}, {"CODGRUPO", codGrupo}, {"ASIG", asig}};
}

// Each lesson with the problems it must give, in SOLUC's order.
const struct {
  const char* name;
  Row lesson;
  std::vector<UploadProblem> problems;
} kLessons[] = {
    {"every code found", Lesson("P1", "1", "1", "A\xD1" "1", "1A", "LENG"), {}},
    {"unknown room", Lesson("P1", "1", "1", "ZZ9", "1A", "LENG"), {{"P1", 1, 1, Falta::kDependencia, "ZZ9"}}},
    {"unknown unit", Lesson("P1", "2", "3", "A\xD1" "1", "9Z", "LENG"), {{"P1", 2, 3, Falta::kUnidad, "9Z"}}},
    {"unknown subject", Lesson("P1", "2", "3", "A\xD1" "1", "1A", "XXXX"), {{"P1", 2, 3, Falta::kMateria, "XXXX"}}},
    {"unknown slot, named by its key", Lesson("P1", "5", "4", "A\xD1" "1", "1A", "LENG"),
     {{"P1", 5, 4, Falta::kTramo, "54"}}},
    {"teacher not in PROFT", Lesson("Q9", "1", "1", "A\xD1" "1", "1A", "LENG"), {{"Q9", 1, 1, Falta::kProfesor, "Q9"}}},
    {"duty with blank room and unit", Lesson("P1", "1", "1", "", "", "GUAR"), {}},
    {"not placed (day 0)", Lesson("Q9", "0", "1", "ZZ9", "ZZ", "ZZ"), {}},
    {"several problems, in the list's order; letter case counts",
     Lesson("O;\"", "3", "12", "a\xF1" "1", "1a", ""),
     {{"O;\"", 3, 12, Falta::kDependencia, "a\xF1" "1"},
      {"O;\"", 3, 12, Falta::kUnidad, "1a"},
      {"O;\"", 3, 12, Falta::kTramo, "312"},
      {"O;\"", 3, 12, Falta::kProfesor, "O;\""}}},
};

std::vector<Row> SolucOfTheCases() {
  std::vector<Row> rows;
  for (const auto& c : kLessons) rows.push_back(c.lesson);
  return rows;
}

void ExpectSameProblems(const std::vector<UploadProblem>& got, const std::vector<UploadProblem>& want,
                        const std::string& name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].Prof, want[i].Prof) << name << " #" << i;
    EXPECT_EQ(got[i].Dia, want[i].Dia) << name << " #" << i;
    EXPECT_EQ(got[i].Hora, want[i].Hora) << name << " #" << i;
    EXPECT_EQ(FaltaWord(got[i].What), std::string(FaltaWord(want[i].What))) << name << " #" << i;
    EXPECT_EQ(got[i].Codigo, want[i].Codigo) << name << " #" << i;
  }
}

class UploadCheck : public ::testing::TestWithParam<DayHourType> {};

TEST_P(UploadCheck, ListsEveryCodeThatMatchedNothingInSolucOrder) {
  School school;
  WriteLookups(school);
  WriteSoluc(school.WorkingFolder(), GetParam(), SolucOfTheCases());

  const ExportSummary summary = school.Run();

  std::vector<UploadProblem> expected;
  for (const auto& c : kLessons) expected.insert(expected.end(), c.problems.begin(), c.problems.end());
  ExpectSameProblems(summary.Problems, expected, "whole SOLUC");
  // The run's counts are those of the list.
  EXPECT_EQ(CountProblems(summary.Problems, Falta::kDependencia), 2);
  EXPECT_EQ(CountProblems(summary.Problems, Falta::kProfesor), 2);
  EXPECT_EQ(EndOfRunLines(summary).front(), "Sesiones de profesores que no están en PROFT: 2");
}

INSTANTIATE_TEST_SUITE_P(DayAndHourStored, UploadCheck,
                         ::testing::Values(DayHourType::kNumeric, DayHourType::kText),
                         [](const auto& info) {
                           return info.param == DayHourType::kNumeric ? "AsNumbers" : "AsText";
                         });

// The bytes a spreadsheet on Windows opens as they are: byte order mark,
// UTF-8 (the tables' Windows-1252 converted), ";" between fields, CRLF, and a
// field with ";" or a quote quoted.
TEST(ProblemList, IsUtf8WithBomSemicolonsAndCrlf) {
  const std::vector<UploadProblem> problems = {
      {"P1", 1, 1, Falta::kDependencia, "A\xD1" "1"},
      {"O;\"", 3, 12, Falta::kTramo, "312"},
  };
  EXPECT_EQ(ProblemListCsv(problems),
            "\xEF\xBB\xBFPROF;DIA;HORA;FALTA;CODIGO\r\n"
            "P1;1;1;dependencia;A\xC3\x91" "1\r\n"
            "\"O;\"\"\";3;12;tramo;312\r\n");
  EXPECT_EQ(ProblemListCsv({}), "\xEF\xBB\xBFPROF;DIA;HORA;FALTA;CODIGO\r\n");
}

// The desktop programs keep the list beside the document while it has
// problems, and take it away once a run has none: an old list beside a good
// document would send the user looking for faults that are gone.
TEST(ProblemList, KeptBesideTheDocumentOnlyWhileThereAreProblems) {
  School school;
  WriteLookups(school);
  WriteSoluc(school.WorkingFolder(), DayHourType::kNumeric, SolucOfTheCases());
  const std::filesystem::path list = school.Path("seneca") / "ResultadoOrvanocentro.problemas.csv";
  EXPECT_EQ(ProblemListPathFor(school.Output()), list);

  const ExportSummary withProblems = school.Run();
  const std::optional<std::string> warning = KeepProblemListBeside(withProblems);
  ASSERT_TRUE(warning.has_value());
  EXPECT_EQ(ReadBytes(list), ProblemListCsv(withProblems.Problems));
  EXPECT_NE(warning->find(files::PathText(list)), std::string::npos) << *warning;
  EXPECT_NE(warning->find(": " + std::to_string(withProblems.Problems.size()) + "."), std::string::npos)
      << *warning;

  WriteSoluc(school.WorkingFolder(), DayHourType::kNumeric, {kLessons[0].lesson});
  const ExportSummary clean = school.Run();
  EXPECT_FALSE(KeepProblemListBeside(clean).has_value());
  EXPECT_FALSE(std::filesystem::exists(list));
  EXPECT_FALSE(KeepProblemListBeside(clean).has_value()) << "nothing to take away is no error";

  // A list that cannot be taken away (here a folder holding a file) is said,
  // with the document already saved.
  std::filesystem::create_directories(list / "dentro");
  try {
    KeepProblemListBeside(clean);
    ADD_FAILURE() << "a list that stays must be said";
  } catch (const UserError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("El documento para Séneca se ha guardado en", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace exporting::testing
