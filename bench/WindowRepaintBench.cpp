// A control tree in a real window, against the same work done without the framework:
// - a full repaint of 300 bordered controls through the root window and the 2D back-end, beside
//   the same fills drawn straight through the 2D renderer into a second window, both timed in
//   every iteration, each from an idle X server until its pixels are sent: tree_over_straight at
//   most 1.5. The benchmark first checks that the two windows show the same pixels;
// - a press sent through XTest until the paint that shows it has ended, through the root window
//   to a control that repaints itself, beside a bare GTK window (no window layer of ours)
//   repainting the same rectangle on its press, in blocks that take turns: tree_over_bare at
//   most 1.5. Both wait through the same GTK main loop.
// Needs an X display with XTest (DISPLAY); each benchmark reports an error without one.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BareGtkPressWindow.h"
#include "FramedFills.h"
#include "OffscreenSkinScene.h"
#include "SideBySide.h"

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/renderer/AutoClip.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "framework/renderer/gdi/GDIRenderer.h"
#include "framework/window/OSWindow.h"
#include "platform/draw/Graphics.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowEvents.h"
#include "platform/window/WindowSystem.h"
#include "support/TestApplication.h"
#include "support/IdleLoop.h"
#include "support/TestFolders.h"
#include "support/XTestInput.h"

namespace {

using namespace BV;
using BV::Test::XTestInput;

constexpr int kColumns = 20;
constexpr int kRows = 15;
constexpr int kCell = 40;
constexpr int kWidth = kColumns * kCell;
constexpr int kHeight = kRows * kCell;
constexpr int kLeft = 20;
constexpr int kTop = 20;
constexpr uint32_t kGrey = 0xFF808080;
constexpr uint32_t kCellClient = 0xFF6080A0;
constexpr uint32_t kCellBorder = 0xFFC0C0C0;
// The rectangle a press repaints: the first cell.
constexpr Bench::BareGtkPressWindow::Rect kPressed{2, 2, kCell - 4, kCell - 4};

bool RunUntil(const std::function<bool()> &condition) { return BV::Test::RunIdleLoopUntil(condition); }

void RunFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  RunUntil([&] { return std::chrono::steady_clock::now() >= end; });
}

bool DisplayReady(benchmark::State &state) {
  std::string error;
  if (std::getenv("DISPLAY") == nullptr || !Platform::WindowSystem::Init(error)) {
    state.SkipWithError("needs an X display");
    return false;
  }
  return true;
}

// The control of every cell: it repaints itself when pressed and counts its paints.
int gCellPaints = 0;
class Cell : public LControl {
public:
  Cell(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}
  BVRESULT OnMouseDown(const RCPtr<LMouseButtonParam> &param) override {
    const RectT<double> &bounds = GetBounds();
    InvalidateRect({0, 0, bounds.width, bounds.height}, true);
    return LControl::OnMouseDown(param);
  }
  BVRESULT OnDrawContent(const RCPtr<LRenderer> &renderer) override {
    ++gCellPaints;
    return LControl::OnDrawContent(renderer);
  }

protected:
  ~Cell() override = default;
};

// The editor-like case: a main window with 20 x 15 cells of 36 x 36 pixels, each painted by its
// bordered skin look, under a test application.
struct TreeWindow {
  BV::Test::TemporaryFolder folder;
  RCPtr<LControlFactory> factory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create(factory);
  OSWindow *window = nullptr;

