#pragma once

#include <array>
#include <cstdint>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/renderer/fonts/PixelBuffer.h"

namespace BV {

class LFont;

// Where a font renderer sends the glyphs of a text it walks: BeginText, then QueryGlyph and
// ProcessGlyph for each character, then EndText; GetBounds afterwards.
class LGlyphProcessor : public virtual LRefCountedObject {
public:
  // What the font renderer and the processor know of one glyph.
  struct SGlyphInfo {
    // The font renderer's own count; the processor leaves it alone.
    uint32_t consumed = 0;
    // The UTF-16 code unit.
    uint32_t charCode = 0;
    // Where the glyph goes, in pixels from the start of the text.
    float penX = 0;
    float penY = 0;
    // Left, top, right, bottom from the pen on the baseline, y downwards.
    int8_t box[4] = {};
    // x, y in 1/64 pixel.
    int16_t advance[2] = {};
    uint32_t glyphIndex = 0;
    // One coverage byte per pixel; null when not rendered.
    RCPtr<LPixelBuffer> bitmap;
  };

  // A glyph already packed into a font's atlas.
  struct SCachedGlyph {
    // The character code; 0 means no glyph.
    uint32_t key = 0;
    uint32_t glyphIndex = 0;
    int8_t box[4] = {};
    int16_t advance[2] = {};
    // The top-left pixel of the glyph's image in the atlas.
    uint16_t cellX = 0;
    uint16_t cellY = 0;

    uint32_t GetUniqueID() const { return key; }
  };

  // What QueryGlyph asks the font renderer to fill in.
  static constexpr uint32_t kNeedLoad = 1;    // glyph index and advance
  static constexpr uint32_t kNeedBox = 2;     // box
  static constexpr uint32_t kNeedBitmap = 4;  // bitmap

  // BeginText flags.
  static constexpr uint32_t kCollectBounds = 2;
  static constexpr uint32_t kUpload = 4;
  static constexpr uint32_t kDraw = 8;

  virtual void BeginText(const RCPtr<LFont> &font, uint32_t flags) = 0;
  virtual void EndText() = 0;
  // 0 when the glyph is known (its box, advance and index are then filled in), else the
  // kNeed bits.
  virtual uint32_t QueryGlyph(SGlyphInfo &glyph) = 0;
  virtual void ProcessGlyph(SGlyphInfo &glyph) = 0;
  // Left, top, right, bottom of what was processed since BeginText.
  virtual std::array<float, 4> GetBounds() = 0;

protected:
  ~LGlyphProcessor() override = default;
};

}  // namespace BV
