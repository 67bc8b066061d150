// The faces both windows were laid out in, "MS Sans Serif" and "Arial".
// Where the Windows faces are missing, narrow look-alikes stand in for them,
// so that the texts fit their places as they did.
#pragma once

#include <QFont>
#include <QStringList>

namespace app {

inline void SubstituteWindowsFaces() {
  static const bool done = [] {
    const QStringList narrow{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                             QStringLiteral("DejaVu Sans Condensed")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), narrow);
    QFont::insertSubstitutions(QStringLiteral("Arial"), narrow);
    return true;
  }();
  (void)done;
}

}  // namespace app
