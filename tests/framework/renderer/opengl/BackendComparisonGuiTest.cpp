// The same frame through the OpenGL back-end (on a window) and the 2D back-end (offscreen). Shapes
// must match pixel for pixel, allowing an edge to lie one pixel apart: the two rasterisers round
// slanted edges differently. Text, whose glyphs come from two font engines (FreeType's hinted
// advances are whole pixels), must cover about the same place.

#include "framework/renderer/opengl/GLRenderer.h"

#include "GLRendererFixture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "framework/renderer/Bitmap.h"
#include "framework/renderer/Font.h"
#include "framework/renderer/fonts/FreeTypeFontRenderer.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "framework/renderer/gdi/GDIRenderer.h"
#include "framework/renderer/opengl/GLGlyphRenderer.h"

namespace {

using BV::LRenderer;
using BV::PointT;
using BV::RCPtr;
using BV::RectT;

// Where the scene writes its text; compared on its own.
constexpr RectT<int> kTextArea{4, 56, 92, 22};
constexpr int kImageWidth = GLRendererFixture::kWidth;
constexpr int kImageHeight = GLRendererFixture::kHeight;
// The largest difference of a channel between matching pixels.
constexpr int kTolerance = 24;

struct Rgb {
  int r = 0, g = 0, b = 0;
  int Distance(const Rgb &other) const {
    return std::max({std::abs(r - other.r), std::abs(g - other.g), std::abs(b - other.b)});
  }
};
using Image = std::vector<Rgb>;

// Whether the pixel of `image` at (x, y) is within the tolerance of a pixel of `other` at the same
// place or next to it: the two rasterisers may put an edge one pixel apart.
bool MatchesNearby(const Image &image, const Image &other, int x, int y) {
  const Rgb &pixel = image[size_t(y) * kImageWidth + size_t(x)];
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx;
      const int ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < kImageWidth && ny < kImageHeight &&
          pixel.Distance(other[size_t(ny) * kImageWidth + size_t(nx)]) <= kTolerance)
        return true;
    }
  return false;
}

bool InTextArea(int x, int y) {
  return x >= kTextArea.x && x < kTextArea.x + kTextArea.width && y >= kTextArea.y &&
         y < kTextArea.y + kTextArea.height;
}

BV::PolylineT<float> Triangle() {
  BV::PolylineT<float> triangle;
  for (const PointT<float> &point : {PointT<float>{60, 4}, PointT<float>{96, 4}, PointT<float>{78, 40}})
    triangle.GetPoints().AddItem(point);
  return triangle;
}

// An opaque 8 x 8 checker of two colours.
RCPtr<BV::LBitmap> Checker() {
  RCPtr<BV::LBitmap> bitmap = BV::LBitmap::CreateFilledBitmap(8, 8, Argb(0xFFFFFFFF));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if ((x < 4) != (y < 4))
        bitmap->GetImage()->SetPixel(x, y, 0xFF3060C0);
  return bitmap;
}

// The scene: every kind of drawing the window's controls use, and the other shapes, within
// and across a clip.
void DrawScene(LRenderer &renderer, const RCPtr<BV::LFont> &font, BV::PolylineT<float> &triangle,
               BV::ColorRectListT<float> &bars, const RCPtr<BV::LBitmap> &checker) {
  renderer.FillRect({0, 0, GLRendererFixture::kWidth, GLRendererFixture::kHeight}, Argb(0xFF202830), true);
  renderer.FillRect({4, 4, 30, 20}, Argb(0xFFE04020), true);
  renderer.FillRect({20, 14, 30, 20}, Argb(0x8020E040), true);
  // Two pixels wide: OpenGL smooths a one-pixel line lying between two pixel rows over both.
  renderer.FrameRect({40, 30, 20, 12}, Argb(0xFFFFFFFF), 2.0f);
  renderer.FillPolygon(triangle, Argb(0xFFF0D000), {0, 0}, {1, 1}, true);
  renderer.FillColorRects(bars, {0, 0}, true);
  renderer.DrawBitmap(checker, {62, 44, 8, 8}, LRenderer::kResizeStretch);
  // Tiles are cut by the clip, as a control's bounds cut them.
  renderer.PushClip({72, 44, 20, 10}, {72, 44, 20, 10}, RCPtr<BV::LStencil>(), false);
  renderer.DrawBitmap(checker, {0, 0, 20, 10}, LRenderer::kResizeTile);
  renderer.PopState();
  // Clipped: the rectangle reaches beyond the clip on every side.
  renderer.PushClip({4, 40, 30, 12}, {4, 40, 30, 12}, RCPtr<BV::LStencil>(), false);
  renderer.FillRect({-10, -10, 60, 40}, Argb(0xFF4080FF), true);
  renderer.PopState();
  renderer.DrawText(u"Pad 12", font, {kTextArea.x + 2, kTextArea.y + 2}, Argb(0xFFFFFFFF));
}

