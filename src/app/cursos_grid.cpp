/*
 * Connects the course table to a Qt table view. CursosTModel passes each read and write to a
 * courses::CourseGrid over the dialog's table component. It converts between the grid's
 * Windows-1252 text and Qt strings, and wraps the grid's row changes in Qt's insert, remove and
 * reset notifications. CursosTDelegate and CursosTDBGrid route Enter and Tab: Enter walks cell by
 * cell, and Tab stores the edit and leaves the grid. TwwDBNavigator moves the view's current
 * index, calls the model's edit, post, cancel and refresh, and re-enables its buttons after every
 * click. Table errors from setData and from navigator clicks go to RunReportingErrors instead of
 * escaping into Qt's event loop.
 */
#include "app/cursos_grid.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>

#include "app/messages.h"
#include "forms/control_cursos_form.h"
#include "text/cp1252.h"

namespace app {
namespace {

namespace form = forms::control_cursos;
constexpr int kColumnCount = courses::CourseGrid::kColumns;
constexpr int kPage = form::kNavigatorPage;

// Cells hold Windows-1252 bytes. They are turned into UTF-8 before building the QString, so
// accented letters such as ñ survive the trip in both directions.
QString Show(const std::string& cp1252) { return QString::fromStdString(text::Cp1252ToUtf8(cp1252)); }

// QString stores UTF-16, so its code units are viewed as char16_t, with size counted in code units
// rather than characters, and converted back to Windows-1252 for the table.
std::string Store(const QString& typed) {
  return text::Utf16ToCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(typed.utf16()),
                                                 static_cast<std::size_t>(typed.size())));
}

// Gives 0 for any event that is not a key press. IsEnter and IsTab are therefore false for key
// releases, focus or paint events that also pass through the editor's filter.
int KeyPressed(const QEvent* event) {
  return event->type() == QEvent::KeyPress ? static_cast<const QKeyEvent*>(event)->key() : 0;
}

bool IsEnter(const QEvent* event) {
  const int key = KeyPressed(event);
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool IsTab(const QEvent* event) {
  const int key = KeyPressed(event);
  return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

}  // namespace

// ---------------------------------------------------------------------------
// CursosTModel

CursosTModel::CursosTModel(tables::TTable& wwTableCursosT, QObject* parent)
    : QAbstractTableModel(parent), grid_(wwTableCursosT) {}

void CursosTModel::Reload() {
  beginResetModel();
  grid_.Reload();
  endResetModel();
}

// When the cancelled record was the new one started on an empty table, the row disappears. The
// removal is announced around the grid call so the view never reads a row that is gone. Otherwise
// only the row's cells are reported as changed, guarded because the current row may be -1 or past
// the end.
void CursosTModel::CancelPending() {
  if (!grid_.Editing()) return;
  const int row = grid_.CurrentRow();
  if (grid_.CancelDropsARow()) {
    beginRemoveRows({}, row, row);
    grid_.CancelPending();
    endRemoveRows();
    return;
  }
  grid_.CancelPending();
  if (row >= 0 && row < grid_.RowCount()) emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

// Mirrors CancelPending. Starting an edit on an empty table adds row 0, and Qt requires
// beginInsertRows before the row count grows.
void CursosTModel::StartEditing() {
  if (grid_.StartEditingAddsARow()) {
    beginInsertRows({}, 0, 0);
    grid_.StartEditing();
    endInsertRows();
    return;
  }
  grid_.StartEditing();
}

int CursosTModel::RecoverPreviousLevels(const RememberedLevels& remembered) {
  const int recovered = grid_.RecoverPreviousLevels(remembered);
  // A single signal spans every row and column because the recovery may fill any course. When
  // nothing was recovered, no signal is sent and the view is left alone.
  if (recovered > 0) emit dataChanged(index(0, 0), index(grid_.RowCount() - 1, kColumnCount - 1));
  return recovered;
}

// An invalid parent means the table's root. Qt also asks for the child count of each cell, and any
// nonzero answer there would make rows look as if they had children.
int CursosTModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.RowCount(); }

int CursosTModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant CursosTModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= grid_.RowCount()) return {};
  // Display and edit roles give the same text, so an editor opens holding the stored value.
  if (role == Qt::DisplayRole || role == Qt::EditRole) return Show(grid_.Cell(index.row(), index.column()));
  return {};
}

