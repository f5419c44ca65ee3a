/*
 * Measures text by walking it through the measuring processor, then widening the bounds that walk
 * left behind.
 */
#include "framework/renderer/fonts/FontRenderer.h"

#include <algorithm>

#include "framework/renderer/Font.h"

namespace BV {

LFontRenderer::LFontRenderer(const RCPtr<LGlyphProcessor> &firstProcessor,
                             const RCPtr<LGlyphProcessor> &measuringProcessor)
    : mFirstProcessor(firstProcessor), mMeasuringProcessor(measuringProcessor) {}

RectT<float> LFontRenderer::MeasureText(const WString &text, const RCPtr<LFont> &font) {
  RenderText(text, font, mMeasuringProcessor, 0, 0.0f, LGlyphProcessor::kCollectBounds | 1);
  const std::array<float, 4> bounds = GetLastBounds();
  RectT<float> extent;
  extent.x = bounds[0];
  // Glyph bounds only extend the font's own span: top -9, bottom 2, ascent -12 and descent 3 give
  // y -12, height 15.
  extent.y = std::min(bounds[1], static_cast<float>(font->GetAscent()));
  extent.height = std::max(bounds[3], static_cast<float>(font->GetDescent())) - extent.y;
  // The added one counts the right bound itself: 0 to 9 is 10 wide.
  extent.width = bounds[2] + 1.0f - bounds[0];
  return extent;
}

std::array<float, 4> LFontRenderer::GetLastBounds() {
  if (!mMeasuringProcessor)
    return {};
  return mMeasuringProcessor->GetBounds();
}

}  // namespace BV
