// The X tools a test drives a real X server with: xdotool for the user's
// keys and mouse (through XTEST, as real input: Qt ignores keys sent with
// XSendEvent), xwininfo and xprop for what the server knows of the windows.
#pragma once

#include <QString>
#include <QStringList>

namespace testing_gui {

constexpr int kX11Patience = 120000;  // ms: a busy two-core machine is slow, never this slow

// Runs a tool to its end and returns its standard output.
QString RunTool(const QString& program, const QStringList& args);

void Xdotool(const QStringList& args);

}  // namespace testing_gui
