#include "framework/renderer/gdi/GDIRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/renderer/AutoClip.h"
#include "framework/renderer/Bitmap.h"
#include "framework/renderer/Colorizer.h"
#include "framework/renderer/Font.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "platform/draw/Bitmap.h"

namespace BV {
namespace {

using Platform::Argb;

constexpr Argb kClear = 0x00000000;
constexpr Argb kRed = 0xFFFF0000;
constexpr Argb kGreen = 0xFF00FF00;
constexpr Argb kBlue = 0xFF0000FF;
constexpr Argb kWhite = 0xFFFFFFFF;

RGBAColor Color(Argb argb) {
  RGBAColor color;
  color.SetARGB(argb);
  return color;
}

// A bitmap of the size whose pixel (x, y) is pick(x, y).
template <class Pick>
RCPtr<LBitmap> PatternBitmap(int32_t width, int32_t height, Pick pick) {
  RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap(width, height, Color(kClear));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      bitmap->GetImage()->SetPixel(x, y, pick(x, y));
  return bitmap;
}

// A 10 x 10 bitmap, opaque white with a red top-left pixel, so that every copy shows where it
// starts.
RCPtr<LBitmap> MarkedTile() {
  return PatternBitmap(10, 10, [](int32_t x, int32_t y) { return x == 0 && y == 0 ? kRed : kWhite; });
}

// An offscreen frame of a fresh renderer whose clock the test sets, started on construction.
class GDIRendererTest : public ::testing::Test {
protected:
  static constexpr int32_t kSize = 40;

  void SetUp() override {
    renderer = LGDIRenderer::Create([this] { return now; });
    context = NewContext({0, 0, kSize, kSize}, 1);
    renderer->RenderStart(context);
  }

  void TearDown() override {
    if (started)
      renderer->RenderFinish(context);
  }

  // Ends the frame and starts the next, as the window does between paints.
  void NextFrame() {
    renderer->RenderFinish(context);
    renderer->RenderStart(context);
  }

  RCPtr<LGDIRenderContextInfo> NewContext(const RectT<int32_t> &viewport, int32_t offscreen) {
    RCPtr<LRenderContextInfo> made;
    EXPECT_EQ(renderer->InitRenderContextInfo(viewport, nullptr, offscreen, made), S_OK);
    return RCPtr<LGDIRenderContextInfo>::DynamicCast(made);
  }

  static Argb PixelOf(const RCPtr<LGDIRenderContextInfo> &of, int32_t x, int32_t y) {
    of->GetCurrentSurface()->GetGraphics().Flush();
    Argb argb = 0;
    EXPECT_EQ(of->GetCurrentSurface()->GetBitmap().GetPixel(x, y, argb), Platform::Status::Ok) << x << ", " << y;
    return argb;
  }
  Argb Pixel(int32_t x, int32_t y) const { return PixelOf(context, x, y); }

  // The pixels of the surface that are not transparent, as a bounding box; empty when none.
  RectT<int32_t> InkBounds() const {
    int32_t left = kSize, top = kSize, right = -1, bottom = -1;
    for (int32_t y = 0; y < kSize; ++y)
      for (int32_t x = 0; x < kSize; ++x)
        if (Pixel(x, y) >> 24) {
          left = std::min(left, x);
          top = std::min(top, y);
          right = std::max(right, x);
          bottom = std::max(bottom, y);
        }
    return right < 0 ? RectT<int32_t>{} : RectT<int32_t>{left, top, right - left + 1, bottom - top + 1};
  }

  // Checks every pixel of the surface against inside(x, y) ? in : out.
  template <class Inside>
  void ExpectPixels(Inside inside, Argb in, Argb out = kClear) const {
    for (int32_t y = 0; y < kSize; ++y)
      for (int32_t x = 0; x < kSize; ++x)
        ASSERT_EQ(Pixel(x, y), inside(x, y) ? in : out) << "pixel " << x << ", " << y;
  }

