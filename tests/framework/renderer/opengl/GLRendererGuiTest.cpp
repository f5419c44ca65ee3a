/*
 * Drives the OpenGL renderer through frames on a real window and compares captured pixels with
 * what the calls should have drawn; some tests read GL state, result codes or exception texts as
 * well. Drawing usually goes through the fixture's frame helper, which starts the context, clips,
 * draws and finishes, and the window is captured afterwards. That helper paints no background, so
 * a test that must not see an earlier frame fills the window first. Time comes from the fixture's
 * counter, which tests advance to make a purge of kept display lists due.
 */
#include "framework/renderer/opengl/GLRenderer.h"

#include "GLRendererFixture.h"

#include <GL/gl.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>

#include "framework/core/Exception.h"
#include "framework/renderer/Bitmap.h"
#include "framework/renderer/Font.h"
#include "framework/renderer/fonts/FreeTypeFontRenderer.h"
#include "framework/renderer/opengl/GLGlyphRenderer.h"
#include "support/ThrowText.h"

namespace {

using BV::PointT;
using BV::RCPtr;
using BV::RectT;

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;

// Takes the points as given and does not close the outline; a caller that wants it closed repeats
// the first point at the end.
BV::PolylineT<float> Polyline(std::initializer_list<PointT<float>> points, float width = 1.0f) {
  BV::PolylineT<float> polyline;
  for (const PointT<float> &point : points)
    polyline.GetPoints().AddItem(point);
  polyline.SetLineWidth(width);
  return polyline;
}

// A 16 x 16 opaque white bitmap whose top-left pixel is red, so that every copy shows where it
// starts.
RCPtr<BV::LBitmap> MarkedTile() {
  RCPtr<BV::LBitmap> bitmap = BV::LBitmap::CreateFilledBitmap(16, 16, Argb(0xFFFFFFFF));
  bitmap->GetImage()->SetPixel(0, 0, 0xFFFF0000);
  return bitmap;
}

// Adds a ready renderer and window context to the base fixture. Tests that must make the renderer
// themselves, or see that fail, use the base directly.
class GLRendererGuiTest : public GLRendererFixture {
protected:
  void SetUp() override {
    GLRendererFixture::SetUp();
    // A skip or a fatal failure in the base only returns from the base's own SetUp, so without
    // this check the renderer would be made on a window that does not exist.
    if (!IsSkipped() && !HasFatalFailure())
      MakeRenderer();
  }
};

TEST_F(GLRendererGuiTest, ProjectsOneUnitPerPixelAndClipsWithTheScissorBoxFromTheBottom) {
  // Larger than the test window, which does no harm here: the test reads GL state and no pixels.
  RCPtr<BV::LRenderContextInfo> large;
  ASSERT_EQ(renderer->InitRenderContextInfo({0, 0, 800, 600}, Handle(), 0, large), S_OK);
  struct Case {
    PointT<double> origin;
    RectT<double> clip;
    GLint box[4];
  };
  // GL measures the box from the bottom left, so a clip 20 down and 50 high in a height of 600
  // starts at 600 - 20 - 50 = 530. Parts outside the viewport are cut off: x from -30 with width
  // 100 leaves 0 to 70, and 580 + 40 = 620 leaves a height of 20. An offset of (5, 7) moves the
  // first box to 15 and 523. A clip with nothing left becomes one pixel at x = 800, just past the
  // right edge, so nothing can be drawn.
  const Case cases[] = {
      {{0, 0}, {10, 20, 100, 50}, {10, 530, 100, 50}},
      {{0, 0}, {-30, 0, 100, 50}, {0, 550, 70, 50}},
      {{0, 0}, {10, 20, 0, 50}, {800, 0, 1, 1}},
      {{5, 7}, {10, 20, 100, 50}, {15, 523, 100, 50}},
      {{0, 0}, {0, 580, 10, 40}, {0, 0, 10, 20}},
      // A state never clipped: the whole window and beyond.
      {{0, 0}, BV::RenderState().clipRect, {0, 0, INT32_MAX, INT32_MAX}},
      {{-1e300, 0}, {0, 0, 10, 10}, {800, 0, 1, 1}},
  };
  for (const Case &c : cases) {
    renderer->RenderStart(large);
    // The offset must come before the clip, because the clip rectangle is placed relative to the
    // current translation.
    renderer->Translate(c.origin);
    renderer->SetClipRect(c.clip);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    GLdouble projection[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // Balances the offset above, so that no case hands its translation on to the next.
    renderer->Translate({-c.origin.x, -c.origin.y});
    renderer->RenderFinish(large);
    EXPECT_EQ((std::vector<GLint>(box, box + 4)), (std::vector<GLint>(c.box, c.box + 4)))
        << c.clip.x << ", " << c.clip.y << ", " << c.clip.width << ", " << c.clip.height;
    // glOrtho(0, 800, 600, 0, -1, 1): x from 0..800 to -1..1, y from 0..600 to 1..-1.
    EXPECT_FLOAT_EQ(float(projection[0]), 2.0f / 800);
    EXPECT_FLOAT_EQ(float(projection[5]), -2.0f / 600);
    // GL returns the matrix column by column: elements 0 and 5 are the x and y scales, 12 and 13
    // the translation.
    EXPECT_FLOAT_EQ(float(projection[12]), -1.0f);
    EXPECT_FLOAT_EQ(float(projection[13]), 1.0f);
  }
}

TEST_F(GLRendererGuiTest, FillsRectanglesBlendedOrReplacingWithinTheClip) {
  Frame([&] {
    renderer->FillRect({0, 0, kWidth, kHeight}, Argb(0xFF0000FF), true);
    renderer->FillRect({10, 10, 20, 20}, Argb(0x80FF0000), true);
    // Replaces the pixels it covers within the clip only.
    renderer->PushClip({0, 0, 50, 50}, {0, 0, 50, 50}, RCPtr<BV::LStencil>(), false);
    // The rectangle spans 40 to 70 but the clip ends at 50, so (45, 45) turns green while (55, 55)
    // stays blue.
    renderer->FillRect({40, 40, 30, 30}, Argb(0xFF00FF00), false);
    renderer->PopState();
  });
  EXPECT_EQ(Shown(5, 5), kBlue);
  // Alpha 0x80 is 128/255, so red comes to 128 and the blue beneath keeps 255 - 128 = 127; the
  // tolerance of 2 allows for rounding.
  EXPECT_NEAR(double(Shown(20, 20) >> 16), 128.0, 2.0) << "half red over blue";
  EXPECT_NEAR(double(Shown(20, 20) & 0xFF), 127.0, 2.0);
  EXPECT_EQ(Shown(45, 45), kGreen);
  EXPECT_EQ(Shown(55, 55), kBlue) << "outside the clip";
  EXPECT_EQ(Shown(35, 35), kBlue);
}

TEST_F(GLRendererGuiTest, DrawsColourRectanglesLastFirstSoTheFirstIsOnTop) {
  BV::ColorRectListT<float> rects;
  // Rectangles and colours are two parallel lists: the same index joins a rectangle to its colour,
  // so both must be filled in step.
  rects.GetRects().AddItem({5, 5, 10, 10});
  rects.GetColors().AddItem(0xFFFF0000);
  rects.GetRects().AddItem({0, 0, 10, 10});
  rects.GetColors().AddItem(0xFF00FF00);
  // Doubled, the first rectangle spans 10 to 30 and the second 0 to 20, before the small offset is
  // added. Pixel 15 therefore lies in both, 5 only in the second and 28 only in the first.
  rects.SetScale(2, 2);
  Frame([&] { renderer->FillColorRects(rects, {1, 1}, false); });
  EXPECT_EQ(Shown(15, 15), kRed) << "the overlap shows the first rectangle";
  EXPECT_EQ(Shown(5, 5), kGreen);
  EXPECT_EQ(Shown(28, 28), kRed);
  EXPECT_EQ(Shown(32, 32), kBlack);
}

TEST_F(GLRendererGuiTest, ClosesAPolygonOutlineOnlyWhenTheLastPointRepeatsTheFirst) {
  // Coordinates ending in .5 run through pixel centres, so an edge at y = 10.5 lights row 10. An
  // edge back to the start would follow the diagonal through (30, 30), which is the pixel that
  // tells the two outlines apart.
  BV::PolylineT<float> open = Polyline({{10.5f, 10.5f}, {50.5f, 10.5f}, {50.5f, 50.5f}});
  Frame([&] { renderer->DrawPolygon(open, Argb(0xFFFFFFFF), {0, 0}, {1, 1}, false); });
  EXPECT_EQ(Shown(30, 10), kWhite);
  EXPECT_EQ(Shown(50, 30), kWhite);
  EXPECT_EQ(Shown(30, 30), kBlack) << "no edge back to the start";

  BV::PolylineT<float> closed = Polyline({{10.5f, 10.5f}, {50.5f, 10.5f}, {50.5f, 50.5f}, {10.5f, 10.5f}});
  Frame([&] {
    renderer->FillRect({0, 0, kWidth, kHeight}, Argb(0xFF000000), true);
    renderer->DrawPolygon(closed, Argb(0xFFFFFFFF), {0, 0}, {1, 1}, false);
  });
  EXPECT_NE(Shown(30, 30), kBlack);
}

TEST_F(GLRendererGuiTest, FillsAPolygonWithCrossingEdges) {
  // A bow tie lying on its side: two edges cross at (40, 40), between the left and right lobes.
  BV::PolylineT<float> bowTie = Polyline({{0, 0}, {80, 80}, {80, 0}, {0, 80}});
  Frame([&] { renderer->FillPolygon(bowTie, Argb(0xFFFF0000), {0, 0}, {1, 1}, false); });
  EXPECT_EQ(Shown(10, 40), kRed);
  EXPECT_EQ(Shown(70, 40), kRed);
  EXPECT_EQ(Shown(40, 10), kBlack);
  EXPECT_EQ(Shown(40, 70), kBlack);
}

TEST_F(GLRendererGuiTest, ReplaysAKeptPolylineUntilItIsMarkedChanged) {
  BV::PolylineT<float> line = Polyline({{0, 10.5f}, {kWidth, 10.5f}});
  const auto draw = [&] {
    // The final true asks the renderer to keep a display list for the line and replay it on later
    // draws.
    Frame([&] { renderer->DrawLines(line, Argb(0xFFFFFFFF), {0, 0}, {1, 1}, true); });
  };
  draw();
  EXPECT_EQ(Shown(50, 10), kWhite);
  // Drawing has cleared the changed flag, and from here on only setting it again makes the
  // renderer look at the points anew.
  EXPECT_FALSE(line.IsChanged());

  // Moved without saying so: the kept list still draws the old line.
  line.GetPoints().GetData()[0].y = line.GetPoints().GetData()[1].y = 30.5f;
  // Wipes the earlier line first, so a white row 10 afterwards can only come from the replayed
  // list.
  Frame([&] { renderer->FillRect({0, 0, kWidth, kHeight}, Argb(0xFF000000), false); });
  draw();
  EXPECT_EQ(Shown(50, 10), kWhite);
  EXPECT_EQ(Shown(50, 30), kBlack);

  line.SetChanged(true);
  Frame([&] { renderer->FillRect({0, 0, kWidth, kHeight}, Argb(0xFF000000), false); });
  draw();
  EXPECT_EQ(Shown(50, 10), kBlack);
  EXPECT_EQ(Shown(50, 30), kWhite);
}

TEST_F(GLRendererGuiTest, PurgesIdleListsOnlyOnceTheIntervalHasPassed) {
  BV::PolylineT<float> line = Polyline({{0, 10.5f}, {kWidth, 10.5f}});
  const auto drawLine = [&] { renderer->DrawLines(line, Argb(0xFFFFFFFF), {0, 0}, {1, 1}, true); };
  const auto clear = [&] { renderer->FillRect({0, 0, kWidth, kHeight}, Argb(0xFF000000), false); };
  Frame(drawLine);
  // Moved without saying so: only a rebuilt list shows the move.
  line.GetPoints().GetData()[0].y = line.GetPoints().GetData()[1].y = 30.5f;

  // A period of exactly the interval is not over yet: the next frames keep the idle list.
  now += BV::PurgeSchedule::kIntervalMs;
  Frame(clear);
  // Drawing the line here also counts as a use of its list in the period under way, which is why
  // the next purge spares it.
  Frame([&] {
    clear();
    drawLine();
  });
  EXPECT_EQ(Shown(50, 10), kWhite) << "the kept list";

  // One period passes with the line drawn, the next without: the idle list goes.
  now += BV::PurgeSchedule::kIntervalMs + 1;
  Frame(clear);
  now += BV::PurgeSchedule::kIntervalMs + 1;
  Frame(clear);
  // The line was never marked changed, so it can appear at row 30 only because its list is gone
  // and had to be recorded from the current points.
  Frame(drawLine);
  EXPECT_EQ(Shown(50, 30), kWhite) << "rebuilt after the purge";
  EXPECT_EQ(Shown(50, 10), kBlack);
}

TEST_F(GLRendererGuiTest, NestedFramesRestoreTheOuterContextAndDoNotPurge) {
  RCPtr<BV::LRenderContextInfo> inner;
  ASSERT_EQ(renderer->InitRenderContextInfo({0, 0, 40, 40}, Handle(), 1, inner), S_OK);
  BV::PolylineT<float> line = Polyline({{0, 10.5f}, {kWidth, 10.5f}});
  Frame([&] { renderer->DrawLines(line, Argb(0xFFFFFFFF), {0, 0}, {1, 1}, true); });
  // Moved without being marked changed, so a list lost during the next frame would show as a line
  // at row 30 instead of row 10.
  line.GetPoints().GetData()[0].y = line.GetPoints().GetData()[1].y = 30.5f;
  // Well past the interval, so that a purge is overdue while the frames below are nested.
  now += 3 * BV::PurgeSchedule::kIntervalMs;
  Frame([&] {
    renderer->FillRect({0, 0, kWidth, kHeight}, Argb(0xFF000000), false);
    FrameOf(inner, [] {});
    GLint viewport[4] = {};
    // Read after the inner frame has finished: if its 40 pixel wide viewport were still set, the
    // rest of the outer frame would be drawn at the wrong scale.
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kWidth) << "the outer viewport is back";
    renderer->DrawLines(line, Argb(0xFFFFFFFF), {0, 0}, {1, 1}, true);
  });
  EXPECT_EQ(Shown(50, 10), kWhite) << "no purge ran inside the frame";
}

TEST_F(GLRendererGuiTest, DrawsBitmapsStretchedTiledOrCentred) {
  const RCPtr<BV::LBitmap> tile = MarkedTile();
  // Tiles of 16 from x = 10 start at 10, 26 and 42, all before the right edge at 50, and from y =
  // 10 at 10 and 26, before 30: six copies, the last ending at (57, 41). Centred, the copy starts
  // at 10 + (40 - 16) / 2 = 22 and 10 + (20 - 16) / 2 = 12. Type 7 is no valid mode, yet it draws
  // here because the destination has the bitmap's own size and nothing needs resizing.
  struct Case {
    int32_t resizeType;
    RectT<int32_t> destination;
    std::vector<PointT<int>> marks;  // where a copy starts: its red pixel
    PointT<int> white;               // a pixel inside the last copy
  };
  // The tiles at the edges are drawn whole: the third column and the second row reach past the
  // destination, where nothing clips them here.
  const Case cases[] = {
      {BV::LRenderer::kResizeTile,
       {10, 10, 40, 20},
       {{10, 10}, {26, 10}, {42, 10}, {10, 26}, {26, 26}, {42, 26}},
       {57, 41}},
      {BV::LRenderer::kResizeCenter, {10, 10, 40, 20}, {{22, 12}}, {37, 27}},
      {7, {10, 10, 16, 16}, {{10, 10}}, {25, 25}},
  };
  for (const Case &c : cases) {
    Frame([&] {
      renderer->FillRect({0, 0, kWidth, kHeight}, Argb(0xFF000000), false);
      renderer->DrawBitmap(tile, c.destination, c.resizeType);
    });
    const std::vector<uint32_t> shown = window->Capture();
    // One red pixel per copy, so the count also catches extra copies that checking the expected
    // places would miss.
    const int marked = int(std::count(shown.begin(), shown.end(), kRed));
    EXPECT_EQ(marked, int(c.marks.size())) << "type " << c.resizeType;
    for (const PointT<int> &mark : c.marks)
      EXPECT_EQ(Shown(mark.x, mark.y), kRed) << "type " << c.resizeType << " at " << mark.x << ", " << mark.y;
    EXPECT_EQ(Shown(c.white.x, c.white.y), kWhite) << "type " << c.resizeType;
    // One pixel further along the diagonal must be background, which pins down where the last copy
    // ends.
    EXPECT_EQ(Shown(c.white.x + 1, c.white.y + 1), kBlack) << "type " << c.resizeType;
  }
}

TEST_F(GLRendererGuiTest, AnImageShrunkForTheDriverStillDrawsAllOfItself) {
  // Wider than any texture can be: the image is scaled down on its way to the driver, while the
  // bitmap's area stays in the image's own pixels.
  const RCPtr<BV::LBitmap> halves = BV::LBitmap::CreateFilledBitmap(20000, 2, Argb(0xFFFF0000));
  // Blue starts at column 10000. With 20000 columns drawn over 100 pixels, each pixel stands for
  // 200, so the colour must change at x = 50; measuring the area in the shrunken texture's pixels
  // would move that edge.
  for (int y = 0; y < 2; ++y)
    for (int x = 10000; x < 20000; ++x)
      halves->GetImage()->SetPixel(x, y, 0xFF0000FF);
  Frame([&] {
    renderer->FillRect({0, 0, kWidth, kHeight}, Argb(0xFF000000), false);
    renderer->DrawBitmap(halves, {0, 10, 100, 10}, BV::LRenderer::kResizeStretch);
  });
  // The middle row: the top and bottom rows blend with the texture's border.
  for (int x = 0; x < 100; ++x)
    EXPECT_EQ(Shown(x, 15), x < 50 ? kRed : kBlue) << "at " << x;
}

TEST_F(GLRendererGuiTest, DrawingWithoutATextureAfterABitmapIsNotTextured) {
  // A bitmap leaves texturing on for the next textured drawing; everything else turns it off,
  // also when it replays a list recorded while it was off.
  const RCPtr<BV::LBitmap> blue = BV::LBitmap::CreateFilledBitmap(4, 4, Argb(0xFF0000FF));
  BV::ColorRectListT<float> bars;
  bars.GetRects().AddItem({10, 10, 20, 20});
  bars.GetColors().AddItem(0xFFFFFFFF);
  BV::PolylineT<float> line = Polyline({{10, 20.5f}, {40, 20.5f}}, 3.0f);
  BV::PolylineT<float> triangle = Polyline({{10, 10}, {40, 10}, {10, 40}});
  const BV::RGBAColor white = Argb(0xFFFFFFFF);
  // Every shape is placed to cover (20, 20), the one pixel checked below. The frame does so with
  // its left edge at x = 20, three pixels wide, and the triangle because 20 + 20 is less than the
  // 50 of its slanted side.
  const struct {
    const char *what;
    std::function<void()> draw;
  } cases[] = {
      {"FillRect", [&] { renderer->FillRect({10, 10, 20, 20}, white, true); }},
      {"FrameRect", [&] { renderer->FrameRect({20, 10, 20, 20}, white, 3.0f); }},
      {"DrawLine", [&] { renderer->DrawLine({10, 20.5f}, {40, 20.5f}, white, 3.0f); }},
      {"DrawPolyline", [&] { renderer->DrawPolyline(line, white, {0, 0}, {1, 1}, false); }},
      {"DrawLines", [&] { renderer->DrawLines(line, white, {0, 0}, {1, 1}, false); }},
      {"DrawPolygon", [&] { renderer->DrawPolygon(line, white, {0, 0}, {1, 1}, false); }},
      {"FillPolygon", [&] { renderer->FillPolygon(triangle, white, {0, 0}, {1, 1}, true); }},
      {"FillColorRects", [&] { renderer->FillColorRects(bars, {0, 0}, true); }},
  };
  // The first round keeps its lists with texturing off; the second replays them after a bitmap.
  for (const bool afterBitmap : {false, true})
    for (const auto &c : cases) {
      Frame([&] {
        // Removes the shape of the case before, which would otherwise leave (20, 20) white
        // already.
        renderer->FillRect({0, 0, kWidth, kHeight}, Argb(0xFF000000), true);
        if (afterBitmap)
          renderer->DrawBitmap(blue, {0, 0, 4, 4}, BV::LRenderer::kResizeStretch);
        // Were texturing still on, the white shape would take its colour from the blue bitmap.
        c.draw();
      });
      EXPECT_EQ(Shown(20, 20), kWhite) << c.what << (afterBitmap ? " after a bitmap" : "");
    }
}

TEST_F(GLRendererGuiTest, RefusesANullBitmapAndAnUnknownResizeType) {
  // The frame is opened by hand, and both exceptions are caught inside it so that it still gets
  // finished at the end.
  renderer->RenderStart(context);
  try {
    renderer->DrawBitmap(RCPtr<BV::LBitmap>(), {0, 0, 10, 10}, 0);
    ADD_FAILURE() << "no exception";
  } catch (const BV::FailedResultException &e) {
    ExpectTextWithLine(e, "Failed Result : BVRESULT = 80070057 : BV::LGLRenderer::DrawBitmap : "
                          "framework/renderer/opengl/GLRenderer : Line ");
  }
  try {
    // The size has to differ from the tile's 16 x 16: with an equal size the type is not rejected
    // and the bitmap is drawn.
    renderer->DrawBitmap(MarkedTile(), {0, 0, 10, 10}, 7);
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error &e) {
    ExpectTextWithLine(e, "Logic Error : Invalid ResizeType passed to DrawBitmap! : BV::LGLRenderer::DrawBitmap : "
                          "framework/renderer/opengl/GLRenderer : Line ");
  }
  renderer->RenderFinish(context);
}

TEST_F(GLRendererGuiTest, MovesAnOffscreenFrameAndCopiesFromIt) {
  RCPtr<BV::LRenderContextInfo> offscreen;
  ASSERT_EQ(renderer->InitRenderContextInfo({0, 0, 20, 10}, Handle(), 1, offscreen), S_OK);
  FrameOf(offscreen, [&] {
    renderer->FillRect({0, 0, 20, 10}, Argb(0xFF00FF00), false);
    renderer->FillRect({0, 0, 5, 5}, Argb(0xFFFF0000), true);
  });
  // The frame drawn again 10 pixels further right; what it does not cover stays.
  EXPECT_EQ(renderer->PresentContext(offscreen, {10, 0}), S_OK);
  Frame([&] {
    renderer->FillRect({0, 0, kWidth, kHeight}, Argb(0xFF0000FF), false);
    EXPECT_EQ(renderer->CopyFromContext(offscreen, {30, 40}, {0, 0, 16, 8}), S_OK);
    // Both calls accept only an offscreen context. They refuse the window's with an error code
    // rather than an exception, and the frame carries on.
    EXPECT_EQ(renderer->CopyFromContext(context, {0, 0}, {0, 0, 8, 8}), E_INVALIDARG) << "a window context";
    EXPECT_EQ(renderer->PresentContext(context, {0, 0}), E_INVALIDARG);
  });
  // The copy puts source (0, 0) at (30, 40), so (31, 41) shows source (1, 1) and (42, 41) shows
  // source (12, 1), where the red square landed after moving from 0 to 10. The copied part is 16 x
  // 8, so x = 46 and y = 48 are the first positions outside it.
  EXPECT_EQ(Shown(31, 41), kRed) << "left as it was";
  EXPECT_EQ(Shown(37, 41), kGreen);
  EXPECT_EQ(Shown(42, 41), kRed) << "moved";
  EXPECT_EQ(Shown(42, 46), kGreen);
  EXPECT_EQ(Shown(46, 41), kBlue) << "past the copied part";
  EXPECT_EQ(Shown(31, 48), kBlue);
}

TEST_F(GLRendererGuiTest, DrawsAndMeasuresTextThroughTheFontRenderer) {
  // The renderer from SetUp was given no font renderer: measuring then yields an empty rectangle
  // and the metrics call fails, neither of them throwing.
  EXPECT_EQ(renderer->MeasureString(u"Velocity", BV::LFont::Get(u"DejaVu Sans", 12.0f, 0)), (RectT<float>{}))
      << "no font renderer";
  int32_t lineHeight = 0, ascent = 0, descent = 0;
  EXPECT_EQ(renderer->GetFontMetrics(BV::LFont::Get(u"DejaVu Sans", 12.0f, 0), lineHeight, ascent, descent), E_FAIL);
  const RCPtr<BV::LGLGlyphRenderer> glyphs = BV::LGLGlyphRenderer::Create();
  // Replaces the renderer from SetUp, and with it the application's measurer and the window
  // context that later frames use.
  MakeRenderer(RCPtr<BV::LFontRenderer>(new BV::LFreetypeFontRenderer(glyphs, glyphs)));
  const RCPtr<BV::LFont> font = BV::LFont::Get(u"DejaVu Sans", 12.0f, 0);
  const RectT<float> extent = renderer->MeasureString(u"Velocity", font);
  EXPECT_GT(extent.width, 30.0f);
  EXPECT_GT(extent.height, 8.0f);

  Frame([&] { renderer->DrawText(u"Velocity", font, {10, 20}, Argb(0xFFFFFFFF)); });
  const std::vector<uint32_t> shown = window->Capture();
  int inked = 0;
  // Starts inside out, so the first inked pixel sets all four values. The width and height fields
  // hold the right and bottom edges, one past the last inked pixel, and not sizes.
  RectT<int> ink{kWidth, kHeight, 0, 0};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (shown[size_t(y) * kWidth + size_t(x)] != kBlack) {
        ++inked;
        ink.x = std::min(ink.x, x);
        ink.y = std::min(ink.y, y);
        ink.width = std::max(ink.width, x + 1);
        ink.height = std::max(ink.height, y + 1);
      }
  EXPECT_GT(inked, 40);
  EXPECT_GE(ink.x, 10);
  // The ink may reach as far as the measured extent from x = 10, plus one pixel for the fraction
  // that the conversion to int drops.
  EXPECT_LE(ink.width, 10 + int(extent.x + extent.width) + 1);
  // The position is the top of the line; the extent runs from the ascent above the baseline.
  EXPECT_GE(ink.y, 20);
  EXPECT_LE(ink.height, 20 + int(extent.height) + 1);
}

using GLRendererRegistrationGuiTest = GLRendererFixture;

TEST_F(GLRendererRegistrationGuiTest, TheRegisteredBackEndDrawsTextForTheResolvedWindow) {
  BV::RegisterGLRenderer(Resolver(*window));
  // Goes through the general factory, which finds the OpenGL back end only because it was
  // registered on the line before.
  const RCPtr<BV::LRenderer> made = BV::LRenderer::Create(BV::LRenderer::kTypeOpenGL, {}, Handle());
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetType(), BV::LRenderer::kTypeOpenGL);
  application->SetMeasurer(made);
  // A width above 10 shows that this renderer can measure text at once, whereas one without a font
  // renderer gives an empty extent.
  EXPECT_GT(made->MeasureString(u"Pad 12", BV::LFont::Get(u"DejaVu Sans", 10.0f, 0)).width, 10.0f);
}

