/*
 * Checks how a control's placement becomes bounds, root coordinates, repaint areas and window
 * sizes. The tests start from a fake window, a root and a panel, usually add children through
 * layout callbacks, change something and read back bounds or what the fake window recorded. Those
 * records pile up during a test, so they are cleared right before the step being measured. Axis 0
 * is x and axis 1 is y.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "framework/controlbase/Control.h"
#include "support/FakeRootWindow.h"
#include "support/TestApplication.h"
#include "TestControls.h"

namespace controltest {
namespace {

using BV::Test::FakeRootWindow;
using Rects = std::vector<RectT<int32_t>>;

// A 1024 x 768 window with a root control filling it and a 200 x 100 panel at (10, 20).
class ControlGeometryTest : public ::testing::Test {
protected:
  void SetUp() override {
    window->SetRootControl(root);
    panel = MakeControl(root, u"panel", At(10, 20, 200, 100));
  }

  // The panel's width through its placement.
  void SetPanelWidth(double width) {
    LLayoutDescriptor::AxisPosition position;
    LLayoutDescriptor::AxisSize size;
    // Reading the axis first keeps the x position and the size reference; only the absolute part
    // of the width is replaced.
    panel->GetLayout()->GetAxisPlacement(0, position, size);
    size.abs = width;
    panel->SetAxisPlacement(0, position, size);
  }

  // Members are built in this order and released in reverse, so the application exists before the
  // window and the controls and is let go after them.
  const RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create();
  const RCPtr<FakeRootWindow> window = FakeRootWindow::Create();
  const RCPtr<TestControl> root = MakeControl(RCPtr<LControl>(), u"root", FillClient);
  RCPtr<TestControl> panel;
};

TEST_F(ControlGeometryTest, TheSameRectangleAgainChangesNothing) {
  const RectT<double> bounds = panel->GetBounds();
  window->ClearRecords();
  // S_FALSE says the bounds were already these; the S_OK below says the panel really moved, five
  // pixels to the right.
  EXPECT_EQ(panel->ApplyBounds(bounds), S_FALSE);
  EXPECT_TRUE(window->mInvalidated.empty());
  EXPECT_EQ(panel->ApplyBounds({15, 20, 200, 100}), S_OK);
  // The old and the new area.
  EXPECT_EQ(window->mInvalidated, (Rects{{10, 20, 200, 100}, {15, 20, 200, 100}}));
}

TEST_F(ControlGeometryTest, AResizedParentRelaysItsChildrenAndSiblingsFollowTheirReference) {
  // Half the panel's client width with no absolute part: 0.5 * 200 = 100 now, and 0.5 * 300 = 150
  // once the panel has grown.
  const RCPtr<TestControl> half = MakeControl(panel, u"half", [](LayoutFields &f) {
    f.XSizeToControl = {LayoutFields::kSizeClient, WString()};
    f.XSizeRel = 0.5f;
    f.XSizeAbs = 0;
  });
  // A relative position of 1 starts at the far edge of the sibling, so x equals the width of
  // "half", which itself starts at 0.
  const RCPtr<TestControl> next = MakeControl(panel, u"next", [](LayoutFields &f) {
    f.XPositionToControl = {LayoutFields::kPositionSibling, u"half"};
    f.XPositionRel = 1.0f;
  });
  const RCPtr<TestControl> fixed = MakeControl(panel, u"fixed", At(0, 50, 20, 20));
  EXPECT_EQ(next->GetBounds().x, 100);

  SetPanelWidth(300);
  EXPECT_EQ(half->GetBounds().width, 150);
  EXPECT_EQ(next->GetBounds().x, 150);
  // The count must be exactly one, although nothing in this 20 x 20 placement depends on the
  // panel's width.
  EXPECT_EQ(fixed->mResizes, 1);

  // A changed sibling moves the ones placed after it.
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  half->GetLayout()->GetAxisPlacement(0, position, size);
  // A size relative to nothing but itself, so the width is the absolute 70 whatever the panel's
  // width is.
  size = {LayoutFields::kSizeSelf, WString(), 0.0f, 70.0};
  EXPECT_FALSE(half->SetAxisPlacement(0, position, size));
  EXPECT_EQ(next->GetBounds().x, 70);
}

TEST_F(ControlGeometryTest, AWidthChangeTooSmallToCountRelaysNoChild) {
  const RCPtr<TestControl> tiny = MakeControl(panel, u"tiny", At(0, 0, 1, 1));
  const RCPtr<TestControl> inner = MakeControl(tiny, u"inner");
  // Doubles near 1 are about 2.2e-16 apart, so this width does differ from 1 and S_OK comes back,
  // yet the difference is too small to lay out the child.
  EXPECT_EQ(tiny->ApplyBounds({0, 0, 1 + 1e-15, 1}), S_OK);
  EXPECT_EQ(inner->mResizes, 0);
  // This is about 3e-15 more than the width applied just before, which is enough to reach the
  // child.
  EXPECT_EQ(tiny->ApplyBounds({0, 0, 1 + 4e-15, 1}), S_OK);
  EXPECT_EQ(inner->mResizes, 1);
}

TEST_F(ControlGeometryTest, ScrollingMovesTheContentButNotTheDockedChildren) {
  // Docked on the x axis only, which is the axis this test scrolls.
  const RCPtr<TestControl> docked = MakeControl(panel, u"docked", At(5, 5, 20, 20, [](LayoutFields &f) {
                                                  f.XIsDocked = true;
                                                }));
  const RCPtr<TestControl> content = MakeControl(panel, u"content", At(5, 30, 20, 20));
  const RCPtr<CountingClient> listener = CountingClient::Create();
  listener->Subscribe(panel, BV::kScrollOffsetChange);
  const PointT<double> dockedOrigin = docked->GetOriginInRoot();

  panel->SetScrollOffset({10, 0});
  EXPECT_EQ(listener->mCount, 1);
  EXPECT_EQ(panel->GetScrollOffset(), (PointT<double>{10, 0}));
  EXPECT_EQ(docked->GetOriginInRoot(), dockedOrigin);
  EXPECT_EQ(content->GetOriginInRoot(), (PointT<double>{10 + 5 - 10, 20 + 30}));
  // The view rectangle starts at the scroll offset and keeps the panel's own size.
  EXPECT_EQ(panel->GetViewRect(), (RectT<double>{10, 0, 200, 100}));

  // A fraction that rounds to the same offset does nothing.
  window->ClearRecords();
  panel->SetScrollOffset({10.4, 0});
  EXPECT_EQ(listener->mCount, 1);
  EXPECT_TRUE(window->mInvalidated.empty());

  // With a control under a pointer inside the scrolled control, the window finds it again.
  window->mHoverControl = content;
  // The panel covers x 10 to 210 and y 20 to 120 in the window, so this pointer is outside it and
  // scrolling needs no new hit test.
  window->mCursorPos = {300, 300};
  panel->SetScrollOffset({20, 0});
  EXPECT_TRUE(window->mHitTests.empty());
  window->mCursorPos = {50, 60};
  panel->SetScrollOffset({0, 0});
  EXPECT_EQ(window->mHitTests, (std::vector<PointT<int32_t>>{{50, 60}}));
  // Three real changes, to 10, 20 and 0; the attempt at 10.4 is not among them.
  EXPECT_EQ(listener->mCount, 3);
  listener->UnsubscribeAll();
}

TEST_F(ControlGeometryTest, SizeQueriesLeaveThePlacementAsItWas) {
  const RCPtr<TestControl> filler = MakeControl(panel, u"filler", [](LayoutFields &f) {
    FillClient(f);
    f.XMinSizeAbs = 30;
    f.YMinSizeAbs = 20;
    f.XMaxSizeAbs = 150;
    f.YMaxSizeToControl = {true, u"Children"};
    f.YMaxSizeAbs = 80;
  });
  const RectT<double> bounds = filler->GetBounds();
  // The bounds, the size reference and the relative size are compared afterwards, so a query that
  // tried out a smaller size in the layout and left it there would fail below.
  EXPECT_EQ(filler->GetMinimumSize(), (PointT<double>{30, 20}));
  EXPECT_EQ(filler->GetBounds(), bounds);
  EXPECT_EQ(filler->GetLayout()->XSizeToControl.kind, LayoutFields::kSizeClient);
  EXPECT_EQ(filler->GetLayout()->YSizeRel, 1.0f);
  // The absolute x limit comes back as 150, but the y limit, tied to a named control, is reported
  // as 0 and not as its absolute 80.
  EXPECT_EQ(filler->GetMaximumSize(), (PointT<double>{150, 0}));
}

TEST_F(ControlGeometryTest, AnAxisOtherThanXOrYStoresNothing) {
  // A copy is needed, since the panel's live layout would change along with whatever a setter
  // wrongly stored.
  const RCPtr<LLayoutDescriptor> before = panel->GetLayout()->Copy();
  // These values differ from the panel's own on both axes, so a bad index mistaken for either axis
  // would show up in the comparison.
  const LLayoutDescriptor::AxisPosition position{0.5f, LayoutFields::kPositionParent, WString(), 1.0f, 3.0, true};
  const LLayoutDescriptor::AxisSize size{LayoutFields::kSizeClient, WString(), 1.0f, 4.0};
  EXPECT_TRUE(panel->SetAxisPlacement(2, position, size));
  EXPECT_TRUE(panel->SetAxisLimits(-1, size, size));
  // The layout reports the bad axis with an error code, whereas the control's setters above answer
  // true.
  EXPECT_EQ(panel->GetLayout()->SetAxisPlacement(2, position, size), E_INVALIDARG);
  for (int32_t axis : {0, 1}) {
    LLayoutDescriptor::AxisPosition p1, p2;
    LLayoutDescriptor::AxisSize s1, s2, min1, min2, max1, max2;
    before->GetAxisPlacement(axis, p1, s1);
    panel->GetLayout()->GetAxisPlacement(axis, p2, s2);
    before->GetAxisLimits(axis, min1, max1);
    panel->GetLayout()->GetAxisLimits(axis, min2, max2);
    EXPECT_TRUE(p1 == p2 && s1 == s2 && min1 == min2 && max1 == max2) << axis;
  }
  // Limits by name come back as named.
  const LLayoutDescriptor::AxisSize children{LayoutFields::kSizeSibling, u"Children", 1.0f, 0.0};
  EXPECT_FALSE(panel->SetAxisLimits(1, children, LLayoutDescriptor::AxisSize()));
  EXPECT_TRUE(panel->GetLayout()->YMinSizeToControl.named);
}

TEST_F(ControlGeometryTest, ATopControlThatDoesNotFollowItsWindowSetsItBack) {
  window->ClearRecords();
  // The fake window's rectangle is set by hand, as if the user had already resized it; the control
  // is told afterwards.
  window->mWindowRect = {100, 50, 300, 250};
  EXPECT_EQ(root->OnWindowResized(300, 250), S_OK);
  EXPECT_EQ(root->GetBounds(), (RectT<double>{0, 0, 300, 250}));
  // A root that fills its window still sets the window once, to the rectangle it already has.
  EXPECT_EQ(window->mWindowRects, (Rects{{100, 50, 300, 250}}));

  const RCPtr<TestControl> fixed = MakeControl(RCPtr<LControl>(), u"fixed", At(0, 0, 200, 100));
  window->SetRootControl(fixed);
  window->ClearRecords();
  window->mWindowRect = {100, 50, 300, 250};
  EXPECT_EQ(fixed->OnWindowResized(300, 250), S_OK);
  // The control stays 200 x 100, so the window shrinks back to that size but keeps its corner at
  // (100, 50).
  EXPECT_EQ(window->mWindowRects, (Rects{{100, 50, 200, 100}}));
}

TEST_F(ControlGeometryTest, CoordinatesAndLevels) {
  const RCPtr<TestControl> floating = MakeControl(panel, u"floating", At(5, 5, 20, 10, [](LayoutFields &f) {
                                                    NoClip(f);
                                                    f.Z_Order = 7;
                                                  }));
  const RCPtr<TestControl> inner = MakeControl(floating, u"inner", At(1, 2, 3, 4, [](LayoutFields &f) {
                                                 f.Z_Order = 9;
                                               }));
  // Docked on both axes, so it is left out of the children's bounds; counted in, it would stretch
  // them to the panel's far corner at (200, 100).
  MakeControl(panel, u"corner", At(150, 80, 50, 20, [](LayoutFields &f) { f.XIsDocked = f.YIsDocked = true; }));
  // The offsets add up along the parents: 10 + 5 + 1 = 16 and 20 + 5 + 2 = 27. The panel's point
  // (6, 7) is that same spot, hence (0, 0) below.
  EXPECT_EQ(inner->GetOriginInRoot(), (PointT<double>{16, 27}));
  EXPECT_EQ(inner->ConvertPointFrom(*panel, {6, 7}), (PointT<int32_t>{0, 0}));
  // The inner control clips to its parent, so its own 9 is ignored and the level of the floating
  // ancestor counts. The panel has no such ancestor and gets INT_MIN.
  EXPECT_EQ(inner->GetEffectiveZ(), 7);
  EXPECT_EQ(panel->GetEffectiveZ(), INT_MIN);
  EXPECT_EQ(panel->GetChildrenBounds(), (RectT<int32_t>{5, 5, 20, 10}));
  // Left and top edges inside, right and bottom edges outside.
  EXPECT_TRUE(floating->ContainsPoint({0, 0}));
  EXPECT_TRUE(floating->ContainsPoint({19, 9}));
  EXPECT_FALSE(floating->ContainsPoint({20, 5}));
  EXPECT_FALSE(floating->ContainsPoint({5, 10}));
  EXPECT_TRUE(inner->IsVisible(true));
  // Hiding the panel leaves the inner control's own flag set; only the query that includes the
  // ancestors turns false.
  panel->SetVisible(false);
  EXPECT_TRUE(inner->IsVisible(false));
  EXPECT_FALSE(inner->IsVisible(true));
}

TEST_F(ControlGeometryTest, AnInvalidAreaIsCutAtEveryAncestorItClipsTo) {
  struct Row {
    const char *what;
    Layout layout;
    bool hidden;
    Rects expected;
  };
  // The child sticks out of the panel's right and bottom edges.
  const Row rows[] = {
      {"clipped", nullptr, false, {{190, 100, 20, 20}}},
      {"floating", NoClip, false, {{190, 100, 40, 40}}},
      {"hidden", nullptr, true, {}},
  };
  // The child starts at (190, 100) in the window and the panel ends at (210, 120), so clipping
  // leaves 20 x 20 of its 40 x 40.
  for (const Row &row : rows) {
    const RCPtr<TestControl> child = MakeControl(panel, u"child", At(180, 80, 40, 40, row.layout));
    child->SetVisible(!row.hidden);
    // Changing the visibility records repaints of its own, so the records are cleared after it.
    window->ClearRecords();
    child->InvalidateRect({0, 0, 40, 40}, child->GetLayout()->ClipToParent);
    EXPECT_EQ(window->mInvalidated, row.expected) << row.what;
    // Removes the child from the panel before the next row makes another of the same name.
    child->Teardown();
  }
}

TEST_F(ControlGeometryTest, HidingAControlRepaintsTheDescendantsOutsideIt) {
  const RCPtr<TestControl> floating = MakeControl(panel, u"floating", At(190, 90, 50, 50, NoClip));
  window->ClearRecords();
  EXPECT_FALSE(panel->SetVisible(false));
  // The floating child reaches to (250, 160), past the panel's corner at (210, 120), so repainting
  // the panel's area alone would leave part of it on screen.
  EXPECT_EQ(window->mInvalidated, (Rects{{10, 20, 200, 100}, {200, 110, 50, 50}}));
  window->ClearRecords();
  EXPECT_TRUE(panel->SetVisible(true));
  EXPECT_EQ(window->mInvalidated, (Rects{{10, 20, 200, 100}, {200, 110, 50, 50}}));
}

}  // namespace
}  // namespace controltest
