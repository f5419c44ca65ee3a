// A text-heavy frame (1000 x 700, 500 short labels in DejaVu Sans 9 points) drawn through the
// OpenGL back-end, on a mapped X window with FreeType glyphs from its atlas, against the same
// frame drawn through the GDI+ back-end into an offscreen context. Both go through the same
// renderer calls. GLTextFrame draws one frame of each in every iteration and reports the OpenGL
// frame's time over the 2D one's as gl_over_gdi, which should be at most 3 under Mesa's software
// renderer, on a loaded machine too. It needs an X display (one started with -noreset, which does not reset between
// repetitions) and is skipped without one.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "framework/renderer/Font.h"
#include "framework/renderer/fonts/FreeTypeFontRenderer.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "framework/renderer/gdi/GDIRenderer.h"
#include "framework/renderer/opengl/GLGlyphRenderer.h"
#include "framework/renderer/opengl/GLRenderer.h"
#include "support/GLTestWindow.h"
#include "support/MeasuringApplication.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kTexts = 500;
constexpr float kFontSize = 9.0f;
const char16_t *const kFace = u"DejaVu Sans";
constexpr uint32_t kTextColor = 0xFFE0E0E0;

struct Label {
  int x, y;
  BV::WString text;
};

// The same labels for both: positions from a fixed sequence, texts as the editor shows them.
struct Scene {
  std::vector<Label> labels;

  Scene() {
    uint32_t seed = 12345;
    auto next = [&](uint32_t range) {
      seed = seed * 1664525u + 1013904223u;
      return int((seed >> 8) % range);
    };
    const char16_t *texts[] = {u"Velocity", u"Pad 12", u"Channel 16", u"Aftertouch", u"CC 74 Cutoff"};
    for (int i = 0; i < kTexts; ++i) {
      const int x = next(kWidth - 120);
      const int y = next(kHeight - 20);
      labels.push_back({x, y, BV::WString(texts[i % 5])});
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

void DrawLabels(BV::LRenderer &renderer, const BV::RCPtr<BV::LFont> &font) {
  const BV::RGBAColor color = Color(kTextColor);
  for (const Label &label : TheScene().labels)
    renderer.DrawText(label.text, font, {label.x, label.y}, color);
}

// One frame: the context started and clipped to its whole area, the drawing, the frame finished.
template <class Draw>
void Frame(BV::LRenderer &renderer, const BV::RCPtr<BV::LRenderContextInfo> &context, Draw draw) {
  renderer.RenderStart(context);
  const BV::RectT<double> all{0, 0, double(kWidth), double(kHeight)};
  renderer.PushClip(all, all, BV::RCPtr<BV::LStencil>(), false);
  draw();
  renderer.PopState();
  renderer.RenderFinish(context);
}

// The 2D back-end's frame, drawn into an offscreen context.
class GDITextScene {
public:
  GDITextScene() { mRenderer->InitRenderContextInfo({0, 0, kWidth, kHeight}, nullptr, 1, mContext); }

  void DrawFrame() { Frame(*mRenderer, mContext, [&] { DrawLabels(*mRenderer, mFont); }); }

private:
  BV::RCPtr<BV::LGDIRenderer> mRenderer = BV::LGDIRenderer::Create([] { return 0u; });
  BV::RCPtr<BV::LRenderContextInfo> mContext;
  // The GDI+ back-end draws text without the font's metrics: no application needed.
  BV::RCPtr<BV::LFont> mFont = BV::LFont::Get(kFace, kFontSize, 0);
};

void GDITextFrame(benchmark::State &state) {
  GDITextScene scene;
  for (auto _ : state)
    scene.DrawFrame();
}
BENCHMARK(GDITextFrame)->Unit(benchmark::kMicrosecond);

// The pixels of the window that are not black.
int InkedPixels(const BV::Test::GLTestWindow &window) {
  int inked = 0;
  for (uint32_t pixel : window.Capture())
    inked += pixel != 0;
  return inked;
}

void GLTextFrame(benchmark::State &state) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("needs an X display");
    return;
  }
  auto opened = BV::Platform::GlDisplay::Open("");
  if (!opened.Ok()) {
    state.SkipWithError("needs an X display");
    return;
  }
  const std::unique_ptr<BV::Platform::GlDisplay> display = std::move(opened.value);
  const auto format = BV::LGLRenderer::ChooseWindowFormat(*display);
  if (!format.Ok()) {
    state.SkipWithError(("no OpenGL window format: " + format.error.text).c_str());
    return;
  }
  const BV::Test::GLTestWindow window(*display, format.value, kWidth, kHeight);
  if (window.Get() == 0) {
    state.SkipWithError("cannot make the OpenGL window");
    return;
  }
  const BV::RCPtr<BV::Test::MeasuringApplication> application = BV::Test::MeasuringApplication::Create();
  // The renderer's window handle only has to be something the resolver knows: the window's address.
  const auto handle = reinterpret_cast<BV::WindowHandle>(const_cast<BV::Test::GLTestWindow *>(&window));
  const BV::GLWindowTarget target{display.get(), window.Get()};
  const BV::RCPtr<BV::LGLGlyphRenderer> glyphs = BV::LGLGlyphRenderer::Create();
  const BV::RCPtr<BV::LGLRenderer> renderer = BV::LGLRenderer::Create(
      BV::RCPtr<BV::LFontRenderer>(new BV::LFreetypeFontRenderer(glyphs, glyphs)), handle,
      [handle, target](BV::WindowHandle asked) { return asked == handle ? target : BV::GLWindowTarget{}; },
      [] { return 0u; });
  application->SetMeasurer(renderer);
  BV::RCPtr<BV::LRenderContextInfo> context;
  if (renderer->InitRenderContextInfo({0, 0, kWidth, kHeight}, handle, 0, context) != S_OK) {
    state.SkipWithError("cannot make the OpenGL window context");
    return;
  }
  const BV::RCPtr<BV::LFont> font = BV::LFont::Get(kFace, kFontSize, 0);

  // The labels on a cleared window must leave ink, or the timing would be of a frame that draws
  // nothing. This frame also fills the glyph atlas, as the editor's first frame does.
  Frame(*renderer, context, [&] {
    renderer->FillRect({0, 0, kWidth, kHeight}, Color(0xFF000000), false);
    DrawLabels(*renderer, font);
  });
  // At least a pixel per label on average: overlapping labels share some of theirs.
  if (InkedPixels(window) < kTexts) {
    state.SkipWithError("the OpenGL frame leaves the window blank");
    return;
  }

  // One frame of each back-end per iteration, so that both see the same load of the machine.
  GDITextScene baseline;
  baseline.DrawFrame();
  BV::Bench::SideBySide sides("gl", "gdi");
  for (auto _ : state)
    sides.Step(
        state, [&] { Frame(*renderer, context, [&] { DrawLabels(*renderer, font); }); },
        [&] { baseline.DrawFrame(); });
  sides.Report(state);
}
BENCHMARK(GLTextFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
