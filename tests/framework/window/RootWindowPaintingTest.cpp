#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/PaintedControls.h"
#include "framework/core/StringTable.h"
#include "framework/renderer/Region.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "framework/renderer/gdi/GDIRenderer.h"
#include "framework/window/RootWindow.h"
#include "support/FakeWindowOSServices.h"
#include "support/RecordingRenderer.h"
#include "support/TestApplication.h"

namespace controltest {
namespace {

using BV::EdgeRect;
using BV::LRegion;
using BV::LRootWindow;
using BV::Test::RecordingRenderer;
using Log = std::vector<std::string>;

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kYellow = 0xFFFFFF00;

Layout PopUp(int32_t zOrder) {
  return [zOrder](LayoutFields &f) {
    f.ClipToParent = false;
    f.Z_Order = zOrder;
  };
}

std::vector<RectT<int32_t>> Rects(const LRegion &region) {
  BV::Array<RectT<int32_t>> rects;
  region.GetRects(rects);
  std::vector<RectT<int32_t>> result;
  for (uint32_t i = 0; i < rects.GetCount(); ++i)
    result.push_back(rects.ElementAt(i));
  return result;
}

// A top control with a string table of its own, which can end its window's modal loop from its
// press handler.
class WindowTop : public TestControl {
public:
  static RCPtr<WindowTop> Create(const WString &name, std::map<std::string, int> *destroyed = nullptr) {
    // Opaque, so that a press finds it.
    return ApplySkin(RCPtr<WindowTop>(new WindowTop(name, destroyed)), At(5, 5, 10, 10), {SolidLook(kGreen)});
  }

  RCPtr<BV::LStringTable> GetStringTable() override { return mStrings; }
  BVRESULT OnMouseDown(const RCPtr<BV::LMouseButtonParam> &) override {
    mEndModalAnswer = GetRootWindow() ? static_cast<LRootWindow *>(GetRootWindow().Get())->RequestEndModal(2) : E_FAIL;
    return S_OK;
  }

  RCPtr<BV::LStringTable> mStrings;
  BVRESULT mEndModalAnswer = S_FALSE;

private:
  WindowTop(const WString &name, std::map<std::string, int> *destroyed) : TestControl(RCPtr<LControl>(), name, destroyed) {}
};

// Window services whose EndModal closes the window, as it does outside a modal loop: it runs what
// the test hands it.
class ClosingServices : public BV::Test::FakeWindowOSServices {
public:
  BVRESULT EndModal(int32_t result) override {
    FakeWindowOSServices::EndModal(result);
    if (mOnEndModal)
      mOnEndModal();
    return S_OK;
  }
  std::function<void()> mOnEndModal;
};

// A 200 x 100 window drawing through the recording renderer; its root control shows a solid look
// and holds "parent" at (10, 10), 100 x 50, which logs its drawing.
class PaintingTest : public ::testing::Test {
protected:
  void SetUp() override {
    services.mClientRect = {300, 200, 200, 100};
    window->SetRootControl(root);
    services.mInvalidated.clear();
    LRegion discarded;
    window->TakeUpdateRegion(discarded);
  }
  void TearDown() override { window->SetRootControl(RCPtr<LControl>()); }

  // Paints the region, between the renderer's start and finish as the window does.
  void Paint(const std::vector<EdgeRect> &rects) {
    LRegion region;
    for (const EdgeRect &rect : rects)
      region.AddRect(rect);
    renderer->calls.clear();
    log.clear();
    renderer->RenderStart(context);
    window->Paint(region);
    EXPECT_EQ(renderer->GetSavedStateCount(), 0u);
    renderer->RenderFinish(context);
  }

  // The pop-ups' render entries in the order they were drawn.
  Log PopUpsDrawn() const {
    Log drawn;
    for (const std::string &entry : log)
      if (entry.find(" render ") != std::string::npos && entry.rfind("parent", 0) != 0)
        drawn.push_back(entry);
    return drawn;
  }

