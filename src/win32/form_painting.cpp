/*
 * Paints the forms' gradient panels, labels and owner-drawn buttons with GDI, and turns form font
 * descriptions into Windows fonts. FontCache::For is the way in for fonts: it looks a description
 * up by face, pixel height, bold and underline, and on a miss builds one through MakeFont and
 * keeps it. MakeFont checks which face the system really gave and tries narrow look-alikes when it
 * was substituted. PaintButton centres its glyph and caption together as one block and moves both
 * one pixel when the button is pressed.
 */
#include "win32/form_painting.h"

#include <string>
#include <string_view>

#include "win32/wide.h"

namespace win32 {
namespace {

// Glyphs are drawn in a 16-pixel square; PaintButton leaves 4 more pixels between the glyph and
// the caption.
constexpr int kGlyphSize = 16;

constexpr const wchar_t* kLookAlikes[] = {L"Liberation Sans Narrow", L"Liberation Sans", L"Arimo",
                                          L"DejaVu Sans Condensed"};

// The face the system actually gives for a font.
std::wstring ActualFace(HFONT font) {
  // GetTextFaceW names the face actually selected, so MakeFont can compare it with the face it
  // asked for; the old object goes back before the screen DC is released.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = L"";
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return face;
}

// TRIVERTEX channels are 16-bit, so each 8-bit channel moves into the high byte: red 200 becomes
// 51200.
TRIVERTEX Vertex(int x, int y, forms::Colour c) {
  return TRIVERTEX{x, y, static_cast<COLOR16>(c.Red() << 8), static_cast<COLOR16>(c.Green() << 8),
                   static_cast<COLOR16>(c.Blue() << 8), 0};
}

void FillVertical(HDC dc, int left, int top, int right, int bottom, forms::Colour from, forms::Colour to) {
  TRIVERTEX corners[2] = {Vertex(left, top, from), Vertex(right, bottom, to)};
  // The rectangle runs from corners[0] at the top left to corners[1] at the bottom right;
  // GRADIENT_FILL_RECT_V blends from top to bottom.
  GRADIENT_RECT rect{0, 1};
  GradientFill(dc, corners, 2, &rect, 1, GRADIENT_FILL_RECT_V);
}

// The class library's OK glyph: a green tick.
void PaintOkGlyph(HDC dc, int x, int y, bool enabled) {
  OwnedPen pen(CreatePen(PS_SOLID, 3, enabled ? RGB(0, 128, 0) : GetSysColor(COLOR_GRAYTEXT)));
  HGDIOBJ old = SelectObject(dc, pen.Get());
  const POINT tick[] = {{x + 2, y + 8}, {x + 6, y + 12}, {x + 14, y + 3}};
  Polyline(dc, tick, 3);
  SelectObject(dc, old);
}

// The close glyph: a dark red cross.
void PaintCloseGlyph(HDC dc, int x, int y, bool enabled) {
  OwnedPen pen(CreatePen(PS_SOLID, 3, enabled ? RGB(128, 0, 0) : GetSysColor(COLOR_GRAYTEXT)));
  HGDIOBJ old = SelectObject(dc, pen.Get());
  const POINT down[] = {{x + 3, y + 3}, {x + 13, y + 13}};
  const POINT up[] = {{x + 13, y + 3}, {x + 3, y + 13}};
  Polyline(dc, down, 2);
  Polyline(dc, up, 2);
  SelectObject(dc, old);
}

}  // namespace

OwnedFont MakeFont(const forms::Font& font) {
  const auto create = [&](const std::wstring& face) {
    // A negative height asks for that character height in pixels, not the cell height.
    return OwnedFont(CreateFontW(-font.PixelHeight, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE,
                                 font.Underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str()));
  };
  const std::wstring wanted = Wide(font.Face);
  OwnedFont made = create(wanted);
  // The comparison is exact and case-sensitive; when neither the wanted face nor any look-alike is
  // available, the substituted font is kept.
  if (ActualFace(made.Get()) == wanted) return made;
  // Where the Windows face is missing (Wine puts a wider one in its place),
  // narrow look-alikes stand in for it, so that the texts fit their places.
  for (const wchar_t* lookAlike : kLookAlikes) {
    OwnedFont candidate = create(lookAlike);
    // Look-alikes are tried in list order, and the first one the system really has is used.
    if (ActualFace(candidate.Get()) == lookAlike) return candidate;
  }
  return made;
}

void PaintGradient(HDC dc, const forms::GradientPanel& panel) {
  const forms::Rect& r = panel.Place;
  // With Top 10 and Height 41, middle is 30: Start blends to Middle from 10 to 30, then Middle
  // blends to End from 30 to Bottom().
  const int middle = r.Top + r.Height / 2;
  FillVertical(dc, r.Left, r.Top, r.Right(), middle, panel.Start, panel.Middle);
  FillVertical(dc, r.Left, middle, r.Right(), r.Bottom(), panel.Middle, panel.End);
}

void PaintLabel(HDC dc, const forms::Label& label, HFONT font) {
  RECT place = RectOf(forms::InWindow(label));
  // Without a background, the text is drawn straight over whatever was painted there before.
  if (label.Background) {
    OwnedBrush background(CreateSolidBrush(RgbOf(*label.Background)));
    FillRect(dc, &place, background.Get());
  }
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RgbOf(label.Ink));
  // An ampersand in a label is shown as written; only Centre changes the alignment, and any other
  // value draws left-aligned.
  UINT format = DT_NOPREFIX | (label.WordWrap ? DT_WORDBREAK : DT_SINGLELINE);
  if (label.Align == forms::TextAlign::Centre) format |= DT_CENTER;
  const std::wstring text = Wide(label.Text);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place, format);
  SelectObject(dc, old);
}