// ---- Failures

using GLRendererFailureGuiTest = GLRendererFixture;

TEST_F(GLRendererFailureGuiTest, AWindowWithoutOpenGLShowsTheDriverMessageAndThrows) {
  try {
    // The resolver knows only the fixture's own handle, so a null handle gets an empty target and
    // the constructor has no window to work with.
    BV::LGLRenderer::Create(RCPtr<BV::LFontRenderer>(), nullptr, Resolver(*window));
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error &e) {
    ExpectTextWithLine(e, "Runtime Error : BV::LGLRenderer::LGLRenderer : "
                          "framework/renderer/opengl/GLRenderer : Line ");
  }
  EXPECT_EQ(application->GetMessageBoxCount(), 1);
  EXPECT_EQ(application->GetLastMessageCaption(), u"OpenGL Error");
  // Two entries of the string table joined: the message for the failed step and the driver hint,
  // which brings its own leading space.
  EXPECT_EQ(application->GetLastMessageText(), u"ChoosePixelFormat failed. Update the driver.");
  EXPECT_EQ(application->GetLastMessageStyle(), 0x30u);
}

TEST_F(GLRendererFailureGuiTest, AWindowOfAnotherFormatShowsTheDriverMessageAndThrows) {
  // A single-buffered format: its visual is not the one the renderer wants.
  const auto other = display->ChoosePixelFormat({false, false, 32, 0, 0, 0});
  ASSERT_TRUE(other.Ok()) << other.error.text;
  // Takes the place of the fixture's window before any renderer exists. The handle is the
  // fixture's address and stays the same, so it now resolves to this window.
  window = std::make_unique<BV::Test::GLTestWindow>(*display, other.value, kWidth, kHeight);
  std::string text;
  try {
    // Where the display offers swap-copying formats the negotiation already meets the window;
    // otherwise the window's context does.
    MakeRenderer();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error &e) {
    text = e.what();
  }
  // Either step may be the one that throws, so the text is kept from the handler and accepted with
  // either prefix.
  EXPECT_TRUE(text.starts_with("Runtime Error : BV::LGLRenderer::LGLRenderer : ") ||
              text.starts_with("Runtime Error : BV::LGLRenderer::InitRenderContextInfo : "))
      << text;
  // Whichever step fails, the user must see exactly one message, with the same text.
  EXPECT_EQ(application->GetMessageBoxCount(), 1);
  EXPECT_EQ(application->GetLastMessageCaption(), u"OpenGL Error");
  EXPECT_EQ(application->GetLastMessageText(), u"SetPixelFormat failed. Update the driver.");
  EXPECT_EQ(application->GetLastMessageStyle(), 0x30u);
}

}  // namespace
