/*
 * Packs glyphs into font atlases and inspects the result in memory; no text here asks for upload
 * or drawing, so no OpenGL context is needed. A text opens with BeginText, which picks the font's
 * atlas. For each glyph QueryGlyph then answers which data it wants, 7 for an unknown glyph and 0
 * for a known one, and ProcessGlyph packs the glyph or finds its cell. The tests read the current
 * glyph, the pen, the row height and the dirty area afterwards.
 */
#include "framework/renderer/opengl/GLGlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

using BV::LFont;
using BV::LGLGlyphRenderer;
using BV::LPixelBuffer;
using BV::RCPtr;
using Glyph = BV::LGlyphProcessor::SGlyphInfo;
using Dirty = std::array<float, 4>;

// Flags for a text that only packs, without upload, drawing or bounds.
constexpr uint32_t kNothing = 0;

// Each call makes a separate font object, even for equal sizes; the eviction test relies on these
// counting as different fonts.
RCPtr<LFont> NewFont(float size = 12) { return RCPtr<LFont>(new LFont(u"Test", size, 0)); }

// A glyph of the given size whose pixels all hold `fill`, with a box as wide and tall as the
// bitmap sitting on the baseline.
Glyph NewGlyph(uint32_t code, int32_t width, int32_t height, uint8_t fill = 0xFF, int16_t advance = 0) {
  Glyph glyph;
  glyph.charCode = code;
  glyph.glyphIndex = code + 100;
  glyph.box[0] = 0;
  // The box is relative to the baseline with y growing downwards, so the top is negative. Its
  // sides are held to 127 to fit int8_t: a bitmap 600 wide keeps its width but gets a box 127
  // wide.
  glyph.box[1] = static_cast<int8_t>(-std::min(height, 127));
  glyph.box[2] = static_cast<int8_t>(std::min(width, 127));
  glyph.box[3] = 0;
  glyph.advance[0] = advance;
  const std::vector<uint8_t> pixels(static_cast<size_t>(width * height), fill);
  glyph.bitmap = LPixelBuffer::Create(width, height, width, pixels.empty() ? nullptr : pixels.data());
  return glyph;
}

// Asks for the glyph and hands it over as a font renderer does; returns QueryGlyph's answer.
uint32_t Feed(LGLGlyphRenderer &renderer, Glyph glyph) {
  // The glyph is a copy, so anything the renderer fills in is lost to the caller; a test that
  // needs it makes the two calls itself.
  const uint32_t needs = renderer.QueryGlyph(glyph);
  renderer.ProcessGlyph(glyph);
  return needs;
}

class GlyphRendererTest : public testing::Test {
protected:
  RCPtr<LGLGlyphRenderer> mRenderer = LGLGlyphRenderer::Create();
  RCPtr<LFont> mFont = NewFont();
};

TEST_F(GlyphRendererTest, TheFirstGlyphOfASize12FontOpensTheAtlas) {
  mRenderer->BeginText(mFont, kNothing);
  const auto &atlas = *mRenderer->GetCurrentFont();
  EXPECT_EQ(atlas.GetAtlas()->GetWidth(), 512);
  EXPECT_EQ(atlas.GetAtlas()->GetHeight(), 16);
  EXPECT_EQ(atlas.GetRowHeight(), 12);
  EXPECT_EQ(atlas.GetDirty(), (Dirty{0, 0, 512, 16}));

  // A border of one pixel on each side makes the 10 x 14 image a 12 x 16 cell. The pen therefore
  // moves to 12, the row rises from 12 to 16, and the atlas is still just high enough.
  EXPECT_EQ(Feed(*mRenderer, NewGlyph('A', 10, 14, 0x80)), 7u);
  EXPECT_EQ(mRenderer->GetCurrentGlyph().cellX, 1);
  EXPECT_EQ(mRenderer->GetCurrentGlyph().cellY, 1);
  EXPECT_EQ(atlas.GetPenX(), 12);
  EXPECT_EQ(atlas.GetRowHeight(), 16);
  EXPECT_EQ(atlas.GetAtlas()->GetHeight(), 16);
  EXPECT_EQ(atlas.GetDirty(), (Dirty{0, 0, 512, 16}));
  EXPECT_EQ(*atlas.GetAtlas()->GetPixelPointer(1, 1), 0x80);
  EXPECT_EQ(*atlas.GetAtlas()->GetPixelPointer(10, 14), 0x80);
  EXPECT_EQ(*atlas.GetAtlas()->GetPixelPointer(11, 14), 0);
  EXPECT_EQ(*atlas.GetAtlas()->GetPixelPointer(10, 15), 0);
}

