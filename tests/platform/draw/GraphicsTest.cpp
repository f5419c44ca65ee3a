/*
 * Draws onto small bitmaps and reads the pixels back to pin down what fills, clips, transforms,
 * images, textures and text leave on a surface. The two fixtures own a premultiplied bitmap and a
 * Graphics over it; a test sets clip and transform, draws, and then helpers flush and scan the
 * surface for matching pixels and the rectangle around them. Clip, transform and pixels carry over
 * from one call to the next, so tests that draw several times clear or reset between steps. One
 * test draws through a cairo context instead, to check that the context's own state is respected
 * and restored.
 */
#include "platform/draw/Graphics.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace BV::Platform {

// Printed in failure messages.
void PrintTo(const RectI &r, std::ostream *os) { *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")"; }
// Kept out of the unnamed namespace below: gtest's templates find this operator by
// argument-dependent lookup, which does not search there.
bool operator==(const RectI &a, const RectI &b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

namespace {

constexpr Argb kRed = 0xFFFF0000;
constexpr Argb kBlue = 0xFF0000FF;
constexpr Argb kWhite = 0xFFFFFFFF;

// Compares the four 8-bit channels separately, because blending and premultiplying can round each
// one by a step. With the default tolerance 0xFF80007F and 0xFF7F0080 count as near: red and blue
// each differ by 1.
bool Near(Argb a, Argb b, int tolerance = 1) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance) return false;
  }
  return true;
}

// Pixels of a surface that pass a test: how many, and the rectangle around them.
struct Found {
  int count = 0;
  // Set only when count is above 0.
  RectI bounds;
};

// A drawing surface as the renderer uses it: premultiplied, with a Graphics over it.
class GraphicsTest : public ::testing::Test {
protected:
  static constexpr int kSize = 40;

  // Gives the straight colour although the surface is premultiplied, so half-transparent red reads
  // as about 0x80FF0000. A failed read is recorded as a test failure instead of passing for a
  // clear pixel.
  Argb At(int x, int y) {
    Argb color = 0;
    EXPECT_EQ(surface.GetPixel(x, y, color), Status::Ok);
    return color;
  }

  Found Where(const std::function<bool(Argb)> &test) {
    graphics.Flush();
    // The minimums start past the last pixel and the maximums before the first, so the first match
    // sets all four. Both ends are inclusive: matches from x 5 to x 14 give a width of 14 - 5 + 1
    // = 10.
    int x0 = kSize, y0 = kSize, x1 = -1, y1 = -1;
    Found found;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        if (!test(At(x, y))) continue;
        ++found.count;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
    if (found.count) found.bounds = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    return found;
  }
  Found WhereColor(Argb color) {
    return Where([color](Argb c) { return c == color; });
  }

  // Expects exactly the pixels of rect to have the colour.
  void ExpectPainted(Argb color, RectI rect) {
    // Count and bounds together prove the shape: if the matches stay within rect and number width
    // * height, none inside it is missing. The rectangle must be non-empty and lie wholly on the
    // surface for this to hold.
    Found found = WhereColor(color);
    EXPECT_EQ(found.count, rect.width * rect.height);
    EXPECT_EQ(found.bounds, rect);
  }

  void FillAll(Argb color) {
    SolidBrush brush(color);
    // Reaches from -100 to 900 on both axes, so under the small translations used here it still
    // covers the whole surface and only a clip can limit it.
    EXPECT_EQ(graphics.FillRectangle(brush, {-100, -100, 1000, 1000}), Status::Ok);
  }

  // Declared before graphics, since members are built in this order and destroyed in reverse: the
  // bitmap has to exist before the Graphics over it and outlive it.
  Bitmap surface{kSize, kSize, PixelFormat::PArgb32};
  Graphics graphics{surface};
};

TEST_F(GraphicsTest, FillCoversThePixelsWhoseCentresAreInside) {
  // Pixel centres lie at whole coordinates here. The span 2.4 to 5.4 therefore holds 3, 4 and 5,
  // and so does 2.6 to 5.6. The last case sticks out of the surface: -5 to 5 leaves columns 0 to
  // 4, and 30 to 50 leaves rows 30 to 39.
  struct Case {
    RectF rect;
    RectI pixels;
  } cases[] = {
      {{2, 3, 10, 5}, {2, 3, 10, 5}},
      {{2.5f, 2.5f, 3, 3}, {3, 3, 3, 3}},
      {{2.4f, 2.6f, 3, 3}, {3, 3, 3, 3}},
      {{-5, 30, 10, 20}, {0, 30, 5, 10}},
  };
  for (const Case &c : cases) {
    graphics.Clear(0);
    SolidBrush red(kRed);
    ASSERT_EQ(graphics.FillRectangle(red, c.rect), Status::Ok);
    ExpectPainted(kRed, c.pixels);
  }
}

