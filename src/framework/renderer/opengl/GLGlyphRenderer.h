#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/core/HashedList.h"
#include "framework/core/RCPtr.h"
#include "framework/renderer/Font.h"
#include "framework/renderer/PurgableObjectCache.h"
#include "framework/renderer/opengl/GLTexture.h"
#include "framework/renderer/fonts/GlyphProcessor.h"
#include "framework/renderer/fonts/PixelBuffer.h"

namespace BV {

// The glyph processor of the OpenGL back-end: per font, an 8-bit coverage atlas 512 pixels wide
// into which new glyphs are packed row by row, and the table of the glyphs packed. Each glyph is
// one textured quad; the quads of a text are drawn together when it ends. The atlases of the 16
// most recently used fonts are kept.
//
// Needs the renderer's OpenGL context current whenever it uploads or draws (BeginText with
// kUpload or kDraw), and only then: an atlas that leaves the cache while text is only measured,
// perhaps outside any frame, keeps its texture until the next text that uploads or draws deletes
// it.
class LGLGlyphRenderer : public LGlyphProcessor {
public:
  // One font's atlas texture and glyph table.
  class LCachedFont : public LGLTexture {
  public:
    using GlyphTable = HashedList<SCachedGlyph, uint32_t, &SCachedGlyph::GetUniqueID>;

    static constexpr int32_t kAtlasWidth = 512;

    // Creates the atlas, as tall as the font's size in points.
    explicit LCachedFont(const RCPtr<LFont> &font);

    // Reserves a cell at (pen x, row top), starting a new row when it does not fit in this one
    // and growing the atlas to hold it. The caller advances the pen.
    void AllocateCell(int32_t width, int32_t height);
    // Copies the bitmap into the atlas at (x, y) and marks it for upload; what lies outside the
    // atlas is left out.
    void CopyGlyph(const LPixelBuffer &bitmap, int32_t x, int32_t y);
    // Uploads the whole atlas when something changed since the last upload.
    void Flush();
    void AdvancePen(int32_t width) { mPenX += width; }

    const RCPtr<LFont> &GetFont() const { return mFont; }
    int32_t GetPenX() const { return mPenX; }
    int32_t GetRowTop() const { return mRowTop; }
    int32_t GetRowHeight() const { return mRowHeight; }
    const RCPtr<LPixelBuffer> &GetAtlas() const { return mAtlas; }
    // x, y, width, height.
    const std::array<float, 4> &GetDirty() const { return mDirty; }
    GlyphTable &GetGlyphs() { return mGlyphs; }

  protected:
    ~LCachedFont() override;

  private:
    void AddDirty(float x, float y, float width, float height);

    RCPtr<LFont> mFont;
    int32_t mPenX = 0;
    int32_t mRowTop = 0;
    int32_t mRowHeight = 0;
    RCPtr<LPixelBuffer> mAtlas;
    std::array<float, 4> mDirty = {};
    GlyphTable mGlyphs;
  };

  static constexpr uint32_t kFontCacheCapacity = 16;

  static RCPtr<LGLGlyphRenderer> Create();

  LGLGlyphRenderer() = default;

  void BeginText(const RCPtr<LFont> &font, uint32_t flags) override;
  void EndText() override;
  uint32_t QueryGlyph(SGlyphInfo &glyph) override;
  void ProcessGlyph(SGlyphInfo &glyph) override;
  std::array<float, 4> GetBounds() override { return mBounds; }

  // The atlas of the text being processed; null outside BeginText and EndText.
  const RCPtr<LCachedFont> &GetCurrentFont() const { return mCurrentFont; }
  // The glyph of the last QueryGlyph, as packed.
  const SCachedGlyph &GetCurrentGlyph() const { return mCurrentGlyph; }

protected:
  ~LGLGlyphRenderer() override;

private:
  using FontCache = PurgableObjectCache<LCachedFont, RCPtr<LFont>, int32_t, &LFont::GetUniqueID>;

  void AddGlyph(const LPixelBuffer *bitmap);
  void DeleteRetiredTextures();
  void ExtendBounds(float x, float y, float width, float height);

  FontCache mFontCache{kFontCacheCapacity};
  RCPtr<LCachedFont> mCurrentFont;
  SCachedGlyph mCurrentGlyph;
  // The quads of the glyphs drawn since BeginText, drawn together at EndText.
  std::vector<LGLTexture::Quad> mQuads;
  // Textures of atlases that left the cache, waiting for the context to be current.
  std::vector<GLuint> mRetiredTextures;
  // Left, top, right, bottom.
  std::array<float, 4> mBounds = {};
  uint32_t mFlags = 0;
};

}  // namespace BV