TEST_F(GlyphRendererTest, PackedGlyphsNeitherOverlapNorLeaveTheAtlas) {
  struct Cell {
    int32_t x, y, width, height;
    uint8_t fill;
  };
  std::vector<Cell> cells;
  mRenderer->BeginText(mFont, kNothing);
  for (uint32_t code = 1; code <= 120; ++code) {
    // Widths run from 5 to 44 and heights from 3 to 28. With their borders the 120 cells add up to
    // 3180 columns, which takes more than six rows of 512.
    const int32_t width = 5 + static_cast<int32_t>(code * 7 % 40);
    const int32_t height = 3 + static_cast<int32_t>(code * 5 % 30);
    // Fills of 1 to 120 differ from each other and from the empty atlas, so an overwritten image
    // shows.
    const auto fill = static_cast<uint8_t>(code);
    ASSERT_EQ(Feed(*mRenderer, NewGlyph(code, width, height, fill)), 7u);
    const auto &glyph = mRenderer->GetCurrentGlyph();
    cells.push_back({glyph.cellX, glyph.cellY, width, height, fill});
  }
  const auto &atlas = *mRenderer->GetCurrentFont()->GetAtlas();
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell &a = cells[i];
    ASSERT_LE(a.x + a.width, 512) << "glyph " << i + 1;
    ASSERT_LE(a.y + a.height, atlas.GetHeight()) << "glyph " << i + 1;
    for (size_t j = 0; j < i; ++j) {
      const Cell &b = cells[j];
      // Both cells are widened by their border. An image at x 1 and 10 wide ends its cell at 12,
      // so a neighbour may start at 13 at the earliest.
      const bool apart = a.x + a.width + 1 <= b.x - 1 || b.x + b.width + 1 <= a.x - 1 ||
                         a.y + a.height + 1 <= b.y - 1 || b.y + b.height + 1 <= a.y - 1;
      ASSERT_TRUE(apart) << "glyphs " << j + 1 << " and " << i + 1 << " share pixels or a border";
    }
  }
  // Every glyph's image is intact after all the others were packed.
  for (const Cell &cell : cells) {
    // Opposite corners also show that the images survive the atlas growing beyond its first 16
    // rows.
    EXPECT_EQ(*atlas.GetPixelPointer(cell.x, cell.y), cell.fill);
    EXPECT_EQ(*atlas.GetPixelPointer(cell.x + cell.width - 1, cell.y + cell.height - 1), cell.fill);
  }
  EXPECT_GT(mRenderer->GetCurrentGlyph().cellY, 1) << "the glyphs should have needed several rows";
}

TEST_F(GlyphRendererTest, ACellReachingColumn512StartsANewRow) {
  mRenderer->BeginText(mFont, kNothing);
  Feed(*mRenderer, NewGlyph(1, 400, 10));
  // Pen at 402: a cell 110 wide would end exactly at column 512.
  Feed(*mRenderer, NewGlyph(2, 108, 10));
  // Ending at 512 already counts as too wide. The new row starts at 12, the height of the first
  // one (10 + 2), and the image sits one pixel inside its cell.
  EXPECT_EQ(mRenderer->GetCurrentGlyph().cellX, 1);
  EXPECT_EQ(mRenderer->GetCurrentGlyph().cellY, 12 + 1);
  EXPECT_EQ(mRenderer->GetCurrentFont()->GetPenX(), 110);
}

TEST_F(GlyphRendererTest, TheAtlasGrowsToThePowerOfTwoAboveTheNeededHeight) {
  mRenderer->BeginText(mFont, kNothing);
  Feed(*mRenderer, NewGlyph(1, 10, 20));
  // The cell needs 20 + 2 = 22 rows, more than 16, so the height becomes 32 and the whole atlas is
  // dirty.
  EXPECT_EQ(mRenderer->GetCurrentFont()->GetAtlas()->GetHeight(), 32);
  EXPECT_EQ(mRenderer->GetCurrentFont()->GetDirty(), (Dirty{0, 0, 512, 32}));
}

TEST_F(GlyphRendererTest, ABlankGlyphTakesATwoPixelCellAndMarksNothing) {
  mRenderer->BeginText(mFont, kNothing);
  const auto &atlas = *mRenderer->GetCurrentFont();
  const Dirty before = atlas.GetDirty();
  Feed(*mRenderer, NewGlyph(' ', 0, 0));
  // No image columns plus two border columns.
  EXPECT_EQ(atlas.GetPenX(), 2);
  EXPECT_EQ(atlas.GetDirty(), before);

  // A glyph handed over without a bitmap is packed as a blank too.
  Glyph bare = NewGlyph('x', 4, 4);
  // The box still says 4 x 4, but the missing bitmap decides: the pen moves from 2 to 4, not to 8.
  bare.bitmap.Reset();
  Feed(*mRenderer, bare);
  EXPECT_EQ(atlas.GetPenX(), 4);
}

TEST_F(GlyphRendererTest, AGlyphWiderThanARowIsCutOffAtTheAtlasEdge) {
  mRenderer->BeginText(mFont, kNothing);
  Feed(*mRenderer, NewGlyph(1, 600, 4, 0x11));
  // The row is read back rather than assumed, as a cell this wide may not stay in the first one.
  const int32_t top = mRenderer->GetCurrentGlyph().cellY;
  Feed(*mRenderer, NewGlyph(2, 4, 4, 0x22));
  const auto &atlas = *mRenderer->GetCurrentFont()->GetAtlas();
  EXPECT_EQ(*atlas.GetPixelPointer(511, top), 0x11);
  EXPECT_EQ(*atlas.GetPixelPointer(511, top + 3), 0x11);
  // The start of the next line was not written into.
  EXPECT_EQ(*atlas.GetPixelPointer(0, top + 1), 0);
  EXPECT_EQ(*atlas.GetPixelPointer(mRenderer->GetCurrentGlyph().cellX, mRenderer->GetCurrentGlyph().cellY), 0x22);
}

