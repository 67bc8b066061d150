#include "app/help.h"

#include "app/help_book.h"
#include "app/help_window.h"

namespace app {

void ShowHelp(QWidget* parent, int context) {
  // One help window per program window: it belongs to the window that asked
  // for it, so that it can be used while that window is modal (the course
  // dialog), and it goes with it.
  QWidget* owner = parent->window();
  auto* help = owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
  if (help == nullptr) help = new HelpWindow(owner);
  const HelpBook& book = HelpBook::BuiltIn();
  help->ShowPage(context == 0 ? book.DefaultPage : book.PageFor(context));
  if (context == 0) help->Contenidos->setFocus();
  help->show();
  help->raise();
  help->activateWindow();
}

}  // namespace app
