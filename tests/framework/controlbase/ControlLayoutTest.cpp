/*
 * Checks how a layout record becomes a control's rectangle. A test passes a function that edits
 * the default record, builds the control under the panel and reads its bounds, or it edits the
 * record of a live control and calls UpdateBounds, ApplyMinSize or ApplyMaxSize. Position, anchor,
 * size, minimum, maximum, scrolling and pixel rounding are covered with numbers that can be worked
 * out by hand. Rectangles are written as x, y, width, height.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/LayoutEvaluation.h"
#include "support/FakeRootWindow.h"
#include "support/TestApplication.h"
#include "TestControls.h"

namespace controltest {
namespace {

using BV::Test::FakeRootWindow;

// A window with a root control filling it, and a 400 x 300 panel at its origin with one child
// "ref" at (10, 20), 30 x 40 that the controls under test may name.
class ControlLayoutTest : public ::testing::Test {
protected:
  // The root gets its window before the panel is made, because a top control without a window is
  // not laid out and has empty bounds.
  void SetUp() override {
    window->SetRootControl(root);
    panel = MakeControl(root, u"panel", At(0, 0, 400, 300));
    MakeControl(panel, u"ref", At(10, 20, 30, 40));
  }

  // Members are built in the order written, so the application exists before the window and the
  // root control, and this reference to it is dropped after theirs.
  const RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create();
  const RCPtr<FakeRootWindow> window = FakeRootWindow::Create();
  const RCPtr<TestControl> root = MakeControl(RCPtr<LControl>(), u"root", FillClient);
  RCPtr<TestControl> panel;
};

TEST_F(ControlLayoutTest, ARecordPlacesItsControl) {
  struct Row {
    const char *what;
    // Null keeps the default record, which gives a control of 16 x 40 at the origin.
    Layout layout;
    PointT<double> scroll;
    RectT<double> expected;
  };
  const Row rows[] = {
      {"defaults", nullptr, {}, {0, 0, 16, 40}},
      {"centred in the client",
       [](LayoutFields &f) {
         // The position is 0.5 * 400 = 200, and the anchor puts half of the width, 50, before it,
         // so x is 150.
         f.XPositionRel = 0.5f;
         f.XPlacementAnchor = 0.5f;
         f.XSizeAbs = 100;
       },
       {},
       {150, 0, 100, 40}},
      {"client height less 10 from 10",
       [](LayoutFields &f) {
         f.YPositionAbs = 10;
         // A size reference names a target edge, not an extent: the edge is 300 - 10 = 290, and
         // from y = 10 that leaves a height of 280.
         f.YSizeToControl = {LayoutFields::kSizeClient, WString()};
         f.YSizeRel = 1.0f;
         f.YSizeAbs = -10;
       },
       {},
       {0, 10, 16, 280}},
      {"anchor 1, target before the position",
       [](LayoutFields &f) {
         // With anchor 1 the control lies before its position, so it spans from the target edge at
         // 40 to 100 and is 60 wide.
         f.XPlacementAnchor = 1.0f;
         f.XPositionAbs = 100;
         f.XSizeToControl = {LayoutFields::kSizeClient, WString()};
         f.XSizeAbs = 40;
       },
       {},
       {40, 0, 60, 40}},
      {"anchor 1, target after the position",
       [](LayoutFields &f) {
         // The target edge is now at 400, on the wrong side of the position for anchor 1. The
         // width stops at 0 instead of turning negative.
         f.XPlacementAnchor = 1.0f;
         f.XPositionAbs = 100;
         f.XSizeToControl = {LayoutFields::kSizeClient, WString()};
         f.XSizeRel = 1.0f;
         f.XSizeAbs = 0;
       },
       {},
       {100, 0, 0, 40}},
      {"negative own size", [](LayoutFields &f) { f.XSizeAbs = -5; }, {}, {0, 0, 0, 40}},
      {"half the parent", [](LayoutFields &f) {
         f.XPositionToControl = {LayoutFields::kPositionParent, WString()};
         f.XPositionRel = 0.5f;
       },
       {},
       {200, 0, 16, 40}},
      {"right of a sibling, as wide",
       [](LayoutFields &f) {
         // x is the right edge of ref plus 5, so 10 + 30 + 5 = 45. The height reaches down to
         // ref's bottom edge at 20 + 40 = 60; it does not copy ref's height of 40.
         f.XPositionToControl = {LayoutFields::kPositionSibling, u"ref"};
         f.XPositionRel = 1.0f;
         f.XPositionAbs = 5;
         f.YSizeToControl = {LayoutFields::kSizeSibling, u"ref"};
         f.YSizeRel = 1.0f;
         f.YSizeAbs = 0;
       },
       {},
       {45, 0, 16, 60}},
      {"a missing sibling counts as nothing",
       [](LayoutFields &f) {
         f.XPositionToControl = {LayoutFields::kPositionSibling, u"missing"};
         f.XPositionAbs = 7;
       },
       {},
       {7, 0, 16, 40}},
      {"docked in a scrolled parent", [](LayoutFields &f) { f.YIsDocked = true; }, {0, 120}, {0, 120, 16, 40}},
      {"undocked in a scrolled parent", nullptr, {0, 120}, {0, 0, 16, 40}},
      {"minimum 30 on 20 around the centre",
       [](LayoutFields &f) {
         // A width of 20 around 100 starts at 90. Growing to 30 keeps the anchor point in place,
         // so x moves back to 85.
         f.XPositionAbs = 100;
         f.XPlacementAnchor = 0.5f;
         f.XSizeAbs = 20;
         f.XMinSizeAbs = 30;
       },
       {},
       {85, 0, 30, 40}},
      {"maximum 0 never limits",
       [](LayoutFields &f) {
         // Both sizes exceed the 400 x 300 panel as well, which does not limit them either.
         f.XSizeAbs = 500;
         f.YSizeAbs = 600;
       },
       {},
       {0, 0, 500, 600}},
      {"maximum 50 keeps the right edge",
       [](LayoutFields &f) {
         // The control spans 100 to 200. The cut to 50 moves the left edge, because anchor 1 holds
         // the right one.
         f.XPlacementAnchor = 1.0f;
         f.XPositionAbs = 200;
         f.XSizeAbs = 100;
         f.XMaxSizeAbs = 50;
       },
       {},
       {150, 0, 50, 40}},
  };
  for (const Row &row : rows) {
    // The panel is shared by the rows, so the offset is set for each of them, before the control
    // is made, and nothing carries over from the row before.
    panel->SetScrollOffset(row.scroll);
    const RCPtr<TestControl> control = MakeControl(panel, u"control", row.layout);
    EXPECT_EQ(control->GetBounds(), row.expected) << row.what;
    control->Teardown();
  }
}

TEST_F(ControlLayoutTest, EdgesRoundHalfAwayFromZero) {
  const std::pair<RectT<double>, RectT<double>> rows[] = {
      {{0.5, 0, 1.0, 0}, {1, 0, 1, 0}},
      {{-2.5, 0.4, 0, 0.2}, {-3, 0, 0, 1}},
      {{1.25, -0.5, 2.5, 0.5}, {1, -1, 3, 1}},
  };
  for (const auto &[rect, expected] : rows) {
    RectT<double> rounded = rect;
    BV::RoundRectToPixels(rounded);
    EXPECT_EQ(rounded, expected) << rect.x << " " << rect.width;
  }
}

TEST_F(ControlLayoutTest, ATopControlOnTheScreenIsCentredOnTheWorkArea) {
  const RCPtr<TestControl> dialog = MakeControl(RCPtr<LControl>(), u"dialog", [](LayoutFields &f) {
    // For a control without a parent, the parent reference means the work area of the screen.
    for (LayoutFields::Reference *reference : {&f.XPositionToControl, &f.YPositionToControl})
      *reference = {LayoutFields::kPositionParent, WString()};
    f.XPositionRel = f.YPositionRel = 0.5f;
    f.XPlacementAnchor = f.YPlacementAnchor = 0.5f;
    f.XSizeAbs = 200;
    f.YSizeAbs = 100;
  });
  // Not laid out without a window.
  EXPECT_EQ(dialog->GetBounds(), (RectT<double>{0, 0, 0, 0}));
  EXPECT_EQ(dialog->UpdateBounds(), E_FAIL);

  const RCPtr<FakeRootWindow> dialogWindow = FakeRootWindow::Create();
  dialogWindow->SetRootControl(dialog);
  EXPECT_EQ(dialog->UpdateBounds(), S_FALSE);
  // The work area is 1920 x 1080; the window's client area starts at (100, 50) on the screen.
  EXPECT_EQ(dialog->GetBounds(), (RectT<double>{960 - 100 - 100, 540 - 50 - 50, 200, 100}));
  // One rectangle reaches the window over both calls. It has the dialog's size but the origin
  // (100, 50), not the centred position.
  EXPECT_EQ(dialogWindow->mWindowRects, (std::vector<RectT<int32_t>>{{100, 50, 200, 100}}));
}

TEST_F(ControlLayoutTest, AChildrenMinimumMeasuresTheClippedChildren) {
  const RCPtr<TestControl> box = MakeControl(panel, u"box", [](LayoutFields &f) {
    f.XSizeAbs = 10;
    f.XMinSizeToControl = {true, u"Children"};
    f.XMinSizeRel = 1.0f;
  });
  MakeControl(box, u"inside", At(0, 0, 50, 10));
  MakeControl(box, u"floating", At(0, 0, 200, 10, NoClip));
  // The box was built before its children and nobody called UpdateBounds, so adding a child lays
  // out the parent again. The floating child of 200 is left out because it is not clipped.
  EXPECT_EQ(box->GetBounds().width, 50);

  // Named alone, a floating child counts; a missing name changes nothing.
  box->GetLayout()->XMinSizeToControl.name = u"floating";
  box->UpdateBounds();
  EXPECT_EQ(box->GetBounds().width, 200);
  box->GetLayout()->XMinSizeToControl.name = u"missing";
  box->UpdateBounds();
  // The width falls back from 200 to its own 10: UpdateBounds starts from the record, not from the
  // current bounds.
  EXPECT_EQ(box->GetBounds().width, 10);
}

TEST_F(ControlLayoutTest, AMinimumByNameTheAnchorCannotReachChangesNothing) {
  const RCPtr<TestControl> box = MakeControl(panel, u"box", At(100, 0, 20, 20));
  MakeControl(box, u"child", At(0, 0, 50, 50));
  struct Row {
    float anchor;
    double beyond;  // how far the required edge lies beyond the anchor point
  };
  // Anchor 0 cannot reach back; anchor 1 cannot reach forward.
  for (const Row &row : {Row{0.0f, -10.0}, Row{1.0f, 10.0}}) {
    box->GetLayout()->XPlacementAnchor = row.anchor;
    box->GetLayout()->XMinSizeToControl = {true, u"child"};
    // With relative part 0 the edge is the anchor point, less the anchor's share of the extent 50.
    box->GetLayout()->XMinSizeAbs = row.beyond + row.anchor * 50;
    RectT<double> rect{100, 0, 20, 20};
    EXPECT_EQ(box->ApplyMinSize(rect), E_FAIL) << row.anchor;
    EXPECT_EQ(rect, (RectT<double>{100, 0, 20, 20}));
  }
  // The allowed directions move the free edge.
  box->GetLayout()->XPlacementAnchor = 0.0f;
  box->GetLayout()->XMinSizeRel = 1.0f;
  // Needs the reset, since the loop leaves 60 here. The edge is then 100 + 50 = 150 and the width
  // 50.
  box->GetLayout()->XMinSizeAbs = 0;
  RectT<double> rect{100, 0, 20, 20};
  // S_FALSE does not mean an untouched rectangle here: the width has grown. It is E_FAIL above
  // that leaves it as it was.
  EXPECT_EQ(box->ApplyMinSize(rect), S_FALSE);
  EXPECT_EQ(rect, (RectT<double>{100, 0, 50, 20}));
}

// A maximum by name whose edge lies within the first pixel, or before where the anchored cut
// would start: the size never grows and the far edge ends at or before the edge.
TEST_F(ControlLayoutTest, AMaximumByNameNeverGrowsTheControl) {
  const RCPtr<TestControl> box = MakeControl(panel, u"box", At(0, 0, 100, 20));
  MakeControl(box, u"child", At(0, 0, 80, 10));
  struct Row {
    float anchor;
    float rel;
    double abs;
    RectT<double> expected;
  };
  const Row rows[] = {
      {0.0f, 1.0f, 0.0, {0, 0, 80, 20}},   // the plain case: cut to the child
      {0.0f, 0.0f, 0.6, {0, 0, 0, 20}},    // edge at 0.6
      {0.5f, 0.0f, 0.3, {0, 0, 10, 20}},   // edge at 10.3, before the anchor point
      {1.0f, 0.0f, 10.0, {0, 0, 30, 20}},  // edge at 30, before the anchor point
  };
  for (const Row &row : rows) {
    LayoutFields &f = *box->GetLayout();
    f.XPlacementAnchor = row.anchor;
    f.XMaxSizeToControl = {true, u"Children"};
    f.XMaxSizeRel = row.rel;
    f.XMaxSizeAbs = row.abs;
    RectT<double> rect{0, 0, 100, 20};
    // The child's extent of 80 is lined up in the box of 100 by the anchor. For anchor 0.5 it
    // starts at 50 - 40 = 10, so the edge is 10.3 and the width is cut to 10, with the fraction
    // dropped so as not to pass the edge.
    const double edge = row.rel * 80 + (row.anchor * 100 - row.anchor * 80) + row.abs;
    EXPECT_EQ(box->ApplyMaxSize(rect), S_FALSE) << row.anchor << " " << row.abs;
    EXPECT_EQ(rect, row.expected) << row.anchor << " " << row.abs;
    EXPECT_LE(rect.width, 100);
    EXPECT_LE(rect.x + rect.width, edge);
  }
}

}  // namespace
}  // namespace controltest
