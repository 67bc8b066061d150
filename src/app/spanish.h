// The program speaks Spanish whatever the desktop's language: every text of
// its own is Spanish, so Qt's own texts (the file dialog's "Buscar en",
// "Nombre de archivo", the standard buttons' "Aceptar" and "Cancelar") must
// be too. They come from Qt's Spanish translations, Debian's
// qt6-translations-l10n.
#pragma once

#include <QCoreApplication>

namespace app {

// Makes Spanish the application's language and loads Qt's Spanish
// translations. Returns false, after a notice on stderr, when they are not
// installed: the program then works with Qt's English texts.
bool UseSpanish(QCoreApplication& application);

}  // namespace app