TEST_F(GraphicsTest, TranslucentFillsBlendOverWhatIsThere) {
  SolidBrush blue(kBlue);
  SolidBrush halfRed(0x80FF0000);
  graphics.FillRectangle(blue, {0, 0, 10, 10});
  graphics.FillRectangle(halfRed, {5, 0, 10, 10});
  EXPECT_TRUE(Near(At(2, 2), kBlue));
  // Columns 5 to 9 are painted twice. An alpha of 128 / 255 keeps 128 of the red (0x80) and lets
  // 127 of the blue through (0x7F), and the result stays opaque.
  EXPECT_TRUE(Near(At(7, 2), 0xFF80007F)) << std::hex << At(7, 2);
  // Over transparent pixels the straight colour stays red at half alpha.
  EXPECT_TRUE(Near(At(12, 2), 0x80FF0000)) << std::hex << At(12, 2);
}

TEST_F(GraphicsTest, SourceCopyReplacesInsteadOfBlending) {
  FillAll(kBlue);
  graphics.SetCompositingMode(CompositingMode::SourceCopy);
  SolidBrush halfRed(0x80FF0000), clear(0);
  graphics.FillRectangle(halfRed, {0, 0, 10, 10});
  // Blended, a clear brush would change nothing; copied, it has to erase the blue down to 0.
  graphics.FillRectangle(clear, {10, 0, 10, 10});
  EXPECT_TRUE(Near(At(5, 5), 0x80FF0000)) << std::hex << At(5, 5);
  EXPECT_EQ(At(15, 5), 0u);
  EXPECT_EQ(At(25, 5), kBlue);
}

TEST_F(GraphicsTest, ClipLimitsDrawing) {
  ASSERT_EQ(graphics.SetClip(RectF{5, 6, 10, 7}), Status::Ok);
  FillAll(kRed);
  ExpectPainted(kRed, {5, 6, 10, 7});
  // The clip holds 10 * 7 = 70 pixels, and the rest must have stayed clear.
  EXPECT_EQ(WhereColor(0).count, kSize * kSize - 70);

  // A clip far larger than any surface (the renderer's "no clip") clips nothing.
  graphics.SetClip(RectF{-5e15f, -5e15f, 1e16f, 1e16f});
  // Turning every pixel blue also shows that SetClip without a mode replaces the earlier 10 x 7
  // clip instead of narrowing it.
  FillAll(kBlue);
  EXPECT_EQ(WhereColor(kBlue).count, kSize * kSize);
}

TEST_F(GraphicsTest, NestedClipsIntersect) {
  graphics.SetClip(RectF{0, 0, 20, 20});
  graphics.SetClip(RectF{10, 5, 20, 10}, CombineMode::Intersect);
  graphics.SetClip(RectF{12, 0, 40, 40}, CombineMode::Intersect);
  FillAll(kRed);
  // Across, 0 to 20, 10 to 30 and 12 to 52 share 12 to 20; down, 0 to 20, 5 to 15 and 0 to 40
  // share 5 to 15.
  ExpectPainted(kRed, {12, 5, 8, 10});

  graphics.Clear(0);  // clears inside the clip only: everything is clear again
  // This rectangle misses the current clip entirely. The empty result must block all drawing and
  // not be taken for having no clip.
  graphics.SetClip(RectF{30, 30, 5, 5}, CombineMode::Intersect);
  FillAll(kRed);
  EXPECT_EQ(WhereColor(kRed).count, 0);

  graphics.ResetClip();
  FillAll(kBlue);
  EXPECT_EQ(WhereColor(kBlue).count, kSize * kSize);
}

// A fill inside the clip is drawn without it; after the clip changes, the same fill must meet
// the new clip, whether it was replaced, narrowed or moved with the transform.
TEST_F(GraphicsTest, FillInsideAnEarlierClipMeetsTheChangedClip) {
  const SolidBrush red(kRed);
  graphics.SetClip(RectF{0, 0, 20, 20});
  graphics.FillRectangle(red, {2, 2, 4, 4});
  ExpectPainted(kRed, {2, 2, 4, 4});

  // Clear reaches only as far as the clip in force, which is enough in this test because
  // everything painted so far lies inside that clip.
  graphics.Clear(0);
  graphics.SetClip(RectF{4, 4, 10, 10});
  graphics.FillRectangle(red, {2, 2, 4, 4});
  // The fill spans 2 to 6 and the new clip starts at 4, which leaves 4 and 5 on each axis.
  ExpectPainted(kRed, {4, 4, 2, 2});

  graphics.Clear(0);
  graphics.SetClip(RectF{0, 0, 20, 20});
  graphics.SetClip(RectF{3, 0, 20, 20}, CombineMode::Intersect);
  graphics.FillRectangle(red, {2, 2, 4, 4});
  // Only the left edge is cut: columns 3 to 5 remain of 2 to 5, while all four rows stay.
  ExpectPainted(kRed, {3, 2, 3, 4});

  graphics.Clear(0);
  graphics.TranslateTransform(1, 1);
  graphics.SetClip(RectF{0, 0, 20, 20});  // (1, 1) to (21, 21) in surface pixels
  graphics.ResetTransform();
  graphics.FillRectangle(red, {0, 0, 4, 4});
  // The clip kept the translation it was set under, so the fill from 0 to 4 loses its first row
  // and column.
  ExpectPainted(kRed, {1, 1, 3, 3});
}

