/*
 * Runs X tools as child processes, one at a time, and returns what they print.
 */
#include "x11_tools.h"

#include <QProcess>

namespace testing_gui {

QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // A tool that fails to start or outlasts kX11Patience gives empty text, the same as one that
  // printed nothing.
  if (!p.waitForFinished(kX11Patience)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// xdotool's output is discarded.
void Xdotool(const QStringList& args) { RunTool(QStringLiteral("xdotool"), args); }

}  // namespace testing_gui
