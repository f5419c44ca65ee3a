// A full repaint of a 1000 x 700 offscreen frame through the 2D back-end, holding about 2,000
// controls (an editor page has a few hundred): 40 bordered panels of 50 bordered controls, half
// of them with a one-line label. The baseline draws the same rectangles and texts straight
// through the back-end, without the control tree, each text clipped to its text rectangle as a
// label is; both benchmarks first check that the baseline's frame is the tree's, pixel for
// pixel. The tree's pass adds its walk, its clips and the looks' per-part clipping, and should
// stay within 1.5 times the baseline.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/PaintedControls.h"
#include "framework/controlbase/SkinParts.h"
#include "framework/renderer/AutoClip.h"
#include "framework/renderer/Font.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "framework/renderer/gdi/GDIRenderer.h"
#include "FramedFills.h"
#include "support/FakeRootWindow.h"
#include "support/MeasuringApplication.h"

namespace {

using BV::RCPtr;
using BV::RectT;
using BV::Bench::AddFramed;
using BV::Bench::Fill;
using controltest::At;
using controltest::FramedLook;
using controltest::MakeSkinnedControl;

constexpr int32_t kWidth = 1000;
constexpr int32_t kHeight = 700;
constexpr int32_t kPanelColumns = 8;
constexpr int32_t kPanelRows = 5;
constexpr int32_t kPanelWidth = kWidth / kPanelColumns;
constexpr int32_t kPanelHeight = kHeight / kPanelRows;
constexpr int32_t kControlColumns = 5;
constexpr int32_t kControlRows = 10;
constexpr int32_t kControlWidth = 24;
constexpr int32_t kControlHeight = 13;
constexpr int32_t kBorder = 1;
constexpr uint32_t kBackground = 0xFF202020;
constexpr uint32_t kPanelClient = 0xFF404040;
constexpr uint32_t kControlClient = 0xFF6080A0;
constexpr uint32_t kBorderColor = 0xFFC0C0C0;
constexpr uint32_t kTextColor = 0xFF000000;

struct Text {
  BV::WString text;
  RectT<int32_t> box;  // the label's text rectangle, where its one line starts
};

BV::WString Numbered(const char *prefix, int32_t n) {
  std::string name(prefix);
  name += std::to_string(n);
  return BV::WString(name.c_str());
}

RCPtr<BV::LLookDescriptor> LabelLook() {
  RCPtr<BV::LLookDescriptor> look = FramedLook(kControlClient, kBorderColor, kBorder);
  look->SetTextProperties(BV::Test::InsetText(kBorder, kBorder, kBorder, kBorder, 0.0f, 0.0f),
                          BV::Test::SolidPart(kTextColor, 1, 1));
  return look;
}

// The page as a control tree and as the flat lists of what it paints.
struct Page {
  Page() {
    window->mWindowRect = {0, 0, kWidth, kHeight};
    window->SetRootControl(root);
    fills.push_back({{0, 0, kWidth, kHeight}, kBackground});
    for (int32_t p = 0; p < kPanelColumns * kPanelRows; ++p)
      AddPanel(p);
  }

  void AddPanel(int32_t p) {
    const RectT<int32_t> panelRect{p % kPanelColumns * kPanelWidth, p / kPanelColumns * kPanelHeight, kPanelWidth,
                                   kPanelHeight};
    const RCPtr<controltest::TestControl> panel =
        MakeSkinnedControl(root, Numbered("panel", p),
                           At(panelRect.x, panelRect.y, panelRect.width, panelRect.height),
                           {FramedLook(kPanelClient, kBorderColor, kBorder)});
    AddFramed(fills, panelRect, kPanelClient, kBorderColor, kBorder);
    for (int32_t c = 0; c < kControlColumns * kControlRows; ++c) {
      const RectT<int32_t> local{c % kControlColumns * kControlWidth, c / kControlColumns * kControlHeight,
                                 kControlWidth, kControlHeight};
      const bool labelled = c % 2 == 0;
      const RCPtr<controltest::TestControl> control = MakeSkinnedControl(
          panel, Numbered("c", c), At(local.x, local.y, local.width, local.height),
          {labelled ? LabelLook() : FramedLook(kControlClient, kBorderColor, kBorder)});
      const RectT<int32_t> r{panelRect.x + kBorder + local.x, panelRect.y + kBorder + local.y, local.width,
                             local.height};
      AddFramed(fills, r, kControlClient, kBorderColor, kBorder);
      if (labelled) {
        const BV::WString label = Numbered("", c);
        control->SetText(label);
        texts.push_back(
            {label, {r.x + kBorder, r.y + kBorder, r.width - 2 * kBorder, r.height - 2 * kBorder}});
      }
    }
  }

