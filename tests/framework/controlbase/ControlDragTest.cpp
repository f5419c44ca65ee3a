#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/controlbase/ConditionsParam.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/MouseButtonParam.h"
#include "framework/controlbase/PointWithModifiersParam.h"
#include "support/FakeRootWindow.h"
#include "support/TestApplication.h"
#include "PaintedControls.h"
#include "TestControls.h"

namespace controltest {
namespace {

using BV::CursorHandle;
using BV::LConditionsParam;
using BV::LMouseButtonParam;
using BV::LPointWithModifiersParam;
using BV::Test::FakeRootWindow;
using BV::Test::TestApplication;
using Log = std::vector<std::string>;

// A control that chooses its drag mode when its left drag begins, as splitters and scroll views
// do; it can report a scroll range of its own and act as a drop target that logs what it hears.
class DragControl : public LControl {
public:
  // Made as the control factory makes a control, so that it takes notifications ("NID_IDLE").
  static RCPtr<DragControl> Create(const RCPtr<LControl> &parent, const WString &name, const Layout &layout,
                                   int32_t mode = kDragNone, int32_t flags = 0) {
    const RCPtr<DragControl> control(new DragControl(parent, name, mode, flags));
    control->CreateFromDescriptor(MakeDescriptor(name, layout));
    return control;
  }
  // Painted, so that hit tests find it.
  static RCPtr<DragControl> CreatePainted(const RCPtr<LControl> &parent, const WString &name, const Layout &layout) {
    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(name, layout);
    const RCPtr<BV::LSkinDescriptor> skin = BV::LSkinDescriptor::Create(name);
    skin->LookList = BV::LRCPtrArray<BV::LLookDescriptor>::Create();
    skin->LookList->AddItem(SolidLook(0xFF808080));
    descriptor->SetSkin(skin);
    const RCPtr<DragControl> control(new DragControl(parent, name, kDragNone, 0));
    control->CreateFromDescriptor(descriptor);
    return control;
  }

  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override {
    if ((param->mNew & kLeftDragging) && !(param->mOld & kLeftDragging))
      SetDragMode(mMode, mFlags);
  }
  RectT<double> GetScrollRange(const RCPtr<LControl> &control) override {
    return mScrollRange ? *mScrollRange : LControl::GetScrollRange(control);
  }
  bool AcceptsDroppedControl(const RCPtr<LControl> &) override { return mAccepts; }
  int32_t GetDropScrollEdges(const RCPtr<LControl> &) override { return mScrollEdges; }
  void OnControlDragEnter(const RCPtr<LControl> &dragged) override { Record("enter", dragged); }
  void OnControlDragOver(const RCPtr<LControl> &dragged, const PointT<double> &) override { Record("over", dragged); }
  void OnControlDragLeave(const RCPtr<LControl> &dragged) override { Record("leave", dragged); }
  BVRESULT OnControlDropped(const RCPtr<LControl> &dragged) override {
    Record("dropped", dragged);
    return S_OK;
  }

  std::optional<RectT<double>> mScrollRange;
  bool mAccepts = false;
  int32_t mScrollEdges = 0;
  Log *mLog = nullptr;

protected:
  DragControl(const RCPtr<LControl> &parent, const WString &name, int32_t mode, int32_t flags)
      : LControl(parent, name), mMode(mode), mFlags(flags) {}
  ~DragControl() override = default;

private:
  void Record(const char *what, const RCPtr<LControl> &dragged) {
    if (mLog)
      mLog->push_back(Name(*this) + " " + what + " " + Name(*dragged));
  }

  int32_t mMode;
  int32_t mFlags;
};

// A fake window whose hit test searches its control tree as the real window's does.
class HitTestingWindow : public FakeRootWindow {
public:
  static RCPtr<HitTestingWindow> Create() { return Complete(new HitTestingWindow()); }

  RCPtr<LControl> HitTest(const PointT<int32_t> &point, PointT<int32_t> &localPoint, bool updateHover) override {
    mHitTests.push_back(point);
    RCPtr<LControl> hit;
    int32_t level = INT32_MIN;
    if (const RCPtr<LControl> root = GetRootControl())
      root->HitTest(hit, point, true, localPoint, level);
    if (updateHover)
      SetHoverControl(hit);
    return hit;
  }

protected:
  HitTestingWindow() = default;
  ~HitTestingWindow() override = default;
};

// Presses, moves and releases the left button on a control as its window would while the
// control holds the capture, the pointer given in the control's parent's content coordinates.
// The clock is the test application's, in milliseconds.
class ControlDragTest : public ::testing::Test {
protected:
  void SetUp() override { application->SetTime(kStart); }
  void TearDown() override { window->SetRootControl(RCPtr<LControl>()); }