QVariant CursosTModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(courses::CourseGrid::Title(section));
  if (role == Qt::FontRole) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  return {};
}

Qt::ItemFlags CursosTModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (courses::CourseGrid::Editable(index.column())) f |= Qt::ItemIsEditable;
  return f;
}

bool CursosTModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Writes to read-only columns are refused even when they come from outside the delegate, because
  // flags() decides editability per column from CourseGrid.
  if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable)) return false;
  bool stored = false;
  // A failing SetCell is reported in the active window and `stored` stays false. setData then
  // returns false, Qt keeps the old text, and no dataChanged is sent.
  app::RunReportingErrors(QApplication::activeWindow(), [&] {
    grid_.SetCell(index.row(), index.column(), Store(value.toString()));
    stored = true;
  });
  if (stored) emit dataChanged(index, index);
  return stored;
}

// ---------------------------------------------------------------------------
// CursosTDelegate

QWidget* CursosTDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  // The editor's maximum length is the table field's width, so text that would not fit the field
  // cannot be typed. Models other than CursosTModel get the plain editor.
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    if (const auto* model = dynamic_cast<const CursosTModel*>(index.model()))
      line->setMaxLength(model->FieldWidth(index.column()));
  }
  return editor;
}

// Returning true for Enter and Tab stops the editor, and the view's own key handling, from seeing
// them. Enter commits and asks the view for the next item. Tab commits, closes without a hint and
// moves the focus out. Shift+Tab arrives either as Key_Backtab or as Key_Tab with Shift, and both
// give forward false.
bool CursosTDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(object);
  if (editor && IsEnter(event)) {
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
    return true;
  }
  if (editor && IsTab(event)) {
    const bool forward = KeyPressed(event) == Qt::Key_Tab &&
                         !(static_cast<QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier);
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The delegate's parent is the grid that created it in the CursosTDBGrid constructor.
    if (auto* grid = dynamic_cast<CursosTDBGrid*>(parent())) grid->LeaveGrid(forward);
    return true;
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

// ---------------------------------------------------------------------------
// CursosTDBGrid

CursosTDBGrid::CursosTDBGrid(QWidget* parent) : QTableView(parent) {
  setItemDelegate(new CursosTDelegate(this));
  setAlternatingRowColors(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // The CurrentChanged trigger opens an editor whenever the current cell moves. After Enter moves
  // to the next cell, the user can go on typing without a double click.
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed |
                  QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::SelectedClicked);
  setTabKeyNavigation(false);  // Tab leaves the grid; Enter moves between its cells
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->setFixedWidth(14);  // the record indicator's column
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
  horizontalHeader()->setMinimumHeight(2 * fontMetrics().height() + 8);  // titles on two lines
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

void CursosTDBGrid::CommitOpenEditor() {
  // An editor open on the current cell is committed through the delegate, reaching setData, then
  // closed. With no open editor nothing happens, so calling this before every post is harmless.
  QWidget* editor = indexWidget(currentIndex());
  if (!editor) return;
  emit itemDelegate()->commitData(editor);
  emit itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Example with the grid's kColumns columns: from the last column of row 2, Enter goes to column 0
// of row 3. From the last cell of the last row it gives an invalid index, and keyPressEvent then
// leaves the current cell where it is.
QModelIndex CursosTDBGrid::NextCell(const QModelIndex& from) const {
  if (!model() || !from.isValid()) return {};
  if (from.column() + 1 < model()->columnCount()) return model()->index(from.row(), from.column() + 1);
  if (from.row() + 1 < model()->rowCount()) return model()->index(from.row() + 1, 0);
  return {};
}

void CursosTDBGrid::keyPressEvent(QKeyEvent* event) {
  // Enter acts as Tab here, and must not reach the dialog's default button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    const QModelIndex next = NextCell(currentIndex());
    if (next.isValid()) setCurrentIndex(next);
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// TwwDBNavigator

TwwDBNavigator::TwwDBNavigator(QWidget* parent, CursosTDBGrid* grid, CursosTModel* model)
    : QWidget(parent), grid_(grid), model_(model) {
  // Pictures from the style, in the navigator's order.
  static constexpr QStyle::StandardPixmap kIcons[kButtons] = {
      QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward, QStyle::SP_ArrowLeft,
      QStyle::SP_ArrowRight,        QStyle::SP_MediaSeekForward,  QStyle::SP_MediaSkipForward,
      QStyle::SP_ArrowUp,           QStyle::SP_DialogApplyButton, QStyle::SP_DialogCancelButton,
      QStyle::SP_BrowserReload,
  };
  // Ties the icon table and the enum to the form description's names and hints, so that each
  // button keeps its own picture, name and hint.
  static_assert(kButtons == form::kNavigatorButtonCount);
  for (int i = 0; i < kButtons; ++i) {
    auto* button = new QToolButton(this);
    button->setObjectName(QLatin1String(form::kNavigatorButtons[i].Name));
    button->setIcon(style()->standardIcon(kIcons[i]));
    button->setToolTip(QLatin1String(form::kNavigatorButtons[i].Hint));
    button->setFocusPolicy(Qt::NoFocus);  // the grid keeps the focus, as with the original navigator
    connect(button, &QToolButton::clicked, this, [this, i] { Click(static_cast<Button>(i)); });
    buttons_[i] = button;
  }
}

// The target row is clamped to the grid, and the current column is kept. For example, Prior page
// from row 2 asks for 2 - kPage, which clamps to 0 when kPage is above 2. Next from the last row
// stays there. An empty grid is left untouched.
void TwwDBNavigator::GoToRow(int row) {
  const int rows = model_->rowCount();
  if (rows == 0) return;
  row = std::clamp(row, 0, rows - 1);
  const int column = grid_->currentIndex().isValid() ? grid_->currentIndex().column() : 0;
  grid_->setCurrentIndex(model_->index(row, column));
}

void TwwDBNavigator::Click(Button which) {
  app::RunReportingErrors(window(), [&] {
    // Without a current cell, moves count from row 0.
    const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
    switch (which) {
      case nbFirst: GoToRow(0); break;
      case nbPriorPage: GoToRow(row - kPage); break;
      case nbPrior: GoToRow(row - 1); break;
      case nbNext: GoToRow(row + 1); break;
      case nbNextPage: GoToRow(row + kPage); break;
      case nbLast: GoToRow(model_->rowCount() - 1); break;
      case nbEdit: model_->StartEditing(); break;
      case nbPost:
        grid_->CommitOpenEditor();
        model_->PostPending();
        break;
      case nbCancel:
        grid_->CommitOpenEditor();
        model_->CancelPending();
        break;
      // Posting before the reload keeps pending typing from being thrown away. GoToRow then
      // returns to the same row, clamped if the row count changed.
      case nbRefresh:
        grid_->CommitOpenEditor();
        model_->PostPending();
        model_->Reload();
        GoToRow(row);
        break;
    }
  });
  // Runs even when the action failed and was reported, so the buttons match whatever state the
  // table was left in.
  UpdateButtons();
}

// For example, with 3 rows at row 2, First, Prior page and Prior are enabled while Next, Next page
// and Last are disabled. With no rows, all six are disabled. Edit is enabled only while not
// editing, and Post and Cancel only while editing.
void TwwDBNavigator::UpdateButtons() {
  const int rows = model_->rowCount();
  const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
  const bool editing = model_->Editing();
  const bool canGoBack = rows > 0 && row > 0;
  const bool canGoOn = rows > 0 && row < rows - 1;
  buttons_[nbFirst]->setEnabled(canGoBack);
  buttons_[nbPriorPage]->setEnabled(canGoBack);
  buttons_[nbPrior]->setEnabled(canGoBack);
  buttons_[nbNext]->setEnabled(canGoOn);
  buttons_[nbNextPage]->setEnabled(canGoOn);
  buttons_[nbLast]->setEnabled(canGoOn);
  buttons_[nbEdit]->setEnabled(!editing);
  buttons_[nbPost]->setEnabled(editing);
  buttons_[nbCancel]->setEnabled(editing);
  buttons_[nbRefresh]->setEnabled(true);
}

}  // namespace app