  const RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create();
  BV::Test::FakeWindowOSServices services;
  const RCPtr<RecordingRenderer> renderer = RecordingRenderer::Create();
  const RCPtr<BV::LRenderContextInfo> context = BV::Test::FakeRenderContextInfo::Create({0, 0, 200, 100});
  const RCPtr<LRootWindow> window = LRootWindow::Create(renderer, &services);
  Log log;
  const RCPtr<TestControl> root = MakeSkinnedControl(RCPtr<LControl>(), u"root", At(0, 0, 1, 1), {SolidLook(kGreen)});
  const RCPtr<PaintLogControl> parent =
      ApplySkin(PaintLogControl::Create(root, u"parent", &log), At(10, 10, 100, 50), {SolidLook(kRed)});
};

TEST_F(PaintingTest, DeferredControlsArePaintedAfterTheTreeInAscendingZOrder) {
  struct Case {
    const char *name;
    std::function<void()> build;
    Log expected;
  };
  const auto popUp = [&](const RCPtr<LControl> &under, const char16_t *name, int32_t z) {
    return ApplySkin(PaintLogControl::Create(under, name, &log), At(20, 20, 30, 20, PopUp(z)), {SolidLook(kBlue)});
  };
  const Case cases[] = {
      {"Z_Order 5 and 2: 2 first, 5 on top",
       [&] {
         popUp(parent, u"five", 5);
         popUp(parent, u"two", 2);
       },
       {"two render 1.00", "five render 1.00"}},
      {"equal Z_Order: in the order the render pass listed them",
       [&] {
         popUp(parent, u"first", 3);
         popUp(parent, u"second", 3);
       },
       {"first render 1.00", "second render 1.00"}},
      {"a pop-up in a pop-up is painted after the outer one",
       [&] {
         const RCPtr<PaintLogControl> outer = popUp(parent, u"outer", 0);
         popUp(outer, u"inner", 0);
         popUp(parent, u"later", 1);
       },
       {"outer render 1.00", "inner render 1.00", "later render 1.00"}},
      {"pop-ups of any depth are ordered together",
       [&] {
         popUp(root, u"high", 1);
         popUp(parent, u"deep", 0);
       },
       {"deep render 1.00", "high render 1.00"}},
  };
  for (const Case &c : cases) {
    // The pop-ups of the last case go: the root's with its children, the parent's with a fresh
    // descriptor.
    root->GetChildren().RemoveAll();
    ApplySkin(parent, At(10, 10, 100, 50), {SolidLook(kRed)});
    parent->SetParent(root);
    c.build();
    Paint({{0, 0, 200, 100}});
    EXPECT_EQ(PopUpsDrawn(), c.expected) << c.name;
  }
}

TEST_F(PaintingTest, APaintDrawsTheRegionWithinTheRootControlOrDefersToTheNextPaint) {
  // The clip: the root control's bounds within the bounds of the region.
  Paint({{10, 20, 30, 40}, {150, 50, 400, 300}});
  ASSERT_FALSE(renderer->calls.empty());
  EXPECT_EQ(renderer->calls.front(), RecordingRenderer::ClipCall({10, 20, 190, 80}));

  // Nothing to paint.
  Paint({});
  EXPECT_TRUE(renderer->calls.empty());

  // A region beside a root control kept narrower than the window: the tree draws nothing there,
  // the root control's look stretched over the window fills it.
  root->SetAxisLimits(0, {}, {LayoutFields::kSizeSelf, WString(), 0.0f, 100.0});
  ASSERT_EQ(root->GetBounds().width, 100);
  // The window did not take the control's size, as a maximised one does not.
  services.mClientRect = {300, 200, 200, 100};
  Paint({{150, 0, 200, 100}});
  EXPECT_NE(std::find(renderer->calls.begin(), renderer->calls.end(), RecordingRenderer::ClipCall({100, 0, 100, 100})),
            renderer->calls.end());
  EXPECT_NE(std::find(renderer->calls.begin(), renderer->calls.end(), RecordingRenderer::ClipCall({150, 0, 0, 100})),
            renderer->calls.end());
  EXPECT_EQ(std::count_if(renderer->calls.begin(), renderer->calls.end(),
                          [](const RecordingRenderer::Call &call) { return call.name == "FillRect"; }),
            1);
  EXPECT_EQ(log, Log{}) << "nothing of the tree is drawn beside it";

  // A state somebody left pushed: the whole window is invalidated for the next paint instead.
  renderer->RenderStart(context);
  renderer->PushState();
  renderer->calls.clear();
  LRegion all;
  all.AddRect({0, 0, 200, 100});
  window->Paint(all);
  EXPECT_TRUE(renderer->calls.empty());
  EXPECT_EQ(services.mWholeInvalidations, 1);
  renderer->PopState();
  renderer->RenderFinish(context);

  // Without a root control.
  window->SetRootControl(RCPtr<LControl>());
  Paint({{0, 0, 200, 100}});
  EXPECT_TRUE(renderer->calls.empty());
}

TEST_F(PaintingTest, InvalidationIsClippedToTheClientAreaOrDropped) {
  struct Case {
    const char *name;
    RectT<int32_t> rect;
    std::vector<RectT<int32_t>> expected;
  };
  const Case cases[] = {
      {"inside", {10, 10, 20, 20}, {{10, 10, 20, 20}}},
      {"over the top-left corner", {-10, -10, 30, 30}, {{0, 0, 20, 20}}},
      {"over the bottom-right corner", {190, 90, 30, 30}, {{190, 90, 10, 10}}},
      {"entirely outside: no paint", {250, 10, 10, 10}, {}},
      {"touching the edge only", {200, 0, 10, 100}, {}},
      {"no width", {10, 10, 0, 5}, {}},
  };
  for (const Case &c : cases) {
    services.mInvalidated.clear();
    window->InvalidateRect(c.rect);
    EXPECT_EQ(services.mInvalidated, c.expected) << c.name;
    LRegion region;
    window->TakeUpdateRegion(region);
    EXPECT_EQ(Rects(region), c.expected) << c.name;
    // Taking the region empties it.
    window->TakeUpdateRegion(region);
    EXPECT_TRUE(Rects(region).empty()) << c.name;
  }

  // A full redraw asked for: the next update region is the whole client area, once.
  window->SetFullRedrawPending();
  LRegion region;
  window->TakeUpdateRegion(region);
  EXPECT_EQ(Rects(region), (std::vector<RectT<int32_t>>{{0, 0, 200, 100}}));
  window->TakeUpdateRegion(region);
  EXPECT_TRUE(Rects(region).empty());

  // RedrawAll invalidates everything and has the window paint it at once.
  services.mInvalidated.clear();
  window->RedrawAll();
  EXPECT_EQ(services.mInvalidated, (std::vector<RectT<int32_t>>{{0, 0, 200, 100}}));
  EXPECT_EQ(services.mRedraws, 1);
}

TEST_F(PaintingTest, TheClientSizeStaysWithinTheRootControlsLimits) {
  struct Case {
    const char *name;
    bool withRoot;
    int32_t width, height;
    bool changed;
    int32_t expectedWidth, expectedHeight;
  };
  const Case cases[] = {
      {"below the minimum: raised to it", true, 100, 100, true, 300, 200},
      {"within the limits: kept", true, 400, 300, false, 400, 300},
      {"beyond the maximum width: lowered to it", true, 2000, 300, true, 1000, 300},
      {"without a root control: at least 1 x 1", false, 0, -5, true, 1, 1},
      {"without a root control: kept", false, 5, 5, false, 5, 5},
  };
  root->SetAxisLimits(0, {LayoutFields::kSizeSelf, WString(), 0.0f, 300.0}, {LayoutFields::kSizeSelf, WString(), 0.0f, 1000.0});
  root->SetAxisLimits(1, {LayoutFields::kSizeSelf, WString(), 0.0f, 200.0}, {LayoutFields::kSizeSelf, WString(), 0.0f, 0.0});
  for (const Case &c : cases) {
    window->SetRootControl(c.withRoot ? RCPtr<LControl>(root) : RCPtr<LControl>());
    int32_t width = c.width, height = c.height;
    EXPECT_EQ(window->ConstrainClientSize(width, height), c.changed) << c.name;
    EXPECT_EQ(width, c.expectedWidth) << c.name;
    EXPECT_EQ(height, c.expectedHeight) << c.name;
  }

  // Installed, the root control's limits go to the window, which has the window manager keep to
  // them; no maximum height is the largest side a window may have.
  services.mSizeLimits.clear();
  window->SetRootControl(root);
  EXPECT_EQ(services.mSizeLimits,
            (std::vector<BV::Test::FakeWindowOSServices::SizeLimits>{{{300, 200}, {1000, 32767}}}));

  // A new client size goes to the root control.
  const int resizes = root->mResizes;
  window->OnSize(640, 480);
  EXPECT_EQ(root->mResizes, resizes + 1);
}

TEST_F(PaintingTest, InstallingARootControlStartsTheWindowAfresh) {
  const RCPtr<WindowTop> first = WindowTop::Create(u"first");
  first->mStrings = BV::LStringTable::Create();
  first->mStrings->SetString(u"GHK.NID_OLD_COMMAND", u"Ctrl+VKEY_Q");
  window->SetRootControl(first);
  ASSERT_TRUE(window->GetHotKeyManager()->GetHotKeyMap().HasBinding(u"NID_OLD_COMMAND"));
  window->SetCapture(first);
  window->SetFocusControl(first);
  PointT<int32_t> local;
  window->HitTest({50, 50}, local, true);

  services.mHasFocus = false;
  services.mInvalidated.clear();
  const RCPtr<WindowTop> second = WindowTop::Create(u"second");
  second->mStrings = BV::LStringTable::Create();
  second->mStrings->SetString(u"GHK.NID_FILE_OPEN", u"Ctrl+VKEY_O");
  EXPECT_EQ(window->SetRootControl(second), S_OK);

  EXPECT_EQ(window->GetCaptureControl(), RCPtr<LControl>());
  EXPECT_EQ(window->GetHoverControl(), RCPtr<LControl>());
  EXPECT_EQ(window->GetFocusControl(), RCPtr<LControl>());
  // The window without the keyboard focus asks for it; the root control gets it from there.
  EXPECT_EQ(services.mFocusRequests, 1);
  EXPECT_EQ(first->GetRootWindow(), RCPtr<BV::IRootWindow>());
  EXPECT_EQ(second->GetRootWindow().Get(), static_cast<BV::IRootWindow *>(window.Get()));
  const BV::LHotKeyMap &shortcuts = window->GetHotKeyManager()->GetHotKeyMap();
  EXPECT_FALSE(shortcuts.HasBinding(u"NID_OLD_COMMAND"));
  EXPECT_TRUE(shortcuts.HasBinding(u"NID_FILE_OPEN"));
  // It fills the window, whatever its own placement said, and is painted whole.
  EXPECT_EQ(second->GetBounds(), (RectT<double>{0, 0, 200, 100}));
  ASSERT_FALSE(services.mInvalidated.empty());
  EXPECT_EQ(services.mInvalidated.back(), (RectT<int32_t>{0, 0, 200, 100}));
}

TEST(RootWindowPaintingTest, AModalLoopEndsAtTheNextIdlePumpWithTheResultAskedFor) {
  const RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create();
  BV::Test::FakeWindowOSServices services;
  const RCPtr<LRootWindow> window = LRootWindow::Create(RecordingRenderer::Create(), &services);
  const RCPtr<WindowTop> top = WindowTop::Create(u"top");
  window->SetRootControl(top);
  services.mModal = true;
  services.mCursorPos = {50, 50};
  // From a button handler: not inside the handler's stack.
  window->OnMouseButton(0, 1, 0, {50, 50}, 0);
  EXPECT_EQ(top->mEndModalAnswer, S_OK);
  EXPECT_TRUE(services.mEndModalResults.empty());
  window->OnIdle(true);
  EXPECT_EQ(services.mEndModalResults, std::vector<int32_t>({2}));
  // Once.
  window->OnIdle(false);
  EXPECT_EQ(services.mEndModalResults, std::vector<int32_t>({2}));
  window->SetRootControl(RCPtr<LControl>());

  // A root window of no window has no modal loop to end.
  const RCPtr<LRootWindow> windowless = LRootWindow::Create(RecordingRenderer::Create(), nullptr);
  EXPECT_EQ(windowless->RequestEndModal(2), E_FAIL);
}

TEST(RootWindowPaintingTest, AWindowClosedByItsIdlePumpGoesOnlyWhenThePumpIsDone) {
  const RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create();
  std::map<std::string, int> destroyed;
  ClosingServices services;
  RCPtr<LRootWindow> window = LRootWindow::Create(RecordingRenderer::Create(), &services);
  window->SetRootControl(WindowTop::Create(u"top", &destroyed));
  int destroyedDuringEndModal = -1;
  // Ending the loop outside it closes the window, which drops the root window.
  services.mOnEndModal = [&] {
    window.Reset();
    destroyedDuringEndModal = destroyed["top"];
  };
  ASSERT_EQ(window->RequestEndModal(0), S_OK);
  LRootWindow *const pumped = window.Get();
  pumped->OnIdle(true);
  EXPECT_EQ(destroyedDuringEndModal, 0);
  // Released with the pump's own reference: the tree went with it.
  EXPECT_EQ(destroyed["top"], 1);
}

TEST(RootWindowPaintingTest, TeardownForgetsTheWindowAndReleasesTheTree) {
  const RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create();
  std::map<std::string, int> destroyed;
  BV::Test::FakeWindowOSServices services;
  RCPtr<LRootWindow> window = LRootWindow::Create(RecordingRenderer::Create(), &services);
  RCPtr<WindowTop> top = WindowTop::Create(u"top", &destroyed);
  window->SetRootControl(top);
  const RCPtr<CountingClient> client = CountingClient::Create();
  client->Subscribe(RCPtr<BV::LNotificationDistributor>(window), u"NID_TEST_WINDOW");
  window->Notify(BV::LNotification::Create(u"NID_TEST_WINDOW"));
  ASSERT_EQ(client->mCount, 1);

  // Asked while someone else still holds it.
  const RCPtr<LRootWindow> other = window;
  EXPECT_EQ(window->ReleaseInternalReferences(), E_FAIL);
  EXPECT_EQ(window->GetRootControl(), RCPtr<LControl>());
  EXPECT_EQ(top->GetRootWindow(), RCPtr<BV::IRootWindow>());
  // No window any more: nothing passes the activity gate, no modal loop can end.
  EXPECT_EQ(window->RequestEndModal(1), E_FAIL);
  services.mCursorPos = {50, 50};
  window->OnMouseButton(0, 1, 0, {50, 50}, 0);
  EXPECT_EQ(top->mEndModalAnswer, S_FALSE);
  // Its clients are gone.
  window->Notify(BV::LNotification::Create(u"NID_TEST_WINDOW"));
  EXPECT_EQ(client->mCount, 1);

  // The last reference released with the tree attached: window and controls go, no cycle keeps
  // them.
  RCPtr<LRootWindow> fresh = LRootWindow::Create(RecordingRenderer::Create(), &services);
  fresh->SetRootControl(WindowTop::Create(u"second", &destroyed));
  fresh.Reset();
  EXPECT_EQ(destroyed["second"], 1);
}

// A root window of 120 x 60 that paints through the 2D back-end into an offscreen frame.
struct OffscreenWindow {
  OffscreenWindow() {
    services.mClientRect = {0, 0, 120, 60};
    window = LRootWindow::Create(renderer, &services);
    RCPtr<BV::LRenderContextInfo> made;
    EXPECT_EQ(renderer->InitRenderContextInfo({0, 0, 120, 60}, nullptr, 1, made), S_OK);
    context = RCPtr<BV::LGDIRenderContextInfo>::DynamicCast(made);
  }
  void Paint(const LRegion &region) {
    renderer->RenderStart(context);
    window->Paint(region);
    renderer->RenderFinish(context);
  }
  uint32_t Pixel(int32_t x, int32_t y) {
    context->GetCurrentSurface()->GetGraphics().Flush();
    BV::Platform::Argb argb = 0;
    EXPECT_EQ(context->GetCurrentSurface()->GetBitmap().GetPixel(x, y, argb), BV::Platform::Status::Ok);
    return argb;
  }