TEST_F(GraphicsTest, RegionClipIsTheUnionOfItsRectangles) {
  const RectF region[] = {{0, 0, 5, 5}, {20, 20, 5, 10}};
  graphics.SetClip(region);
  FillAll(kRed);
  // The rectangles are 5 x 5 and 5 x 10 and do not overlap, so their areas add up. The points
  // below include the last pixel of each and one in the gap between them.
  EXPECT_EQ(WhereColor(kRed).count, 25 + 50);
  EXPECT_EQ(At(4, 4), kRed);
  EXPECT_EQ(At(24, 29), kRed);
  EXPECT_EQ(At(10, 10), 0u);

  // Intersecting a region with a rectangle keeps the parts of the region inside it.
  graphics.Clear(0);
  graphics.SetClip(RectF{3, 3, 20, 20}, CombineMode::Intersect);
  FillAll(kBlue);
  // The rectangle runs from 3 to 23. It keeps 3 and 4 of the first part, 2 x 2 pixels, and 20 to
  // 22 of the second, 3 x 3.
  EXPECT_EQ(WhereColor(kBlue).count, 4 + 9);
}

TEST_F(GraphicsTest, TranslationMovesDrawingButNotAnEarlierClip) {
  graphics.TranslateTransform(5, 7);
  SolidBrush red(kRed);
  graphics.FillRectangle(red, {0, 0, 4, 4});
  ExpectPainted(kRed, {5, 7, 4, 4});

  graphics.Clear(0);
  graphics.TranslateTransform(5, 3);               // now (10, 10)
  graphics.SetClip(RectF{0, 0, 5, 5});             // fixed at (10, 10) in surface pixels
  graphics.ResetTransform();
  // Neither the reset nor this new translation may shift the clip. The fill moves 2 pixels left
  // but is large enough to cover the clip all the same.
  graphics.TranslateTransform(-2, 0);
  FillAll(kRed);
  ExpectPainted(kRed, {10, 10, 5, 5});
}

TEST_F(GraphicsTest, OnePixelOutlineCoversOneMorePixelThanTheSize) {
  Pen pen(kRed, 1);
  ASSERT_EQ(graphics.DrawRectangle(pen, {5, 5, 10, 10}), Status::Ok);
  Found found = WhereColor(kRed);
  EXPECT_EQ(found.bounds, (RectI{5, 5, 11, 11}));
  // The pen is centred on edges at 5 and 15 and so lights both of those rows and columns, 11
  // pixels across. The ring is 11 * 11 less the 9 * 9 inside it, which is 40.
  EXPECT_EQ(found.count, 40);
  EXPECT_EQ(At(10, 10), 0u);
}

TEST_F(GraphicsTest, LineLightsTheRowItIsOn) {
  Pen pen(kRed, 0);  // drawn one pixel wide
  ASSERT_EQ(graphics.DrawLine(pen, {2, 20}, {30, 20}), Status::Ok);
  // The line covers x 2 to 29: its length of 28 pixels, without the pixel at its end point.
  ExpectPainted(kRed, {2, 20, 28, 1});
}