TEST_F(GlyphRendererTest, AKnownGlyphIsAnsweredFromTheTable) {
  mRenderer->BeginText(mFont, kNothing);
  // Advances are in 64ths of a pixel, so this is 7 pixels.
  Glyph first = NewGlyph('g', 6, 9, 0xFF, 7 * 64);
  first.box[3] = 2;
  Feed(*mRenderer, first);
  const BV::LGlyphProcessor::SCachedGlyph packed = mRenderer->GetCurrentGlyph();
  const int32_t pen = mRenderer->GetCurrentFont()->GetPenX();
  mRenderer->EndText();

  mRenderer->BeginText(mFont, kNothing);
  // Only the character code is set; the index, advance and box checked below must come from the
  // table.
  Glyph again;
  again.charCode = 'g';
  EXPECT_EQ(mRenderer->QueryGlyph(again), 0u);
  mRenderer->ProcessGlyph(again);
  EXPECT_EQ(again.glyphIndex, 'g' + 100u);
  EXPECT_EQ(again.advance[0], 7 * 64);
  EXPECT_EQ(again.box[1], -9);
  EXPECT_EQ(again.box[3], 2);
  EXPECT_EQ(mRenderer->GetCurrentGlyph().cellX, packed.cellX);
  EXPECT_EQ(mRenderer->GetCurrentGlyph().cellY, packed.cellY);
  EXPECT_EQ(mRenderer->GetCurrentFont()->GetPenX(), pen) << "a known glyph must not be packed again";
  EXPECT_EQ(mRenderer->GetCurrentFont()->GetGlyphs().GetCount(), 1u);
}

TEST_F(GlyphRendererTest, OutsideATextNothingIsAskedOrPacked) {
  Glyph glyph = NewGlyph('q', 4, 4);
  // Here 0 means that no text is open to pack for, not that the glyph is known.
  EXPECT_EQ(Feed(*mRenderer, glyph), 0u);
  mRenderer->BeginText(mFont, kNothing);
  mRenderer->EndText();
  EXPECT_EQ(mRenderer->GetCurrentFont(), nullptr);
  EXPECT_EQ(Feed(*mRenderer, glyph), 0u);
  mRenderer->BeginText(mFont, kNothing);
  EXPECT_EQ(mRenderer->QueryGlyph(glyph), 7u) << "the glyph given outside a text was kept";
}

TEST_F(GlyphRendererTest, ASeventeenthFontEvictsTheLeastRecentlyUsedAtlas) {
  std::vector<RCPtr<LFont>> fonts;
  for (int i = 0; i < 17; ++i)
    fonts.push_back(NewFont());
  // Sixteen fonts fill the cache without evicting one.
  for (int i = 0; i < 16; ++i) {
    mRenderer->BeginText(fonts[i], kNothing);
    Feed(*mRenderer, NewGlyph('a', 3, 3));
    mRenderer->EndText();
  }
  // Font 0 used again, so font 1 is now the least recently used.
  mRenderer->BeginText(fonts[0], kNothing);
  // Beginning a text counts as use, even when no glyph follows.
  mRenderer->EndText();
  mRenderer->BeginText(fonts[16], kNothing);
  mRenderer->EndText();

  Glyph glyph;
  glyph.charCode = 'a';
  mRenderer->BeginText(fonts[0], kNothing);
  // Font 0 still knows its glyph, while font 1 has to ask for it again.
  EXPECT_EQ(mRenderer->QueryGlyph(glyph), 0u);
  mRenderer->BeginText(fonts[1], kNothing);
  EXPECT_EQ(mRenderer->QueryGlyph(glyph), 7u);
  mRenderer->EndText();
}

TEST_F(GlyphRendererTest, BoundsHoldTheAdvanceBoxesAndTheOrigin) {
  mRenderer->BeginText(mFont, LGLGlyphRenderer::kCollectBounds);
  // The advance counts in whole pixels: 8 and 63/64 is 8.
  Glyph glyph = NewGlyph('b', 6, 9, 0xFF, 8 * 64 + 63);
  glyph.penX = 10;
  glyph.box[3] = 1;
  Feed(*mRenderer, glyph);
  // The left edge stays at the origin although the pen is at 10. The right edge is 10 + 8 = 18
  // from the advance, as the box would reach only 16; top and bottom come from the box.
  EXPECT_EQ(mRenderer->GetBounds(), (std::array<float, 4>{0, -9, 18, 1}));

  mRenderer->BeginText(mFont, LGLGlyphRenderer::kCollectBounds);
  // Beginning a text resets the bounds, even though the previous one was not ended.
  EXPECT_EQ(mRenderer->GetBounds(), (std::array<float, 4>{0, 0, 0, 0}));
}

}  // namespace
