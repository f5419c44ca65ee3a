// A window of as many controls as the argument gives (an editor page has a few hundred): panels
// of 50 controls, eight panels to a row, placed against the client area and next to named
// siblings, the panels with a "Children" minimum height.
// Resizing the window's root control lays every control out again; the baseline evaluates each
// control's layout record once (ComputeLayoutRect, ApplyMinSize, ApplyMaxSize, SnapRectToPixels)
// in a flat loop over the same tree. Both run in every iteration, taking turns (SideBySide.h). A
// resize evaluates a control about twice and repaints its old and new area: it should stay within
// 4 times the baseline (resize_over_flat) at every size, and resize_ns_per_control flat as the
// tree grows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlDescriptor.h"
#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/controlbase/LayoutEvaluation.h"
#include "framework/core/RCPtrArray.h"
#include "SideBySide.h"
#include "support/FakeRootWindow.h"
#include "support/TestApplication.h"

namespace {

using BV::LayoutFields;
using BV::LControl;
using BV::RCPtr;

constexpr int kPanelColumns = 8;
constexpr int kControlsPerPanel = 50;
constexpr int kColumns = 10;

class Control : public LControl {
public:
  static RCPtr<Control> Create(const RCPtr<LControl> &parent, const BV::WString &name,
                               const RCPtr<BV::LLayoutDescriptor> &layout) {
    const RCPtr<Control> control(new Control(parent, name));
    const RCPtr<BV::LControlDescriptor> descriptor = BV::LControlDescriptor::Create(u"Bench.Control", name, nullptr);
    descriptor->SetLayout(layout);
    control->SetDescriptor(descriptor);
    return control;
  }

protected:
  using LControl::LControl;
  ~Control() override = default;
};

BV::WString Name(const char *prefix, int index) { return BV::WString((prefix + std::to_string(index)).c_str()); }

// The cell between two fractions of the client area on each axis: a size reference names the
// edge the control reaches.
RCPtr<BV::LLayoutDescriptor> ClientCell(float left, float top, float right, float bottom) {
  const RCPtr<BV::LLayoutDescriptor> layout = BV::LLayoutDescriptor::Create();
  layout->XPositionRel = left;
  layout->YPositionRel = top;
  layout->XSizeToControl = layout->YSizeToControl = {LayoutFields::kSizeClient, BV::WString()};
  layout->XSizeRel = right;
  layout->YSizeRel = bottom;
  layout->XSizeAbs = layout->YSizeAbs = 0;
  return layout;
}

struct Window {
  RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create();
  RCPtr<BV::Test::FakeRootWindow> window = BV::Test::FakeRootWindow::Create();
  RCPtr<Control> root;
  BV::RCPtrArray<LControl> controls;  // every control, the root first

  explicit Window(int controlCount) {
    const int panels = std::max(1, controlCount / kControlsPerPanel);
    const float rows = float((panels + kPanelColumns - 1) / kPanelColumns);
    root = Control::Create(RCPtr<LControl>(), u"root", ClientCell(0, 0, 1, 1));
    window->SetRootControl(root);
    for (int p = 0; p < panels; ++p) {
      const float column = float(p % kPanelColumns);
      const float row = float(p / kPanelColumns);
      const RCPtr<BV::LLayoutDescriptor> panelLayout =
          ClientCell(column / kPanelColumns, row / rows, (column + 1) / kPanelColumns, (row + 1) / rows);
      panelLayout->YMinSizeToControl = {true, u"Children"};
      panelLayout->YMinSizeRel = 1.0f;
      const RCPtr<Control> panel = Control::Create(root, Name("panel", p), panelLayout);
      for (int c = 0; c < kControlsPerPanel; ++c) {
        const float column = float(c % kColumns);
        // Each control starts right of the one before it and ends 2 pixels before its column's
        // end; its rows are 26 pixels high, 30 apart, so that they can outgrow a low panel.
        const RCPtr<BV::LLayoutDescriptor> layout = ClientCell(0, 0, (column + 1) / kColumns, 0);
        layout->XSizeAbs = -2;
        layout->YPositionAbs = 30 * (c / kColumns);
        layout->YSizeToControl = {LayoutFields::kSizeSelf, BV::WString()};
        layout->YSizeAbs = 26;
        if (c % kColumns != 0) {
          layout->XPositionToControl = {LayoutFields::kPositionSibling, Name("c", c - 1)};
          layout->XPositionRel = 1.0f;
          layout->XPositionAbs = 2;
        }
        Control::Create(panel, Name("c", c), layout);
      }
    }
    controls.AddItem(root);
    root->CollectDescendants(controls);
  }

  ~Window() { window->SetRootControl(RCPtr<LControl>()); }

  void Resize(int32_t width, int32_t height) {
    window->mWindowRect.width = width;
    window->mWindowRect.height = height;
    root->OnWindowResized(width, height);
    window->ClearRecords();
  }
};

// Each control's layout record evaluated once, without applying the results.
void EvaluateEachRecordOnce(Window &tree) {
  for (uint32_t i = 1; i < tree.controls.GetCount(); ++i) {
    LControl &control = *tree.controls.ElementAt(i);
    BV::RectT<double> rect;
    BV::ComputeLayoutRect(control.GetLayout().Get(), control.GetParent().Get(), {}, {}, {}, rect);
    control.ApplyMinSize(rect);
    control.ApplyMaxSize(rect);
    BV::SnapRectToPixels(rect);
    benchmark::DoNotOptimize(rect);
  }
}

void BM_ResizeBesideFlatEvaluation(benchmark::State &state) {
  Window tree(static_cast<int>(state.range(0)));
  if (tree.controls.ElementAt(tree.controls.GetCount() - 1)->GetBounds().width <= 0)
    state.SkipWithError("the tree was not laid out");
  BV::Bench::SideBySide sides("resize", "flat");
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    // At 600 pixels the panels are lower than their children and grow to them.
    sides.Step(
        state, [&] { tree.Resize(wide ? 1280 : 1024, wide ? 600 : 768); }, [&] { EvaluateEachRecordOnce(tree); });
  }
  sides.Report(state);
  state.counters["controls"] = tree.controls.GetCount();
  state.counters["resize_ns_per_control"] = sides.ProjectSecondsPerStep() / tree.controls.GetCount() * 1e9;
}
BENCHMARK(BM_ResizeBesideFlatEvaluation)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000);

}  // namespace
