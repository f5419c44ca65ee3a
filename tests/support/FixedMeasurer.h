#pragma once

#include <cstdint>

#include "framework/core/Geometry.h"
#include "framework/core/StringT.h"
#include "framework/renderer/Font.h"
#include "framework/renderer/MeasurementRenderer.h"

namespace BV::Test {

// A measurement renderer with fixed metrics, for exact text geometry: every UTF-16 unit is
// `advance` pixels wide and every font's line is `lineHeight` pixels high. `leading` is
// reported as the x of every extent, as a renderer that pads text on the left does. It counts
// the strings it measures.
class FixedMeasurer : public LMeasurementRenderer {
public:
  static RCPtr<FixedMeasurer> Create(float advance = 10.0f, int32_t lineHeight = 12, float leading = 0.0f) {
    return RCPtr<FixedMeasurer>(new FixedMeasurer(advance, lineHeight, leading));
  }

  BVRESULT GetFontMetrics(const RCPtr<LFont> &, int32_t &lineHeight, int32_t &ascent, int32_t &descent) override {
    lineHeight = mLineHeight;
    ascent = -mLineHeight;
    descent = 0;
    return S_OK;
  }
  RectT<float> MeasureString(const WString &text, const RCPtr<LFont> &) override {
    ++mMeasureCount;
    return {mLeading, 0.0f, mAdvance * static_cast<float>(text.GetLength()), static_cast<float>(mLineHeight)};
  }

  // The number of MeasureString calls so far.
  int32_t GetMeasureCount() const { return mMeasureCount; }

private:
  FixedMeasurer(float advance, int32_t lineHeight, float leading)
      : mAdvance(advance), mLineHeight(lineHeight), mLeading(leading) {}

  float mAdvance;
  int32_t mLineHeight;
  float mLeading;
  int32_t mMeasureCount = 0;
};

}  // namespace BV::Test
