/*
 * Tests the first two import steps, which turn the exchange document into tables.
 * TransformarCursoAcademico builds CURSOACAD from year groups among the first two groups of the
 * document. When a start or end date is empty, it takes both dates from the first school-days
 * record, and it refuses a document with no year group. TransformarCursos builds CURSOST from the
 * courses group and keeps the levels of the table it replaces in state. It shows the course dialog
 * even when there are no courses. Each case loads a document built by ExchangeBuilder into the
 * StepTest fixture's state and reads the resulting table back.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/seneca_to_horalia.h"
#include "import/step_fixture.h"
#include "text/user_error.h"

namespace import {
namespace {

using Values = ExchangeBuilder::Values;

// A school-days record holds a code, a name, a start date and an end date. Its third and fourth
// dato become the year's dates.
const Values kSchoolDays = {"9001", "Jornada ordinaria", "10/09/2026", "23/06/2027"};
// One course record with its code and its name, enough for the steps that need a courses group.
const std::vector<Values> kCourses = {{"100323", "1º de E.S.O."}};

class CursoAcademicoTest : public StepTest {};

TEST_F(CursoAcademicoTest, YearRecordFromTheFirstTwoGroups) {
  // In the blank-end case, the end '  \t ' counts as empty, so both dates are replaced: 15/09/2026
  // gives way to 10/09/2026 and the end becomes 23/06/2027. When the first school-days record has
  // one dato, no date is taken, even though a full record follows it.
  const struct {
    const char* name;
    ExchangeBuilder doc;
    Rows expected;  // CURSOANNO, F_INICIO, F_FIN
  } cases[] = {
      {"year group first, dates filled: school days not read",
       ExchangeBuilder()
           .YearGroup({"2026", "15/09/2026", "22/06/2027"})
           .Group("CURSOS_DEL_CENTRO", kCourses)
           .Group("JORNADAS_ESCOLARES", {kSchoolDays}),
       {{"2026", "15/09/2026", "22/06/2027"}}},
      {"empty start: both dates from the first school-days record",
       ExchangeBuilder()
           .YearGroup({"2026", "", "22/06/2027"})
           .Group("CURSOS_DEL_CENTRO", kCourses)
           .Group("JORNADAS_ESCOLARES", {kSchoolDays, {"9002", "Otra", "01/01/2027", "02/01/2027"}}),
       {{"2026", "10/09/2026", "23/06/2027"}}},
      {"blank end counts as empty",
       ExchangeBuilder()
           .YearGroup({"2026", "15/09/2026", "  \t "})
           .Group("CURSOS_DEL_CENTRO", kCourses)
           .Group("JORNADAS_ESCOLARES", {kSchoolDays}),
       {{"2026", "10/09/2026", "23/06/2027"}}},
      {"school-days record with one dato: dates stay as read",
       ExchangeBuilder()
           .YearGroup({"2026", "", "22/06/2027"})
           .Group("CURSOS_DEL_CENTRO", kCourses)
           .Group("JORNADAS_ESCOLARES", {{"9001"}, kSchoolDays}),
       {{"2026", "", "22/06/2027"}}},
      {"no school-days group: dates stay as read",
       ExchangeBuilder().YearGroup({"2026", "15/09/2026", ""}).Group("CURSOS_DEL_CENTRO", kCourses),
       {{"2026", "15/09/2026", ""}}},
      {"school-days record with three dato: missing end reads empty",
       ExchangeBuilder()
           .YearGroup({"2026", "", ""})
           .Group("CURSOS_DEL_CENTRO", kCourses)
           .Group("JORNADAS_ESCOLARES", {{"9001", "Jornada", "10/09/2026"}}),
       {{"2026", "10/09/2026", ""}}},
      {"year group with two dato: missing end taken from school days",
       ExchangeBuilder()
           .YearGroup({"2026", "15/09/2026"})
           .Group("CURSOS_DEL_CENTRO", kCourses)
           .Group("JORNADAS_ESCOLARES", {kSchoolDays}),
       {{"2026", "10/09/2026", "23/06/2027"}}},
      {"year group in second place only",
       ExchangeBuilder()
           .Group("CURSOS_DEL_CENTRO", kCourses)
           .YearGroup({"2027", "14/09/2027", "21/06/2028"}),
       {{"2027", "14/09/2027", "21/06/2028"}}},
      {"two year groups: the first as read, only the second gets school days",
       ExchangeBuilder()
           .YearGroup({"2026", "", "22/06/2027"})
           .YearGroup({"2027", "14/09/2027", ""})
           .Group("JORNADAS_ESCOLARES", {kSchoolDays}),
       {{"2026", "", "22/06/2027"}, {"2027", "10/09/2026", "23/06/2027"}}},
      {"year and dates cut to their widths",
       ExchangeBuilder().YearGroup({"2026/2027", "15/09/2026 08:00", "22/06/2027"}).Group("MATERIAS", {}),
       {{"2026", "15/09/2026", "22/06/2027"}}},
      {"a group name other than Séneca's still counts",
       ExchangeBuilder().YearGroup({"2026", "15/09/2026", "22/06/2027"}, "CURSO"),
       {{"2026", "15/09/2026", "22/06/2027"}}},
  };
  // Each call rebuilds CURSOACAD, so each expected list holds only its own case's rows.
  for (const auto& c : cases) {
    Load(c.doc);
    // A throw here ends the whole test, and the message names the case that threw.
    ASSERT_NO_THROW(TransformarCursoAcademico(state)) << c.name;
    EXPECT_EQ(Read("CURSOACAD", {"CURSOANNO", "F_INICIO", "F_FIN"}), c.expected) << c.name;
  }
}

TEST_F(CursoAcademicoTest, NoYearGroupEndsTheRunWithAnEmptyTable) {
  const struct {
    const char* name;
    ExchangeBuilder doc;
  } cases[] = {
      {"first two groups hold records only",
       ExchangeBuilder()
           .Group("CURSOS_DEL_CENTRO", kCourses)
           .Group("MATERIAS", {{"100323", "62645", "Lengua"}})
           .YearGroup({"2026", "15/09/2026", "22/06/2027"})},
      {"year group with a single dato", ExchangeBuilder().YearGroup({"2026"})},
      {"a single group, not a year group", ExchangeBuilder().Group("CURSOS_DEL_CENTRO", kCourses)},
      {"no groups at all", ExchangeBuilder()},
  };
  for (const auto& c : cases) {
    Load(c.doc);
    try {
      TransformarCursoAcademico(state);
      ADD_FAILURE() << c.name << ": expected UserError";
    } catch (const UserError& e) {
      const std::string message = e.what();
      // The message must start with the data-source text and must also say that the document has
      // no academic year.
      EXPECT_EQ(message.rfind("La fuente de datos no está en modo de edición o inserción", 0), 0u) << c.name;
      EXPECT_NE(message.find("no tiene curso académico"), std::string::npos) << c.name << ": " << message;
    }
    // Even on refusal, CURSOACAD reads back with no rows, whatever an earlier case wrote to it.
    EXPECT_TRUE(Read("CURSOACAD", {"CURSOANNO"}).empty()) << c.name;
  }
}

class CursosTest : public StepTest {};

TEST_F(CursosTest, OneRowPerUsableCourseRecordThenTheDialog) {
  // The year dates "a" and "b" play no part in this step.
  Load(ExchangeBuilder().YearGroup({"2026", "a", "b"}).Group(
      "CURSOS_DEL_CENTRO",
      {{"100323", "1º de E.S.O."},
       {"100999"},  // a single dato: skipped
       {"100324", "Bachillerato de Ciencias y Tecnología, modalidad general"},
       {"100323", "1º de E.S.O."}}));
  // The dialog fills level and course for each CLAVE, and the duplicate 100323 receives the same
  // values.
  ui.script = {{.fill = {{"100323", {"ESO", "1"}}, {"100324", {"BACH", "1"}}}}};

  TransformarCursos(state);

  // One row per record with at least two dato, the duplicate included. ESTUD keeps the first 40
  // characters of the name, with í counted once, and ABREV and TURNO stay empty.
  EXPECT_EQ(Read("CURSOST", {"CLAVE", "ESTUD", "NIVEL", "CURSO", "ABREV", "TURNO"}),
            (Rows{{"100323", "1º de E.S.O.", "ESO", "1", "", ""},
                  {"100324", "Bachillerato de Ciencias y Tecnología, m", "BACH", "1", "", ""},
                  {"100323", "1º de E.S.O.", "ESO", "1", "", ""}}));
  // The dialog is shown once.
  EXPECT_EQ(ui.calls, std::vector<std::string>{"ShowCourseDialog"});
}

TEST_F(CursosTest, NoCoursesGroupGivesAnEmptyTableAndTheDialogStillShows) {
  // A group name that differs from CURSOS_DEL_CENTRO only in case does not count as the courses
  // group.
  Load(ExchangeBuilder().YearGroup({"2026", "a", "b"}).Group("Cursos_del_centro", kCourses));
  TransformarCursos(state);
  EXPECT_TRUE(Read("CURSOST", {"CLAVE"}).empty());
  EXPECT_EQ(ui.calls, std::vector<std::string>{"ShowCourseDialog"});
}

TEST_F(CursosTest, EveryRunStartsFromNothing) {
  ui.maxShowings = 100;
  Load(ExchangeBuilder().Group("CURSOS_DEL_CENTRO", {{"1", "Uno"}, {"2", "Dos"}}));
  // The forced exit ends the dialog at once, so the step returns without any level being given.
  ui.script = {FakeFrontEnd::ForcedExit()};
  TransformarCursos(state);
  std::filesystem::path mdx = folder.path() / "CURSOST.MDX";
  { std::ofstream(mdx) << "stale index"; }

  Load(ExchangeBuilder().Group("CURSOS_DEL_CENTRO", {{"3", "Tres"}}));
  ui.script = {FakeFrontEnd::ForcedExit()};
  TransformarCursos(state);
  // Only the new record remains, and the rows of the first run are gone.
  EXPECT_EQ(Read("CURSOST", {"CLAVE"}), (Rows{{"3"}}));
  EXPECT_FALSE(std::filesystem::exists(mdx));
}

// The levels of the CURSOST being replaced are kept for the dialog to offer,
// and nothing is filled by the run itself: the dialog starts blank.
TEST_F(CursosTest, KeepsTheLevelsOfTheTableItReplacesWithoutFillingThem) {
  // An existing CURSOST with levels, including one course, 100399, that the new document no longer
  // has.
  WriteCourses({{"100323", "1º de E.S.O.", "ESO", "1"}, {"100399", "Ya no se imparte", "FPB", "2"}});
  Load(ExchangeBuilder().Group("CURSOS_DEL_CENTRO", {{"100323", "1º de E.S.O."}}));
  std::vector<std::string> shownWith;
  // Records what the table holds while the dialog is up. Only CLAVE is filled there, so the
  // concatenation is just the key: NIVEL and CURSO are still blank.
  ui.whileShown = [&] {
    for (const auto& row : Read("CURSOST", {"CLAVE", "NIVEL", "CURSO"})) shownWith.push_back(row[0] + row[1] + row[2]);
  };
  ui.script = {FakeFrontEnd::ForcedExit()};

  TransformarCursos(state);

  EXPECT_EQ(shownWith, std::vector<std::string>{"100323"});
  // Both old rows are remembered, including 100399, and marked as read from the earlier table.
  EXPECT_EQ(state.NivelesAnteriores.From, RememberedLevels::Source::kRead);
  ASSERT_EQ(state.NivelesAnteriores.ByClave.size(), 2u);
  EXPECT_EQ(state.NivelesAnteriores.ByClave.at("100323").Nivel, "ESO");
  EXPECT_EQ(state.NivelesAnteriores.ByClave.at("100399").Curso, "2");
}

}  // namespace
}  // namespace import
