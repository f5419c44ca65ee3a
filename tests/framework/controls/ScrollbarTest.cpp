#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/KeyNames.h"
#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/controlbase/SiblingKeyParam.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationHandler.h"
#include "ScrollFixture.h"

namespace scrolltest {
namespace {

using ScrollbarTest = ScrollFixture;

// Gives the bar a new length along its axis (y for the vertical test bar).
void SetBarLength(const RCPtr<LScrollbar> &bar, double length) {
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  ASSERT_EQ(bar->GetLayout()->GetAxisPlacement(1, position, size), S_OK);
  size.abs = length;
  bar->SetAxisPlacement(1, position, size);
}

TEST_F(ScrollbarTest, TheOrientationFollowsTheStepButtons) {
  EXPECT_EQ(mBar->GetOrientation(), LScrollbar::kVertical);
  EXPECT_EQ(mHorizontalBar->GetOrientation(), LScrollbar::kHorizontal);
  // Shorter than its step buttons, as before its parent is laid out, a bar has "inc" before "dec".
  const RCPtr<BV::Test::FakeRootWindow> window = BV::Test::FakeRootWindow::Create();
  const RCPtr<LControl> flat = mFactory->CreateRootControl(u"flat", window);
  ASSERT_TRUE(flat);
  window->SetRootControl(flat);
  EXPECT_EQ(RCPtr<LScrollbar>::DynamicCast(flat->FindChild(u"flatV"))->GetOrientation(), LScrollbar::kVertical);
  EXPECT_EQ(RCPtr<LScrollbar>::DynamicCast(flat->FindChild(u"flatH"))->GetOrientation(), LScrollbar::kHorizontal);
  window->SetRootControl(RCPtr<LControl>());
  EXPECT_EQ(mView->HBar()->GetOrientation(), LScrollbar::kHorizontal);
  EXPECT_EQ(mView->VBar()->GetOrientation(), LScrollbar::kVertical);
}

// The bar of 336 pixels has a track of 300 (the step buttons take 16 each, the channel's client
// area is inset by 2); the thumb is 12 pixels wide, which is the smallest thumb length.
TEST_F(ScrollbarTest, TheThumbTakesItsShareOfTheTrackAndStaysAtTheStartWhenItFillsIt) {
  struct Case {
    double barLength;
    double proportion;
    double track;
    double thumbLength;
    double positionAtEnd;  // at value 1
  } const cases[] = {
      {336, 0.1, 300, 30, 270},
      {336, 0.5, 300, 150, 150},
      {86, 0.1, 50, 12, 38},    // the smallest thumb
      {336, 1.0, 300, 300, 0},  // the thumb fills the track
      {44, 0.1, 8, 12, 0},      // the smallest thumb is longer than the track
  };
  for (const Case &c : cases) {
    SetBarLength(mBar, c.barLength);
    mBar->SetThumbProportion(c.proportion);
    mBar->UpdateThumbLength();
    const std::string what = "track " + std::to_string(c.track) + ", proportion " + std::to_string(c.proportion);
    EXPECT_EQ(mBar->GetTrackEnd() - mBar->GetTrackStart(), c.track) << what;
    EXPECT_EQ(mBar->GetThumbLength(), c.thumbLength) << what;
    EXPECT_EQ(mBar->GetThumb()->GetBounds().height, c.thumbLength) << what;
    mBar->SetNormalizedValue(0.0);
    EXPECT_EQ(mBar->GetThumbPosition(), 0.0) << what;
    mBar->SetNormalizedValue(1.0);
    EXPECT_EQ(mBar->GetThumbPosition(), c.positionAtEnd) << what;
    EXPECT_EQ(mBar->GetNormalizedValue(), 1.0) << what;
    mBar->SetNormalizedValue(0.5);
    EXPECT_FALSE(std::isnan(mBar->GetNormalizedValue())) << what;
  }
}

TEST_F(ScrollbarTest, DraggingTheThumbSetsTheValueAndAValueFromOutsideWinsAtTheEnd) {
  const RCPtr<LButton> &thumb = mBar->GetThumb();
  const RCPtr<LNotificationDistributor> bar(mBar);
  // Free track 270: the thumb grabbed at (5, 5) and moved 54 pixels down.
  Press(thumb, {5, 5});
  thumb->OnMouseMove(LPointWithModifiersParam::Create({5, 59}, 0, 0));
  ASSERT_TRUE(mBar->IsDragging());
  EXPECT_EQ(mBar->GetThumbPosition(), 54.0);
  EXPECT_DOUBLE_EQ(mBar->GetNormalizedValue(), 0.2);
  // Pulled far beyond the end, the thumb stops there.
  thumb->OnMouseMove(LPointWithModifiersParam::Create({5, 500}, 0, 0));
  EXPECT_EQ(mBar->GetThumbPosition(), 270.0);
  EXPECT_EQ(mBar->GetNormalizedValue(), 1.0);
  thumb->OnMouseMove(LPointWithModifiersParam::Create({5, -240}, 0, 0));
  EXPECT_EQ(mBar->GetThumbPosition(), 25.0);
  // A value set from outside while dragging neither moves the thumb nor changes the value...
  EXPECT_DOUBLE_EQ(mBar->SetNormalizedValue(0.9), 25.0 / 270.0);
  EXPECT_EQ(mBar->GetThumbPosition(), 25.0);
  // ... until the drag ends.
  Release(thumb, {5, 5});
  EXPECT_FALSE(mBar->IsDragging());
  EXPECT_DOUBLE_EQ(mBar->GetNormalizedValue(), 0.9);
  EXPECT_EQ(mBar->GetThumbPosition(), 243.0);

  // A thumb that fills the track has nowhere to go: the value stays.
  mBar->SetThumbProportion(1.0);
  mBar->UpdateThumbLength();
  Press(thumb, {5, 5});
  thumb->OnMouseMove(LPointWithModifiersParam::Create({5, 100}, 0, 0));
  EXPECT_EQ(mBar->GetThumbPosition(), 0.0);
  EXPECT_DOUBLE_EQ(mBar->GetNormalizedValue(), 0.9);
  Release(thumb, {5, 100});
  EXPECT_DOUBLE_EQ(mBar->GetNormalizedValue(), 0.9);
  EXPECT_EQ(mBar->GetThumbPosition(), 0.0);
}

// Pressed on the channel after the thumb, the bar pages by +0.2 at once, after 0.4 s and then
// every 0.2 s while the pointer stays after the thumb; once the thumb is under the pointer it
// stops, the button still held. The paged part shows the channel's look 1.
TEST_F(ScrollbarTest, PagingRepeatsUntilTheThumbReachesThePointer) {
  const RCPtr<LControl> channel = Channel(mBar);
  const PointT<int32_t> press{8, 2 + 170};  // channel coordinates; 170 in its client area
  PointAt(channel, ToDoublePoint(press));
  channel->OnMouseEnter();
  Press(channel, press);
  EXPECT_EQ(mBar->GetPagingDirection(), LScrollbar::kPageTowardsEnd);
  EXPECT_DOUBLE_EQ(mBar->GetNormalizedValue(), 0.2);
  EXPECT_EQ(mBar->GetThumbPosition(), 54.0);

  Paint();
  EXPECT_EQ(Pixel(channel, 8, 2 + 20), kTrackColour) << "before the thumb";
  EXPECT_EQ(Pixel(channel, 8, 2 + 60), kThumbColour);
  EXPECT_EQ(Pixel(channel, 8, 2 + 100), kPagingColour) << "between the thumb and the end";
  EXPECT_EQ(Pixel(channel, 8, 2 + 290), kPagingColour);

  struct Step {
    uint32_t ms;
    double value;
  } const steps[] = {{390, 0.2}, {410, 0.4}, {590, 0.4}, {610, 0.6}, {900, 0.6}, {1500, 0.6}};
  for (const Step &step : steps) {
    SetTime(step.ms);
    mWindow->RunIdle(true);
    EXPECT_DOUBLE_EQ(mBar->GetNormalizedValue(), step.value) << "at " << step.ms << " ms";
  }
  EXPECT_EQ(mBar->GetThumbPosition(), 162.0) << "under the pointer";
  Paint();
  EXPECT_EQ(Pixel(channel, 8, 2 + 280), kTrackColour) << "no highlight once the thumb is under the pointer";

  Release(channel, press);
  EXPECT_EQ(mBar->GetPagingDirection(), LScrollbar::kPageNone);
  EXPECT_EQ(mBar->GetIdleRegistrationCount(), 0);
  SetTime(3000);
  mWindow->RunIdle(true);
  EXPECT_DOUBLE_EQ(mBar->GetNormalizedValue(), 0.6);
}

TEST_F(ScrollbarTest, PagingPausesWhileThePointerIsAwayAndCountsNoTimeAway) {
  const RCPtr<LControl> channel = Channel(mBar);
  const PointT<int32_t> press{8, 2 + 290};
  PointAt(channel, ToDoublePoint(press));
  channel->OnMouseEnter();
  Press(channel, press);
  EXPECT_DOUBLE_EQ(mBar->GetNormalizedValue(), 0.2);
  // The pointer goes off the channel for a second.
  channel->OnMouseLeave();
  PointAt(channel, {100, 100});
  SetTime(1000);
  mWindow->RunIdle(true);
  EXPECT_DOUBLE_EQ(mBar->GetNormalizedValue(), 0.2);
  // Back over the zone, the first repeat still waits its 0.4 s.
  PointAt(channel, ToDoublePoint(press));
  channel->OnMouseEnter();
  SetTime(1390);
  mWindow->RunIdle(true);
  EXPECT_DOUBLE_EQ(mBar->GetNormalizedValue(), 0.2);
  SetTime(1410);
  mWindow->RunIdle(true);
  EXPECT_DOUBLE_EQ(mBar->GetNormalizedValue(), 0.4);
  Release(channel, press);
}

TEST_F(ScrollbarTest, KeysMoveTheValueByOrientationAndMask) {
  const uint32_t up = KeyCode::kKeyDown | (VKEY_UP << 16), down = KeyCode::kKeyDown | (VKEY_DOWN << 16);
  const uint32_t left = KeyCode::kKeyDown | (VKEY_LEFT << 16), right = KeyCode::kKeyDown | (VKEY_RIGHT << 16);
  const uint32_t pageUp = KeyCode::kKeyDown | (VKEY_PAGEUP << 16);
  const uint32_t pageDown = KeyCode::kKeyDown | (VKEY_PAGEDN << 16);
  const uint32_t home = KeyCode::kKeyDown | (VKEY_HOME << 16), end = KeyCode::kKeyDown | (VKEY_END << 16);
  struct Case {
    bool vertical;
    uint32_t code;
    uint32_t mask;
    double value;  // from 0.5; line step 0.02, page step 0.2
    bool handled;
  } const cases[] = {
      {true, up, 0xFF, 0.48, true},          {true, down, 0xFF, 0.52, true},
      {true, left, 0xFF, 0.5, false},        {true, right, 0xFF, 0.5, false},
      {true, pageUp, 0xFF, 0.3, true},       {true, pageDown, 0xFF, 0.7, true},
      {true, home, 0xFF, 0.0, true},         {true, end, 0xFF, 1.0, true},
      {false, left, 0xFF, 0.48, true},       {false, right, 0xFF, 0.52, true},
      {false, up, 0xFF, 0.5, false},         {false, down, 0xFF, 0.5, false},
      {false, pageUp, 0xFF, 0.5, false},     {false, pageDown, 0xFF, 0.5, false},
      {false, home, 0xFF, 0.0, true},        {false, end, 0xFF, 1.0, true},
      {true, down, 0xFF & ~0x02u, 0.5, false},  // Down left out of the mask
      {true, down | KeyCode::kShift, 0xFF, 0.5, false},
      {true, down & ~KeyCode::kKeyDown, 0xFF, 0.5, false},  // the key going up
  };
  for (const Case &c : cases) {
    const RCPtr<LScrollbar> &bar = c.vertical ? mBar : mHorizontalBar;
    // Both test bars hear their parent's keys: the other one takes none.
    (c.vertical ? mHorizontalBar : mBar)->SetKeyMask(0);
    ASSERT_EQ(bar->SetKeyMask(c.mask), S_OK);
    bar->SetNormalizedValue(0.5);
    const RCPtr<LSiblingKeyParam> param = LSiblingKeyParam::Create(KeyCode(c.code), mMain);
    // Keys reach the bar from its parent, or handed to it without sender.
    mMain->Notify(LNotification::Create(LControl::kSiblingKey, param));
    const std::string what = (c.vertical ? "vertical, " : "horizontal, ") + std::to_string(c.code);
    EXPECT_DOUBLE_EQ(bar->GetNormalizedValue(), c.value) << what;
    EXPECT_EQ(param->mResult, c.handled ? 0 : -1) << what;
    bar->SetNormalizedValue(0.5);
    const RCPtr<LSiblingKeyParam> handed = LSiblingKeyParam::Create(KeyCode(c.code), mMain);
    SendNotification(RCPtr<LNotificationReceiver>(bar), LControl::kSiblingKey, handed);
    EXPECT_DOUBLE_EQ(bar->GetNormalizedValue(), c.value) << what << " without sender";
  }
  EXPECT_EQ(mBar->SetKeyMask(0x1FF), E_INVALIDARG);
  EXPECT_EQ(mBar->GetKeyMask(), 0xFFu);
}

TEST_F(ScrollbarTest, StepButtonsMoveByTheLineStep) {
  mBar->SetNormalizedValue(0.5);
  const RCPtr<LControl> inc = mBar->FindChild(u"inc");
  Press(inc, {5, 5});
  EXPECT_DOUBLE_EQ(mBar->GetNormalizedValue(), 0.52);
  Release(inc, {5, 5});
  const RCPtr<LControl> dec = mBar->FindChild(u"dec");
  Press(dec, {5, 5});
  Release(dec, {5, 5});
  EXPECT_DOUBLE_EQ(mBar->GetNormalizedValue(), 0.5);
  // Neither the bar nor its parts take the focus.
  for (const RCPtr<LControl> &control : {RCPtr<LControl>(mBar), inc, dec, Channel(mBar), RCPtr<LControl>(mBar->GetThumb())})
    EXPECT_FALSE(control->IsFocusable()) << NString(control->GetName()).GetChars();
}

TEST_F(ScrollbarTest, ANewRangeKeepsTheMappedValue) {
  mBar->SetNormalizedValue(0.25);  // 25 on 0 .. 100
  EXPECT_EQ(mBar->SetRange(0, 50, LControl::kLinearScale), S_OK);
  EXPECT_DOUBLE_EQ(mBar->GetNormalizedValue(), 0.5);
  EXPECT_EQ(mBar->GetThumbPosition(), 135.0);
  EXPECT_EQ(mBar->SetRange(0, 10, LControl::kLogScale), E_INVALIDARG);
  EXPECT_DOUBLE_EQ(mBar->NormalizedToValue(mBar->GetNormalizedValue()), 25.0);
  EXPECT_DOUBLE_EQ(mBar->NormalizedToValue(1.0), 50.0);
}

}  // namespace
}  // namespace scrolltest
