/*
 * Packs the glyphs of a text into a per-font atlas and collects the quads or bounds they give.
 * BeginText picks the font's atlas from the cache, then each character goes through QueryGlyph and
 * ProcessGlyph, which share the current glyph, and EndText draws the collected quads. EndText has
 * to run before the next BeginText, which does not empty the quad list, or one font's quads would
 * be drawn from another's atlas.
 */
#include "framework/renderer/opengl/GLGlyphRenderer.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "framework/renderer/opengl/GLErrors.h"
#include "framework/renderer/opengl/GLTextureImage.h"

namespace BV {

namespace {

// The smallest rectangle holding both (x, y, width, height) rectangles.
std::array<float, 4> Union(const std::array<float, 4> &a, float x, float y, float width, float height) {
  const float left = std::min(a[0], x);
  const float top = std::min(a[1], y);
  const float right = std::max(a[0] + a[2], x + width);
  const float bottom = std::max(a[1] + a[3], y + height);
  return {left, top, right - left, bottom - top};
}

}  // namespace

LGLGlyphRenderer::LCachedFont::LCachedFont(const RCPtr<LFont> &font) : mFont(font) {
  // A cell of no width creates the atlas and sets the first row's height without moving the pen.
  AllocateCell(0, static_cast<int32_t>(font->GetSize()));
}

LGLGlyphRenderer::LCachedFont::~LCachedFont() {
  mGlyphs.RemoveAll();
  mAtlas.Reset();
  mFont.Reset();
}

void LGLGlyphRenderer::LCachedFont::AllocateCell(int32_t width, int32_t height) {
  // The row height is raised before the row is left, so a tall cell that wraps also pushes the new
  // row down. With a row height of 20 and a cell height of 24, the new row starts 24 lower.
  if (height > mRowHeight)
    mRowHeight = height;
  int32_t extra = 0;
  // A cell ending exactly at the right edge wraps too: pen 500 and width 12 give 512, which starts
  // a new row.
  if (mPenX + width >= kAtlasWidth) {
    mPenX = 0;
    mRowTop += mRowHeight;
    extra = mRowHeight;
    mRowHeight = height;
  }
  if (!mAtlas)
    mAtlas = LPixelBuffer::Create(kAtlasWidth, mRowHeight, kAtlasWidth);
  const int32_t needed = mRowTop + height + extra;
  if (needed >= mAtlas->GetHeight()) {
    int32_t newHeight = PowerOfTwoSize(needed);
    while (newHeight < needed)
      newHeight *= 2;
    // Without memory the atlas keeps its height; CopyGlyph then leaves out what does not fit.
    mAtlas->SetHeight(newHeight);
    mDirty = {0, 0, static_cast<float>(mAtlas->GetWidth()), static_cast<float>(mAtlas->GetHeight())};
  }
}

void LGLGlyphRenderer::LCachedFont::CopyGlyph(const LPixelBuffer &bitmap, int32_t x, int32_t y) {
  const int32_t height = bitmap.GetHeight();
  if (height == 0)
    return;
  const int32_t width = bitmap.GetWidth();
  // A glyph too wide for a row, or below an atlas that could not grow, is cut off rather than
  // written over its neighbours or past the atlas.
  const int32_t copied = std::clamp(kAtlasWidth - x, 0, width);
  for (int32_t row = 0; row < height && copied > 0; ++row) {
    // Both pointers are checked at the last pixel copied, so the whole run lies inside the atlas.
    // For x 510 and width 5, copied is 2: target points at column 511 and the copy starts at 510.
    uint8_t *target = mAtlas->GetPixelPointer(x + copied - 1, y + row);
    const uint8_t *source = bitmap.GetPixelPointer(0, row);
    if (target == nullptr || source == nullptr || bitmap.GetPixelPointer(copied - 1, row) == nullptr)
      break;
    std::memcpy(target - (copied - 1), source, static_cast<size_t>(copied));
  }
  AddDirty(static_cast<float>(x - 1), static_cast<float>(y - 1), static_cast<float>(width + 2),
           static_cast<float>(height + 2));
}

void LGLGlyphRenderer::LCachedFont::AddDirty(float x, float y, float width, float height) {
  // After a flush the rectangle is all zeros, so the union reaches back to the atlas origin. That
  // does no harm, as Flush tests only its width and height and uploads the whole atlas.
  mDirty = Union(mDirty, x, y, width, height);
}

void LGLGlyphRenderer::LCachedFont::Flush() {
  if (mDirty[2] <= FLT_EPSILON || mDirty[3] <= FLT_EPSILON)
    return;
  GLTextureImage image;
  image.Wrap(mAtlas->GetPixelPointer(0, 0), mAtlas->GetWidth(), 1, mAtlas->GetWidth(), mAtlas->GetHeight(), GL_ALPHA,
             GL_UNSIGNED_BYTE);
  Upload(image, GL_ALPHA, kNearest);
  mDirty = {};
}

RCPtr<LGLGlyphRenderer> LGLGlyphRenderer::Create() { return RCPtr<LGLGlyphRenderer>(new LGLGlyphRenderer()); }

LGLGlyphRenderer::~LGLGlyphRenderer() { mCurrentFont.Reset(); }

void LGLGlyphRenderer::BeginText(const RCPtr<LFont> &font, uint32_t flags) {
  mFlags = flags;
  mBounds = {};
  RCPtr<LCachedFont> evicted;
  RCPtr<LCachedFont> &entry = mFontCache.GetEntry(font, false, &evicted);
  // The name is taken from the evicted atlas so that its destruction does not involve a texture
  // while the context may not be current.
  if (evicted && evicted->GetName() != LGLTexture::kNoName)
    mRetiredTextures.push_back(evicted->ReleaseName());
  if (!entry)
    entry = RCPtr<LCachedFont>(new LCachedFont(font));
  mCurrentFont = entry;
  if (mFlags & (kUpload | kDraw))
    DeleteRetiredTextures();
  // Uploads glyphs that an earlier text without kUpload packed and left dirty.
  if (mFlags & kUpload)
    mCurrentFont->Flush();
}

void LGLGlyphRenderer::EndText() {
  if (mCurrentFont && !mQuads.empty())
    mCurrentFont->DrawQuads(mQuads.data(), mQuads.size());
  mQuads.clear();
  mCurrentFont.Reset();
}

void LGLGlyphRenderer::DeleteRetiredTextures() {
  if (mRetiredTextures.empty())
    return;
  glDeleteTextures(static_cast<GLsizei>(mRetiredTextures.size()), mRetiredTextures.data());
  mRetiredTextures.clear();
  DrainGLErrors();
}

uint32_t LGLGlyphRenderer::QueryGlyph(SGlyphInfo &glyph) {
  if (!mCurrentFont)
    return 0;
  const SCachedGlyph *found = mCurrentFont->GetGlyphs().Find(glyph.charCode);
  mCurrentGlyph = found ? *found : SCachedGlyph();
  // Key 0 marks a glyph not packed yet. The caller is asked to load it, and ProcessGlyph then
  // finds the same zero key and packs it.
  if (mCurrentGlyph.key == 0)
    return kNeedLoad | kNeedBox | kNeedBitmap;
  std::copy(std::begin(mCurrentGlyph.box), std::end(mCurrentGlyph.box), glyph.box);
  std::copy(std::begin(mCurrentGlyph.advance), std::end(mCurrentGlyph.advance), glyph.advance);
  glyph.glyphIndex = mCurrentGlyph.glyphIndex;
  return 0;
}

void LGLGlyphRenderer::ProcessGlyph(SGlyphInfo &glyph) {
  if (!mCurrentFont)
    return;
  if (mCurrentGlyph.key == 0) {
    mCurrentGlyph.key = glyph.charCode;
    std::copy(std::begin(glyph.box), std::end(glyph.box), mCurrentGlyph.box);
    std::copy(std::begin(glyph.advance), std::end(glyph.advance), mCurrentGlyph.advance);
    mCurrentGlyph.glyphIndex = glyph.glyphIndex;
    // AddGlyph fills in the cell position, so it runs before the glyph enters the table.
    AddGlyph(glyph.bitmap.Get());
    mCurrentFont->GetGlyphs().Add(mCurrentGlyph);
  }
  if (!(mFlags & (kCollectBounds | kDraw)))
    return;
  const float l = mCurrentGlyph.box[0];
  const float t = mCurrentGlyph.box[1];
  const float r = mCurrentGlyph.box[2];
  const float b = mCurrentGlyph.box[3];
  if (mFlags & kDraw) {
    const float cx = mCurrentGlyph.cellX;
    const float cy = mCurrentGlyph.cellY;
    // The baseline lies -ascent pixels below the top of the text.
    const float ascent = static_cast<float>(mCurrentFont->GetFont()->GetAscent());
    // The source rectangle is in atlas pixels, not fractions, so it stays right if the atlas grows
    // before EndText. With box (1, -9, 8, 0), ascent -12, pen 100 and cell (1, 1), the source is
    // (1, 1, 8, 10) and the target (101, 3, 108, 12).
    mQuads.push_back({{cx, cy, cx + r - l, cy + b - t}, {glyph.penX + l, t - ascent, glyph.penX + r, b - ascent}});
  }
  // Bounds use the advance, in 64ths of a pixel and rounded down (650 gives 10), and stay relative
  // to the baseline, unlike the quads.
  if (mFlags & kCollectBounds)
    ExtendBounds(glyph.penX, t, static_cast<float>(mCurrentGlyph.advance[0] >> 6), b - t);
}

void LGLGlyphRenderer::ExtendBounds(float x, float y, float width, float height) {
  const std::array<float, 4> box = {mBounds[0], mBounds[1], mBounds[2] - mBounds[0], mBounds[3] - mBounds[1]};
  const std::array<float, 4> joined = Union(box, x, y, width, height);
  mBounds = {joined[0], joined[1], joined[0] + joined[2], joined[1] + joined[3]};
}

void LGLGlyphRenderer::AddGlyph(const LPixelBuffer *bitmap) {
  // A glyph that came without its bitmap is packed as a blank rather than read through null.
  const int32_t width = bitmap ? bitmap->GetWidth() : 0;
  const int32_t height = bitmap ? bitmap->GetHeight() : 0;
  // The cell has a one-pixel border on each side. A glyph 7 wide at pen 0 fills columns 1 to 7 and
  // the next starts at 10. The pen is read only after this call, which may have moved it to a new
  // row.
  mCurrentFont->AllocateCell(width + 2, height + 2);
  mCurrentGlyph.cellX = static_cast<uint16_t>(mCurrentFont->GetPenX() + 1);
  mCurrentGlyph.cellY = static_cast<uint16_t>(mCurrentFont->GetRowTop() + 1);
  if (bitmap)
    mCurrentFont->CopyGlyph(*bitmap, mCurrentGlyph.cellX, mCurrentGlyph.cellY);
  mCurrentFont->AdvancePen(width + 2);
  if (mFlags & kUpload)
    mCurrentFont->Flush();
}

}  // namespace BV
