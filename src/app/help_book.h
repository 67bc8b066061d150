// What the help holds, read from the same project files that SENECA.chm is
// compiled from (docs/ayuda, built into the program as resources under
// ":/ayuda"): its topics in the order of the table of contents (SENECA.hhc)
// and the page of each help context ([ALIAS] and [MAP] of SENECA.hhp). So the
// Qt program's help window and the Windows program's HTML Help show the same
// pages under the same contexts.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace app {

struct HelpTopic {
  QString Title;
  QString Page;  // a file name within the help, e.g. "index.html"
};

struct HelpBook {
  QList<HelpTopic> Contents;
  QMap<int, QString> ContextPages;  // help context -> page
  QString DefaultPage;

  // The page for a help context; the default page for an unknown one.
  QString PageFor(int context) const { return ContextPages.value(context, DefaultPage); }

  // The help built into the program.
  static const HelpBook& BuiltIn();
  // Parses the two project files (the contents file is Windows-1252, as
  // HTML Help reads it; the project file is plain ASCII).
  static HelpBook Parse(const QByteArray& contentsCp1252, const QByteArray& project);
};

// The resource folder the help pages are in.
inline const QString kHelpFolder = QStringLiteral(":/ayuda/");

}  // namespace app