void PaintButton(const DRAWITEMSTRUCT& item, const forms::Button& button, HFONT font) {
  HDC dc = item.hDC;
  RECT frame = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool enabled = (item.itemState & ODS_DISABLED) == 0;
  if (button.Default) {
    // The default button's dark outline.
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The outline takes one pixel, so the push frame is drawn inside it.
    InflateRect(&frame, -1, -1);
  }
  DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));

  const std::wstring text = Wide(button.Text);
  HGDIOBJ old = SelectObject(dc, font);
  RECT measure{0, 0, 0, 0};
  // Only measures the caption, so glyph and text can be centred as a whole.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure, DT_CALCRECT | DT_SINGLELINE);
  const int glyph = button.Picture == forms::Glyph::None ? 0 : kGlyphSize + 4;
  const int width = glyph + (measure.right - measure.left);
  const int shift = pressed ? 1 : 0;
  // Frame 0 to 100, text 40 wide, with a glyph: width is 20 + 40 = 60, so x is (0 + 100 - 60) / 2
  // = 20 and the text starts at 40.
  int x = (frame.left + frame.right - width) / 2 + shift;
  const int centreY = (frame.top + frame.bottom) / 2 + shift;
  if (button.Picture == forms::Glyph::Ok) PaintOkGlyph(dc, x, centreY - kGlyphSize / 2, enabled);
  if (button.Picture == forms::Glyph::Close) PaintCloseGlyph(dc, x, centreY - kGlyphSize / 2, enabled);
  x += glyph;

  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, enabled ? RgbOf(button.Ink) : GetSysColor(COLOR_GRAYTEXT));
  RECT textPlace{x, frame.top + shift, frame.right, frame.bottom + shift};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textPlace,
            DT_SINGLELINE | DT_VCENTER | ((item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0));
  SelectObject(dc, old);

  if (item.itemState & ODS_FOCUS) {
    RECT focus = frame;
    InflateRect(&focus, -4, -4);
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace win32

namespace win32 {

HFONT FontCache::For(const forms::Font& font) {
  // Lookup is linear over the kept entries; the entry keeps ownership, so callers use the handle
  // without deleting it.
  for (const Entry& e : fonts_) {
    if (std::string_view(e.Type.Face) == font.Face && e.Type.PixelHeight == font.PixelHeight &&
        e.Type.Bold == font.Bold && e.Type.Underline == font.Underline)
      return e.Handle.Get();
  }
  fonts_.push_back(Entry{font, MakeFont(font)});
  return fonts_.back().Handle.Get();
}

}  // namespace win32
