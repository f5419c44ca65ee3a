#pragma once

#include <cstdint>

#include "framework/renderer/fonts/FontRenderer.h"

namespace BV {

// The font renderer on FreeType, with the font files found by LFontFileInfo. The FreeType
// library, its cache manager (8 faces, 16 sizes, 4 MiB) and the font list are process-wide and
// shared by all renderers, which only the rendering thread uses.
class LFreetypeFontRenderer : public LFontRenderer {
public:
  // The first renderer scans the system fonts and sets FreeType up; a step that fails leaves the
  // later ones undone, and size lookups then fail.
  LFreetypeFontRenderer(const RCPtr<LGlyphProcessor> &firstProcessor, const RCPtr<LGlyphProcessor> &measuringProcessor);

  BVRESULT GetFontMetrics(const RCPtr<LFont> &font, int32_t &lineHeight, int32_t &top, int32_t &bottom) override;
  uint32_t RenderText(const WString &text, const RCPtr<LFont> &font, RCPtr<LGlyphProcessor> &processor,
                      uint32_t start, float maxWidth, uint32_t flags) override;

protected:
  // The last renderer shuts FreeType down and empties the font list, so a new one scans again.
  ~LFreetypeFontRenderer() override;
};

}  // namespace BV
