// The course grid as both dialogs use it: typing goes straight into
// CURSOST, cut to the field's width, and is posted when the grid moves on;
// an empty table gets one blank row to type into, which Cancel takes back.
#include "courses/course_grid.h"

#include <gtest/gtest.h>

#include "import/step_fixture.h"
#include "tables/working_tables.h"

namespace courses {
namespace {

class CourseGridTest : public StepTest {
 protected:
  void Open() {
    tables::BindCursosT(table, state.WorkingFolder());
    table.SetActive(true);
    grid.Reload();
  }
  void Close() { table.SetActive(false); }

  tables::TTable table;
  CourseGrid grid{table};
};

TEST_F(CourseGridTest, TypingIsCutToTheFieldAndPostedWhenTheGridMovesOn) {
  WriteCourses({{"100323", "1º de E.S.O.", "", ""}, {"100324", "2º de E.S.O.", "", ""}});
  Open();
  ASSERT_EQ(grid.RowCount(), 2);
  EXPECT_FALSE(CourseGrid::Editable(1));
  EXPECT_TRUE(CourseGrid::Editable(2));
  EXPECT_EQ(grid.FieldWidth(2), 5);
  EXPECT_EQ(grid.SetCell(1, 2, "BACHILLER"), "BACHI");
  EXPECT_EQ(grid.CurrentRow(), 1);
  EXPECT_TRUE(grid.Editing());
  grid.SetCell(1, 3, "2");
  grid.MoveTo(0);  // leaves row 1: posted
  EXPECT_FALSE(grid.Editing());
  Close();
  EXPECT_EQ(Read("CURSOST", {"NIVEL", "CURSO"}), (Rows{{"", ""}, {"BACHI", "2"}}));
}

TEST_F(CourseGridTest, CancelGivesBackTheStoredRecord) {
  WriteCourses({{"100323", "1º de E.S.O.", "ESO", "1"}});
  Open();
  grid.SetCell(0, 2, "BACH");
  ASSERT_FALSE(grid.CancelDropsARow());
  grid.CancelPending();
  EXPECT_EQ(grid.Cell(0, 2), "ESO");
  Close();
  EXPECT_EQ(Read("CURSOST", {"NIVEL"}), (Rows{{"ESO"}}));
}

TEST_F(CourseGridTest, AnEmptyTableGetsABlankRowThatCancelTakesBack) {
  WriteCourses({});
  Open();
  ASSERT_TRUE(grid.StartEditingAddsARow());
  grid.StartEditing();
  EXPECT_EQ(grid.RowCount(), 1);
  ASSERT_TRUE(grid.CancelDropsARow());
  grid.CancelPending();
  EXPECT_EQ(grid.RowCount(), 0);

  grid.StartEditing();  // again, and this time stored
  grid.SetCell(0, 2, "ESO");
  grid.PostPending();
  Close();
  EXPECT_EQ(Read("CURSOST", {"NIVEL", "CURSO"}), (Rows{{"ESO", ""}}));
}

}  // namespace
}  // namespace courses
