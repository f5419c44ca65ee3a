/*
 * Checks how a scroll view turns its client extent into shown bars, client bounds and scroll
 * range, and how the offset and the bars' normalized values then stay in step. The tests call the
 * view and its bars directly, with no real input or event loop. In each of them an extent is set
 * first, because the bars' steps, the thumb length and the range are derived from it. The fixture
 * builds a new view for each test, but within a test the state carries over from step to step and
 * from row to row, so the order of the statements matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/controlbase/MouseWheelParam.h"
#include "framework/notification/NotificationClient.h"
#include "ScrollFixture.h"

namespace scrolltest {
namespace {

// The range expected on an axis whose extent is 0: such an axis shows no bar, yet its offset is
// not held at 0 as it is when a nonzero extent fits.
constexpr double kUnbounded = 4503599627370496.0;  // 2^52

// Counts the notifications it hears.
class Counter : public LNotificationClient {
public:
  static RCPtr<Counter> Create() { return RCPtr<Counter>(new Counter); }
  // Counts whatever arrives without looking at it; which notifications reach it is settled by the
  // subscription.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &) override {
    ++mCount;
    return S_OK;
  }
  using LNotificationClient::Subscribe;
  int mCount = 0;

protected:
  // Protected, so a counter can't live on the stack and has to be held through the RCPtr from
  // Create.
  ~Counter() override = default;
};

using ScrollViewTest = ScrollFixture;

// The view's client area is 200 x 100 without bars; the bars are 16 pixels thick. A bar on one
// axis takes room from the other, which may then need its bar too.
TEST_F(ScrollViewTest, TheExtentDecidesWhichBarsShow) {
  // Row 1 traced: 101 is more than 100, so the vertical bar shows and leaves 184 of the width. The
  // extent of 200 no longer fits in that, so the horizontal bar shows too and leaves 84 of the
  // height. The ranges are 200 - 184 = 16 and 101 - 84 = 17. Row 3 goes the other way round, from
  // the width to the height.
  struct Case {
    PointT<double> extent;
    bool vertical;
    bool horizontal;
    RectT<double> clientBounds;
    PointT<double> scrollRange;  // upper bounds
  } const cases[] = {
      {{200, 101}, true, true, {0, 0, 184, 84}, {16, 17}},
      {{150, 101}, true, false, {0, 0, 184, 100}, {0, 1}},
      {{201, 90}, true, true, {0, 0, 184, 84}, {17, 6}},
      {{0, 0}, false, false, {0, 0, 200, 100}, {kUnbounded, kUnbounded}},
      {{100, 50}, false, false, {0, 0, 200, 100}, {0, 0}},
      {{300, 0}, false, true, {0, 0, 200, 84}, {100, kUnbounded}},
  };
  const RCPtr<Counter> counter = Counter::Create();
  counter->Subscribe(RCPtr<LNotificationDistributor>(mView), LScrollView::kClientExtentChange);
  EXPECT_EQ(mView->VBarThickness(), 16.0);
  EXPECT_EQ(mView->HBarThickness(), 16.0);
  for (const Case &c : cases) {
    const std::string what = "extent " + std::to_string(c.extent.x) + " x " + std::to_string(c.extent.y);
    // Reset for each row, so that the count of 1 below covers both calls: the change notifies once
    // and the repeat not at all.
    counter->mCount = 0;
    EXPECT_EQ(mView->SetClientExtent(c.extent.x, c.extent.y), S_OK) << what;
    // At 200 the added 1e-16 is lost in double rounding, but at 0 it gives a different number, so
    // the zero rows pass only if extents are compared with a tolerance.
    EXPECT_EQ(mView->SetClientExtent(c.extent.x + 1e-16, c.extent.y), S_FALSE) << what << ": the same again";
    EXPECT_EQ(counter->mCount, 1) << what;
    EXPECT_EQ(mView->IsBarShown(mView->VBar()), c.vertical) << what;
    EXPECT_EQ(mView->IsBarShown(mView->HBar()), c.horizontal) << what;
    EXPECT_EQ(mView->GetClientBounds(), c.clientBounds) << what;
    const RectT<double> range = mView->GetScrollRange(RCPtr<LControl>(mView));
    EXPECT_EQ((PointT<double>{range.width, range.height}), c.scrollRange) << what;
    if (c.vertical) {
      // A bar runs the whole length of the client area: 84 pixels when both bars show, 100 when
      // the vertical one is alone.
      EXPECT_EQ(mView->VBar()->GetBounds(), (RectT<double>{184, 0, 16, c.clientBounds.height})) << what;
    }
    if (c.horizontal) {
      EXPECT_EQ(mView->HBar()->GetBounds(), (RectT<double>{0, 84, c.clientBounds.width, 16})) << what;
    }
  }
}

TEST_F(ScrollViewTest, TheOffsetAndTheBarsFollowEachOther) {
  const RCPtr<LScrollbar> &bar = mView->VBar();
  mView->SetClientExtent(150, 300);  // the vertical bar alone; 200 pixels to scroll
  EXPECT_FLOAT_EQ(bar->GetThumbProportion(), 1.0f / 3.0f);
  // A page is the visible part over the scrollable part: 100 / 200.
  EXPECT_EQ(bar->GetPageStep(), 0.5);
  // The float literal is needed, as 0.05f widened to double is not equal to 0.05.
  EXPECT_EQ(bar->GetLineStep(), 0.05f);
  // The bar is 100 high; two step buttons of 16 and two channel insets of 2 leave 64, and 64 / 3 =
  // 21.3 rounds to 21.
  EXPECT_EQ(bar->GetThumbLength(), 21.0) << "a third of the 64-pixel track";

  bar->SetNormalizedValue(0.5);
  EXPECT_EQ(mView->GetScrollOffset(), (PointT<double>{0, 100}));
  // The bar stays in view, beside the client area.
  EXPECT_EQ(bar->GetOriginInRoot(), (PointT<double>{10 + 184, 20}));

  mView->SetScrollOffset({0, 50});
  EXPECT_DOUBLE_EQ(bar->GetNormalizedValue(), 0.25);
  // The thumb can move 64 - 21 = 43 pixels; 0.25 * 43 = 10.75 rounds to 11.
  EXPECT_EQ(bar->GetThumbPosition(), 11.0) << "a quarter of the 43 pixels the thumb can move";

  // A shorter extent takes the offset back into range.
  mView->SetClientExtent(150, 120);
  // The range is now 120 - 100 = 20, so the offset of 50 is cut to 20.
  EXPECT_EQ(mView->GetScrollOffset(), (PointT<double>{0, 20}));
  mView->SetClientExtent(150, 80);
  EXPECT_EQ(mView->GetScrollOffset(), (PointT<double>{0, 0}));
  EXPECT_FALSE(mView->IsBarShown(bar));
}

// List boxes count the vertical bar in whole lines: 10 lines of 25 pixels, 4 visible.
TEST_F(ScrollViewTest, LineModeCountsWholeLines) {
  mView->SetClientExtent(100, 250);
  mView->SetLineMode(25);
  const RCPtr<LScrollbar> &bar = mView->VBar();
  // Steps are fractions of the 10 - 4 = 6 lines that can be scrolled, while the thumb proportion
  // is taken from all 10.
  EXPECT_DOUBLE_EQ(bar->GetLineStep(), 1.0 / 6.0);
  EXPECT_DOUBLE_EQ(bar->GetPageStep(), 4.0 / 6.0);
  EXPECT_DOUBLE_EQ(bar->GetThumbProportion(), 0.4);
  EXPECT_DOUBLE_EQ(bar->NormalizedToValue(0.0), 0.0);
  EXPECT_DOUBLE_EQ(bar->NormalizedToValue(1.0), 6.0);
  // A value of 2.7 lines would be 67.5 pixels; the view drops the fraction and stops at 2 * 25 =
  // 50.
  bar->SetNormalizedValue(bar->ValueToNormalized(2.7));
  EXPECT_EQ(mView->GetScrollOffset(), (PointT<double>{0, 50})) << "line 2";
}

TEST_F(ScrollViewTest, TheWheelMovesTheShownBar) {
  enum Turn { kWheel, kHWheel };
  enum Expect { kNone, kLineUp, kLineDown, kPageDown };
  constexpr uint32_t shift = KeyCode::kModShift, alt = KeyCode::kModAlt;
  // Without Alt the wheel prefers the vertical bar, with Alt the horizontal one; the horizontal
  // wheel prefers the horizontal bar. If only the vertical bar shows, it takes all of these turns.
  // Shift changes the size of the step, not the bar.
  struct Case {
    PointT<double> extent;
    Turn turn;
    int32_t direction;
    uint32_t modifiers;
    BVRESULT result;
    Expect vertical;
    Expect horizontal;
  } const cases[] = {
      {{0, 0}, kWheel, LMouseWheelParam::kDown, 0, S_FALSE, kNone, kNone},  // left to an ancestor
      {{0, 0}, kHWheel, LMouseWheelParam::kRight, 0, S_FALSE, kNone, kNone},
      {{150, 300}, kWheel, LMouseWheelParam::kDown, 0, S_OK, kLineDown, kNone},
      {{150, 300}, kWheel, LMouseWheelParam::kUp, 0, S_OK, kLineUp, kNone},
      {{150, 300}, kWheel, LMouseWheelParam::kDown, shift, S_OK, kPageDown, kNone},
      {{150, 300}, kWheel, LMouseWheelParam::kDown, alt, S_OK, kLineDown, kNone},
      {{150, 300}, kHWheel, LMouseWheelParam::kRight, 0, S_OK, kLineDown, kNone},
      {{150, 300}, kHWheel, LMouseWheelParam::kLeft, 0, S_OK, kLineUp, kNone},
      {{400, 300}, kWheel, LMouseWheelParam::kDown, 0, S_OK, kLineDown, kNone},
      {{400, 300}, kWheel, LMouseWheelParam::kDown, alt, S_OK, kNone, kLineDown},
      {{400, 300}, kWheel, LMouseWheelParam::kUp, alt | shift, S_OK, kNone, kLineUp},
      {{400, 300}, kHWheel, LMouseWheelParam::kRight, 0, S_OK, kNone, kLineDown},
      {{400, 300}, kHWheel, LMouseWheelParam::kLeft, 0, S_OK, kNone, kLineUp},
      {{400, 300}, kHWheel, LMouseWheelParam::kRight, shift, S_OK, kNone, kPageDown},
  };
  // The bar moves by its step from where it was, clamped to [0, 1]; the view then scrolls to a
  // whole pixel and the bar follows it, within half a pixel of the range.
  auto expectMoved = [](const RCPtr<LScrollbar> &bar, double before, Expect expect, uint32_t modifiers,
                        double pixels, int row) {
    // The modifiers alone choose the step size and `expect` gives just the direction, so the
    // kLineUp row with Shift expects a page up.
    const double step = (modifiers & shift) ? bar->GetPageStep() : bar->GetLineStep();
    const double wanted = expect == kNone ? before : std::clamp(before + (expect == kLineUp ? -step : step), 0.0, 1.0);
    // With 200 pixels to scroll, half a pixel is 0.0025 of the range; 1e-12 allows for
    // floating-point error.
    EXPECT_NEAR(bar->GetNormalizedValue(), wanted, 0.5 / pixels + 1e-12) << "row " << row;
  };
  int row = 0;
  for (const Case &c : cases) {
    mView->SetClientExtent(c.extent.x, c.extent.y);
    // Starting from the middle leaves room to move either way, and undoes what the previous row
    // scrolled.
    mView->HBar()->SetNormalizedValue(0.5);
    mView->VBar()->SetNormalizedValue(0.5);
    // Read back after both bars are set, since a bar may have settled on a whole pixel beside 0.5.
    const double horizontal = mView->HBar()->GetNormalizedValue();
    const double vertical = mView->VBar()->GetNormalizedValue();
    const RectT<double> range = mView->GetScrollRange(RCPtr<LControl>(mView));
    const RCPtr<LMouseWheelParam> param = LMouseWheelParam::Create({50, 50}, c.modifiers, c.direction);
    EXPECT_EQ(c.turn == kWheel ? mView->OnWheel(param) : mView->OnHWheel(param), c.result) << "row " << row;
    expectMoved(mView->VBar(), vertical, c.vertical, c.modifiers, range.height, row);
    expectMoved(mView->HBar(), horizontal, c.horizontal, c.modifiers, range.width, row);
    ++row;
  }
}

TEST_F(ScrollViewTest, TheAutomaticExtentFollowsTheUndockedChildrenHiddenOnesToo) {
  const RCPtr<LControl> content = mView->FindChild(u"content");
  // The last two arguments are margins added to the children's size: 50 + 0 wide and 50 + 10 high.
  EXPECT_EQ(mView->SetAutoClientExtent(LScrollView::kAutoExtentBoth, 0, 10), S_OK);
  EXPECT_EQ(mView->GetClientExtentWidth(), 50.0) << "the bars and the corner are docked and do not count";
  EXPECT_EQ(mView->GetClientExtentHeight(), 60.0);
  content->SetVisible(false);
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  // Reads the vertical placement first so that only the size changes and the position is written
  // back as it was.
  content->GetLayout()->GetAxisPlacement(1, position, size);
  size.abs = 300;
  content->SetAxisPlacement(1, position, size);
  // 300 + 10: the new size counts although the child is hidden, and without another call to
  // SetAutoClientExtent.
  EXPECT_EQ(mView->GetClientExtentHeight(), 310.0);
  EXPECT_TRUE(mView->IsBarShown(mView->VBar()));
  // Only the width is automatic now, 50 + 5; the height stays at 310, and the 0 passed for its
  // margin has no effect on it.
  EXPECT_EQ(mView->SetAutoClientExtent(LScrollView::kAutoExtentWidth, 5, 0), S_OK);
  EXPECT_EQ(mView->GetClientExtentWidth(), 55.0);
  EXPECT_EQ(mView->GetClientExtentHeight(), 310.0) << "kept";
}

}  // namespace
}  // namespace scrolltest