class BackendComparisonGuiTest : public GLRendererFixture {
protected:
  void SetUp() override {
    GLRendererFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    const RCPtr<BV::LGLGlyphRenderer> glyphs = BV::LGLGlyphRenderer::Create();
    MakeRenderer(RCPtr<BV::LFontRenderer>(new BV::LFreetypeFontRenderer(glyphs, glyphs)));
    // Overlapping: the first is drawn on top.
    bars.GetRects().AddItem({4, 26, 10, 10});
    bars.GetColors().AddItem(0xFF00C0C0);
    bars.GetRects().AddItem({8, 30, 10, 8});
    bars.GetColors().AddItem(0xFFC000C0);
  }

  Image DrawWithOpenGL() {
    const RCPtr<BV::LFont> font = BV::LFont::Get(u"DejaVu Sans", 10.0f, 0);
    Frame([&] { DrawScene(*renderer, font, triangle, bars, checker); });
    Image image;
    for (uint32_t pixel : window->Capture())
      image.push_back({int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)});
    return image;
  }

  Image DrawIn2D() {
    const RCPtr<BV::LGDIRenderer> flat = BV::LGDIRenderer::Create([] { return 0u; });
    application->SetMeasurer(flat);
    const RCPtr<BV::LFont> font = BV::LFont::Get(u"DejaVu Sans", 10.0f, 0);
    RCPtr<BV::LRenderContextInfo> made;
    EXPECT_EQ(flat->InitRenderContextInfo({0, 0, kWidth, kHeight}, nullptr, 1, made), S_OK);
    const RCPtr<BV::LGDIRenderContextInfo> offscreen = RCPtr<BV::LGDIRenderContextInfo>::DynamicCast(made);
    flat->RenderStart(made);
    const RectT<double> all{0, 0, kWidth, kHeight};
    flat->PushClip(all, all, RCPtr<BV::LStencil>(), false);
    DrawScene(*flat, font, triangle, bars, checker);
    flat->PopState();
    flat->RenderFinish(made);
    application->SetMeasurer(renderer);

    Image image;
    BV::Platform::Bitmap &pixels = offscreen->GetCurrentSurface()->GetBitmap();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        BV::Platform::Argb argb = 0;
        pixels.GetPixel(x, y, argb);
        // As the window shows it: over black.
        const int alpha = int(argb >> 24);
        image.push_back({int(argb >> 16 & 0xFF) * alpha / 255, int(argb >> 8 & 0xFF) * alpha / 255,
                         int(argb & 0xFF) * alpha / 255});
      }
    return image;
  }

  BV::PolylineT<float> triangle = Triangle();
  BV::ColorRectListT<float> bars;
  RCPtr<BV::LBitmap> checker = Checker();
};

TEST_F(BackendComparisonGuiTest, AFrameLooksTheSameThroughBothBackEnds) {
  const Image gl = DrawWithOpenGL();
  const Image flat = DrawIn2D();
  ASSERT_EQ(gl.size(), flat.size());

  int shapePixels = 0;
  int differing = 0;
  std::string where;
  RectT<int> glInk{kWidth, kHeight, -1, -1};
  RectT<int> flatInk = glInk;
  const auto addInk = [](RectT<int> &ink, int x, int y) {
    ink.x = std::min(ink.x, x);
    ink.y = std::min(ink.y, y);
    ink.width = std::max(ink.width, x);
    ink.height = std::max(ink.height, y);
  };
  const Rgb background{0x20, 0x28, 0x30};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Rgb &a = gl[size_t(y) * kWidth + size_t(x)];
      const Rgb &b = flat[size_t(y) * kWidth + size_t(x)];
      if (InTextArea(x, y)) {
        if (a.Distance(background) > 96)
          addInk(glInk, x, y);
        if (b.Distance(background) > 96)
          addInk(flatInk, x, y);
        continue;
      }
      ++shapePixels;
      if (!MatchesNearby(gl, flat, x, y) || !MatchesNearby(flat, gl, x, y)) {
        ++differing;
        if (where.size() < 400)
          where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
      }
    }
  EXPECT_LE(differing, shapePixels / 1000) << "pixels that differ:" << where;

  ASSERT_GE(glInk.width, 0) << "no text drawn through OpenGL";
  ASSERT_GE(flatInk.width, 0) << "no text drawn in 2D";
  EXPECT_NEAR(glInk.x, flatInk.x, 3);
  EXPECT_NEAR(glInk.y, flatInk.y, 3);
  EXPECT_NEAR(glInk.height, flatInk.height, 3) << "bottom edge";
  const int glWidth = glInk.width - glInk.x;
  const int flatWidth = flatInk.width - flatInk.x;
  EXPECT_NEAR(glWidth, flatWidth, flatWidth / 5) << "right edge";
}

}  // namespace
