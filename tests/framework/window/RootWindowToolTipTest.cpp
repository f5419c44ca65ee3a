/*
 * Walks the pointer over controls with tooltips on a clock set by hand, and checks after each step
 * which tooltip is armed, shown or absent. A step sets the application's time, then moves the
 * pointer, pumps the window's idle work or changes the capture; TipState then reads the tooltip
 * found under each control. The steps share one timeline, so the outcome of a row depends on the
 * ones before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RootWindowFixture.h"

namespace BV::windowtest {
namespace {

// The state of the tooltip the control shows: "-" none, "armed", "shown".
std::string TipState(const RCPtr<LControl> &control) {
  // An idle tooltip counts the same as none at all. For the others, visibility must agree with the
  // state: visible when shown, hidden while armed.
  const LToolTip *tip = dynamic_cast<const LToolTip *>(control->FindChild(u"toolTip").Get());
  if (!tip || tip->GetState() == LToolTip::kIdle)
    return "-";
  EXPECT_EQ(tip->IsVisible(false), tip->GetState() == LToolTip::kShown) << Narrow(control->GetName());
  return tip->GetState() == LToolTip::kArmed ? "armed" : "shown";
}

using RootWindowToolTipTest = RootWindowTest;

// The pointer rests on controls with tooltips while the idle pump of the window runs on the
// application's clock.
TEST_F(RootWindowToolTipTest, TooltipsShowAfterTheRestHideAfterTheirTimeAndFollowAtOnceWithin50Ms) {
  // inner fills the upper left quarter of p, so (420, 20) hits inner and not p itself. Its
  // parameter value ends in a space and must still count as true, since p's tooltip is expected
  // there.
  const RCPtr<LControl> main =
      Build(Sub("a", "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"100\" YSizeAbs=\"50\"") +
            Sub("b", "XPositionAbs=\"200\" YPositionAbs=\"10\" XSizeAbs=\"100\" YSizeAbs=\"50\"") +
            Sub("p", "XPositionAbs=\"400\" YPositionAbs=\"10\" XSizeAbs=\"100\" YSizeAbs=\"100\"",
                Sub("inner", "XSizeAbs=\"50\" YSizeAbs=\"50\"", "",
                    "<CreateParam ID=\"USE_PARENT_TOOLTIP\">True </CreateParam>")) +
            Sub("plain", "XPositionAbs=\"600\" YPositionAbs=\"10\" XSizeAbs=\"100\" YSizeAbs=\"50\""));
  Find(main, u"a")->mToolTip = u"A";
  Find(main, u"b")->mToolTip = u"B";
  Find(main, u"p")->mToolTip = u"P";
  const RCPtr<LControl> plain = Find(main, u"plain");

  enum Action { kHover, kIdle, kCapture, kRelease };
  struct Point {
    int32_t x, y;
  };
  const Point overA{20, 20}, overB{220, 20}, overInner{420, 20}, overPlain{620, 20};
  struct Step {
    const char *what;
    uint32_t ms;
    Action action;
    Point point;
    const char *a, *b, *p;
  } const steps[] = {
      {"resting on a arms its tooltip", 1000, kHover, overA, "armed", "-", "-"},
      {"500 ms later still armed", 1500, kIdle, {}, "armed", "-", "-"},
      {"more than 500 ms: shown", 1501, kIdle, {}, "shown", "-", "-"},
      {"5000 ms of display", 6501, kIdle, {}, "shown", "-", "-"},
      {"more than 5000 ms: hidden", 6502, kIdle, {}, "-", "-", "-"},
      {"28 ms after a hide the next shows at once", 6530, kHover, overB, "-", "shown", "-"},
      {"a control without a tooltip hides it", 6531, kHover, overPlain, "-", "-", "-"},
      {"50 ms after the hide: armed again", 6581, kHover, overA, "armed", "-", "-"},
      {"a child with USE_PARENT_TOOLTIP shows its parent's", 6600, kHover, overInner, "-", "-", "armed"},
      {"a tooltip that never showed leaves the hide time", 6610, kHover, overB, "-", "armed", "-"},
      {"during another control's capture", 6620, kCapture, {}, "-", "armed", "-"},
      {"no tooltip shows", 6630, kHover, overInner, "-", "-", "-"},
      {"after the capture", 6640, kRelease, {}, "-", "-", "-"},
      {"tooltips show again", 6650, kHover, overInner, "-", "-", "armed"},
  };
  // The limits are exact: armed at 1000, still armed at 1500, shown at 1501, hidden at 6502. The
  // hide at 6531 makes 6581 exactly 50 ms later, which is too late for showing at once. At 6610 b
  // is only armed, because leaving p's armed tooltip did not count as a hide.
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    mApplication->SetTime(step.ms);
    switch (step.action) {
    case kHover: Hover(step.point.x, step.point.y); break;
    case kIdle: mWindow->OnIdle(true); break;
    // The capture alone leaves b armed; the next pointer move ends that. Likewise, after the
    // release nothing arms until the pointer moves again.
    case kCapture: ASSERT_EQ(mWindow->SetCapture(plain), S_OK); break;
    case kRelease: mWindow->ReleaseCapture(plain); break;
    }
    EXPECT_EQ(TipState(Find(main, u"a")), step.a);
    EXPECT_EQ(TipState(Find(main, u"b")), step.b);
    EXPECT_EQ(TipState(Find(main, u"p")), step.p);
  }
}

}  // namespace
}  // namespace BV::windowtest
