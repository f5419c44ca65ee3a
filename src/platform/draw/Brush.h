#pragma once

#include "platform/draw/Bitmap.h"
#include "platform/draw/DrawTypes.h"

namespace BV::Platform {

// What fills shapes and text. A brush that could not be made keeps its failure as its last
// status and makes every fill with it fail with InvalidParameter.
class Brush : public StatusKeeper {
public:
  virtual ~Brush() = default;

protected:
  Brush() = default;
  // Takes the pattern; a failed one leaves the brush unusable with OutOfMemory kept.
  void SetPattern(cairo_pattern_t *pattern);

private:
  friend class Graphics;
  Detail::CairoPtr<cairo_pattern_t> mPattern;
};

class SolidBrush : public Brush {
public:
  explicit SolidBrush(Argb color);
};

// Repeats a rectangle of a bitmap in both directions, the first copy at the drawing space's
// origin (0, 0). The rectangle's pixels are copied when the brush is made.
class TextureBrush : public Brush {
public:
  TextureBrush(const Bitmap &bitmap, const RectI &source);
};

// Outlines shapes: solid colour, width in drawing units, mitred joins and flat ends. Like GDI+,
// a pen is never drawn thinner than one pixel.
class Pen : public StatusKeeper {
public:
  Pen(Argb color, float width);

private:
  friend class Graphics;
  Argb mColor;
  float mWidth;
};

}  // namespace BV::Platform
