// The pieces both windows are described with, as plain data: places in
// pixels, colours, type, and the controls the windows are made of. The
// desktop programs (Qt and Win32) build their windows from these descriptions,
// so the two cannot drift apart. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <optional>

namespace forms {

// Left, top, width and height in pixels, relative to the container.
struct Rect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;

  constexpr int Right() const { return Left + Width; }
  constexpr int Bottom() const { return Top + Height; }
  // The same rectangle moved by the container's own position.
  constexpr Rect Within(const Rect& container) const {
    return {container.Left + Left, container.Top + Top, Width, Height};
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// A colour as the designers wrote it: 0xRRGGBB.
struct Colour {
  std::uint32_t Rgb = 0;

  constexpr std::uint8_t Red() const { return static_cast<std::uint8_t>(Rgb >> 16); }
  constexpr std::uint8_t Green() const { return static_cast<std::uint8_t>(Rgb >> 8); }
  constexpr std::uint8_t Blue() const { return static_cast<std::uint8_t>(Rgb); }
  friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour kBlack{0x000000};

// Type. Sizes are pixel heights: the controls sit at fixed pixel places, so
// the type is fixed in pixels too.
struct Font {
  const char* Face = "MS Sans Serif";
  int PixelHeight = 11;
  bool Bold = false;
  bool Underline = false;
};

// The window's own type, which every control takes unless it says otherwise.
inline constexpr Font kFormFont{};

// A panel painted with a gradient from top to bottom: start, middle, end.
struct GradientPanel {
  const char* Name;
  Rect Place;  // within the window
  Colour Start, Middle, End;
};

enum class TextAlign { Left, Centre };

// A static text. Without a background it is transparent, showing the panel.
struct Label {
  const char* Name;
  const GradientPanel* Container;
  Rect Place;
  const char* Text;
  Font Type = kFormFont;
  Colour Ink = kBlack;
  std::optional<Colour> Background = std::nullopt;
  TextAlign Align = TextAlign::Left;
  bool WordWrap = true;
  bool ShownAtStart = true;
};

// The pictures the class library put on its standard buttons.
enum class Glyph { None, Ok, Close };

struct Button {
  const char* Name;
  const GradientPanel* Container;
  Rect Place;
  const char* Text;  // "&" marks the access key
  Glyph Picture = Glyph::None;
  Font Type = kFormFont;
  Colour Ink = kBlack;
  bool Default = false;
  bool ShownAtStart = true;
};

// A window with a fixed dialog frame: no resizing, no minimise or maximise.
struct Window {
  const char* Name;
  const char* Caption;
  int ClientWidth;
  int ClientHeight;
  Font Type = kFormFont;
  int HelpContext = 1;  // the topic F1 opens
};

// Where a control lies in its window's client area.
template <typename Control>
constexpr Rect InWindow(const Control& control) {
  return control.Container ? control.Place.Within(control.Container->Place) : control.Place;
}

}  // namespace forms
