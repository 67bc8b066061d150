// Help: the help pages built into the program, shown in its own help window
// (help_window.h). "F1 AYUDA" opens the table of contents, F1 the topic of
// the window's help context. The Windows program shows the same pages from
// SENECA.chm through HTML Help.
#pragma once

#include <QWidget>

namespace app {

// Opens (or brings forward) the help window of `parent`'s window at the
// topic of `context`; 0 asks for the table of contents.
void ShowHelp(QWidget* parent, int context);

}  // namespace app