  uint32_t now = 1000;
  bool started = true;
  RCPtr<LGDIRenderer> renderer;
  RCPtr<LGDIRenderContextInfo> context;
};

TEST_F(GDIRendererTest, FillRectBlendsOverWhatIsThere) {
  renderer->FillRect({2, 3, 4, 5}, Color(kBlue), true);
  ExpectPixels([](int32_t x, int32_t y) { return x >= 2 && x < 6 && y >= 3 && y < 8; }, kBlue);

  renderer->FillRect({2, 3, 4, 5}, Color(0x80FF0000), true);
  const Argb mixed = Pixel(3, 4);
  EXPECT_EQ(mixed >> 24, 0xFFu);
  EXPECT_NEAR(int(mixed >> 16 & 0xFF), 0x80, 1);
  EXPECT_NEAR(int(mixed & 0xFF), 0x7F, 1);
}

// Replacing pixels keeps to the origin and the clip like every other drawing call, and takes
// the colour as it is, alpha included.
TEST_F(GDIRendererTest, FillRectWithoutBlendReplacesPixelsWithinOriginAndClip) {
  renderer->FillRect({0, 0, kSize, kSize}, Color(kBlue), true);
  {
    // Clip and bounds are both given in the enclosing coordinates.
    CAutoClip clip(renderer, RectT<double>{10, 10, 20, 20}, RectT<double>{10, 10, 10, 20}, nullptr);
    renderer->FillRect({-5, 2, 30, 4}, Color(kClear), false);
    ExpectPixels([](int32_t x, int32_t y) { return x >= 10 && x < 20 && y >= 12 && y < 16; }, kClear, kBlue);
    renderer->FillRect({2, 8, 4, 4}, Color(0x80FF0000), false);
  }
  // (2, 8) relative to the origin (10, 10) is (12, 18) on the surface.
  EXPECT_EQ(Pixel(13, 19), 0x80FF0000u);
  EXPECT_EQ(Pixel(11, 19), kBlue);
}

TEST_F(GDIRendererTest, FrameRectOutlinesOnePixelBeyondTheFill) {
  renderer->FrameRect({5, 5, 10, 6}, Color(kGreen), 1.0f);
  ExpectPixels(
      [](int32_t x, int32_t y) {
        const bool across = x >= 5 && x <= 15 && (y == 5 || y == 11);
        const bool down = y >= 5 && y <= 11 && (x == 5 || x == 15);
        return across || down;
      },
      kGreen);
}

TEST_F(GDIRendererTest, FillFrameRectFillsThenFrames) {
  renderer->FillFrameRect({5, 5, 4, 4}, Color(kBlue), Color(kRed), 1.0f);
  EXPECT_EQ(Pixel(6, 6), kBlue);
  EXPECT_EQ(Pixel(5, 5), kRed);
  EXPECT_EQ(Pixel(9, 9), kRed);
}

TEST_F(GDIRendererTest, DrawLineCoversThePixelsBetweenItsEnds) {
  renderer->DrawLine({3.0f, 7.0f}, {12.0f, 7.0f}, Color(kRed), 1.0f);
  ExpectPixels([](int32_t x, int32_t y) { return y == 7 && x >= 3 && x < 12; }, kRed);
}

TEST_F(GDIRendererTest, FillColorRectsScalesMovesAndPaintsTheFirstRectLast) {
  ColorRectListT<float> list;
  list.GetRects().AddItem({1, 1, 2, 2});
  list.GetColors().AddItem(kRed);
  list.GetRects().AddItem({0, 0, 5, 5});
  list.GetColors().AddItem(kBlue);
  list.SetScale(2, 2);
  renderer->FillColorRects(list, {10, 20}, true);
  for (int32_t y = 0; y < kSize; ++y) {
    for (int32_t x = 0; x < kSize; ++x) {
      const bool red = x >= 12 && x < 16 && y >= 22 && y < 26;
      const bool blue = x >= 10 && x < 20 && y >= 20 && y < 30;
      ASSERT_EQ(Pixel(x, y), red ? kRed : blue ? kBlue : kClear) << x << ", " << y;
    }
  }
  // The offset is undone afterwards.
  EXPECT_EQ(context->GetState().origin, (PointT<double>{0, 0}));
}

// ---- Polylines

// Each operation draws its own polyline: the path cache knows a polyline by its identity alone.
TEST_F(GDIRendererTest, PolylineOperationsDrawTheirShapes) {
  PolylineT<float> square;
  for (PointT<float> p : {PointT<float>{2, 2}, {8, 2}, {8, 8}, {2, 8}})
    square.GetPoints().AddItem(p);
  PolylineT<float> outline = square, segments = square, lines = square;

  renderer->FillPolygon(square, Color(kBlue), {0, 0}, {1, 1}, true);
  ExpectPixels([](int32_t x, int32_t y) { return x >= 2 && x < 8 && y >= 2 && y < 8; }, kBlue);

  renderer->FillRect({0, 0, kSize, kSize}, Color(kClear), false);
  renderer->DrawPolygon(outline, Color(kRed), {20, 20}, {1, 1}, true);
  EXPECT_EQ(Pixel(22, 25), kRed);  // the closing side
  EXPECT_EQ(Pixel(25, 25), kClear);

  // As segments the four points are two separate lines: the top and the bottom side.
  renderer->FillRect({0, 0, kSize, kSize}, Color(kClear), false);
  renderer->DrawPolyline(segments, Color(kGreen), {0, 0}, {1, 1}, true);
  EXPECT_EQ(Pixel(5, 2), kGreen);
  EXPECT_EQ(Pixel(5, 8), kGreen);
  EXPECT_EQ(Pixel(8, 5), kClear);
  EXPECT_EQ(Pixel(2, 5), kClear);

  // As lines they are one open line: no closing side.
  renderer->FillRect({0, 0, kSize, kSize}, Color(kClear), false);
  renderer->DrawLines(lines, Color(kGreen), {0, 0}, {1, 1}, true);
  EXPECT_EQ(Pixel(8, 5), kGreen);
  EXPECT_EQ(Pixel(2, 5), kClear);
}

TEST_F(GDIRendererTest, PolygonIsScaledAboutItsOriginThenMoved) {
  PolylineT<float> square;
  for (PointT<float> p : {PointT<float>{1, 1}, {4, 1}, {4, 4}, {1, 4}})
    square.GetPoints().AddItem(p);
  renderer->FillPolygon(square, Color(kBlue), {10, 0}, {2, 3}, true);
  ExpectPixels([](int32_t x, int32_t y) { return x >= 12 && x < 18 && y >= 3 && y < 12; }, kBlue);
}

// A kept path is drawn again until its owner flags the polyline changed; a path not kept is
// rebuilt on every draw.
TEST_F(GDIRendererTest, CachedPathFollowsTheChangedFlagAndKeep) {
  PolylineT<float> line;
  line.GetPoints().AddItem({0, 5});
  line.GetPoints().AddItem({9, 5});
  renderer->DrawLines(line, Color(kRed), {0, 0}, {1, 1}, true);
  EXPECT_FALSE(line.IsChanged());

  line.GetPoints().GetData()[0].y = 20;
  line.GetPoints().GetData()[1].y = 20;
  renderer->DrawLines(line, Color(kBlue), {0, 0}, {1, 1}, false);
  EXPECT_EQ(Pixel(4, 5), kBlue) << "the cached path is drawn while the polyline is unchanged";
  EXPECT_EQ(Pixel(4, 20), kClear);

  renderer->DrawLines(line, Color(kGreen), {0, 0}, {1, 1}, true);
  EXPECT_EQ(Pixel(4, 20), kGreen) << "a path not kept is rebuilt";

  line.GetPoints().GetData()[0].y = 30;
  line.GetPoints().GetData()[1].y = 30;
  line.SetChanged(true);
  renderer->DrawLines(line, Color(kRed), {0, 0}, {1, 1}, true);
  EXPECT_EQ(Pixel(4, 30), kRed);
  EXPECT_FALSE(line.IsChanged());
}

// ---- State: clips, the clip stack and translation

TEST_F(GDIRendererTest, ClipStackNarrowsAndRestores) {
  {
    CAutoClip outer(renderer, RectT<double>{5, 5, 20, 20}, RectT<double>{5, 5, 20, 20}, nullptr);
    {
      // Relative to the outer origin (5, 5), cut to the outer clip.
      CAutoClip inner(renderer, RectT<double>{10, 10, 30, 30}, RectT<double>{10, 10, 30, 30}, nullptr);
      renderer->FillRect({-100, -100, 200, 200}, Color(kRed), true);
    }
    ExpectPixels([](int32_t x, int32_t y) { return x >= 15 && x < 25 && y >= 15 && y < 25; }, kRed);
    renderer->FillRect({0, 0, 2, 2}, Color(kBlue), true);
    EXPECT_EQ(Pixel(5, 5), kBlue);
    renderer->FillRect({-5, -5, 2, 2}, Color(kBlue), true);
    EXPECT_EQ(Pixel(0, 0), kClear) << "outside the outer clip";
  }
  renderer->FillRect({0, 0, 2, 2}, Color(kGreen), true);
  EXPECT_EQ(Pixel(0, 0), kGreen) << "the clip and origin are restored";
}

TEST_F(GDIRendererTest, PushTranslateMovesDrawingButNotTheClip) {
  CAutoClip clip(renderer, RectT<double>{0, 0, 10, 10}, RectT<double>{0, 0, 10, 10}, nullptr);
  {
    LClipSpec spec;
    spec.flavour = LClipSpec::kPushTranslation;
    spec.offset = {4.6, 2.2};
    CAutoClip moved(renderer, spec);
    renderer->FillRect({0, 0, 10, 10}, Color(kRed), true);
  }
  ExpectPixels([](int32_t x, int32_t y) { return x >= 5 && x < 10 && y >= 2 && y < 10; }, kRed);
}

// The surface takes the context's state at the start of every frame, so a frame that starts with
// an origin other than (0, 0) draws there once, not twice.
TEST_F(GDIRendererTest, FrameStartsFromTheContextsOrigin) {
  renderer->Translate({6, 3});
  NextFrame();
  renderer->FillRect({0, 0, 2, 2}, Color(kRed), true);
  ExpectPixels([](int32_t x, int32_t y) { return x >= 6 && x < 8 && y >= 3 && y < 5; }, kRed);
}

// ---- Bitmaps

TEST_F(GDIRendererTest, DrawBitmapStretchesWithNearestPixels) {
  const Argb quad[2][2] = {{kRed, kGreen}, {kBlue, kWhite}};
  RCPtr<LBitmap> bitmap = PatternBitmap(2, 2, [&](int32_t x, int32_t y) { return quad[y][x]; });
  renderer->DrawBitmap(bitmap, {4, 6, 8, 8}, LRenderer::kResizeStretch);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      ASSERT_EQ(Pixel(4 + x, 6 + y), quad[y / 4][x / 4]) << x << ", " << y;
  EXPECT_EQ(Pixel(3, 6), kClear);
  EXPECT_EQ(Pixel(12, 14), kClear);
}

TEST_F(GDIRendererTest, DrawBitmapDrawsTheSubBitmapsArea) {
  RCPtr<LBitmap> strip = PatternBitmap(4, 1, [](int32_t x, int32_t) { return x < 2 ? kRed : kBlue; });
  renderer->DrawBitmap(strip->CreateSubBitmap(2, 0, 2, 1), {0, 0, 4, 2}, LRenderer::kResizeStretch);
  ExpectPixels([](int32_t x, int32_t y) { return x < 4 && y < 2; }, kBlue);
}

struct TileCase {
  const char *name;
  RectT<int32_t> destination;
};

class GDIRendererTileTest : public GDIRendererTest, public ::testing::WithParamInterface<TileCase> {};

// A few repeats are copied one by one, many with a texture: both start every copy at a multiple
// of the tile's size from the destination's corner and stop at its edges.
TEST_P(GDIRendererTileTest, TileRepeatsFromTheCorner) {
  const RectT<int32_t> d = GetParam().destination;
  renderer->DrawBitmap(MarkedTile(), d, LRenderer::kResizeTile);
  for (int32_t y = 0; y < kSize; ++y) {
    for (int32_t x = 0; x < kSize; ++x) {
      const bool inside = x >= d.x && x < d.x + d.width && y >= d.y && y < d.y + d.height;
      const bool mark = inside && (x - d.x) % 10 == 0 && (y - d.y) % 10 == 0;
      ASSERT_EQ(Pixel(x, y), mark ? kRed : inside ? kWhite : kClear) << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Repeats, GDIRendererTileTest,
                         ::testing::Values(TileCase{"ThreeByThreeCopied", {2, 3, 25, 25}},
                                           TileCase{"FourAcrossTextured", {0, 5, 40, 10}},
                                           TileCase{"FourDownTextured", {1, 0, 12, 40}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(GDIRendererTest, CenterPlacesTheBitmapInTheMiddle) {
  renderer->DrawBitmap(MarkedTile(), {10, 10, 15, 15}, LRenderer::kResizeCenter);
  const RectT<int32_t> ink = InkBounds();
  EXPECT_EQ(ink.width, 10);
  EXPECT_EQ(ink.height, 10);
  EXPECT_NEAR(ink.x, 12.5, 0.5);
  EXPECT_NEAR(ink.y, 12.5, 0.5);
}

TEST_F(GDIRendererTest, DrawBitmapRejectsAnUnknownResizeTypeOnlyWhenSizesDiffer) {
  EXPECT_NO_THROW(renderer->DrawBitmap(MarkedTile(), {0, 0, 10, 10}, 7));
  EXPECT_EQ(Pixel(0, 0), kRed);
  try {
    renderer->DrawBitmap(MarkedTile(), {0, 0, 20, 20}, 7);
    FAIL() << "no exception";
  } catch (const Exception<std::invalid_argument> &e) {
    EXPECT_NE(std::string(e.what()).find("Invalid ResizeType passed to DrawBitmap. : BV::LGDIRenderer::DrawBitmap : "
                                         "framework/renderer/gdi/GDIRenderer : Line "),
              std::string::npos)
        << e.what();
  }
}

TEST_F(GDIRendererTest, DrawBitmapWithoutActiveContextThrows) {
  renderer->RenderFinish(context);
  started = false;
  try {
    renderer->DrawBitmap(MarkedTile(), {0, 0, 10, 10}, LRenderer::kResizeStretch);
    FAIL() << "no exception";
  } catch (const Exception<std::runtime_error> &e) {
    EXPECT_EQ(std::string(e.what()).rfind("Runtime Error : BV::LGDIRenderer::DrawBitmap : "
                                          "framework/renderer/gdi/GDIRenderer : Line ",
                                          0),
              0u)
        << e.what();
  }
}

// Each bitmap is composed once per size and way of fitting: later changes to its pixels show
// only in a new composition.
TEST_F(GDIRendererTest, ComposedBitmapsAreCachedPerSizeAndResizeType) {
  RCPtr<LBitmap> tile = MarkedTile();
  renderer->DrawBitmap(tile, {0, 0, 20, 20}, LRenderer::kResizeStretch);
  tile->GetImage()->SetPixel(0, 0, kBlue);

  renderer->DrawBitmap(tile, {0, 0, 20, 20}, LRenderer::kResizeStretch);
  EXPECT_EQ(Pixel(0, 0), kRed) << "composed once";
  renderer->DrawBitmap(tile, {0, 0, 21, 21}, LRenderer::kResizeStretch);
  EXPECT_EQ(Pixel(0, 0), kBlue) << "a new size composes again";
  renderer->DrawBitmap(tile, {0, 20, 20, 20}, LRenderer::kResizeTile);
  EXPECT_EQ(Pixel(10, 30), kBlue) << "tiled, not the stretched composition of that size";
}

// Compositions not drawn during a whole purge period (more than five minutes) are dropped at the
// end of the frame that finds the period over.
TEST_F(GDIRendererTest, PurgeDropsCompositionsUnusedForAWholePeriod) {
  RCPtr<LBitmap> used = MarkedTile();
  RCPtr<LBitmap> idle = MarkedTile();
  renderer->DrawBitmap(used, {0, 0, 10, 10}, LRenderer::kResizeStretch);
  renderer->DrawBitmap(idle, {10, 0, 10, 10}, LRenderer::kResizeStretch);
  now += 300001;
  NextFrame();  // the first period ends: everything was used in it

  renderer->DrawBitmap(used, {0, 0, 10, 10}, LRenderer::kResizeStretch);
  now += 300000;
  NextFrame();  // not yet over
  now += 1;
  NextFrame();  // over: idle was not drawn in it

  used->GetImage()->SetPixel(0, 0, kBlue);
  idle->GetImage()->SetPixel(0, 0, kBlue);
  renderer->DrawBitmap(used, {0, 0, 10, 10}, LRenderer::kResizeStretch);
  renderer->DrawBitmap(idle, {10, 0, 10, 10}, LRenderer::kResizeStretch);
  EXPECT_EQ(Pixel(0, 0), kRed) << "kept";
  EXPECT_EQ(Pixel(10, 0), kBlue) << "purged and composed again";
}

TEST_F(GDIRendererTest, ColorizedBitmapDrawsInTheColorizersColour) {
  RCPtr<LBitmap> shape = PatternBitmap(4, 4, [](int32_t x, int32_t) { return x < 2 ? kWhite : kClear; });
  RCPtr<LColorizer> green =
      LColorizer::Create(u"green", LColorizer::kSolidFill, Color(kGreen), Color(kGreen), 0, 0, 0, 0);
  RCPtr<LBitmap> colored = LBitmap::CreateColorizedPartBitmap(shape, green, 1.0f, 4, 4, nullptr);
  renderer->DrawBitmap(colored, {0, 0, 4, 4}, LRenderer::kResizeStretch);
  ExpectPixels([](int32_t x, int32_t y) { return x < 2 && y < 4; }, kGreen);

  RCPtr<LBitmap> filled = LBitmap::CreateColorizedPartBitmap(nullptr, green, 0.5f, 3, 2, nullptr);
  renderer->DrawBitmap(filled, {20, 20, 3, 2}, LRenderer::kResizeStretch);
  EXPECT_EQ(Pixel(22, 21) >> 24, 0x80u);
  EXPECT_EQ(Pixel(22, 21) & 0xFFFFFF, 0x00FF00u);
}

// ---- Drawing-layer failures stay as statuses

TEST_F(GDIRendererTest, DrawingFailuresAreKeptNotThrown) {
  Platform::Graphics &graphics = context->GetCurrentSurface()->GetGraphics();
  Platform::BitmapData locked;
  ASSERT_EQ(context->GetCurrentSurface()->GetBitmap().LockBits({0, 0, 1, 1}, Platform::LockMode::Read, locked),
            Platform::Status::Ok);
  EXPECT_NO_THROW(renderer->FillRect({0, 0, 5, 5}, Color(kRed), true));
  EXPECT_EQ(graphics.GetLastStatus(), Platform::Status::ObjectBusy);
  context->GetCurrentSurface()->GetBitmap().UnlockBits(locked);

  EXPECT_NO_THROW(renderer->DrawBitmap(MarkedTile(), {0, 0, 0, 10}, LRenderer::kResizeStretch));
  EXPECT_EQ(graphics.GetLastStatus(), Platform::Status::InvalidParameter);
  EXPECT_EQ(InkBounds(), (RectT<int32_t>{}));
}

// ---- Text

TEST_F(GDIRendererTest, FontMetricsOfTheArialTwin) {
  int32_t lineHeight = 0, ascent = 0, descent = 0;
  ASSERT_EQ(renderer->GetFontMetrics(LFont::Get(u"Liberation Sans", 10.0f, 0), lineHeight, ascent, descent), S_OK);
  EXPECT_EQ(lineHeight, 16);
  EXPECT_EQ(ascent, -13);
  EXPECT_EQ(descent, 3);
}

TEST_F(GDIRendererTest, MeasureStringOfEmptyTextIsEmpty) {
  EXPECT_EQ(renderer->MeasureString(u"", LFont::Get(u"Liberation Sans", 10.0f, 0)), (RectT<float>{}));
}

// Text is drawn inside the box MeasureString gives for it, placed at the draw position with the
// line's top one pixel above it (the ascent is above the baseline).
TEST_F(GDIRendererTest, DrawnTextLiesWithinItsMeasuredBox) {
  for (const char16_t *face : {u"Liberation Sans", u"No Such Face"}) {
    SCOPED_TRACE(::testing::Message() << (face[0] == u'N' ? "unknown face" : "known face"));
    renderer->FillRect({0, 0, kSize, kSize}, Color(kClear), false);
    RCPtr<LFont> font = LFont::Get(face, 9.0f, 0);
    const RectT<float> box = renderer->MeasureString(u"Hx", font);
    int32_t lineHeight = 0, ascent = 0, descent = 0;
    renderer->GetFontMetrics(font, lineHeight, ascent, descent);
    EXPECT_EQ(box.y, float(ascent));
    EXPECT_EQ(box.height, float(lineHeight));
    EXPECT_GT(box.width, 3.0f);

    renderer->DrawText(u"Hx", font, {4, 6}, Color(kBlue));
    const RectT<int32_t> ink = InkBounds();
    ASSERT_GT(ink.width, 0) << "nothing drawn";
    EXPECT_GE(ink.x, 4);
    EXPECT_LE(ink.x + ink.width, 4 + int32_t(box.width));
    EXPECT_GE(ink.y, 5);
    EXPECT_LE(ink.y + ink.height, 5 + lineHeight);
    // The capital's top is near the ascent below the line's top, within two pixels.
    EXPECT_NEAR(ink.y + ink.height, 5 - ascent, 2);
  }
}

// ---- Contexts

TEST_F(GDIRendererTest, CopyFromContextCopiesPartOfAnotherContext) {
  RCPtr<LGDIRenderContextInfo> other = NewContext({0, 0, 20, 20}, 1);
  renderer->RenderStart(other);
  renderer->FillRect({5, 5, 3, 2}, Color(kRed), true);
  renderer->RenderFinish(other);

  EXPECT_EQ(renderer->CopyFromContext(other, {30, 10}, {4, 4, 5, 4}), S_OK);
  ExpectPixels([](int32_t x, int32_t y) { return x >= 31 && x < 34 && y >= 11 && y < 13; }, kRed);
  EXPECT_EQ(renderer->CopyFromContext(nullptr, {0, 0}, {0, 0, 1, 1}), E_INVALIDARG);
}

TEST_F(GDIRendererTest, PresentContextStartsTheNextFrameFromTheLastMoved) {
  renderer->FillRect({0, 0, 2, 2}, Color(kRed), true);
  EXPECT_EQ(renderer->PresentContext(context, {5, 7}), S_OK);
  ExpectPixels([](int32_t x, int32_t y) { return x >= 5 && x < 7 && y >= 7 && y < 9; }, kRed);
  EXPECT_EQ(renderer->PresentContext(nullptr, {0, 0}), E_INVALIDARG);
}

// The outer context's clip and origin, pushed before the inner frame, still hold after it.
TEST_F(GDIRendererTest, NestedContextDrawsIntoItsOwnImageAndHandsBack) {
  CAutoClip outer(renderer, RectT<double>{4, 4, 10, 10}, RectT<double>{4, 4, 10, 10}, nullptr);
  RCPtr<LGDIRenderContextInfo> inner = NewContext({0, 0, 10, 10}, 1);
  renderer->RenderStart(inner);
  renderer->FillRect({0, 0, 3, 3}, Color(kBlue), true);
  renderer->RenderFinish(inner);
  renderer->FillRect({-2, -2, 4, 4}, Color(kRed), true);

  EXPECT_EQ(PixelOf(inner, 1, 1), kBlue);
  EXPECT_EQ(PixelOf(inner, 5, 5), kClear);
  ExpectPixels([](int32_t x, int32_t y) { return x >= 4 && x < 6 && y >= 4 && y < 6; }, kRed);
}

TEST(GDIRendererRegistrationTest, CreateMakesTheRegisteredBackEnd) {
  RegisterGdiRenderer();
  RCPtr<LRenderer> renderer = LRenderer::Create(LRenderer::kTypeGdiPlus, {0, 0, 10, 10}, nullptr);
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->GetType(), LRenderer::kTypeGdiPlus);
  RCPtr<LRenderContextInfo> context;
  ASSERT_EQ(renderer->InitRenderContextInfo({0, 0, 10, 10}, nullptr, 0, context), S_OK);
  int32_t width = 0, height = 0;
  context->GetMaxViewportSize(width, height);
  EXPECT_EQ(width, 4096);
  EXPECT_EQ(height, 4096);
}

}  // namespace
}  // namespace BV
