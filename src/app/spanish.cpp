/*
 * Makes Spanish (Spain) the default locale and installs Qt's own Spanish translation from Qt's
 * translations folder. The translator is parented to the application, so it lasts as long as the
 * application does.
 */
#include "app/spanish.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

namespace app {

bool UseSpanish(QCoreApplication& application) {
  const QLocale spanish(QLocale::Spanish, QLocale::Spain);
  QLocale::setDefault(spanish);
  // "qt" covers qtbase's texts (dialogs, buttons, the file dialog).
  auto* translator = new QTranslator(&application);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Loading by locale tries names built from "qt", "_" and the locale's language and country, such
  // as qt_es_ES and then qt_es.
  if (!translator->load(spanish, QStringLiteral("qt"), QStringLiteral("_"), folder)) {
    // The translator is deleted here because a failed one is never installed.
    delete translator;
    std::fprintf(stderr,
                 "transorvano: no se encuentran las traducciones de Qt al español en %s; los cuadros de "
                 "Qt saldrán en inglés. Instale el paquete qt6-translations-l10n.\n",
                 qPrintable(folder));
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace app
