#pragma once

#include <string>

#include "platform/draw/DrawTypes.h"

// What the program asks of the screen: the primary monitor's area, the part of it that windows
// may use, its density and the desktop's user-interface font. Without a display each answer is
// the value of a plain 96-dpi screen of 1024 x 768 pixels.
namespace BV::Platform {

// The primary monitor (else the first) in screen pixels.
RectI GetDesktopRect();
// The primary monitor without the panels and docks that the window manager reserves.
RectI GetWorkArea();
// Dots per inch across: the desktop's font resolution (Xft.dpi, 96 when none is set) times the
// monitor's scale factor.
double GetScreenDpi();

// The desktop's user-interface font ("gtk-font-name"): face name, size in points and style bits
// 1 bold, 2 italic. It never fails: an unset or unreadable setting gives "Sans", 10 points.
struct UiFont {
  std::string face;  // UTF-8
  float points = 10.0f;
  int style = 0;
};
UiFont GetDefaultUiFont();
// The face, size and style of a Pango font description such as "Cantarell Bold 11"; the
// defaults of UiFont for what it leaves out.
UiFont ParseUiFont(const std::string &description);

}  // namespace BV::Platform
