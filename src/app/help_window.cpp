/*
 * A top-level window that lists the built-in help's topics beside a text browser showing one page.
 * The list and the browser keep each other in step: choosing an item loads its page, and any
 * change of page, including a followed link, reselects the matching item. Comparing file names on
 * both sides stops the two signals from re-triggering each other.
 */
#include "app/help_window.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QShortcut>
#include <QSplitter>
#include <QUrl>

namespace app {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Ayuda de TransOrvanoSeneca"));
  resize(820, 560);

  Contenidos = new QListWidget;
  Contenidos->setObjectName(QStringLiteral("Contenidos"));
  for (const HelpTopic& topic : HelpBook::BuiltIn().Contents) {
    auto* item = new QListWidgetItem(topic.Title, Contenidos);
    // The page's file name is kept under UserRole; both handlers and SelectInContents compare
    // against it.
    item->setData(Qt::UserRole, topic.Page);
  }
  Pagina = new QTextBrowser;
  Pagina->setObjectName(QStringLiteral("Pagina"));
  // Relative links and images in the pages resolve within the help's resource folder.
  Pagina->setSearchPaths({kHelpFolder});
  Pagina->setOpenExternalLinks(false);

  auto* splitter = new QSplitter;
  splitter->addWidget(Contenidos);
  splitter->addWidget(Pagina);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({220, 600});
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);

  connect(Contenidos, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    // The reload is skipped when the item already shows the current page, as happens after
    // SelectInContents follows a link.
    if (item && item->data(Qt::UserRole).toString() != CurrentPage()) ShowPage(item->data(Qt::UserRole).toString());
  });
  connect(Pagina, &QTextBrowser::sourceChanged, this, [this] { SelectInContents(CurrentPage()); });
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::ShowPage(const QString& page) {
  // For example, "index.html" becomes the URL "qrc:/ayuda/index.html".
  Pagina->setSource(QUrl(QStringLiteral("qrc") + kHelpFolder + page));
  SelectInContents(page);
}

// Only the last path component is returned, matching the bare file names stored in the list.
QString HelpWindow::CurrentPage() const { return QFileInfo(Pagina->source().path()).fileName(); }

void HelpWindow::SelectInContents(const QString& page) {
  for (int i = 0; i < Contenidos->count(); ++i) {
    if (Contenidos->item(i)->data(Qt::UserRole).toString() == page) {
      // The row is set only when it differs, which avoids a redundant currentItemChanged. A page
      // that is not in the contents leaves the selection where it was.
      if (Contenidos->currentRow() != i) Contenidos->setCurrentRow(i);
      return;
    }
  }
}

}  // namespace app
