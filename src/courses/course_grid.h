// The course grid of the assignment dialog, as a data-aware grid behaves over
// CURSOST, without any windows: the rows it shows (four fields of every
// course), which row the table's current record is, and what typing does —
// the record goes into edit on the first change, is cut to the field's width,
// and is posted when the grid moves to another row or is left. Both desktop
// programs draw their grid over it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "forms/control_cursos_form.h"
#include "session/remembered_levels.h"
#include "tables/table.h"

namespace courses {

class CourseGrid {
 public:
  static constexpr int kColumns = forms::control_cursos::kGridColumnCount;

  // `wwTableCursosT` is the dialog's table component; it is opened and
  // closed by the dialog.
  explicit CourseGrid(tables::TTable& wwTableCursosT) : table_(wwTableCursosT) {}

  // Reads every record of the (open) table again.
  void Reload();
  // Makes row `row` the table's current record, posting the one in progress.
  void MoveTo(int row);
  // The table's record moved under the grid (a check walked it): the next
  // MoveTo starts again from the first record.
  void ForgetPosition() { current_ = -1; }

  // True when StartEditing will add a blank row: an empty table starts a
  // new record when put into edit.
  bool StartEditingAddsARow() const;
  // Puts the current record into edit (always ready for typing).
  void StartEditing();
  // True when CancelPending will drop the blank row StartEditing added.
  bool CancelDropsARow() const;
  // Drops the changes to the record in progress; its row shows the record
  // as stored again, or goes if it was a new one.
  void CancelPending();
  void PostPending();  // posts the record in progress, if any
  bool Editing() const;

  int RowCount() const { return static_cast<int>(rows_.size()); }
  int CurrentRow() const { return current_; }
  // A cell's text, Windows-1252, as stored.
  const std::string& Cell(int row, int column) const { return rows_[row][column]; }
  // Stores what the user typed (Windows-1252) in an editable cell and returns
  // what the field now holds: the text cut to the field's width.
  const std::string& SetCell(int row, int column, std::string_view typed);

  // The width of the field shown in `column`, in characters: what an editor
  // lets the user type.
  int FieldWidth(int column) const;
  static int DisplayWidth(int column);
  static bool Editable(int column);
  static const char* Title(int column);

  // The first row whose NIVEL or CURSO is blank, as the OK check sees them;
  // -1 when every course is complete. A repeated showing starts there.
  int FirstIncompleteRow() const;

  // "Recuperar niveles anteriores": every blank NIVEL or CURSO of a course
  // whose CLAVE `remembered` holds a value for receives that value, and is
  // stored; what the user typed is never overwritten. Returns how many
  // courses received something (0: tell the user why, see
  // NothingToRecoverMessage). The table's current record is the grid's
  // current row again afterwards.
  int RecoverPreviousLevels(const RememberedLevels& remembered);

 private:
  using Row = std::array<std::string, kColumns>;
  static int ColumnOf(std::string_view field);
  Row ReadCurrent();
  void EnsureCurrent();

  tables::TTable& table_;
  std::vector<Row> rows_;
  int current_ = -1;  // the row the table's current record is, -1 when unknown
};

}  // namespace courses