  TreeWindow() {
    factory->RegisterControlCreateFunction(u"Bench.Cell", NewControl<Cell>);
    std::string cells;
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column)
        cells += "<SubControl Class=\"Bench.Cell\" Name=\"c" + std::to_string(row * kColumns + column) +
                 "\" XPositionAbs=\"" + std::to_string(column * kCell + 2) + "\" YPositionAbs=\"" +
                 std::to_string(row * kCell + 2) + "\" XSizeAbs=\"" + std::to_string(kCell - 4) +
                 "\" YSizeAbs=\"" + std::to_string(kCell - 4) + "\"><Skin Name=\"c" + std::to_string(row * kColumns + column) + "\" LookList=\"cell\"></Skin></SubControl>";
    BV::Test::WriteTextFile(
        folder / "Skins.xml",
        "<Root><Application Name=\"PresetEditor\"><Colorizers><Colorizer Name=\"grey\" ColorType=\"SolidFill\" "
        "Color=\"FF808080\"/><Colorizer Name=\"blue\" ColorType=\"SolidFill\" Color=\"FF6080A0\"/><Colorizer "
        "Name=\"light\" ColorType=\"SolidFill\" Color=\"FFC0C0C0\"/></Colorizers><Parts><Part Name=\"fill\" "
        "Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"grey\"/><Part Name=\"client\" Width=\"1\" "
        "Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"blue\"/><Part Name=\"border\" Width=\"1\" Height=\"1\" "
        "ResizeType=\"Stretch\" ColorizerName=\"light\"/></Parts><Looks><Look Name=\"solid\"><ClientPart "
        "Name=\"fill\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/></Look>"
        "<Look Name=\"cell\"><ClientPart Name=\"client\" OffsetLeft=\"1\" OffsetTop=\"1\" OffsetRight=\"-1\" "
        "OffsetBottom=\"-1\"/><NonClientPart Name=\"border\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
        "Height=\"1\"/><NonClientPart Name=\"border\" OffsetLeft=\"0\" OffsetBottom=\"0\" OffsetRight=\"0\" "
        "Height=\"1\"/><NonClientPart Name=\"border\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetBottom=\"0\" "
        "Width=\"1\"/><NonClientPart Name=\"border\" OffsetRight=\"0\" OffsetTop=\"0\" OffsetBottom=\"0\" "
        "Width=\"1\"/></Look></Looks><LookLists><LookList Name=\"solid\" NumLooks=\"1\"><Look Name=\"solid\" "
        "Index=\"0\"/></LookList><LookList Name=\"cell\" NumLooks=\"1\"><Look Name=\"cell\" Index=\"0\"/>"
        "</LookList></LookLists><Skins><Skin Name=\"one\"><SubControl Class=\"Bench.Cell\" Name=\"main\"><Skin Name=\"main\" LookList=\"solid\">" +
            cells + "</Skin></SubControl></Skin></Skins></Application></Root>");
    factory->LoadSkins(WString((folder / "Skins.xml").c_str()));
    Platform::WindowOptions options;
    options.title = "tree";
    options.clientRect = {kLeft, kTop, kWidth, kHeight};
    window = OSWindow::Create(options, LRenderer::kTypeGdiPlus, WString());
    window->CreateRenderer(LRenderer::kTypeGdiPlus);
    const RCPtr<LRootWindow> root = window->GetRootWindow();
    root->SetRootControl(factory->CreateRootControl(u"main", root));
    window->ShowWindow(Platform::kShowNormal);
    window->SetFocus();
    RunUntil([&] { return window->IsActive(); });
    RunFor(200);
  }
  ~TreeWindow() {
    window->EndModal(0);
    XTestInput::PumpPending();
  }
};

// What the tree paints, as the fills its looks make: the main control's grey, then each cell's
// client and borders.
std::vector<Bench::Fill> TreeFills() {
  std::vector<Bench::Fill> fills{{{0, 0, kWidth, kHeight}, kGrey}};
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      Bench::AddFramed(fills, {column * kCell + 2, row * kCell + 2, kCell - 4, kCell - 4}, kCellClient, kCellBorder, 1);
  return fills;
}

