// The help window: the program's own viewer of its help pages, so that help
// works with nothing else installed (no CHM viewer on a Linux desktop). The
// table of contents on the left, the page on the right; links between pages
// are followed inside the window.
#pragma once

#include <QListWidget>
#include <QTextBrowser>
#include <QWidget>

#include "app/help_book.h"

namespace app {

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows `page` (a file name of the help) and selects it in the contents.
  void ShowPage(const QString& page);
  QString CurrentPage() const;

  QListWidget* Contenidos;
  QTextBrowser* Pagina;

 private:
  void SelectInContents(const QString& page);
};

}  // namespace app