TEST_F(GraphicsTest, FillModesOfOverlappingFigures) {
  const PointF first[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
  const PointF second[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  for (FillMode mode : {FillMode::Alternate, FillMode::Winding}) {
    graphics.Clear(0);
    Path path(mode);
    path.AddPolygon(first);
    path.AddPolygon(second);
    SolidBrush red(kRed);
    ASSERT_EQ(graphics.FillPath(red, path), Status::Ok);
    EXPECT_EQ(At(5, 5), kRed);
    EXPECT_EQ(At(25, 25), kRed);
    // The point lies in both squares. Alternate counts two figures around it, an even number, and
    // leaves it out. Winding adds their directions, and as both polygons run the same way round
    // the sum is not zero; reversing one of them would change the result.
    EXPECT_EQ(At(15, 15), mode == FillMode::Winding ? kRed : 0u);
  }
}

TEST_F(GraphicsTest, PathFiguresAreSeparateOnlyAfterStartFigure) {
  Pen pen(kRed, 1);
  Path joined;
  joined.AddLine({5, 5}, {15, 5});
  joined.AddLine({15, 15}, {5, 15});  // joined to the first by a line down x = 15
  graphics.DrawPath(pen, joined);
  EXPECT_EQ(At(15, 10), kRed);

  graphics.Clear(0);
  Path apart;
  apart.AddLine({5, 5}, {15, 5});
  apart.StartFigure();
  apart.AddLine({15, 15}, {5, 15});
  // Doubles the x coordinates, so the lines now run from 10 to 30 and a line joining them would
  // stand at x = 30. The pixels at x = 25 lie beyond the unscaled ends at 15, so they also show
  // that the scaling took effect.
  apart.Scale(2, 1);
  graphics.DrawPath(pen, apart);
  EXPECT_EQ(At(30, 10), 0u);
  EXPECT_EQ(At(25, 5), kRed);
  EXPECT_EQ(At(25, 15), kRed);
}

// A 2 x 2 image of four colours.
Bitmap Quadrants() {
  // No two pixels are alike, so a flip, an exchange of axes or a sample taken one pixel off shows
  // in the result.
  Bitmap image(2, 2);
  image.SetPixel(0, 0, 0xFFFF0000);
  image.SetPixel(1, 0, 0xFF00FF00);
  image.SetPixel(0, 1, 0xFF0000FF);
  image.SetPixel(1, 1, 0xFFFFFFFF);
  return image;
}

TEST_F(GraphicsTest, ImageStretchedToARectangle) {
  Bitmap image = Quadrants();
  // Each source pixel must become a hard-edged 4 x 4 block. A smoothing mode would mix colours
  // along the seams, and the exact matches below would fail.
  graphics.SetInterpolationMode(InterpolationMode::NearestNeighbor);
  ASSERT_EQ(graphics.DrawImage(image, RectF{10, 10, 8, 8}, RectI{0, 0, 2, 2}), Status::Ok);
  ExpectPainted(0xFFFF0000, {10, 10, 4, 4});
  ExpectPainted(0xFF00FF00, {14, 10, 4, 4});
  ExpectPainted(0xFF0000FF, {10, 14, 4, 4});
  ExpectPainted(kWhite, {14, 14, 4, 4});
}

TEST_F(GraphicsTest, SourceRectangleNeverBleedsItsNeighbours) {
  Bitmap strip(4, 2);  // left half red, right half blue
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) strip.SetPixel(x, y, x < 2 ? kRed : kBlue);
  }
  graphics.SetInterpolationMode(InterpolationMode::Bilinear);
  // At 15 times the width, the leftmost destination pixels sample within half a source pixel of
  // the red column next door. Sampling has to stop at the source rectangle's edge, as any trace of
  // red would break the exact match with blue.
  ASSERT_EQ(graphics.DrawImage(strip, RectF{3, 3, 30, 20}, RectI{2, 0, 2, 2}), Status::Ok);
  ExpectPainted(kBlue, {3, 3, 30, 20});
}

TEST_F(GraphicsTest, ImageAtItsOwnSizeAtAPoint) {
  Bitmap image = Quadrants();
  graphics.TranslateTransform(20, 0);
  ASSERT_EQ(graphics.DrawImage(image, PointF{5, 7}, RectI{1, 0, 1, 2}), Status::Ok);
  // The source rectangle is the image's right column, green above white, and the translation puts
  // it at x = 20 + 5.
  ExpectPainted(0xFF00FF00, {25, 7, 1, 1});
  ExpectPainted(kWhite, {25, 8, 1, 1});
}

// Copied at its own size to whole pixels, a rectangle of an image lands pixel for pixel,
// translucent and clear pixels too, and nothing around it is read.
TEST_F(GraphicsTest, ImageAtItsOwnSizeCopiesItsPixels) {
  Bitmap image(4, 2);
  const Argb pixels[2][4] = {{kRed, 0x80404040, 0, kBlue}, {kBlue, kWhite, 0xFF00FF00, kRed}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) image.SetPixel(x, y, pixels[y][x]);
  }
  graphics.TranslateTransform(20, 3);
  ASSERT_EQ(graphics.DrawImage(image, PointF{5, 7}, RectI{1, 0, 2, 2}), Status::Ok);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      Argb expected = 0;
      image.GetPixel(1 + x, y, expected);
      EXPECT_EQ(At(25 + x, 10 + y), expected) << x << "," << y;
    }
  }
  // Four pixels are copied and one of them is clear, which leaves three. More would mean that
  // something beside the source rectangle was drawn.
  EXPECT_EQ(Where([](Argb c) { return c != 0; }).count, 3);
}

TEST_F(GraphicsTest, ImageCentredInALargerRectangle) {
  Bitmap image = Quadrants();
  // 2 x 2 centred in 10 x 10 at (10, 10).
  graphics.DrawImage(image, PointF{10 + (10 - 2) * 0.5f, 10 + (10 - 2) * 0.5f}, RectI{0, 0, 2, 2});
  // The offset (10 - 2) * 0.5 = 4 lands on whole pixels, so even in the default interpolation mode
  // the image may not spread beyond its four pixels.
  EXPECT_EQ(At(14, 14), 0xFFFF0000u);
  EXPECT_EQ(At(15, 15), kWhite);
  EXPECT_EQ(Where([](Argb c) { return c != 0; }).count, 4);
}