// A window of the layer alone: it draws the tree's fills straight through the 2D renderer.
class BareWindow : public Platform::WindowEvents {
public:
  explicit BareWindow(int left = kLeft) {
    Platform::WindowOptions options;
    options.title = "bare";
    options.clientRect = {left, kTop, kWidth, kHeight};
    mWindow = std::make_unique<Platform::Window>(options, *this);
    // The same 33 ms timer as the tree's window, which keeps the loop turning.
    mWindow->StartTimer(OSWindow::kTimerPeriodMs);
    RegisterGdiRenderer();
    mRenderer = LRenderer::Create(LRenderer::kTypeGdiPlus, {0, 0, kWidth, kHeight}, mWindow.get());
    mRenderer->InitRenderContextInfo({0, 0, kWidth, kHeight}, mWindow.get(), 0, mContext);
    mWindow->Show(Platform::kShowNormal);
    mWindow->SetFocus();
    RunUntil([&] { return mWindow->IsActive() && paints > 0; });
  }
  ~BareWindow() {
    mContext.Reset();
    mRenderer.Reset();
    mWindow.reset();
    XTestInput::PumpPending();
  }

  void OnPaint(const Platform::PaintRequest &request) override {
    ++paints;
    LRegion &region = mContext->GetRegion();
    region.Clear();
    region.AddRect({0, 0, kWidth, kHeight});
    auto *gdi = dynamic_cast<LGDIRenderContextInfo *>(mContext.Get());
    gdi->SetWindowTarget(request.graphics);
    mRenderer->RenderStart(mContext);
    {
      const RectT<double> all{0, 0, double(kWidth), double(kHeight)};
      const CAutoClip clip(mRenderer, all, all, RCPtr<LStencil>(), false);
      Bench::DrawFills(*mRenderer, mFills);
    }
    mRenderer->RenderFinish(mContext);
    gdi->SetWindowTarget(nullptr);
  }
  void OnMouseButton(Platform::MouseAction, uint32_t, Platform::WindowPoint, uint32_t) override {}
  void OnKey(const Platform::KeyStroke &) override {}
  void OnCharacter(char16_t, uint32_t) override {}
  void OnMouseMove(Platform::WindowPoint, uint32_t) override {}
  void OnMouseWheel(Platform::WheelDirection, Platform::WindowPoint, uint32_t) override {}
  void OnCaptureChanged() override {}
  void OnFocusChanged(bool) override {}
  void OnSize(Platform::SizeType, int, int) override {}
  void OnMove() override {}
  bool ConstrainClientSize(int &, int &) override { return false; }
  void OnCloseBox() override {}
  void OnClose() override {}
  void OnDestroyed() override {}
  void OnDisplayChanged() override {}
  void OnPowerEvent(Platform::PowerEvent) override {}
  void OnDragEnter(const std::vector<std::string> &) override {}
  bool OnDragOver(Platform::WindowPoint) override { return false; }
  void OnDragLeave() override {}
  bool OnDrop(Platform::WindowPoint) override { return false; }

  Platform::Window &Get() { return *mWindow; }
  int paints = 0;

private:
  std::unique_ptr<Platform::Window> mWindow;
  RCPtr<LRenderer> mRenderer;
  RCPtr<LRenderContextInfo> mContext;
  const std::vector<Bench::Fill> mFills = TreeFills();
};

// What the screen shows over the window's client area.
std::vector<uint32_t> Shown() { return XTestInput().Capture(kLeft, kTop, kWidth, kHeight); }

// True when the tree's window and the baseline's show the same pixels.
bool SameWindows() {
  std::vector<uint32_t> tree;
  {
    TreeWindow window;
    tree = Shown();
  }
  BareWindow bare;
  RunFor(100);
  return tree == Shown();
}

// Presses on the first cell of a window that is made active first, the pointer resting on the
// cell; the total time from each press until the paint that shows it has ended. Making the window
// active, moving and releasing are not timed. The wait runs the same message loop, with the
// application's idle passes when there is an application.
constexpr int kPressesPerBlock = 10;

