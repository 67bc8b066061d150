// The windows' descriptions (src/forms) painted with GDI: the gradient
// panels, the labels straight on them (transparent unless they have a
// background of their own), and the buttons, drawn by the program so that
// they carry the OK and close glyphs and their own ink.
#pragma once

#include <windows.h>

#include <vector>

#include "forms/form_parts.h"
#include "win32/handles.h"

namespace win32 {

inline COLORREF RgbOf(forms::Colour c) { return RGB(c.Red(), c.Green(), c.Blue()); }
inline RECT RectOf(const forms::Rect& r) { return RECT{r.Left, r.Top, r.Right(), r.Bottom()}; }

// The type at its pixel height (the height of the characters).
OwnedFont MakeFont(const forms::Font& font);

// Top to bottom: start to middle over the upper half, middle to end below.
void PaintGradient(HDC dc, const forms::GradientPanel& panel);

void PaintLabel(HDC dc, const forms::Label& label, HFONT font);

// An owner-drawn button of the description: its frame, pressed or not, the
// focus mark, the glyph left of the text, and the text in its ink.
void PaintButton(const DRAWITEMSTRUCT& item, const forms::Button& button, HFONT font);

}  // namespace win32

namespace win32 {

// One GDI font per distinct type a window uses, made when first asked for
// and deleted with the window.
class FontCache {
 public:
  HFONT For(const forms::Font& font);

 private:
  struct Entry {
    forms::Font Type;
    OwnedFont Handle;
  };
  std::vector<Entry> fonts_;
};

}  // namespace win32