TEST_F(GraphicsTest, TextureBrushTilesFromTheOrigin) {
  Bitmap image = Quadrants();
  TextureBrush tiles(image, {0, 0, 2, 2});
  graphics.SetInterpolationMode(InterpolationMode::NearestNeighbor);
  // Neither 9 nor 7 is a multiple of the tile size, so the last column and row show tiles cut in
  // half.
  ASSERT_EQ(graphics.FillRectangle(tiles, {0, 0, 9, 7}), Status::Ok);
  const Argb colors[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, kWhite}};
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x) EXPECT_EQ(At(x, y), colors[y % 2][x % 2]) << x << "," << y;
  }
  EXPECT_EQ(At(9, 0), 0u);
  // A tile rectangle from 1 to 3 reaches beyond the 2 x 2 image, and the brush refuses it when it
  // is built.
  EXPECT_EQ(TextureBrush(image, {1, 1, 2, 2}).GetLastStatus(), Status::InvalidParameter);
}

TEST_F(GraphicsTest, CachedBitmapIsASnapshotDrawnPixelForPixel) {
  Bitmap image = Quadrants();
  CachedBitmap cached(image);
  image.SetPixel(0, 0, kBlue);  // not seen by the snapshot
  graphics.TranslateTransform(10, 10);
  // The position goes through the translation: (10 + 3, 10 + 4) is where the snapshot's first
  // pixel, still red, must appear.
  ASSERT_EQ(graphics.DrawCachedBitmap(cached, 3, 4), Status::Ok);
  EXPECT_EQ(At(13, 14), 0xFFFF0000u);
  EXPECT_EQ(At(14, 15), kWhite);
  EXPECT_EQ(Where([](Argb c) { return c != 0; }).count, 4);
}

TEST_F(GraphicsTest, LockedBitmapsCannotBeDrawnOrDrawnInto) {
  Bitmap image = Quadrants();
  BitmapData data;
  ASSERT_EQ(image.LockBits({0, 0, 2, 2}, LockMode::Read, data), Status::Ok);
  EXPECT_EQ(graphics.DrawImage(image, PointF{0, 0}, RectI{0, 0, 2, 2}), Status::ObjectBusy);
  EXPECT_EQ(CachedBitmap(image).GetLastStatus(), Status::ObjectBusy);
  image.UnlockBits(data);

  // Locking one pixel, even just for reading, makes the whole surface busy.
  ASSERT_EQ(surface.LockBits({0, 0, 1, 1}, LockMode::Read, data), Status::Ok);
  SolidBrush red(kRed);
  EXPECT_EQ(graphics.FillRectangle(red, {0, 0, 5, 5}), Status::ObjectBusy);
  EXPECT_EQ(graphics.GetLastStatus(), Status::ObjectBusy);
  surface.UnlockBits(data);
  // The earlier failure does not stick: once the surface is unlocked, the same call on the same
  // Graphics succeeds.
  EXPECT_EQ(graphics.FillRectangle(red, {0, 0, 5, 5}), Status::Ok);
}

// Over a window's context the context's own transform and clip stay in force beneath the
// Graphics' own, and the context is left as it was found.
TEST(GraphicsOverContextTest, DrawsInsideTheContextsTransformAndClip) {
  Detail::CairoPtr<cairo_surface_t> target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 30));
  Detail::CairoPtr<cairo_t> cr(cairo_create(target.get()));
  cairo_translate(cr.get(), 5, 5);
  cairo_rectangle(cr.get(), 0, 0, 10, 10);
  cairo_clip(cr.get());
  {
    // Scoped so that the Graphics is gone before the pixels and the context's state are examined.
    Graphics graphics(cr.get());
    graphics.TranslateTransform(2, 0);
    graphics.SetClip(RectF{0, 0, 20, 3});
    SolidBrush red(kRed);
    ASSERT_EQ(graphics.FillRectangle(red, {-50, -50, 100, 100}), Status::Ok);
    graphics.Flush();
  }
  auto row = [&](int y) {
    // The stride is in bytes, so it is applied before the cast to 32-bit pixels. The stored values
    // are premultiplied, but opaque red and 0 are the same in both forms and can be compared
    // directly.
    return reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(target.get()) +
                                              y * cairo_image_surface_get_stride(target.get()));
  };
  int painted = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      // The context's clip covers 5 to 15 on both axes. The Graphics' clip starts at 5 + 2 = 7
      // across and covers 5 to 8 down. Together they leave 8 x 3 = 24 pixels.
      bool inside = x >= 7 && x < 15 && y >= 5 && y < 8;
      EXPECT_EQ(row(y)[x], inside ? kRed : 0u) << x << "," << y;
      painted += inside;
    }
  }
  EXPECT_EQ(painted, 24);
  cairo_matrix_t matrix;
  cairo_get_matrix(cr.get(), &matrix);
  // Still the context's own translation of 5, without the 2 added by the Graphics. The clip
  // extents below are likewise back to the full 10, not the 8 drawn into.
  EXPECT_EQ(matrix.x0, 5);
  double x0, y0, x1, y1;
  cairo_clip_extents(cr.get(), &x0, &y0, &x1, &y1);
  EXPECT_EQ(x1 - x0, 10);
}