template <class Activate, class PaintCount>
double PressBlock(XTestInput &input, Activate activate, int x, int y, PaintCount paints) {
  if (!activate())
    return -1.0;
  input.MoveTo(x, y);
  XTestInput::PumpUntil([] { return false; }, std::chrono::milliseconds(20));
  double seconds = 0.0;
  for (int press = 0; press < kPressesPerBlock; ++press) {
    const int before = paints();
    // The X server is done with the last paint first, so that its work on those pixels does not
    // hold up this press.
    input.Sync();
    const auto start = std::chrono::steady_clock::now();
    input.Button(1, true);
    if (!RunUntil([&] { return paints() > before; })) {
      input.Button(1, false);
      return -1.0;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    input.Button(1, false);
    XTestInput::PumpUntil([] { return false; }, std::chrono::milliseconds(1));
  }
  return seconds;
}

// Both windows side by side, each repainted whole in every iteration, so that the ratio does not
// depend on how fast the machine happens to be while one benchmark or the other runs.
void BM_FullRepaint(benchmark::State &state) {
  if (!DisplayReady(state))
    return;
  if (!SameWindows()) {
    state.SkipWithError("the baseline does not paint the tree's pixels");
    return;
  }
  TreeWindow tree;
  BareWindow bare(kLeft + kWidth + kLeft);
  const XTestInput server;
  const RCPtr<LRootWindow> root = tree.window->GetRootWindow();
  double treeSeconds = 0.0;
  double straightSeconds = 0.0;
  for (auto _ : state) {
    // Each repaint starts with the X server idle and is timed until its pixels are sent, not
    // while the server puts them on the screen: the server's work on one window's pixels would
    // otherwise be paid by whichever window next waits for the server (its shared-memory images
    // come back to the client only when the server is done with them).
    server.Sync();
    const double treeTime = Bench::SecondsOf([&] { root->RedrawAll(); });
    server.Sync();
    const double straightTime = Bench::SecondsOf([&] {
      bare.Get().Invalidate();
      bare.Get().RedrawNow();
    });
    treeSeconds += treeTime;
    straightSeconds += straightTime;
    state.SetIterationTime(treeTime + straightTime);
  }
  const double steps = static_cast<double>(state.iterations());
  state.counters["tree_us"] = treeSeconds / steps * 1e6;
  state.counters["straight_us"] = straightSeconds / steps * 1e6;
  state.counters["tree_over_straight"] = treeSeconds / straightSeconds;
}
BENCHMARK(BM_FullRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Blocks of presses on the tree's window and on a bare window beside it take turns, so that the
// ratio does not depend on how fast the machine happens to be while one or the other is measured.
void BM_PressToRepaint(benchmark::State &state) {
  if (!DisplayReady(state))
    return;
  XTestInput input;
  TreeWindow tree;
  Bench::BareGtkPressWindow bare(kLeft + kWidth + kLeft, kTop, kWidth, kHeight, kPressed);
  // The pointer comes in from outside, as a user's does, with no button held.
  input.Button(1, false);
  input.MoveTo(2500, 1500);
  XTestInput::PumpUntil([] { return false; }, std::chrono::milliseconds(50));
  auto activateTree = [&] {
    tree.window->SetFocus();
    return RunUntil([&] { return tree.window->IsActive(); });
  };
  auto activateBare = [&] {
    bare.Activate();
    return RunUntil([&] { return bare.IsActive(); });
  };
  double treeSeconds = 0.0;
  double bareSeconds = 0.0;
  for (auto _ : state) {
    const double onTree = PressBlock(input, activateTree, kLeft + 10, kTop + 10, [] { return gCellPaints; });
    const double onBare =
        PressBlock(input, activateBare, kLeft + kWidth + kLeft + 10, kTop + 10, [&] { return bare.Paints(); });
    if (onTree < 0 || onBare < 0) {
      state.SkipWithError("no paint followed a press");
      break;
    }
    treeSeconds += onTree;
    bareSeconds += onBare;
    state.SetIterationTime(onTree + onBare);
  }
  const double presses = static_cast<double>(state.iterations()) * kPressesPerBlock;
  state.counters["tree_us"] = treeSeconds / presses * 1e6;
  state.counters["bare_us"] = bareSeconds / presses * 1e6;
  state.counters["tree_over_bare"] = bareSeconds > 0 ? treeSeconds / bareSeconds : 0.0;
}
BENCHMARK(BM_PressToRepaint)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