  const RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create();
  BV::Test::FakeWindowOSServices services;
  const RCPtr<BV::LGDIRenderer> renderer = BV::LGDIRenderer::Create();
  RCPtr<LRootWindow> window;
  RCPtr<BV::LGDIRenderContextInfo> context;
};

// What a pixel of the frame shows.
struct Probe {
  int32_t x, y;
  uint32_t color;
  const char *what;
};

// The tree painted through the 2D back-end into an offscreen frame of 120 x 60.
TEST(RootWindowPaintingTest, PopUpsArePaintedAboveTheTreeAtTheirParentsContentOrigin) {
  OffscreenWindow frame;
  const RCPtr<TestControl> root = MakeSkinnedControl(RCPtr<LControl>(), u"root", At(0, 0, 1, 1), {SolidLook(kRed)});
  // A parent whose client area starts 4 pixels in; a pop-up reaching out of it, with a pop-up of
  // its own reaching out of the window; a later sibling of the parent that the pop-up covers.
  const RCPtr<TestControl> parent = MakeSkinnedControl(root, u"parent", At(10, 10, 60, 30), {FramedLook(kGreen, kBlue, 4)});
  const RCPtr<TestControl> popUp = MakeSkinnedControl(parent, u"popUp", At(50, 20, 30, 20, PopUp(0)), {SolidLook(kYellow)});
  MakeSkinnedControl(popUp, u"inner", At(20, 10, 20, 20, PopUp(0)), {SolidLook(kWhite)});
  MakeSkinnedControl(root, u"cover", At(60, 45, 60, 15), {SolidLook(kBlack)});
  frame.window->SetRootControl(root);
  LRegion region;
  frame.window->TakeUpdateRegion(region);
  frame.Paint(region);

  // The pop-up spans window (64, 34) to (94, 54), the inner one (84, 44) to (104, 64).
  const Probe probes[] = {
      {2, 2, kRed, "root"},
      {20, 20, kGreen, "parent's client area"},
      {11, 11, kBlue, "parent's border"},
      {66, 36, kYellow, "pop-up over its parent's border"},
      {75, 50, kYellow, "pop-up outside its parent, over the later sibling"},
      {63, 36, kBlue, "left of the pop-up"},
      {90, 50, kWhite, "inner pop-up"},
      {103, 59, kWhite, "inner pop-up outside the outer one"},
      {110, 50, kBlack, "later sibling"},
  };
  for (const Probe &probe : probes)
    EXPECT_EQ(frame.Pixel(probe.x, probe.y), probe.color) << probe.what;
  frame.window->SetRootControl(RCPtr<LControl>());
}

// A window larger than its root control may be (a window manager that ignores the size limits,
// a maximised window) shows the root control's look, stretched over the window, wherever the
// control does not reach, through the 2D back-end into an offscreen frame of 120 x 60.
TEST(RootWindowPaintingTest, TheClientAreaBeyondTheRootControlShowsItsLook) {
  OffscreenWindow frame;
  const RCPtr<TestControl> root = MakeSkinnedControl(RCPtr<LControl>(), u"root", At(0, 0, 1, 1), {SolidLook(kRed)});
  MakeSkinnedControl(root, u"child", At(0, 0, 20, 20), {SolidLook(kBlue)});
  frame.window->SetRootControl(root);
  root->SetAxisLimits(0, {}, {LayoutFields::kSizeSelf, WString(), 0.0f, 80.0});
  root->SetAxisLimits(1, {}, {LayoutFields::kSizeSelf, WString(), 0.0f, 40.0});
  ASSERT_EQ(root->GetBounds(), (RectT<double>{0, 0, 80, 40}));
  // The window did not take the control's size, as a maximised one does not.
  frame.services.mClientRect = {0, 0, 120, 60};
  const Probe probes[] = {
      {10, 10, kBlue, "the root control's child"},   {50, 20, kRed, "the root control"},
      {100, 20, kRed, "right of the root control"}, {40, 50, kRed, "below the root control"},
      {119, 59, kRed, "the far corner"},
  };
  // The whole window, and the part beyond the control alone.
  for (const EdgeRect painted : {EdgeRect{0, 0, 120, 60}, EdgeRect{80, 0, 120, 60}}) {
    LRegion region;
    region.AddRect(painted);
    frame.Paint(region);
    for (const Probe &probe : probes) {
      if (probe.x < painted.left)
        continue;
      EXPECT_EQ(frame.Pixel(probe.x, probe.y), probe.color) << probe.what << " of a paint from x " << painted.left;
    }
  }
  frame.window->SetRootControl(RCPtr<LControl>());
}

}  // namespace
}  // namespace controltest