  void Install(const RCPtr<FakeRootWindow> &fake) {
    window = fake;
    window->SetRootControl(root);
  }

  PointT<int32_t> Local(const RCPtr<LControl> &control, const PointT<double> &inParent) {
    const RectT<double> &bounds = control->GetBounds();
    return BV::ToIntPoint(PointT<double>{inParent.x - bounds.x, inParent.y - bounds.y});
  }
  // The pointer in window coordinates, where the window reads it during a scroll animation.
  void PlaceCursor(const RCPtr<LControl> &control, const PointT<int32_t> &local) {
    window->mCursorPos = BV::AddRoundedPoint(local, control->GetOriginInRoot());
  }
  void Press(const RCPtr<LControl> &control, const PointT<double> &at) {
    const PointT<int32_t> local = Local(control, at);
    PlaceCursor(control, local);
    window->mMouseButtons = 1;
    control->OnMouseEnter();
    control->OnMouseDown(LMouseButtonParam::Create(1, local, 0, false, 1, 0));
  }
  void MoveTo(const RCPtr<LControl> &control, const PointT<double> &at) {
    const PointT<int32_t> local = Local(control, at);
    PlaceCursor(control, local);
    control->OnMouseMove(LPointWithModifiersParam::Create(local, 0, 0));
  }
  void Release(const RCPtr<LControl> &control, const PointT<double> &at) {
    window->mMouseButtons = 0;
    control->OnMouseUp(LMouseButtonParam::Create(1, Local(control, at), 0, false, 0, 0));
  }
  // Milliseconds after the start of the test.
  void SetClock(uint32_t milliseconds) { application->SetTime(kStart + milliseconds); }
  CursorHandle Cursor(const char16_t *name) { return application->GetCursor(name); }

  static constexpr uint32_t kStart = 100000;
  const RCPtr<TestApplication> application = TestApplication::Create();
  RCPtr<FakeRootWindow> window;
  // Painted: a window's hit test searches the children of painted controls only.
  const RCPtr<TestControl> root = MakeSkinnedControl(RCPtr<LControl>(), u"root", FillClient, {SolidLook(0xFFFFFFFF)});
};

TEST_F(ControlDragTest, ASplitterFollowsThePointerOnItsAxisAndScrollsItsParentNearTheEdge) {
  Install(FakeRootWindow::Create());
  const RCPtr<DragControl> panel = DragControl::Create(root, u"panel", At(10, 20, 200, 100));
  const RCPtr<DragControl> bar =
      DragControl::Create(panel, u"bar", At(50, 0, 4, 100), LControl::kDragMoveAutoScroll, LControl::kDragHorizontal);
  Press(bar, {52, 50});

  // The grab point stays inside the panel's visible client area; within 30 pixels of its edge the
  // panel scrolls at (depth + 1) x 15 pixels per second, toward the left edge backwards.
  struct Row {
    PointT<double> pointer;
    double barX;
    double velocity;  // 0: the panel does not scroll
  };
  const Row rows[] = {
      {{100, 80}, 98, 0},     {{170, 50}, 168, 15},  {{185, 50}, 183, 240}, {{200, 50}, 198, 465},
      {{205, 50}, 198, 0},    {{20, 50}, 18, -165},  {{0, 50}, -2, -465},   {{-40, 10}, -2, 0},
      {{200, 50}, 198, 465},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.pointer.x);
    MoveTo(bar, row.pointer);
    EXPECT_EQ(bar->GetBounds(), (RectT<double>{row.barX, 0, 4, 100}));
    EXPECT_EQ(panel->IsScrollAnimationRunning(0), row.velocity != 0);
    EXPECT_EQ(panel->GetScrollAnimationVelocity(0), row.velocity);
    EXPECT_FALSE(panel->IsScrollAnimationRunning(1));
  }

  // 0.2 seconds later the panel scrolled 93 pixels and the bar kept to the pointer, which is
  // still at the edge.
  SetClock(200);
  window->RunIdle();
  EXPECT_EQ(panel->GetScrollOffset(), (PointT<double>{93, 0}));
  EXPECT_EQ(bar->GetBounds().x, 198 + 93);
  EXPECT_EQ(panel->GetScrollAnimationVelocity(0), 465);

