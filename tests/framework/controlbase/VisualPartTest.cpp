/*
 * Checks the colour a visual part reports at a point, the fill calls it makes when drawn, and how
 * long parts, descriptors, looks and cached bitmaps stay alive. Colour and drawing tests run
 * tables of cases: a small part is built for each row, asked once, and compared with values worked
 * out by hand. Lifetime tests read reference counts and the size of the bitmap cache before and
 * after handles are reset, so the order of the resets and the handles still in scope are part of
 * what is tested.
 */
#include "framework/controlbase/VisualPart.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "framework/controlbase/DockedPart.h"
#include "framework/controlbase/Look.h"
#include "framework/controlbase/VisualPartDescriptor.h"
#include "support/RecordingRenderer.h"
#include "support/ThrowText.h"
#include "SkinParts.h"

namespace BV {
namespace {

using Test::PatternBitmap;
using Test::RecordingRenderer;
using Test::SolidColorizer;
using Test::SolidPart;

constexpr uint32_t kNoColor = LVisualPart::kNoColor;

// 8 x 4 pixels, each its own opaque colour 0xFF00XXYY, except column 0, which is transparent.
uint32_t Pattern(int32_t x, int32_t y) { return x == 0 ? 0u : 0xFF000000u | uint32_t(x) << 8 | uint32_t(y); }

// With no colorizer and an alpha factor of 1, a pixel's colour comes back as Pattern made it, so a
// returned colour tells which column and row was picked.
RCPtr<LVisualPart> PatternPart(int32_t resizeType) {
  return LVisualPart::Create(u"pattern", PatternBitmap(8, 4, Pattern), resizeType, RCPtr<LColorizer>(), 1.0f,
                             RCPtr<LBitmap>());
}

// The point (x, y) lies in the drawn area of drawnWidth x drawnHeight, not in the part's own 8 x 4
// pixels; the resize type decides how one maps to the other.
struct ColorCase {
  const char *name;
  int32_t resizeType;
  float x, y, drawnWidth, drawnHeight;
  uint32_t expected;
};

TEST(LVisualPartTest, ColorAtAPointOfTheDrawnPart) {
  const int32_t stretch = LRenderer::kResizeStretch;
  const int32_t tile = LRenderer::kResizeTile;
  const int32_t center = LRenderer::kResizeCenter;
  // At its own size the point is rounded: 2.5 gives column 3, and 7.5 gives 8, which is already
  // outside. Tiling wraps: 17.4 becomes 17, and 17 mod 8 is column 1. Centring 8 x 4 in 20 x 10
  // leaves a margin of 6 and 3, so (7.2, 4.6) is (1.2, 1.6) in the part and rounds to (1, 2).
  // Stretching to 16 x 8 halves the point and truncates: (5, 3) becomes (2.5, 1.5), then (2, 1).
  const ColorCase cases[] = {
      {"own size: the point rounded", stretch, 2.5f, 1.4f, 8, 4, Pattern(3, 1)},
      {"own size: beyond the part", tile, 7.5f, 0, 8, 4, kNoColor},
      {"at the drawn width", stretch, 16, 0, 16, 8, kNoColor},
      {"left of the part", stretch, -0.5f, 0, 16, 8, kNoColor},
      {"tile of 8 drawn 40", tile, 17.4f, 2, 40, 4, Pattern(1, 2)},
      {"centred in a larger area", center, 7.2f, 4.6f, 20, 10, Pattern(1, 2)},
      {"centred, outside the part", center, 2, 2, 20, 10, kNoColor},
      {"stretched larger", stretch, 5, 3, 16, 8, Pattern(2, 1)},
      {"shrunk: first painted pixel of the block", stretch, 0, 0, 4, 2, Pattern(1, 0)},
      {"shrunk: a transparent block gives its last pixel", stretch, 0.2f, 0, 8, 2, Pattern(0, 1)},
      {"shrunk on one axis", stretch, 6.4f, 1, 8, 2, Pattern(6, 2)},
  };
  // When the part is shrunk, one drawn pixel covers a block of source pixels. Drawn at 4 x 2, the
  // point (0, 0) covers columns 0 to 1 and rows 0 to 1; column 0 is transparent, so (1, 0) is the
  // first painted pixel. Drawn at 8 x 2, only rows are merged, and drawn row 1 starts at source
  // row 2.
  for (const ColorCase &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PatternPart(c.resizeType)->GetColorAtPoint(c.x, c.y, c.drawnWidth, c.drawnHeight), c.expected);
  }

