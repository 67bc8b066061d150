// The course grid of the assignment dialog, a data-aware grid over CURSOST:
// CursosTModel shows the core's course grid (four fields of the dialog's table
// component, what the user types written straight into the current record)
// to Qt's views. CursosTDBGrid is the view, where
// Enter acts as Tab; TwwDBNavigator the record navigator above it.
#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "courses/course_grid.h"
#include "tables/table.h"

namespace app {

class CursosTModel : public QAbstractTableModel {
 public:
  explicit CursosTModel(tables::TTable& wwTableCursosT, QObject* parent = nullptr);

  // Reads every record of the (open) table again.
  void Reload();
  // Makes row `row` the table's current record, posting the one in progress.
  void MoveTo(int row) { grid_.MoveTo(row); }
  // The table's record moved under the grid (a check walked it): the next
  // MoveTo starts again from the first record.
  void ForgetPosition() { grid_.ForgetPosition(); }
  // Puts the current record into edit; on an empty table this starts a new
  // record, which then shows as a blank row.
  void StartEditing();
  void PostPending() { grid_.PostPending(); }
  void CancelPending();  // drops the changes to the record in progress
  bool Editing() const { return grid_.Editing(); }
  int CurrentRow() const { return grid_.CurrentRow(); }
  // The width of the field shown in `column`, in characters.
  int FieldWidth(int column) const { return grid_.FieldWidth(column); }
  int FirstIncompleteRow() const { return grid_.FirstIncompleteRow(); }
  // Fills blank NIVEL and CURSO cells from last conversion's levels (see
  // courses::CourseGrid) and shows them; returns how many courses changed.
  int RecoverPreviousLevels(const RememberedLevels& remembered);
  // The characters the grid makes room for in `column`.
  static int DisplayWidth(int column) { return courses::CourseGrid::DisplayWidth(column); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  courses::CourseGrid grid_;
};

// Line editors cut to the field's width; Enter stores the value and moves on;
// Tab and Shift+Tab store it and leave the grid for the dialog's next or
// previous control, so that the buttons are reachable without a mouse.
class CursosTDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* editor, QEvent* event) override;
};

class CursosTDBGrid : public QTableView {
 public:
  explicit CursosTDBGrid(QWidget* parent);
  // Commits an editor still open into the model.
  void CommitOpenEditor();
  // The cell Enter leads to from `from`: the next column, then the first
  // column of the next row.
  QModelIndex NextCell(const QModelIndex& from) const;
  // Moves the focus out of the grid, to the next control or (backwards) the
  // previous one, as Tab does between controls.
  void LeaveGrid(bool forward) { focusNextPrevChild(forward); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The ten buttons of the record navigator, in order, with their hints. There
// is no insert and no delete: courses are edited, never added or removed.
class TwwDBNavigator : public QWidget {
 public:
  enum Button { nbFirst, nbPriorPage, nbPrior, nbNext, nbNextPage, nbLast, nbEdit, nbPost, nbCancel, nbRefresh };
  static constexpr int kButtons = 10;

  TwwDBNavigator(QWidget* parent, CursosTDBGrid* grid, CursosTModel* model);
  QToolButton* ButtonAt(Button which) const { return buttons_[which]; }
  // Enables the buttons that make sense at the grid's current row and state.
  void UpdateButtons();

 private:
  void Click(Button which);
  void GoToRow(int row);

  CursosTDBGrid* grid_;
  CursosTModel* model_;
  std::array<QToolButton*, kButtons> buttons_{};
};

}  // namespace app
