#include "app/messages.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTimer>

namespace app {
namespace {

// A short message ("No existe archivo") makes a box narrower than its own
// caption, which the window frame then cuts ("TransOrvanoSe..."). The box's
// layout gets a strut as wide as the caption and the frame's buttons.
void WidenForCaption(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  constexpr int kFrameButtonsWidth = 120;
  const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kFrameButtonsWidth;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                grid->columnCount());
}

int ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text, bool closesItself) {
  QMessageBox box(icon, kApplicationTitle, text, QMessageBox::Ok, parent);
  WidenForCaption(box);
  if (closesItself) {
    box.setProperty(kClosesItself, true);
    QTimer::singleShot(0, &box, &QMessageBox::accept);
  }
  return box.exec();
}

}  // namespace

void ShowMessage(QWidget* parent, const QString& text) { ShowBox(parent, QMessageBox::NoIcon, text, false); }

void ShowMessageClosingItself(QWidget* parent, const QString& text) {
  ShowBox(parent, QMessageBox::NoIcon, text, true);
}

void ReportError(QWidget* parent, const QString& text) { ShowBox(parent, QMessageBox::Critical, text, false); }

}  // namespace app
