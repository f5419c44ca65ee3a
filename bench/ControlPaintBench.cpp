// A full repaint of an offscreen frame 1000 pixels wide through the 2D back-end, holding the
// number of controls the argument gives (an editor page has a few hundred): bordered panels of
// 50 bordered controls, half of them with a one-line label, eight panels to a row of 140 pixels,
// the frame as tall as its rows. The baseline draws the same rectangles and texts straight
// through the back-end, without the control tree, each text clipped to its text rectangle as a
// label is; the benchmark first checks that the baseline's frame is the tree's, pixel for pixel,
// then paints one frame of each in every iteration. The tree's pass adds its walk, its clips and
// the looks' per-part clipping, and should stay within 1.5 times the baseline
// (tree_over_straight) at every size; tree_ns_per_control shows the cost per control.

#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "FramePixels.h"
#include "SideBySide.h"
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
constexpr int32_t kPanelColumns = 8;
constexpr int32_t kPanelWidth = kWidth / kPanelColumns;
constexpr int32_t kPanelHeight = 140;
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
  explicit Page(int32_t panelCount)
      : panels(panelCount), height((panelCount + kPanelColumns - 1) / kPanelColumns * kPanelHeight) {
    window->mWindowRect = {0, 0, kWidth, height};
    window->SetRootControl(root);
    fills.push_back({{0, 0, kWidth, height}, kBackground});
    for (int32_t p = 0; p < panels; ++p)
      AddPanel(p);
  }

  int32_t ControlCount() const { return 1 + panels * (1 + kControlColumns * kControlRows); }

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

  const int32_t panels;
  const int32_t height;
  RCPtr<BV::LGDIRenderer> renderer = BV::LGDIRenderer::Create([] { return 0u; });
  const RCPtr<BV::Test::MeasuringApplication> application = BV::Test::MeasuringApplication::Create(renderer);
  const RCPtr<BV::Test::FakeRootWindow> window = BV::Test::FakeRootWindow::Create();
  const RCPtr<controltest::TestControl> root =
      MakeSkinnedControl(RCPtr<BV::LControl>(), u"root", At(0, 0, kWidth, height), {controltest::SolidLook(kBackground)});
  std::vector<Fill> fills;
  std::vector<Text> texts;
};

RCPtr<BV::LRenderContextInfo> MakeContext(const Page &page) {
  RCPtr<BV::LRenderContextInfo> context;
  page.renderer->InitRenderContextInfo({0, 0, kWidth, page.height}, nullptr, 1, context);
  return context;
}

void Flush(const RCPtr<BV::LRenderContextInfo> &context) {
  RCPtr<BV::LGDIRenderContextInfo>::DynamicCast(context)->GetCurrentSurface()->GetGraphics().Flush();
}

void PaintTree(Page &page, const RCPtr<BV::LRenderContextInfo> &context) {
  BV::LRegion update;
  update.AddRect({0, 0, kWidth, page.height});
  const RectT<double> frame{0, 0, kWidth, double(page.height)};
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
  const RCPtr<BV::LRenderContextInfo> tree = MakeContext(page);
  const RCPtr<BV::LRenderContextInfo> straight = MakeContext(page);
  PaintTree(page, tree);
  PaintStraight(page, straight, font);
  return BV::Bench::SamePixels(tree, straight, kWidth, page.height);
}

// The argument is the number of controls; whole panels are made, as near to it as there can be.
void BM_ControlTreeRepaint(benchmark::State &state) {
  const int32_t perPanel = 1 + kControlColumns * kControlRows;
  Page page(std::max<int32_t>(1, int32_t((state.range(0) + perPanel / 2) / perPanel)));
  const RCPtr<BV::LFont> font = page.application->GetAppDefaultFont();
  if (!SameFrames(page, font)) {
    state.SkipWithError("the baseline does not paint the tree's frame");
    return;
  }
  const RCPtr<BV::LRenderContextInfo> treeContext = MakeContext(page);
  const RCPtr<BV::LRenderContextInfo> straightContext = MakeContext(page);
  BV::Bench::SideBySide sides("tree", "straight");
  for (auto _ : state)
    sides.Step(state, [&] { PaintTree(page, treeContext); }, [&] { PaintStraight(page, straightContext, font); });
  sides.Report(state);
  state.counters["controls"] = page.ControlCount();
  state.counters["tree_ns_per_control"] = sides.ProjectSecondsPerStep() / page.ControlCount() * 1e9;
}
BENCHMARK(BM_ControlTreeRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000);

}  // namespace