TEST_F(GraphicsTest, BadArgumentsFailWithoutDrawing) {
  Bitmap image = Quadrants();
  // Asks for columns and rows 1 and 2 of an image that has only 0 and 1.
  EXPECT_EQ(graphics.DrawImage(image, RectF{0, 0, 4, 4}, RectI{1, 1, 2, 2}), Status::InvalidParameter);
  EXPECT_EQ(graphics.DrawImage(image, RectF{0, 0, 0, 4}, RectI{0, 0, 2, 2}), Status::InvalidParameter);
  EXPECT_EQ(graphics.DrawImage(Bitmap(), PointF{0, 0}, RectI{0, 0, 1, 1}), Status::InvalidParameter);
  // A width of 0 is accepted elsewhere as a one-pixel line, but a negative one fails the pen, and
  // a call given that pen fails in turn.
  Pen negative(kRed, -1);
  EXPECT_EQ(negative.GetLastStatus(), Status::InvalidParameter);
  EXPECT_EQ(graphics.DrawLine(negative, {0, 0}, {5, 5}), Status::InvalidParameter);
  EXPECT_EQ(Graphics(nullptr).GetLastStatus(), Status::InvalidParameter);
  EXPECT_EQ(WhereColor(0).count, kSize * kSize);
}

}  // namespace
}  // namespace BV::Platform

namespace BV::Platform {
namespace {

// Text drawn black on a transparent surface, to compare its ink with its measured box.
class TextTest : public ::testing::Test {
protected:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 80;

  // The rectangle around every pixel with some ink.
  RectI Ink() {
    graphics.Flush();
    int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        Argb color = 0;
        surface.GetPixel(x, y, color);
        // The text is black, so its colour channels are 0 just like the background's, and only
        // alpha tells ink from empty surface.
        if (color >> 24 == 0) continue;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
    // With no ink x1 is still -1. The empty rectangle gives callers a width of 0 to test for.
    return x1 < 0 ? RectI{} : RectI{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }

  // Every pixel of the surface, row by row.
  std::vector<Argb> Pixels() {
    // Unlike Ink, this does not flush, so whoever drew on the surface has to flush first.
    std::vector<Argb> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) surface.GetPixel(x, y, pixels[y * kWidth + x]);
    }
    return pixels;
  }

  RectF Measure(std::u16string_view text, const Font &font, bool trailingSpaces = false) {
    RectF bounds;
    // Measures from the same origin the tests draw at, so the box and the ink can be compared in
    // surface coordinates.
    EXPECT_EQ(graphics.MeasureString(text, font, origin, StringFormat{trailingSpaces}, bounds), Status::Ok);
    return bounds;
  }

  Bitmap surface{kWidth, kHeight, PixelFormat::PArgb32};
  Graphics graphics{surface};
  FontFamily arial{u"Arial"};
  SolidBrush black{0xFF000000};
  PointF origin{10, 5};
};

TEST_F(TextTest, MeasuredBoxHoldsAllTheInk) {
  for (int style : {0 + FontStyleRegular, 0 + FontStyleBold, 0 + FontStyleUnderline}) {
    for (const char16_t *text : {u"Hello, World", u"{WXyg|}", u"Two\nlines"}) {
      SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)));
      graphics.Clear(0);
      Font font(arial, 12, style);
      ASSERT_EQ(graphics.DrawString(text, font, origin, black), Status::Ok);
      RectF box = Measure(text, font);
      RectI ink = Ink();
      // A blank result would make the comparisons below meaningless, so the test stops here.
      ASSERT_GT(ink.width, 0);
      // Within a pixel of rounding.
      EXPECT_GE(ink.x, box.x - 1);
      EXPECT_GE(ink.y, box.y - 1);
      EXPECT_LE(ink.x + ink.width, box.x + box.width + 1);
      EXPECT_LE(ink.y + ink.height, box.y + box.height + 1);
      // And the box is not much larger than the ink across.
      EXPECT_LE(box.width - ink.width, 4);
    }
  }
}

TEST_F(TextTest, BoxStartsASixthOfTheEmInAndIsWholeLinesHigh) {
  Font font(arial, 12);  // 16 pixels to the em
  RectF one = Measure(u"Text", font);
  // 10 + 16 / 6 is about 12.67, and the left edge is rounded to 13. The top edge gets no such
  // inset.
  EXPECT_FLOAT_EQ(one.x, std::round(origin.x + 16 / 6.0f));
  EXPECT_FLOAT_EQ(one.y, origin.y);
  EXPECT_FLOAT_EQ(one.height, font.GetHeight(96));
  RectF two = Measure(u"Text\nLonger text", font);
  EXPECT_FLOAT_EQ(two.height, 2 * font.GetHeight(96));
  // The widest line alone sets the width of the box.
  EXPECT_FLOAT_EQ(two.width, Measure(u"Longer text", font).width);
  RectF none;
  EXPECT_EQ(graphics.MeasureString(u"", font, origin, {}, none), Status::Ok);
  EXPECT_FLOAT_EQ(none.width, 0);
  EXPECT_FLOAT_EQ(none.height, 0);
}