  RCPtr<BV::LGDIRenderer> renderer = BV::LGDIRenderer::Create([] { return 0u; });
  const RCPtr<BV::Test::MeasuringApplication> application = BV::Test::MeasuringApplication::Create(renderer);
  const RCPtr<BV::Test::FakeRootWindow> window = BV::Test::FakeRootWindow::Create();
  const RCPtr<controltest::TestControl> root =
      MakeSkinnedControl(RCPtr<BV::LControl>(), u"root", At(0, 0, kWidth, kHeight), {controltest::SolidLook(kBackground)});
  std::vector<Fill> fills;
  std::vector<Text> texts;
};

RCPtr<BV::LRenderContextInfo> MakeContext(const RCPtr<BV::LGDIRenderer> &renderer) {
  RCPtr<BV::LRenderContextInfo> context;
  renderer->InitRenderContextInfo({0, 0, kWidth, kHeight}, nullptr, 1, context);
  return context;
}

void Flush(const RCPtr<BV::LRenderContextInfo> &context) {
  RCPtr<BV::LGDIRenderContextInfo>::DynamicCast(context)->GetCurrentSurface()->GetGraphics().Flush();
}

void PaintTree(Page &page, const RCPtr<BV::LRenderContextInfo> &context) {
  BV::LRegion update;
  update.AddRect({0, 0, kWidth, kHeight});
  const RectT<double> frame{0, 0, kWidth, kHeight};
  page.renderer->RenderStart(context);
  {
    BV::RCPtrArray<BV::LControl> deferred;
    const BV::CAutoClip clip(page.renderer, frame, frame, RCPtr<BV::LStencil>());
    page.root->Render(page.renderer, update, deferred, 0);
  }
  Flush(context);
  page.renderer->RenderFinish(context);
}

void PaintStraight(Page &page, const RCPtr<BV::LRenderContextInfo> &context, const RCPtr<BV::LFont> &font) {
  page.renderer->RenderStart(context);
  BV::Bench::DrawFills(*page.renderer, page.fills);
  for (const Text &text : page.texts) {
    const RectT<double> box = BV::ToDoubleRect(text.box);
    const BV::CAutoClip clip(page.renderer, box, box, RCPtr<BV::LStencil>());
    page.renderer->DrawText(text.text, font, {0, 0}, BV::Test::Color(kTextColor));
  }
  Flush(context);
  page.renderer->RenderFinish(context);
}

// True when the tree and the baseline paint the same frame.
bool SameFrames(Page &page, const RCPtr<BV::LFont> &font) {
  const RCPtr<BV::LRenderContextInfo> tree = MakeContext(page.renderer);
  const RCPtr<BV::LRenderContextInfo> straight = MakeContext(page.renderer);
  PaintTree(page, tree);
  PaintStraight(page, straight, font);
  BV::Platform::Bitmap &a = RCPtr<BV::LGDIRenderContextInfo>::DynamicCast(tree)->GetCurrentSurface()->GetBitmap();
  BV::Platform::Bitmap &b = RCPtr<BV::LGDIRenderContextInfo>::DynamicCast(straight)->GetCurrentSurface()->GetBitmap();
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      BV::Platform::Argb pa = 0, pb = 1;
      a.GetPixel(x, y, pa);
      b.GetPixel(x, y, pb);
      if (pa != pb)
        return false;
    }
  }
  return true;
}

void BM_ControlTreeRepaint(benchmark::State &state) {
  Page page;
  if (!SameFrames(page, page.application->GetAppDefaultFont()))
    state.SkipWithError("the baseline does not paint the tree's frame");
  const RCPtr<BV::LRenderContextInfo> context = MakeContext(page.renderer);
  for (auto _ : state)
    PaintTree(page, context);
  state.counters["controls"] = static_cast<double>(1 + kPanelColumns * kPanelRows * (1 + kControlColumns * kControlRows));
}
BENCHMARK(BM_ControlTreeRepaint)->Unit(benchmark::kMillisecond);

void BM_StraightThroughBaseline(benchmark::State &state) {
  Page page;
  const RCPtr<BV::LFont> font = page.application->GetAppDefaultFont();
  if (!SameFrames(page, font))
    state.SkipWithError("the baseline does not paint the tree's frame");
  const RCPtr<BV::LRenderContextInfo> context = MakeContext(page.renderer);
  for (auto _ : state)
    PaintStraight(page, context, font);
}
BENCHMARK(BM_StraightThroughBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
