// Qt widgets made from the windows' descriptions (src/forms): a gradient
// panel, a label and a button take their place, text, type and colours from
// the description, so that this program and the Win32 one show the same
// windows.
#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>

#include "app/draw3d.h"
#include "forms/form_parts.h"

namespace app {

inline QString TextOf(const char* utf8) { return QString::fromUtf8(utf8); }
inline QRect RectOf(const forms::Rect& r) { return QRect(r.Left, r.Top, r.Width, r.Height); }
inline QColor ColourOf(forms::Colour c) { return QColor(static_cast<QRgb>(c.Rgb)); }
QFont FontOf(const forms::Font& font);

// A panel placed in `window`.
TDraw3D* MakePanel(QWidget* window, const forms::GradientPanel& panel);
// A label or button placed in `container` (the widget made for its panel),
// hidden if the description says it is not shown at start.
QLabel* MakeLabel(QWidget* container, const forms::Label& label);
QPushButton* MakeButton(QWidget* container, const forms::Button& button);

}  // namespace app
