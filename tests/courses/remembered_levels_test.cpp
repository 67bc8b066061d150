// Last conversion's levels: what is kept from the CURSOST a run is about to
// replace, and what "Recuperar niveles anteriores" then fills in this year's
// courses: only blank cells, only of courses whose key had a value.
#include "courses/remembered_levels.h"

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "common/other_process.h"
#include "courses/course_grid.h"
#include "files/held_table.h"
#include "import/step_fixture.h"

namespace courses {
namespace {

class RememberedLevelsTest : public StepTest {
 protected:
  // Fills this year's CURSOST from `remembered` as the dialog's button does.
  int Recover(const RememberedLevels& remembered) {
    tables::TTable table;
    tables::BindCursosT(table, state.WorkingFolder());
    table.SetActive(true);
    CourseGrid grid(table);
    grid.Reload();
    const int recovered = grid.RecoverPreviousLevels(remembered);
    table.SetActive(false);
    return recovered;
  }
};

TEST_F(RememberedLevelsTest, RecoverFillsOnlyBlankCellsOfCoursesThatHadValues) {
  const struct {
    const char* name;
    std::optional<Rows> before;  // last conversion's CURSOST: CLAVE, ESTUD, NIVEL, CURSO; nullopt: none
    const char* damaged;         // or these bytes in its place
    Rows now;                    // this year's CURSOST as the user left it
    Rows levels;                 // NIVEL, CURSO after recovering
    int recovered;
    const char* nothingSays;  // part of the message when nothing is recovered
  } cases[] = {
      {"no earlier table", std::nullopt, nullptr, {{"1", "a", "", ""}}, {{"", ""}}, 0, "no había tabla CURSOST"},
      {"earlier table unreadable", std::nullopt, "esto no es una tabla", {{"1", "a", "", ""}}, {{"", ""}}, 0,
       "no se pudo leer"},
      {"earlier table without levels", Rows{{"1", "a", "", ""}}, nullptr, {{"1", "a", "", ""}}, {{"", ""}}, 0,
       "no tenía ningún NIVEL ni CURSO"},
      {"same keys", Rows{{"1", "a", "ESO", "1"}, {"2", "b", "BACH", "2"}}, nullptr,
       {{"2", "b", "", ""}, {"1", "a", "", ""}}, {{"BACH", "2"}, {"ESO", "1"}}, 2, nullptr},
      {"a key gone this year, a new one", Rows{{"1", "a", "ESO", "1"}, {"9", "z", "FPB", "1"}}, nullptr,
       {{"1", "a", "", ""}, {"3", "c", "", ""}}, {{"ESO", "1"}, {"", ""}}, 1, nullptr},
      {"only new keys", Rows{{"9", "z", "FPB", "1"}}, nullptr, {{"3", "c", "", ""}}, {{"", ""}}, 0,
       "ninguno de los cursos"},
      {"partial levels", Rows{{"1", "a", "ESO", ""}, {"2", "b", "", "2"}}, nullptr,
       {{"1", "a", "", ""}, {"2", "b", "", ""}}, {{"ESO", ""}, {"", "2"}}, 2, nullptr},
      {"what the user typed stays", Rows{{"1", "a", "ESO", "1"}, {"2", "b", "ESO", "2"}}, nullptr,
       {{"1", "a", "BACH", ""}, {"2", "b", "ESO", "4"}}, {{"BACH", "1"}, {"ESO", "4"}}, 1, nullptr},
      {"a key listed twice: the first value given", Rows{{"1", "a", "", "1"}, {"1", "a", "ESO", "2"}}, nullptr,
       {{"1", "a", "", ""}}, {{"ESO", "1"}}, 1, nullptr},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(TablePath("CURSOST"));
    if (c.before) WriteCourses(*c.before);
    if (c.damaged) WriteBytes(TablePath("CURSOST"), c.damaged);

    const RememberedLevels remembered = RememberLevels(state.WorkingFolder());
    WriteCourses(c.now);
    EXPECT_EQ(Recover(remembered), c.recovered) << c.name;
    EXPECT_EQ(Read("CURSOST", {"NIVEL", "CURSO"}), c.levels) << c.name;
    if (c.nothingSays) {
      EXPECT_NE(NothingToRecoverMessage(remembered).find(c.nothingSays), std::string::npos)
          << c.name << ": " << NothingToRecoverMessage(remembered);
    }
  }
}

TEST_F(RememberedLevelsTest, AnEarlierTableHeldByAnotherProgramStopsTheRun) {
  WriteCourses({{"1", "a", "ESO", "1"}});
  const std::filesystem::path table = TablePath("CURSOST");
  HeldInAnotherProcess horalia([&] {
    auto held = std::make_shared<files::HeldTable>();
    if (!held->Acquire(table, files::Hold::kExclusive, "CURSOST")) throw std::runtime_error("not held");
    return held;
  });
  ASSERT_TRUE(horalia.holding());
  try {
    RememberLevels(state.WorkingFolder());
    FAIL() << "a held CURSOST was read as if it were free";
  } catch (const UserError& e) {
    EXPECT_NE(std::string(e.what()).find("está en uso por otro programa"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace courses
