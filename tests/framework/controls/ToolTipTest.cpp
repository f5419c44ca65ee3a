/*
 * Drives a tooltip with a settable clock and pointer, first through its states over time, then
 * through window sizes that force it away from the pointer. ShowToolTip starts or ends a run,
 * SetTime moves the clock and RunIdle lets the tooltip react to the new time, so the clock is set
 * before the call whose outcome depends on it. Steps and cases share one fixture, and each begins
 * from what the one before it left behind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "WindowedSkin.h"

namespace controlstest {
namespace {

using ToolTipTest = WindowedSkin;

// The times of one run of a tooltip: the pointer rests on the target, idle passes come, the
// tooltip is hidden from outside. The application clock is a 32-bit millisecond clock.
TEST_F(ToolTipTest, ShowsAfterTheDelayHidesAfterTheDisplayTimeAndFollowsQuickly) {
  enum Action { kShow, kIdle, kHide };
  struct Step {
    Action action;
    uint32_t time;
    int32_t state;
    bool visible;
    const char *what;
  };
  constexpr uint32_t t = 1000000;
  // Display time counts from the showing, not from the arming: shown at t + 501, still visible
  // 5000 ms later, gone at 5001 ms. The show at t + 5622 comes 1 ms after an armed tooltip was
  // hidden but 61 ms after the last visible one, so arming again proves that only a visible run
  // sets the hide time. In the last steps 0xFFFFFF00 + 500 wraps to 244, which works only if
  // elapsed time is an unsigned difference.
  const Step steps[] = {
      {kShow, t, LToolTip::kArmed, false, "armed, not shown"},
      {kIdle, t + 500, LToolTip::kArmed, false, "500 ms are not enough"},
      {kIdle, t + 501, LToolTip::kShown, true, "shown after more than 500 ms"},
      {kIdle, t + 5501, LToolTip::kShown, true, "5000 ms of display are not enough"},
      {kIdle, t + 5502, LToolTip::kIdle, false, "hidden after more than 5000 ms"},
      {kShow, t + 5551, LToolTip::kShown, true, "49 ms after a hide the next one shows at once"},
      {kHide, t + 5561, LToolTip::kIdle, false, "hidden from outside"},
      {kShow, t + 5611, LToolTip::kArmed, false, "50 ms after a hide it waits again"},
      {kHide, t + 5621, LToolTip::kIdle, false, "hidden while armed"},
      {kShow, t + 5622, LToolTip::kArmed, false, "a tooltip that never showed leaves the hide time"},
      {kHide, t + 5623, LToolTip::kIdle, false, ""},
      {kShow, 0xFFFFFF00u, LToolTip::kArmed, false, "armed just before the clock wraps"},
      {kIdle, 0xFFFFFF00u + 500u, LToolTip::kArmed, false, "after the wrap, 500 ms are not enough"},
      {kIdle, 0xFFFFFF00u + 501u, LToolTip::kShown, true, "after the wrap, shown after 501 ms"},
  };
  mWindow->mCursorPos = {300, 200};
  // Fetched anew on each show and kept through idle and hide steps, so the object can still be
  // asked for its state once hidden. The table must therefore start with a show.
  RCPtr<LToolTip> tip;
  for (const Step &step : steps) {
    mApplication->SetTime(step.time);
    if (step.action == kShow) {
      ASSERT_EQ(mTarget->ShowToolTip(true), S_OK);
      tip = CurrentToolTip();
      ASSERT_TRUE(tip) << step.what;
      EXPECT_EQ(std::string(NString(tip->GetText()).GetChars()), "Tip");
    } else if (step.action == kIdle) {
      mWindow->RunIdle(true);
    } else {
      EXPECT_EQ(mTarget->ShowToolTip(false), S_OK);
    }
    EXPECT_EQ(tip->GetState(), step.state) << step.what;
    EXPECT_EQ(tip->IsVisible(false), step.visible) << step.what;
    if (step.visible) {
      EXPECT_EQ(tip->GetOriginInRoot(), (PointT<double>{300, 220})) << step.what << ": 20 pixels below the pointer";
    }
  }
}

TEST_F(ToolTipTest, StaysInsideTheWindow) {
  // The window's own offset (100, 50) does not enter the results. At the right edge x is 1024 -
  // 100 = 924, at the bottom y is 768 - 20 = 748. In the window 15 high, 15 - 20 would give -5, so
  // y stops at 0. The wide tooltip shrinks to 1024 - 8 = 1016 and so starts at x = 8.
  struct Case {
    int32_t skin;
    RectT<int32_t> window;
    PointT<int32_t> pointer;
    RectT<double> expected;  // in window coordinates
  } const cases[] = {
      {0, {100, 50, 1024, 768}, {10, 10}, {10, 30, 100, 20}},
      {0, {100, 50, 1024, 768}, {1000, 10}, {924, 30, 100, 20}},   // moved left
      {0, {100, 50, 1024, 768}, {10, 760}, {10, 748, 100, 20}},    // moved up
      {0, {100, 50, 1024, 768}, {1000, 760}, {924, 748, 100, 20}}, // both
      {0, {100, 50, 1024, 15}, {10, 5}, {10, 0, 100, 20}},         // higher than the window: at its top
      {1, {100, 50, 1024, 768}, {500, 10}, {8, 30, 1016, 20}},     // at most the window's width less 8
  };
  uint32_t time = 2000000;
  for (const Case &c : cases) {
    mFactory->SetCurrentSkinIndex(c.skin);
    mWindow->mWindowRect = c.window;
    mWindow->mCursorPos = c.pointer;
    mApplication->SetTime(time);
    mTarget->ShowToolTip(true);
    const RCPtr<LToolTip> tip = CurrentToolTip();
    ASSERT_TRUE(tip);
    mApplication->SetTime(time + 501);
    mWindow->RunIdle(true);
    ASSERT_EQ(tip->GetState(), LToolTip::kShown);
    const PointT<double> origin = tip->GetOriginInRoot();
    EXPECT_EQ((RectT<double>{origin.x, origin.y, tip->GetBounds().width, tip->GetBounds().height}), c.expected)
        << "pointer (" << c.pointer.x << ", " << c.pointer.y << ") in " << c.window.width << " x " << c.window.height;
    mTarget->ShowToolTip(false);
    // The next show comes 9499 ms after this hide, far beyond the 50 ms in which it would appear
    // at once, so each case goes through the full delay.
    time += 10000;
  }
}

}  // namespace
}  // namespace controlstest
