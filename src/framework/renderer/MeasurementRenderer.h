#pragma once

#include <cstdint>

#include "framework/core/Geometry.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"

namespace BV {

class LFont;

// What layout needs of a renderer without drawing: text metrics and extents.
class LMeasurementRenderer : public virtual LRefCountedObject {
public:
  // The font's line height, ascent (the pixels above the baseline, as a negative number) and
  // descent.
  virtual BVRESULT GetFontMetrics(const RCPtr<LFont> &font, int32_t &lineHeight, int32_t &ascent,
                                  int32_t &descent) = 0;
  // The extent of the text drawn in the font.
  virtual RectT<float> MeasureString(const WString &text, const RCPtr<LFont> &font) = 0;

protected:
  ~LMeasurementRenderer() override = default;
};

}  // namespace BV
