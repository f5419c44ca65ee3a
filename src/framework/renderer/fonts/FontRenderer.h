#pragma once

#include <array>
#include <cstdint>

#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/renderer/fonts/GlyphProcessor.h"

namespace BV {

class LFont;

// Lays a text out glyph by glyph and hands each glyph to a glyph processor, which caches,
// draws and measures it. The measuring processor is the one MeasureText and GetLastBounds use.
class LFontRenderer : public virtual LRefCountedObject {
public:
  LFontRenderer(const RCPtr<LGlyphProcessor> &firstProcessor, const RCPtr<LGlyphProcessor> &measuringProcessor);

  // The extent (x, y, width, height) of the text walked through the measuring processor,
  // reaching at least from the font's ascent to its descent.
  virtual RectT<float> MeasureText(const WString &text, const RCPtr<LFont> &font);
  // 0, or E_FAIL when the font's size cannot be set up. top is minus the ascent, bottom the
  // descent, all in pixels.
  virtual BVRESULT GetFontMetrics(const RCPtr<LFont> &font, int32_t &lineHeight, int32_t &top, int32_t &bottom) = 0;
  // Walks the text from the start through `processor` (BeginText gets `flags`) and returns the
  // number of characters walked. maxWidth 0 means no limit.
  virtual uint32_t RenderText(const WString &text, const RCPtr<LFont> &font, RCPtr<LGlyphProcessor> &processor,
                              uint32_t start, float maxWidth, uint32_t flags) = 0;
  // Left, top, right, bottom of the measuring processor's last text; zero without one.
  virtual std::array<float, 4> GetLastBounds();

  RCPtr<LGlyphProcessor> &GetMeasuringProcessor() { return mMeasuringProcessor; }

protected:
  ~LFontRenderer() override = default;

  RCPtr<LGlyphProcessor> mFirstProcessor;
  RCPtr<LGlyphProcessor> mMeasuringProcessor;
};

}  // namespace BV
