/*
 * A 20 ms timer polls for the active modal window and hands each new one to the next queued
 * answer, in the order Expect was called. A window that arrives when no answer is left is recorded
 * in problems_ and then rejected if it is a dialog, or closed otherwise. handled_ holds the window
 * last answered, so that later polls skip it; an event filter clears it when that window hides, so
 * a dialog shown again is answered as a new window. The Expect helpers type a path into the file
 * dialog, cancel it, click a message box's first button, or pass the course dialog to a callback.
 */
#include "modal_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "app/messages.h"
#include "app/control_cursos.h"

namespace testing_gui {

ModalAnswerer::ModalAnswerer() {
  // At 20 ms a polling window is short next to the waits the answers themselves make.
  timer_.setInterval(20);
  connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::Poll);
  timer_.start();
}

void ModalAnswerer::Expect(QString what, Answer answer) { answers_.emplace_back(std::move(what), std::move(answer)); }

// Installed on each answered window in Poll; it only watches and never swallows an event.
bool ModalAnswerer::eventFilter(QObject* watched, QEvent* event) {
  // A window answered and hidden may come back later (the file dialog is
  // kept by the main window): it is then a new question.
  if (event->type() == QEvent::Hide && watched == handled_) handled_ = nullptr;
  return QObject::eventFilter(watched, event);
}

void ModalAnswerer::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal == handled_ || !modal->isVisible()) return;
  // A window marked this way is not stored in handled_ and takes no answer from the queue.
  if (modal->property(app::kClosesItself).toBool()) return;  // nobody answers it
  handled_ = modal;
  // The filter lets a later Hide of this window clear handled_.
  modal->installEventFilter(this);

  if (auto* box = qobject_cast<QMessageBox*>(modal))
    messages_ << box->windowTitle() + QStringLiteral(": ") + box->text();

  if (answers_.empty()) {
    problems_ << QStringLiteral("unexpected window %1 «%2»")
                     .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle());
    if (auto* box = qobject_cast<QMessageBox*>(modal)) problems_.last() += QStringLiteral(": ") + box->text();
    // Rejecting lets the dialog's exec() return, so the code that opened it goes on.
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
    return;
  }
  // Answers are taken first in, first out; `what` is only a label and is never compared against
  // the window.
  auto [what, answer] = std::move(answers_.front());
  answers_.pop_front();
  // Answered from the event loop, not from inside the timer's slot, so that
  // an answer may itself wait for further windows.
  QTimer::singleShot(0, modal, [answer = std::move(answer), modal] { answer(modal); });
}

void ModalAnswerer::ExpectFile(const QString& path) {
  Expect(QStringLiteral("file dialog"), [this, path](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) {
      problems_ << QStringLiteral("expected the file dialog, got %1").arg(modal->windowTitle());
      modal->close();
      return;
    }
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
    // As the Open button does (QFileDialog::accept is not public).
    QMetaObject::invokeMethod(dialog, "accept");
  });
}

void ModalAnswerer::ExpectFileCancelled() {
  Expect(QStringLiteral("file dialog"), [this](QWidget* modal) {
    if (!qobject_cast<QFileDialog*>(modal))
      problems_ << QStringLiteral("expected the file dialog, got %1").arg(modal->windowTitle());
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
}

void ModalAnswerer::ExpectMessage(const QString& text) {
  Expect(text, [this, text](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) {
      problems_ << QStringLiteral("expected the message «%1», got %2").arg(text, modal->windowTitle());
      modal->close();
      return;
    }
    if (box->text() != text) problems_ << QStringLiteral("expected «%1», got «%2»").arg(text, box->text());
    // The box's first button in its buttons() list, clicked with the mouse rather than by key.
    QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
  });
}

void ModalAnswerer::ExpectCourses(std::function<void(app::TControlCursos&)> fill) {
  Expect(QStringLiteral("assignment dialog"), [this, fill](QWidget* modal) {
    auto* dialog = dynamic_cast<app::TControlCursos*>(modal);
    if (!dialog) {
      problems_ << QStringLiteral("expected the assignment dialog, got %1").arg(modal->windowTitle());
      modal->close();
      return;
    }
    fill(*dialog);
  });
}

void TypeIntoCell(app::TControlCursos& dialog, int row, int column, const QString& text) {
  auto* grid = dialog.CursosTDBGrid;
  const QModelIndex cell = grid->model()->index(row, column);
  // If becoming current did not open an editor, edit() is asked to; with no editor the cell gets
  // no text.
  grid->setCurrentIndex(cell);  // an editable cell opens its editor on becoming current
  if (!grid->indexWidget(cell)) grid->edit(cell);
  QWidget* editor = grid->indexWidget(cell);
  if (!editor) return;
  auto* line = qobject_cast<QLineEdit*>(editor);
  // Selecting first makes the typed text replace the cell's old value instead of adding to it.
  if (line) line->selectAll();
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
}

}  // namespace testing_gui