  Release(bar, {200, 50});
  EXPECT_FALSE(panel->IsScrollAnimationRunning(0));
  EXPECT_EQ(panel->GetIdleRegistrationCount(), 0);
  EXPECT_EQ(bar->GetLayout()->XPositionAbs, 198 + 93);
}

// Idle passes come 33 ms apart, each too short for a slow animation to move a whole pixel: the
// fractions add up, so that over 0.99 seconds the content moves what the speed says, to the
// nearest pixel.
TEST_F(ControlDragTest, AScrollAnimationMovesTheDistanceItsSpeedSaysOverShortIdlePasses) {
  Install(FakeRootWindow::Create());
  struct Row {
    double velocity;  // pixels per second
    double distance;  // after 30 passes
  };
  const Row rows[] = {{0.4, 0}, {7.5, 7}, {15, 15}, {-15, -15}, {45, 45}, {-165, -163}, {465, 460}, {1200, 1188}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.velocity);
    const RCPtr<DragControl> panel = DragControl::Create(root, u"panel", At(0, 0, 200, 100));
    SetClock(0);
    panel->StartScrollAnimation(1, row.velocity, 5000, -5000, RCPtr<LControl>());
    for (uint32_t pass = 1; pass <= 30; ++pass) {
      SetClock(pass * 33);
      window->RunIdle();
    }
    EXPECT_EQ(panel->GetScrollOffset(), (PointT<double>{0, row.distance}));
    panel->StopScrollAnimation(1);
    panel->SetParent(RCPtr<LControl>());
  }

  // Auto-scroll at the zone's inner border, the slowest speed, moves the panel and the bar with it.
  const RCPtr<DragControl> panel = DragControl::Create(root, u"slow", At(10, 20, 200, 100));
  const RCPtr<DragControl> bar =
      DragControl::Create(panel, u"bar", At(50, 0, 4, 100), LControl::kDragMoveAutoScroll, LControl::kDragHorizontal);
  SetClock(0);
  Press(bar, {52, 50});
  MoveTo(bar, {170, 50});
  ASSERT_EQ(panel->GetScrollAnimationVelocity(0), 15);
  for (uint32_t pass = 1; pass <= 30; ++pass) {
    SetClock(pass * 33);
    window->RunIdle();
  }
  EXPECT_EQ(panel->GetScrollOffset(), (PointT<double>{15, 0}));
  EXPECT_EQ(bar->GetBounds().x, 168 + 15);
  Release(bar, {170, 50});
}

