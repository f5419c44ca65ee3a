// One editor-sized frame (1000 x 700: 300 rectangles, 100 bitmaps, 100 text runs) drawn through
// the 2D back-end, beside the same drawing made with plain Cairo calls in the same run. The
// back-end should take at most 1.3 times as long as plain Cairo (renderer_over_cairo).

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "framework/renderer/AutoClip.h"
#include "framework/renderer/Bitmap.h"
#include "framework/renderer/Font.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "framework/renderer/gdi/GDIRenderer.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kRects = 300;
constexpr int kBitmaps = 100;
constexpr int kTexts = 100;
constexpr int kBitmapSide = 24;
constexpr float kFontSize = 9.0f;
const char16_t *const kFace = u"Liberation Sans";

struct Item {
  int x, y, width, height;
  uint32_t argb;
};

// The same scene for both: positions and colours from a fixed sequence.
struct Scene {
  std::vector<Item> rects, bitmaps, texts;
  std::vector<std::u16string> words;

  Scene() {
    uint32_t seed = 12345;
    auto next = [&](uint32_t range) {
      seed = seed * 1664525u + 1013904223u;
      return int((seed >> 8) % range);
    };
    for (int i = 0; i < kRects; ++i)
      rects.push_back({next(kWidth - 100), next(kHeight - 40), 10 + next(90), 8 + next(32),
                       // every third opaque, the rest half transparent
                       (i % 3 == 0 ? 0xFF000000u : 0x80000000u) | uint32_t(next(0x1000000))});
    for (int i = 0; i < kBitmaps; ++i) {
      // Skin parts: most at their own size, some stretched to a larger control.
      const int side = i % 4 == 0 ? 2 * kBitmapSide : kBitmapSide;
      bitmaps.push_back({next(kWidth - side), next(kHeight - side), side, side, 0});
    }
    const char16_t *labels[] = {u"Velocity", u"Pad 12", u"Channel 16", u"Aftertouch", u"CC 74 Cutoff"};
    for (int i = 0; i < kTexts; ++i) {
      texts.push_back({next(kWidth - 120), next(kHeight - 20), 0, 0, 0xFF202020u});
      words.push_back(labels[i % 5]);
    }
  }
};

const Scene &TheScene() {
  static const Scene scene;
  return scene;
}

BV::RGBAColor Color(uint32_t argb) {
  BV::RGBAColor color;
  color.SetARGB(argb);
  return color;
}

// The frame through the 2D back-end.
class RendererScene {
public:
  RendererScene() { mRenderer->InitRenderContextInfo({0, 0, kWidth, kHeight}, nullptr, 1, mContext); }

  void DrawFrame() {
    const Scene &scene = TheScene();
    mRenderer->RenderStart(mContext);
    for (const Item &r : scene.rects)
      mRenderer->FillRect({r.x, r.y, r.width, r.height}, Color(r.argb), true);
    for (const Item &b : scene.bitmaps)
      mRenderer->DrawBitmap(mBitmap, {b.x, b.y, b.width, b.height}, BV::LRenderer::kResizeStretch);
    for (size_t i = 0; i < scene.texts.size(); ++i) {
      const Item &t = scene.texts[i];
      mRenderer->DrawText(BV::WString(scene.words[i].c_str()), mFont, {t.x, t.y}, Color(t.argb));
    }
    mRenderer->RenderFinish(mContext);
  }

private:
  BV::RCPtr<BV::LGDIRenderer> mRenderer = BV::LGDIRenderer::Create([] { return 0u; });
  BV::RCPtr<BV::LRenderContextInfo> mContext;
  BV::RCPtr<BV::LBitmap> mBitmap = BV::LBitmap::CreateFilledBitmap(kBitmapSide, kBitmapSide, Color(0xC03080F0));
  BV::RCPtr<BV::LFont> mFont = BV::LFont::Get(kFace, kFontSize, 0);
};

void SetColor(cairo_t *cr, uint32_t argb) {
  cairo_set_source_rgba(cr, (argb >> 16 & 0xFF) / 255.0, (argb >> 8 & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        (argb >> 24) / 255.0);
}

cairo_surface_t *FilledSurface(int side) {
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
  cairo_t *paint = cairo_create(surface);
  SetColor(paint, 0xC03080F0);
  cairo_paint(paint);
  cairo_destroy(paint);
  return surface;
}

// The same frame with Cairo alone: a premultiplied image surface, the bitmaps prepared once at
// each size they are drawn at, text through Cairo's own text call.
class CairoScene {
public:
  CairoScene() {
    cairo_set_antialias(mCairo, CAIRO_ANTIALIAS_NONE);
    cairo_select_font_face(mCairo, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(mCairo, kFontSize * 96.0 / 72.0);
    for (const std::u16string &word : TheScene().words)
      mWords.emplace_back(word.begin(), word.end());  // the labels are ASCII
  }
  ~CairoScene() {
    cairo_surface_destroy(mSmall);
    cairo_surface_destroy(mLarge);
    cairo_destroy(mCairo);
    cairo_surface_destroy(mTarget);
  }
  CairoScene(const CairoScene &) = delete;
  CairoScene &operator=(const CairoScene &) = delete;

  void DrawFrame() {
    const Scene &scene = TheScene();
    for (const Item &r : scene.rects) {
      SetColor(mCairo, r.argb);
      cairo_rectangle(mCairo, r.x, r.y, r.width, r.height);
      cairo_fill(mCairo);
    }
    for (const Item &b : scene.bitmaps) {
      cairo_set_source_surface(mCairo, b.width == kBitmapSide ? mSmall : mLarge, b.x, b.y);
      cairo_rectangle(mCairo, b.x, b.y, b.width, b.height);
      cairo_fill(mCairo);
    }
    for (size_t i = 0; i < scene.texts.size(); ++i) {
      const Item &t = scene.texts[i];
      SetColor(mCairo, t.argb);
      cairo_move_to(mCairo, t.x + 2, t.y + 11);
      cairo_show_text(mCairo, mWords[i].c_str());
    }
    cairo_surface_flush(mTarget);
  }

private:
  cairo_surface_t *mTarget = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t *mCairo = cairo_create(mTarget);
  cairo_surface_t *mSmall = FilledSurface(kBitmapSide);
  cairo_surface_t *mLarge = FilledSurface(2 * kBitmapSide);
  std::vector<std::string> mWords;
};

// A frame of each in every iteration: renderer_over_cairo at most 1.3.
void RendererFrame(benchmark::State &state) {
  RendererScene renderer;
  CairoScene cairo;
  BV::Bench::SideBySide sides("renderer", "cairo");
  for (auto _ : state)
    sides.Step(state, [&] { renderer.DrawFrame(); }, [&] { cairo.DrawFrame(); });
  sides.Report(state);
}
BENCHMARK(RendererFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
