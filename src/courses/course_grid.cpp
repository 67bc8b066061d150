/*
 * Keeps a copy of the grid columns of every CURSOST record in rows_ and tracks in current_ which
 * row the table's current record is, so each cell edit goes through the table and comes back as
 * stored. Every movement posts the record in progress before walking the table. The walk goes
 * forward from the current record, or starts again from First() when going back or when the
 * position is unknown. Editing follows the table's states: Edit() on an empty table gives an
 * insert, which adds a row that a later cancel drops again.
 */
#include "courses/course_grid.h"

#include "text/cp1252.h"

namespace courses {
namespace {

namespace form = forms::control_cursos;

bool ValidColumn(int column) { return column >= 0 && column < CourseGrid::kColumns; }

}  // namespace

CourseGrid::Row CourseGrid::ReadCurrent() {
  Row row;
  // Reads whatever record the table is on, so the caller must have positioned it first.
  for (int c = 0; c < kColumns; ++c) row[c] = table_.FieldByName(form::kGridColumns[c].Field).AsString();
  return row;
}

void CourseGrid::Reload() {
  rows_.clear();
  current_ = -1;
  // The walk leaves the table at Eof, so it is rewound below to make current_ 0 true; an empty
  // table leaves current_ at -1.
  for (table_.First(); !table_.Eof(); table_.Next()) rows_.push_back(ReadCurrent());
  if (!rows_.empty()) {
    table_.First();
    current_ = 0;
  }
}

bool CourseGrid::Editing() const {
  const auto state = table_.State();
  return state == tables::TDataSetState::dsEdit || state == tables::TDataSetState::dsInsert;
}

void CourseGrid::PostPending() {
  if (table_.Active() && Editing()) table_.Post();
}

// A row count above RecordCount means the last row is the unposted insert. With an empty table,
// StartEditing pushes one row while RecordCount stays 0, so 1 > 0 and the row is dropped.
bool CourseGrid::CancelDropsARow() const {
  // The new record is not among the table's records until it is posted.
  return table_.Active() && table_.State() == tables::TDataSetState::dsInsert && current_ >= 0 &&
         current_ == RowCount() - 1 && rows_.size() > table_.RecordCount();
}

void CourseGrid::CancelPending() {
  if (!table_.Active() || !Editing()) return;
  const bool drops = CancelDropsARow();
  table_.Cancel();
  if (drops) {
    rows_.pop_back();
    current_ = -1;
    return;
  }
  // After Cancel the record holds its stored values again, so the row is read anew; otherwise the
  // discarded text would stay on screen.
  if (current_ >= 0 && current_ < RowCount()) rows_[current_] = ReadCurrent();
}

void CourseGrid::EnsureCurrent() {
  if (current_ >= 0) return;
  PostPending();
  table_.First();
  current_ = 0;
}

void CourseGrid::MoveTo(int row) {
  // The table is only walked with First() and Next(), so going back rewinds. Moving from row 3 to
  // row 1 means First(), current_ 0, one Next(), current_ 1.
  if (row < 0 || row >= RowCount() || row == current_) return;
  PostPending();
  if (current_ < 0 || row < current_) {
    table_.First();
    current_ = 0;
  }
  // The Eof test stops the walk if the table holds fewer records than the grid has rows.
  while (current_ < row && !table_.Eof()) {
    table_.Next();
    ++current_;
  }
}

bool CourseGrid::StartEditingAddsARow() const { return table_.Active() && !Editing() && rows_.empty(); }

void CourseGrid::StartEditing() {
  if (!table_.Active() || Editing()) return;
  if (!rows_.empty()) EnsureCurrent();
  table_.Edit();
  // Edit() on an empty table turned into an insert, so the new blank record needs a row of its
  // own.
  if (rows_.empty() && table_.State() == tables::TDataSetState::dsInsert) {
    rows_.push_back(ReadCurrent());
    current_ = 0;
  }
}

const std::string& CourseGrid::SetCell(int row, int column, std::string_view typed) {
  // Both row and column must lie inside the grid: they index rows_ and kGridColumns directly
  // below.
  MoveTo(row);
  EnsureCurrent();
  if (!Editing()) table_.Edit();
  tables::TField field = table_.FieldByName(form::kGridColumns[column].Field);
  field.SetAsString(typed);
  rows_[row][column] = field.AsString();  // as stored: cut to the width
  return rows_[row][column];
}

// Takes the size from the open table's own field definitions, matched by name without regard to
// case. It falls back to the display width when the table is closed or the size is 0.
int CourseGrid::FieldWidth(int column) const {
  if (!ValidColumn(column)) return 0;
  if (table_.Active()) {
    for (const tables::TFieldDef& def : table_.Fields())
      if (text::SameTextIgnoringCase(def.Name, form::kGridColumns[column].Field) && def.Size > 0) return def.Size;
  }
  return form::kGridColumns[column].DisplayWidth;
}

int CourseGrid::DisplayWidth(int column) { return ValidColumn(column) ? form::kGridColumns[column].DisplayWidth : 0; }

bool CourseGrid::Editable(int column) { return ValidColumn(column) && form::kGridColumns[column].Editable; }

const char* CourseGrid::Title(int column) { return ValidColumn(column) ? form::kGridColumns[column].Title : ""; }

int CourseGrid::ColumnOf(std::string_view field) {
  for (int c = 0; c < kColumns; ++c)
    if (form::kGridColumns[c].Field == field) return c;
  return -1;
}

int CourseGrid::FirstIncompleteRow() const {
  const int nivel = ColumnOf("NIVEL"), curso = ColumnOf("CURSO");
  for (std::size_t r = 0; r < rows_.size(); ++r)
    if (text::IsBlank(rows_[r][nivel]) || text::IsBlank(rows_[r][curso])) return static_cast<int>(r);
  return -1;
}

int CourseGrid::RecoverPreviousLevels(const RememberedLevels& remembered) {
  const int clave = ColumnOf("CLAVE");
  // SetCell moves the table, so the current row is saved here and restored at the end.
  const int back = current_;
  int recovered = 0;
  for (int r = 0; r < RowCount(); ++r) {
    const auto found = remembered.ByClave.find(rows_[r][clave]);
    if (found == remembered.ByClave.end()) continue;
    bool filled = false;
    for (const auto& [column, value] : {std::pair{ColumnOf("NIVEL"), &found->second.Nivel},
                                        std::pair{ColumnOf("CURSO"), &found->second.Curso}}) {
      // Only a blank cell with a non-blank remembered value is filled. A course with NIVEL blank
      // and CURSO typed gets NIVEL alone and counts once.
      if (!text::IsBlank(rows_[r][column]) || text::IsBlank(*value)) continue;
      SetCell(r, column, *value);
      filled = true;
    }
    if (filled) ++recovered;
  }
  // The last course filled is still in edit, so it is posted before moving back.
  PostPending();
  if (back >= 0) MoveTo(back);
  return recovered;
}

}  // namespace courses