TEST_F(ControlDragTest, AResizedControlKeepsItsOppositeEdgeAndAtLeastOnePixel) {
  Install(FakeRootWindow::Create());
  const RCPtr<TestControl> panel = MakeControl(root, u"panel", At(10, 20, 200, 100));
  struct Row {
    const char16_t *name;
    int32_t flags;
    PointT<double> press;
    PointT<double> pointer;
    RectT<double> bounds;
  };
  // The box starts at (50, 20), 60 x 40.
  const Row rows[] = {
      {u"left", LControl::kDragLeftEdge, {50, 40}, {70, 45}, {70, 20, 40, 40}},
      {u"leftPastRight", LControl::kDragLeftEdge, {50, 40}, {180, 40}, {109, 20, 1, 40}},
      {u"rightPastLeft", LControl::kDragRightEdge, {110, 40}, {0, 40}, {50, 20, 1, 40}},
      {u"rightPastParent", LControl::kDragRightEdge, {109, 40}, {300, 40}, {50, 20, 151, 40}},
      {u"topPastBottom", LControl::kDragTopEdge, {60, 20}, {60, 99}, {50, 59, 60, 1}},
      {u"bottomPastTop", LControl::kDragBottomEdge, {60, 59}, {60, 0}, {50, 20, 60, 1}},
      {u"bottomRight", LControl::kDragRightEdge | LControl::kDragBottomEdge, {109, 59}, {129, 69}, {50, 20, 80, 50}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(WString(row.name).ToNarrowString().GetChars());
    const RCPtr<DragControl> box = DragControl::Create(panel, row.name, At(50, 20, 60, 40), LControl::kDragResize, row.flags);
    Press(box, row.press);
    MoveTo(box, row.pointer);
    EXPECT_EQ(box->GetBounds(), row.bounds);
    Release(box, row.pointer);
    EXPECT_EQ(box->GetBounds(), row.bounds);
  }
}

TEST_F(ControlDragTest, DragToScrollFollowsThePointerWithinItsOwnRangeAndFlingsOnAQuickRelease) {
  Install(FakeRootWindow::Create());
  // The parent would let the content scroll anywhere; the view's own range is what counts.
  const RCPtr<DragControl> panel = DragControl::Create(root, u"panel", At(0, 0, 400, 300));
  panel->mScrollRange = RectT<double>{-1000, -1000, 100000, 100000};
  struct Move {
    uint32_t milliseconds;  // after the press
    double x;
    double y;
  };
  struct Row {
    const char *name;
    std::vector<Move> moves;
    uint32_t release;  // milliseconds after the press
    double offset;     // the view's scroll x after the moves
    double fling;      // the speed of the fling, 0 for none
  };
  // The view is pressed at (150, 50); the move that starts the drag comes at the same tick and
  // scrolls nothing. Speeds of moves less than 200 ms apart are averaged with the last one.
  const Row rows[] = {
      {"averaged", {{0, 149, 50}, {10, 139, 70}, {20, 124, 90}}, 70, 26, 1300},
      {"pauseReplaces", {{0, 149, 50}, {10, 139, 50}, {210, -101, 50}}, 260, 251, 1200},
      {"releasedTooLate", {{0, 149, 50}, {10, 139, 50}, {20, 124, 50}}, 170, 26, 0},
      {"tooSlow", {{0, 149, 50}, {10, 141, 50}, {20, 134, 50}}, 70, 16, 0},
      {"heldWithinRange", {{0, 149, 50}, {10, 200, 50}, {20, -9000, 50}, {30, -9001, 50}}, 200, 5000, 0},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const RCPtr<DragControl> view =
        DragControl::Create(panel, WString(row.name), At(100, 0, 100, 100), LControl::kDragScroll, LControl::kDragHorizontal);
    view->mScrollRange = RectT<double>{0, 0, 5000, 0};
    SetClock(0);
    Press(view, {150, 50});
    for (const Move &move : row.moves) {
      SetClock(move.milliseconds);
      MoveTo(view, {move.x, move.y});
    }
    EXPECT_EQ(view->GetScrollOffset(), (PointT<double>{row.offset, 0}));
    SetClock(row.release);
    Release(view, {row.moves.back().x, row.moves.back().y});
    EXPECT_EQ(view->GetScrollAnimationVelocity(0), row.fling);
    EXPECT_FALSE(view->IsScrollAnimationRunning(1));
    view->StopScrollAnimation(0);
  }
}

TEST_F(ControlDragTest, AFlingKeepsItsSpeedForOneSecondThenSlowsToAStopHeldAtTheRangeLimit) {
  Install(FakeRootWindow::Create());
  const RCPtr<DragControl> view =
      DragControl::Create(root, u"view", At(100, 0, 100, 100), LControl::kDragScroll, LControl::kDragHorizontal);
  // The range starts at 100: the first move pulls the content there, and a fling ends at 2000.
  view->mScrollRange = RectT<double>{100, 0, 1900, 0};
  Press(view, {150, 50});
  MoveTo(view, {149, 50});
  SetClock(10);
  MoveTo(view, {139, 50});
  SetClock(210);
  MoveTo(view, {-101, 50});
  SetClock(260);
  Release(view, {-101, 50});
  ASSERT_EQ(view->GetScrollOffset().x, 340);
  ASSERT_EQ(view->GetScrollAnimationVelocity(0), 1200);

  // Idle passes every 100 ms: 120 pixels each for a second, then 100 pixels per second slower
  // each pass, until the speed would reach 0 on the 22nd; the content stops at the range's end.
  double expected = 340;
  double speed = 1200;
  for (uint32_t pass = 1; pass <= 22; ++pass) {
    SCOPED_TRACE(pass);
    SetClock(260 + pass * 100);
    window->RunIdle();
    expected = std::min(expected + speed / 10, 2000.0);
    if (pass > 10)
      speed -= 100;
    if (pass == 10) {
      EXPECT_EQ(view->GetScrollOffset().x, 1540);
    }
    EXPECT_EQ(view->GetScrollOffset().x, expected);
    EXPECT_EQ(view->IsScrollAnimationRunning(0), pass < 22);
    EXPECT_EQ(view->GetScrollAnimationVelocity(0), speed);
  }
  EXPECT_EQ(view->GetIdleRegistrationCount(), 0);

  // A new press stops a running fling.
  view->StartScrollAnimation(0, 1200, 2000, 0, RCPtr<LControl>());
  Press(view, {150, 50});
  EXPECT_FALSE(view->IsScrollAnimationRunning(0));
  Release(view, {150, 50});
}

TEST_F(ControlDragTest, ACarriedControlFindsTheControlsThatTakeItAndIsDroppedOnOne) {
  Install(HitTestingWindow::Create());
  Log log;
  const auto target = [&](const char16_t *name, const Layout &layout, bool accepts) {
    const RCPtr<DragControl> control = DragControl::CreatePainted(root, name, layout);
    control->mAccepts = accepts;
    control->mLog = &log;
    return control;
  };
  const RCPtr<TestControl> source = MakeControl(root, u"source", At(0, 0, 200, 200));
  const RCPtr<DragControl> item = DragControl::Create(source, u"item", At(10, 10, 40, 40), LControl::kDragCarry,
                                                      LControl::kDragHorizontal | LControl::kDragVertical);
  const RCPtr<DragControl> bin = target(u"bin", At(300, 0, 200, 200), true);
  bin->mScrollEdges = LControl::kDragBottomEdge;
  target(u"other", At(600, 0, 100, 100), false);
  const RCPtr<DragControl> lower = target(u"lower", At(300, 250, 200, 200), true);
  // A floating control over "lower" refuses: the search goes on beneath it.
  target(u"popup", At(350, 300, 50, 50, [](LayoutFields &f) {
           f.ClipToParent = false;
           f.Z_Order = 1;
         }),
         false);

  struct Row {
    PointT<double> pointer;  // window coordinates
    const char *target;
    Log heard;
    CursorHandle cursor;
    double binScroll;  // the speed at which "bin" scrolls down, 0 for none
  };
  const Row rows[] = {
      {{350, 50}, "bin", {"bin enter item", "bin over item"}, Cursor(u"UI_CURSOR_DROP_MOVE"), 0},
      {{350, 190}, "bin", {"bin over item"}, Cursor(u"UI_CURSOR_DROP_MOVE"), (20 + 1) * 15},
      {{650, 50}, "", {"bin leave item"}, Cursor(u"UI_CURSOR_NO_DROP"), 0},
      {{360, 310}, "lower", {"lower enter item", "lower over item"}, Cursor(u"UI_CURSOR_DROP_MOVE"), 0},
      {{800, 600}, "", {"lower leave item"}, Cursor(u"UI_CURSOR_NO_DROP"), 0},
  };
  Press(item, {30, 30});
  for (const Row &row : rows) {
    SCOPED_TRACE(row.target);
    log.clear();
    MoveTo(item, row.pointer);
    EXPECT_EQ(item->GetDropTarget() ? Name(*item->GetDropTarget()) : "", row.target);
    EXPECT_EQ(log, row.heard);
    EXPECT_EQ(window->mCursor, row.cursor);
    EXPECT_EQ(bin->GetScrollAnimationVelocity(1), row.binScroll);
    EXPECT_FALSE(item->GetLayout()->ClipToParent);
    // The carried control follows the pointer.
    EXPECT_EQ(item->GetBounds(), (RectT<double>{row.pointer.x - 20, row.pointer.y - 20, 40, 40}));
  }

  // Dropped over nothing: the arrow again, clipped again, placed where it was let go.
  log.clear();
  Release(item, {800, 600});
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(window->mCursor, Cursor(u"UI_CURSOR_ARROW"));
  EXPECT_TRUE(item->GetLayout()->ClipToParent);
  EXPECT_FALSE(item->GetLayout()->XIsDocked);
  EXPECT_FALSE(item->GetLayout()->YIsDocked);
  EXPECT_EQ(item->GetBounds(), (RectT<double>{780, 580, 40, 40}));

  // Carried back onto "bin" and dropped there: dropped, then left; its scrolling stops.
  Press(item, {790, 590});
  MoveTo(item, {360, 185});
  EXPECT_TRUE(bin->IsScrollAnimationRunning(1));
  log.clear();
  Release(item, {360, 185});
  EXPECT_EQ(log, (Log{"bin dropped item", "bin leave item"}));
  EXPECT_FALSE(bin->IsScrollAnimationRunning(1));
  EXPECT_FALSE(item->GetDropTarget());
  EXPECT_EQ(item->GetBounds(), (RectT<double>{350, 175, 40, 40}));
}

}  // namespace
}  // namespace controltest
