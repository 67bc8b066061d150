/*
 * Tests the whole import run, RunSenecaToHoralia, on a small generated school. A full run rebuilds
 * every table, sets CodigoResultado to 1 and places the course dialog between two hourglass calls.
 * A malformed or missing document throws before any table is written or any UI call is made. A
 * failure midway keeps the tables already rebuilt, leaves the failing one empty, turns the
 * hourglass off and closes the open table components. The dialog's forced exit closes the main
 * window but lets the run finish. RunTest writes the document into the fixture's folder and counts
 * a table's rows by its first field.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/seneca_to_horalia.h"
#include "import/step_fixture.h"
#include "text/user_error.h"

namespace import {
namespace {

using Values = ExchangeBuilder::Values;

// A small school: two courses, three subjects, one activity, two rooms, three
// units, two slots, two teachers.
ExchangeBuilder SmallSchool(const std::string& firstSlotStart = "510") {
  // firstSlotStart lets a test put non-integer text, such as 08:30, into the first TRAMOS_HORARIOS
  // record.
  return ExchangeBuilder()
      .YearGroup({"2026", "15/09/2026", "22/06/2027"})
      .Group("CURSOS_DEL_CENTRO", {{"100323", "1º de E.S.O."}, {"100324", "2º de E.S.O."}})
      .Group("MATERIAS", {{"100323", "62645", "Lengua Castellana y Literatura"},
                          {"100323", "62646", "Matemáticas"},
                          {"100324", "62700", "Música"}})
      .Group("ACTIVIDADES", {{"S", "25", "Guardia"}})
      .Group("DEPENDENCIAS", {{"12631", "Aula 1.4"}, {"12632", "Gimnasio"}})
      .Group("JORNADAS_ESCOLARES", {{"9001", "Jornada", "10/09/2026", "23/06/2027"}})
      .Group("TRAMOS_HORARIOS", {{"778970", "1", firstSlotStart, "570", "9001"}, {"778971", "2", "570", "630", "9001"}})
      .Group("UNIDADES", {{"650001", "1ºA", "100323"}, {"650002", "1ºB", "100323"}, {"650003", "2ºA", "100324"}})
      .Group("EMPLEADOS", {{"1234567", "01/09/2026", "Lengua", "Blanco", "Cruz", "Ana"},
                           {"1234568", "01/09/2026", "Música", "Bueno", "Casas", "Alberto"}});
}

// A dialog answer that gives a level and a course to both courses, so the run completes without a
// forced exit.
const FakeFrontEnd::Showing kLevelsGiven = {.fill = {{"100323", {"ESO", "1"}}, {"100324", {"ESO", "2"}}}};

class RunTest : public StepTest {
 protected:
  void WriteDocument(const std::string& bytes) {
    const std::filesystem::path file = folder.path() / "seneca" / "ExportacionHorarios.xml";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    // The run reads its document from state.ArchivoXML, so setting it is what points the run at
    // this file.
    state.ArchivoXML = file.string();
  }

  // A table's rows are counted by reading only the first field of its schema.
  std::size_t Count(const std::string& table) { return Read(table, {tables::SchemaOf(table).Fields[0].Name}).size(); }
};

TEST_F(RunTest, CompleteRunRebuildsEveryTable) {
  WriteDocument(SmallSchool().Xml());
  ui.script = {kLevelsGiven};
  RunSenecaToHoralia(state);

  // 1 marks a finished run; after a failure the value stays 0, as the tests below show.
  EXPECT_EQ(state.CodigoResultado, 1);
  EXPECT_EQ(ui.calls, (std::vector<std::string>{"SetHourglass(true)", "ShowCourseDialog", "SetHourglass(false)"}));
  EXPECT_EQ(Count("CURSOACAD"), 1u);
  EXPECT_EQ(Count("CURSOST"), 2u);
  // Four rows: the three MATERIAS records plus the one ACTIVIDADES record.
  EXPECT_EQ(Count("ASIGNOMT"), 4u);
  EXPECT_EQ(Count("PROFT"), 2u);
  EXPECT_EQ(Count("AULAT"), 2u);
  EXPECT_EQ(Count("GRUPOST"), 3u);
  EXPECT_EQ(Count("ASIGT"), 5u);  // two units with two subjects, one with one
  EXPECT_EQ(Count("DIASHORAST"), 14u);
  EXPECT_EQ(Read("GRUPOST", {"ABREV"}), (Rows{{"ES1A"}, {"ES1B"}, {"ES2A"}}));
  // The table components used by the steps must all be closed once the run ends.
  for (const tables::TTable* component :
       {&state.Tables.wwTableCursos, &state.Tables.wwTableGrupos, &state.Tables.wwTableNomAsg}) {
    EXPECT_FALSE(component->Active());
  }
}

TEST_F(RunTest, DocumentThatIsNotWellFormedTouchesNoTable) {
  WriteDocument(SmallSchool().Xml());
  ui.script = {kLevelsGiven};
  RunSenecaToHoralia(state);
  const std::string cursoacadBefore = ReadBytes(TablePath("CURSOACAD"));
  ui.calls.clear();
  // The result code is reset so the check below can tell whether the failing run set it.
  state.CodigoResultado = 0;

  // BLOQUE_DATOS is never closed, so the document is not well formed.
  WriteDocument("<?xml version=\"1.0\"?><SERVICIO><BLOQUE_DATOS></SERVICIO>");
  EXPECT_THROW(RunSenecaToHoralia(state), UserError);
  EXPECT_EQ(ReadBytes(TablePath("CURSOACAD")), cursoacadBefore);
  // Not even the hourglass is shown, because the document is rejected before the UI is touched.
  EXPECT_TRUE(ui.calls.empty());
  EXPECT_EQ(state.CodigoResultado, 0);
}

TEST_F(RunTest, MissingDocumentEndsTheRunBeforeAnyTable) {
  state.ArchivoXML = (folder.path() / "no-existe.xml").string();
  EXPECT_THROW(RunSenecaToHoralia(state), UserError);
  EXPECT_FALSE(std::filesystem::exists(TablePath("CURSOACAD")));
  EXPECT_TRUE(ui.calls.empty());
}

TEST_F(RunTest, RunFailingMidwayKeepsTheTablesBeforeIt) {
  // '08:30' is not an integer, so the run fails at the slot step, after the units and subjects
  // steps have already filled their tables.
  WriteDocument(SmallSchool("08:30").Xml());
  ui.script = {kLevelsGiven};
  try {
    RunSenecaToHoralia(state);
    FAIL() << "expected UserError";
  } catch (const UserError& e) {
    EXPECT_STREQ(e.what(), "'08:30' no es un valor entero válido");
  }
  EXPECT_EQ(state.CodigoResultado, 0);
  // Even on failure, the last UI call turns the hourglass off.
  EXPECT_EQ(ui.calls.back(), "SetHourglass(false)");
  EXPECT_EQ(Count("GRUPOST"), 3u);
  EXPECT_EQ(Count("ASIGT"), 5u);
  // The slot table is still a table Horalia can open, only not filled.
  EXPECT_EQ(Count("DIASHORAST"), 0u);
  for (const tables::TTable* component : {&state.Tables.wwTableGrupos, &state.Tables.wwTableNomAsg}) {
    EXPECT_FALSE(component->Active());
  }

  // Once the file is put right, the next run goes through.
  WriteDocument(SmallSchool().Xml());
  ui.script = {kLevelsGiven};
  // The same state, used again with a corrected document, completes and fills the slot table.
  RunSenecaToHoralia(state);
  EXPECT_EQ(state.CodigoResultado, 1);
  EXPECT_EQ(Count("DIASHORAST"), 14u);
}

TEST_F(RunTest, ErrorWhileAComponentIsOpenLeavesItClosed) {
  // GRUPOST cannot be created (a folder put in its place while the dialog
  // was up, after the run found its tables free) while the units step has
  // wwTableCursos open.
  WriteDocument(SmallSchool().Xml());
  ui.script = {kLevelsGiven};
  ui.whileShown = [&] { std::filesystem::create_directories(folder.path() / "GRUPOST.DBF" / "dentro"); };
  EXPECT_THROW(RunSenecaToHoralia(state), UserError);
  // wwTableCursos was open when the failure came and must be closed on the way out.
  EXPECT_FALSE(state.Tables.wwTableCursos.Active());
  EXPECT_EQ(ui.calls.back(), "SetHourglass(false)");
  // AULAT was rebuilt before the failing step and keeps its two rows.
  EXPECT_EQ(Count("AULAT"), 2u);
}

TEST_F(RunTest, ForcedExitClosesTheWindowAndTheRunGoesOn) {
  WriteDocument(SmallSchool().Xml());
  // The first showing leaves CURSO empty for 100323 and gives nothing for 100324; the second
  // showing takes the forced exit.
  ui.script = {{.fill = {{"100323", {"ESO", ""}}}}, FakeFrontEnd::ForcedExit()};
  RunSenecaToHoralia(state);

  EXPECT_EQ(ui.calls, (std::vector<std::string>{"SetHourglass(true)", "ShowCourseDialog", "ShowCourseDialog",
                                                "CloseMainWindow", "SetHourglass(false)"}));
  // In this run the forced exit is offered only from the second showing.
  EXPECT_EQ(ui.forcedExitOffered, (std::vector<bool>{false, true}));
  EXPECT_TRUE(state.CursosIncompletos);
  EXPECT_EQ(state.CodigoResultado, 1);
  EXPECT_EQ(Read("GRUPOST", {"ABREV", "NIVEL", "CURSO"}),
            (Rows{{"ESA", "ESO", ""}, {"ESAA", "ESO", ""}, {"A", "NIV", ""}}));
  EXPECT_EQ(Count("DIASHORAST"), 14u);
}

TEST_F(RunTest, LaterRunOffersTheForcedExitFromTheFirstShowing) {
  WriteDocument(SmallSchool().Xml());
  // The first showing fills nothing, so the dialog is shown a second time.
  ui.script = {{}, kLevelsGiven};
  RunSenecaToHoralia(state);
  EXPECT_EQ(ui.forcedExitOffered, (std::vector<bool>{false, true}));

  ui.forcedExitOffered.clear();
  ui.script = {kLevelsGiven};
  RunSenecaToHoralia(state);
  // The state from the earlier run carries over, so the forced exit is offered from the very first
  // showing.
  EXPECT_EQ(ui.forcedExitOffered, (std::vector<bool>{true}));
}

}  // namespace
}  // namespace import
