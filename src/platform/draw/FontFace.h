#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/draw/DrawTypes.h"

// Faces found through fontconfig, with their metrics. Internal to the drawing layer.
namespace BV::Platform::Detail {

struct FontFace {
  ~FontFace();

  cairo_font_face_t *cairoFace = nullptr;
  std::u16string family;
  // Design units; positions are above the baseline (negative below).
  int emHeight = 0;
  int cellAscent = 0;
  int cellDescent = 0;
  int lineSpacing = 0;
  int underlinePosition = 0;
  int underlineThickness = 0;
  int strikeoutPosition = 0;
  int strikeoutThickness = 0;
};

// The face of a family name for the bold and italic bits of style; null when fontconfig finds
// no usable font. Faces are made once per name and style and shared.
std::shared_ptr<const FontFace> FindFace(const std::string &name, int style);

// Options every font of the layer is rendered with, so that measuring and drawing agree.
const cairo_font_options_t *TextOptions();

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view text);

}  // namespace BV::Platform::Detail