  // A resize type that is none of the known ones must throw, not fall back to one of them. The
  // drawn size differs from 8 x 4 here, so the resize type matters to the answer.
  try {
    PatternPart(7)->GetColorAtPoint(1.0f, 1.0f, 16.0f, 8.0f);
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    ExpectTextWithLine(e, "Runtime Error : BV::LVisualPart::GetColorAtPoint : framework/controlbase/VisualPart : Line ");
  }
}

TEST(LVisualPartTest, ColorOfAColourPart) {
  // The alpha factor scales the colour's own alpha: 0x80 times 0.5 is 0x40, while red stays 0xFF.
  const RCPtr<LVisualPart> half = LVisualPart::CreateFromColorizer(
      u"half", SolidColorizer(0x80FF0000), LRenderer::kResizeTile, 4, 2, 0.5f, RCPtr<LBitmap>());
  ASSERT_TRUE(half);
  EXPECT_FALSE(half->GetBitmap());
  EXPECT_EQ(half->GetColorAtPoint(3, 1), 0x40FF0000u);
  EXPECT_EQ(half->GetColorAtPoint(4, 1), kNoColor);
  // Tiled over 10 x 4, the point (9, 3) wraps to (1, 1) in the 4 x 2 part. Without a drawn size,
  // as in the call before, x = 4 is outside.
  EXPECT_EQ(half->GetColorAtPoint(9.0f, 3.0f, 10.0f, 4.0f), 0x40FF0000u);

  // A part of no size has no colour anywhere, tiled or not.
  const RCPtr<LVisualPart> empty = LVisualPart::CreateFromColorizer(
      u"empty", SolidColorizer(0xFF000000), LRenderer::kResizeTile, 0, 0, 1.0f, RCPtr<LBitmap>());
  EXPECT_EQ(empty->GetColorAtPoint(0, 0), kNoColor);
  // Tiling wraps a point by the part's size, so a size of 0 must be caught before any division by
  // it.
  EXPECT_EQ(empty->GetColorAtPoint(1.0f, 1.0f, 5.0f, 5.0f), kNoColor);

  // With nothing to paint from, neither a colorizer nor an image, both factories return a null
  // pointer and do not throw.
  EXPECT_FALSE(LVisualPart::CreateFromColorizer(u"none", RCPtr<LColorizer>(), 0, 4, 4, 1.0f, RCPtr<LBitmap>()));
  EXPECT_FALSE(LVisualPart::Create(u"none", RCPtr<LBitmap>(), 0, RCPtr<LColorizer>(), 1.0f, RCPtr<LBitmap>()));
}

// An image with a colorizer is recoloured once, into a bitmap of its own.
TEST(LVisualPartTest, ColorizedImageGetsABitmapOfItsOwn) {
  // Pixel 0 is transparent and pixel 1 is opaque white, so tinting must change the second and
  // leave the first without alpha.
  const RCPtr<LBitmap> image = PatternBitmap(2, 1, [](int32_t x, int32_t) { return x ? 0xFFFFFFFFu : 0u; });
  const RCPtr<LVisualPart> part =
      LVisualPart::Create(u"tinted", image, 0, SolidColorizer(0xFF0000FF), 1.0f, RCPtr<LBitmap>());
  ASSERT_TRUE(part->GetBitmap());
  EXPECT_NE(part->GetBitmap().Get(), image.Get());
  EXPECT_EQ(part->GetColorAtPoint(1, 0), 0xFF0000FFu);
  EXPECT_EQ(part->GetColorAtPoint(0, 0) >> 24, 0u);
  // The source image must keep its white pixel, since other parts may share the same bitmap.
  EXPECT_EQ(image->GetPixel(1, 0).GetARGB(), 0xFFFFFFFFu);
}

// An empty list of calls means that the part must not touch the renderer at all.
struct DrawCase {
  const char *name;
  int32_t resizeType;
  int32_t width, height;
  float alphaMod;
  float drawnWidth, drawnHeight;
  std::vector<RecordingRenderer::Call> calls;
};

TEST(LVisualPartTest, ColourPartsFillTheirArea) {
  // The stretched size is rounded, so 20.4 x 9.5 fills 20 x 10. The centred offset is truncated
  // instead: (10 - 3) / 2 = 3.5 gives 3 and (8 - 3) / 2 = 2.5 gives 2, while the part keeps its 3
  // x 3 size.
  const DrawCase cases[] = {
      {"stretched to the size rounded", LRenderer::kResizeStretch, 10, 6, 1.0f, 20.4f, 9.5f,
       {RecordingRenderer::FillCall({0, 0, 20, 10}, true)}},
      {"centred at the truncated half", LRenderer::kResizeCenter, 3, 3, 1.0f, 10, 8,
       {RecordingRenderer::FillCall({3, 2, 3, 3}, true)}},
      {"alpha factor 0 draws nothing", LRenderer::kResizeStretch, 10, 6, 0.0f, 10, 6, {}},
  };
  for (const DrawCase &c : cases) {
    SCOPED_TRACE(c.name);
    const RCPtr<RecordingRenderer> renderer = RecordingRenderer::Create();
    const RCPtr<LVisualPart> part = LVisualPart::CreateFromColorizer(
        u"part", SolidColorizer(0xFF00FF00), c.resizeType, c.width, c.height, c.alphaMod, RCPtr<LBitmap>());
    // Drawing nothing because of an alpha factor of 0 still counts as success.
    EXPECT_EQ(part->Draw(renderer, c.drawnWidth, c.drawnHeight), S_OK);
    EXPECT_EQ(renderer->calls, c.calls);
  }
}

// The descriptor and the part it made hold each other; releasing the outside holders in either
// order destroys both, once. Each holds one reference on the colorizer, which shows when they die.
TEST(LVisualPartDescriptorTest, GetVisualPartSharesOnePartUntilNoOneHoldsEither) {
  for (const bool partFirst : {true, false}) {
    SCOPED_TRACE(partFirst ? "part released first" : "descriptor released first");
    const RCPtr<LColorizer> colorizer = SolidColorizer(0xFF123456);
    RCPtr<LVisualPartDescriptor> descriptor =
        LVisualPartDescriptor::CreateFromColorizer(u"p", colorizer, 4, 2, 0, 1.0f, {});
    RCPtr<LVisualPart> part = descriptor->GetVisualPart();
    ASSERT_TRUE(part);
    // While a part is alive, asking again returns that same object, not a second one.
    EXPECT_EQ(descriptor->GetVisualPart().Get(), part.Get());
    EXPECT_EQ(part->GetDescriptor().Get(), descriptor.Get());
    EXPECT_EQ(part->GetWidth(), 4);
    // The three holders are the test's own handle, the descriptor and the part.
    EXPECT_EQ(colorizer->GetRefCount(), 3);

    if (partFirst) {
      // The part dies here although the descriptor made it, which takes the count from 3 to 2.
      part.Reset();
      // The descriptor lives on and makes a new part when asked.
      EXPECT_EQ(colorizer->GetRefCount(), 2);
      EXPECT_EQ(descriptor->GetRefCount(), 1);
      descriptor.Reset();
    } else {
      descriptor.Reset();
      // The part keeps its descriptor.
      EXPECT_EQ(colorizer->GetRefCount(), 3);
      EXPECT_EQ(part->GetDescriptor()->GetRefCount(), 1);
      part.Reset();
    }
    EXPECT_EQ(colorizer->GetRefCount(), 1);
  }
}

TEST(LVisualPartDescriptorTest, PartsFromImagesAndThroughLooks) {
  // Taken as a baseline because the cache is shared by the whole process and may already hold
  // bitmaps from elsewhere.
  const size_t cached = LBitmap::GetCachedCount();
  const RCPtr<LColorizer> colorizer = SolidColorizer(0xFF00FF00);
  RCPtr<LVisualPartDescriptor> image = LVisualPartDescriptor::CreateFromImage(
      u"quad", {u"::quad.png", 1, 0, 1, 2}, LRenderer::kResizeTile, RCPtr<LColorizer>(), 1.0f, {});
  RCPtr<LVisualPartDescriptor> solid = LVisualPartDescriptor::CreateFromColorizer(u"s", colorizer, 3, 3, 0, 1.0f, {});
  {
    // A part cut from the image: its source rectangle's pixels.
    const RCPtr<LVisualPart> part = LDockedPart::Create(image, {})->GetVisualPart();
    ASSERT_TRUE(part);
    // The rectangle {1, 0, 1, 2} is left, top, width and height, so the part is 1 x 2 and its
    // point (0, 1) reads the image's pixel (1, 1).
    EXPECT_EQ(part->GetWidth(), 1);
    EXPECT_EQ(part->GetHeight(), 2);
    EXPECT_EQ(part->GetColorAtPoint(0, 1), 0x80FFFFFFu);
    EXPECT_EQ(part->GetResizeType(), LRenderer::kResizeTile);
  }
  // The part went out of scope with the block above. The image descriptor is still held, so this
  // shows that it does not keep the bitmap cached by itself.
  EXPECT_EQ(LBitmap::GetCachedCount(), cached);

  // A look holds the parts of its descriptor; they go with the look.
  RCPtr<LLookDescriptor> lookDescriptor = LLookDescriptor::Create(u"look");
  lookDescriptor->SetClientPart(BV::Test::ClientPart(solid));
  lookDescriptor->AddNonClientPart(BV::Test::Docked(image, LDockedPart::kAnchorTop, 0, 0, 0, 0));
  RCPtr<LLook> look = LLook::Create(lookDescriptor, false);
  look->SetSize(10, 10);
  // The holders are the test, the solid descriptor and the part inside the look; the image part
  // adds the one cached bitmap.
  EXPECT_EQ(colorizer->GetRefCount(), 3);
  EXPECT_EQ(LBitmap::GetCachedCount(), cached + 1);
  lookDescriptor.Reset();
  solid.Reset();
  image.Reset();
  // The look is released last, after the handles to the descriptors, so its parts are what kept
  // the bitmap and the colorizer in use until now.
  look.Reset();
  EXPECT_EQ(colorizer->GetRefCount(), 1);
  EXPECT_EQ(LBitmap::GetCachedCount(), cached);

  // An image that cannot be loaded makes no part.
  EXPECT_FALSE(LVisualPartDescriptor::CreateFromImage(u"gone", {u"::missing.png", 0, 0, 2, 2}, 0,
                                                      RCPtr<LColorizer>(), 1.0f, {})
                   ->GetVisualPart());
}

}  // namespace
}  // namespace BV