TEST_F(TextTest, TrailingSpacesCountOnlyWhenAskedFor) {
  Font font(arial, 12);
  float plain = Measure(u"ab", font).width;
  EXPECT_FLOAT_EQ(Measure(u"ab  ", font).width, plain);
  EXPECT_GT(Measure(u"ab  ", font, true).width, plain);
  EXPECT_FLOAT_EQ(Measure(u"ab", font, true).width, plain);
}

TEST_F(TextTest, BaselineIsTheCellAscentBelowTheTop) {
  Font font(arial, 30, FontStyleRegular, Unit::Pixel);
  // H has no descender, so its lowest ink row marks the baseline.
  graphics.DrawString(u"H", font, origin, black);
  RectI ink = Ink();
  // 30 * 1854 / 2048 is about 27.2, which puts the baseline near y = 32.2.
  float baseline = origin.y + 30 * 1854 / 2048.0f;
  EXPECT_NEAR(ink.y + ink.height, baseline, 1);
}

TEST_F(TextTest, UnderlineAndStrikeoutAddRules) {
  // These letters have no descenders and leave a gap in the middle. Ink below them can therefore
  // only be the underline, and ink in the middle column only the strikeout.
  Font plain(arial, 20, FontStyleRegular, Unit::Pixel);
  graphics.DrawString(u"a a", plain, origin, black);
  RectI letters = Ink();
  graphics.Clear(0);
  graphics.DrawString(u"a a", Font(arial, 20, FontStyleUnderline, Unit::Pixel), origin, black);
  RectI underlined = Ink();
  EXPECT_GT(underlined.y + underlined.height, letters.y + letters.height);
  graphics.Clear(0);
  graphics.DrawString(u"a a", Font(arial, 20, FontStyleStrikeout, Unit::Pixel), origin, black);
  // The space between the letters is crossed out.
  int middle = letters.x + letters.width / 2;
  int inked = 0;
  for (int y = 0; y < kHeight; ++y) {
    Argb color = 0;
    surface.GetPixel(middle, y, color);
    inked += color >> 24 != 0;
  }
  EXPECT_GT(inked, 0);
}

// A drawing that fits its clip is drawn without Cairo's clip; one that does not must still be
// cut exactly. Each drawing is compared, pixel for pixel, with itself drawn unclipped and cut
// afterwards: clipped to its own ink, to its ink less one pixel on each side in turn, and to a
// large clip reaching far above and left of the ink that misses its last column or row.
TEST_F(TextTest, ClipCutsExactlyWhereTheDrawingSticksOut) {
  Font plain(arial, 12);
  Font italic(arial, 12, FontStyleItalic);
  SolidBrush brush(0xFF000000);
  struct Drawing {
    const char *name;
    PointF shift;  // a translation, possibly between pixels
    std::function<void(Graphics &)> draw;
  };
  const Drawing drawings[] = {
      {"fill", {0, 0}, [&](Graphics &g) { g.FillRectangle(brush, {20, 10, 30, 12}); }},
      {"fill between pixels", {0.3f, 0.6f}, [&](Graphics &g) { g.FillRectangle(brush, {20.5f, 10.25f, 30, 12}); }},
      {"text", {0, 0}, [&](Graphics &g) { g.DrawString(u"Wg{|}", plain, {20, 10}, brush); }},
      {"italic text between pixels", {0.5f, 0.25f},
       [&](Graphics &g) { g.DrawString(u"fjWy", italic, {20.4f, 10.5f}, brush); }},
      {"two lines", {0, 0}, [&](Graphics &g) { g.DrawString(u"Ag\nyW", plain, {20, 10}, brush); }},
  };
  auto paint = [&](const Drawing &drawing, const RectI *clip) {
    Graphics g(surface);
    // The order matters. Clearing comes before the clip so that it wipes the whole surface, and
    // the clip is set before the translation so that it stays on whole surface pixels even when
    // the drawing is shifted by a fraction.
    g.Clear(0);
    if (clip) g.SetClip(RectF{float(clip->x), float(clip->y), float(clip->width), float(clip->height)});
    g.TranslateTransform(drawing.shift.x, drawing.shift.y);
    drawing.draw(g);
    g.Flush();
    return Pixels();
  };
  for (const Drawing &drawing : drawings) {
    SCOPED_TRACE(drawing.name);
    const std::vector<Argb> whole = paint(drawing, nullptr);
    // Taken now, while the surface still holds the unclipped drawing; the next paint clears it.
    const RectI ink = Ink();
    ASSERT_GT(ink.width, 2);
    // The last two clips start at -100 and end one pixel short. Ink from x 20 with a width of 30
    // gives a clip 149 wide that ends at 49, so the ink's last column, 49, is cut off.
    const RectI clips[] = {ink,
                           {ink.x + 1, ink.y, ink.width - 1, ink.height},
                           {ink.x, ink.y + 1, ink.width, ink.height - 1},
                           {ink.x, ink.y, ink.width - 1, ink.height},
                           {ink.x, ink.y, ink.width, ink.height - 1},
                           {-100, -100, ink.x + ink.width + 99, ink.y + ink.height + 100},
                           {-100, -100, ink.x + ink.width + 100, ink.y + ink.height + 99}};
    for (const RectI &clip : clips) {
      SCOPED_TRACE(testing::PrintToString(clip));
      const std::vector<Argb> clipped = paint(drawing, &clip);
      int differences = 0;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const bool inside = x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height;
          // Edge pixels must match exactly, partly covered ones included, and outside the clip
          // nothing at all may remain. Mismatches are counted so that a failure gives one message
          // instead of thousands.
          differences += clipped[y * kWidth + x] != (inside ? whole[y * kWidth + x] : 0u);
        }
      }
      EXPECT_EQ(differences, 0);
    }
  }
}

