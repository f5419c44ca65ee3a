// A full repaint of a 1000 x 700 offscreen frame through the 2D back-end, holding about 2,000
// controls (an editor page has a few hundred): 40 bordered panels of 50 bordered controls, half
// of them with a one-line label. The baseline draws the same rectangles and texts straight
// through the back-end, without the control tree; the tree's pass adds its walk, its clips and
// the looks' per-part clipping, and should stay within 1.5 times the baseline.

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
#include "support/FakeRootWindow.h"
#include "support/MeasuringApplication.h"

namespace {

using BV::RCPtr;
using BV::RectT;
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

struct Fill {
  RectT<int32_t> rect;
  uint32_t argb;
};
struct Text {
  BV::WString text;
  BV::PointT<int32_t> position;
};

RCPtr<BV::LLookDescriptor> LabelLook() {
  RCPtr<BV::LLookDescriptor> look = FramedLook(kControlClient, kBorderColor, kBorder);
  look->SetTextProperties(BV::Test::InsetText(kBorder, kBorder, kBorder, kBorder, 0.0f, 0.0f),
                          BV::Test::SolidPart(kTextColor, 1, 1));
  return look;
}

// The fills of a bordered look: client, then the top, bottom, left and right borders.
void AddFramed(std::vector<Fill> &fills, const RectT<int32_t> &r, uint32_t client) {
  fills.push_back({{r.x + kBorder, r.y + kBorder, r.width - 2 * kBorder, r.height - 2 * kBorder}, client});
  fills.push_back({{r.x, r.y, r.width, kBorder}, kBorderColor});
  fills.push_back({{r.x, r.y + r.height - kBorder, r.width, kBorder}, kBorderColor});
  fills.push_back({{r.x, r.y, kBorder, r.height}, kBorderColor});
  fills.push_back({{r.x + r.width - kBorder, r.y, kBorder, r.height}, kBorderColor});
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
        MakeSkinnedControl(root, BV::WString(("panel" + std::to_string(p)).c_str()),
                           At(panelRect.x, panelRect.y, panelRect.width, panelRect.height),
                           {FramedLook(kPanelClient, kBorderColor, kBorder)});
    AddFramed(fills, panelRect, kPanelClient);
    for (int32_t c = 0; c < kControlColumns * kControlRows; ++c) {
      const RectT<int32_t> local{c % kControlColumns * kControlWidth, c / kControlColumns * kControlHeight,
                                 kControlWidth, kControlHeight};
      const bool labelled = c % 2 == 0;
      const RCPtr<controltest::TestControl> control = MakeSkinnedControl(
          panel, BV::WString(("c" + std::to_string(c)).c_str()), At(local.x, local.y, local.width, local.height),
          {labelled ? LabelLook() : FramedLook(kControlClient, kBorderColor, kBorder)});
      const RectT<int32_t> r{panelRect.x + kBorder + local.x, panelRect.y + kBorder + local.y, local.width,
                             local.height};
      AddFramed(fills, r, kControlClient);
      if (labelled) {
        const BV::WString label(std::to_string(c).c_str());
        control->SetText(label);
        texts.push_back({label, {r.x + kBorder, r.y + kBorder}});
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

void BM_ControlTreeRepaint(benchmark::State &state) {
  Page page;
  const RCPtr<BV::LRenderContextInfo> context = MakeContext(page.renderer);
  BV::LRegion update;
  update.AddRect({0, 0, kWidth, kHeight});
  const RectT<double> frame{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    page.renderer->RenderStart(context);
    {
      BV::RCPtrArray<BV::LControl> deferred;
      const BV::CAutoClip clip(page.renderer, frame, frame, RCPtr<BV::LStencil>());
      page.root->Render(page.renderer, update, deferred, 0);
    }
    Flush(context);
    page.renderer->RenderFinish(context);
  }
  state.counters["controls"] = static_cast<double>(1 + kPanelColumns * kPanelRows * (1 + kControlColumns * kControlRows));
}
BENCHMARK(BM_ControlTreeRepaint)->Unit(benchmark::kMillisecond);

void BM_StraightThroughBaseline(benchmark::State &state) {
  Page page;
  const RCPtr<BV::LRenderContextInfo> context = MakeContext(page.renderer);
  const RCPtr<BV::LFont> font = page.application->GetAppDefaultFont();
  for (auto _ : state) {
    page.renderer->RenderStart(context);
    for (const Fill &fill : page.fills)
      page.renderer->FillRect(fill.rect, BV::Test::Color(fill.argb), true);
    for (const Text &text : page.texts)
      page.renderer->DrawText(text.text, font, text.position, BV::Test::Color(kTextColor));
    Flush(context);
    page.renderer->RenderFinish(context);
  }
}
BENCHMARK(BM_StraightThroughBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