// Calls under a translation draw what the same calls draw at moved coordinates (solid drawing and
// text move their own coordinates while the context keeps its transform), and textures drawn
// between them are still laid from the translated origin.
TEST_F(TextTest, TranslatedCallsDrawWhatMovedCoordinatesDraw) {
  Font underlined(arial, 12, FontStyleUnderline);
  Font plain(arial, 12);
  SolidBrush grey(0xFF808080);
  Pen pen(0xFF0000FF, 1);
  Bitmap image = Quadrants();
  TextureBrush tiles(image, {0, 0, 2, 2});
  Path triangle;
  triangle.AddLines(std::vector<PointF>{{0, 0}, {12, 0}, {6, 9}});
  struct Call {
    const char *name;
    std::function<void(Graphics &, float, float)> draw;  // at an offset
  };
  const Call calls[] = {
      {"fill", [&](Graphics &g, float x, float y) { g.FillRectangle(grey, {x + 2, y + 3, 20, 9}); }},
      {"outline", [&](Graphics &g, float x, float y) { g.DrawRectangle(pen, {x + 1, y + 1, 15, 6}); }},
      {"line", [&](Graphics &g, float x, float y) { g.DrawLine(pen, {x, y + 4}, {x + 30, y + 20}); }},
      {"path", [&](Graphics &g, float x, float y) {
         // The path's points are fixed, so the offset is applied as a translation and taken back
         // afterwards. With the offset of 0 used in the translated run, both steps change nothing.
         g.TranslateTransform(x, y);
         g.FillPath(grey, triangle);
         g.TranslateTransform(-x, -y);
       }},
      {"text", [&](Graphics &g, float x, float y) { g.DrawString(u"Wg{|}", plain, {x + 3, y + 2}, black); }},
      {"underlined text", [&](Graphics &g, float x, float y) { g.DrawString(u"a b", underlined, {x, y}, black); }},
  };
  auto paint = [&](const Call &call, bool translated) {
    Graphics g(surface);
    g.Clear(0);
    g.SetInterpolationMode(InterpolationMode::NearestNeighbor);
    // Covers the whole surface and so cuts nothing, but the calls run with a clip set.
    g.SetClip(RectF{0, 0, float(kWidth), float(kHeight)});
    if (translated) {
      g.TranslateTransform(17, 23);
      call.draw(g, 0, 0);
    } else {
      call.draw(g, 17, 23);
    }
    g.Flush();
    return Pixels();
  };
  for (const Call &call : calls) {
    SCOPED_TRACE(call.name);
    const std::vector<Argb> moved = paint(call, false);
    // Two blank surfaces would also be equal, so the call must first be seen to draw something.
    EXPECT_GT(std::count_if(moved.begin(), moved.end(), [](Argb pixel) { return pixel != 0; }), 0);
    EXPECT_EQ(paint(call, true), moved);
  }
  // Between two texts, tiles start at the translated origin.
  graphics.Clear(0);
  graphics.SetInterpolationMode(InterpolationMode::NearestNeighbor);
  graphics.TranslateTransform(17, 23);
  // The texts begin at x 77 and 107 on the surface, well away from the tiled area, so they can
  // affect the tiles only through state left in the context.
  graphics.DrawString(u"Ag", plain, {60, 0}, black);
  graphics.FillRectangle(tiles, {0, 0, 6, 4});
  graphics.DrawString(u"yW", plain, {90, 0}, black);
  graphics.Flush();
  const Argb colors[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      Argb color = 0;
      surface.GetPixel(17 + x, 23 + y, color);
      // Both offsets are odd, so a pattern laid from the surface's own origin would show: the
      // first pixel would be white instead of red.
      EXPECT_EQ(color, colors[y % 2][x % 2]) << x << "," << y;
    }
  }
}

TEST_F(TextTest, FailedFontOrBrushDrawsNothing) {
  Font none(FontFamily(u""), 12);
  EXPECT_EQ(graphics.DrawString(u"x", none, origin, black), Status::InvalidParameter);
  RectF bounds;
  // Measuring fails with the same status as drawing when the font is unusable.
  EXPECT_EQ(graphics.MeasureString(u"x", none, origin, {}, bounds), Status::InvalidParameter);
  EXPECT_EQ(Ink().width, 0);
}

}  // namespace
}  // namespace BV::Platform
