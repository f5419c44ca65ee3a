/*
 * Two tables of cases check how mouse input is translated: raw wheel deltas into directions, and
 * button presses into plain presses or double-clicks. Each case gets a fresh accumulator or
 * counter, and its steps run through that one object in order, because an answer depends on the
 * steps before it. The wheel cases also check what is left over on both axes once the last delta
 * is in.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/window/ClickCounter.h"
#include "platform/window/WheelAccumulator.h"

namespace {

using BV::Platform::ClickCounter;
using BV::Platform::MouseAction;
using BV::Platform::WheelAccumulator;
using BV::Platform::WheelDirection;

struct WheelCase {
  const char *name;
  WheelAccumulator::Axis axis;
  std::vector<int> deltas;
  // An empty entry means the delta did not complete a notch. The test indexes this list by the
  // delta's position, so it must not be shorter than `deltas`.
  std::vector<std::optional<WheelDirection>> events;  // one entry per delta
  int remainder;
};

// A notch is 120, and one delta gives at most one event however many notches it holds: 240 is a
// single Up. In the turn-back case 130 gives Up and leaves 10, -20 makes that -10, and -100 makes
// it -110, still short of a Down.
const std::vector<WheelCase> kWheelCases = {
    {"240 is one event, no remainder", WheelAccumulator::kVertical, {240}, {WheelDirection::Up}, 0},
    {"60 and 60 make one event on the second", WheelAccumulator::kVertical, {60, 60},
     {std::nullopt, WheelDirection::Up}, 0},
    {"-120 horizontal is left", WheelAccumulator::kHorizontal, {-120}, {WheelDirection::Left}, 0},
    {"120 horizontal is right", WheelAccumulator::kHorizontal, {120}, {WheelDirection::Right}, 0},
    {"-250 is down with -10 left", WheelAccumulator::kVertical, {-250}, {WheelDirection::Down}, -10},
    {"a turn back eats the remainder", WheelAccumulator::kVertical, {130, -20, -100},
     {WheelDirection::Up, std::nullopt, std::nullopt}, -110},
    {"smooth steps of 30", WheelAccumulator::kVertical, {-30, -30, -30, -30, -30},
     {std::nullopt, std::nullopt, std::nullopt, WheelDirection::Down, std::nullopt}, -30},
};

TEST(WheelAccumulator, CountsNotchesPerAxis) {
  for (const WheelCase &testCase : kWheelCases) {
    SCOPED_TRACE(testCase.name);
    WheelAccumulator wheel;
    for (size_t i = 0; i < testCase.deltas.size(); ++i) {
      EXPECT_EQ(wheel.Add(testCase.axis, testCase.deltas[i]), testCase.events[i]) << "delta " << i;
    }
    EXPECT_EQ(wheel.Remainder(testCase.axis), testCase.remainder);
    const auto other = testCase.axis == WheelAccumulator::kVertical ? WheelAccumulator::kHorizontal
                                                                    : WheelAccumulator::kVertical;
    EXPECT_EQ(wheel.Remainder(other), 0) << "the other axis keeps its own remainder";
  }
}

struct ClickPress {
  uint32_t button;
  uint32_t time;
  int x;
  int y;
  MouseAction action;
};

struct ClickCase {
  const char *name;
  std::vector<ClickPress> presses;
};

constexpr MouseAction kPress = MouseAction::Press;
constexpr MouseAction kDouble = MouseAction::DoubleClick;

// Double-click time 400 ms, distance 5 pixels.
const std::vector<ClickCase> kClickCases = {
    {"second press in time is a double-click, the third a press, the fourth a double-click again",
     {{1, 1000, 10, 10, kPress}, {1, 1200, 12, 11, kDouble}, {1, 1300, 12, 11, kPress}, {1, 1400, 12, 11, kDouble}}},
    {"too late", {{1, 1000, 10, 10, kPress}, {1, 1401, 10, 10, kPress}}},
    {"just in time and at the edge of the distance", {{1, 1000, 10, 10, kPress}, {1, 1400, 15, 5, kDouble}}},
    {"too far", {{1, 1000, 10, 10, kPress}, {1, 1100, 16, 10, kPress}}},
    {"another button", {{1, 1000, 10, 10, kPress}, {4, 1100, 10, 10, kPress}, {4, 1200, 10, 10, kDouble}}},
    {"the event clock wraps", {{2, 0xFFFFFF00u, 10, 10, kPress}, {2, 0x40, 10, 10, kDouble}}},
};

TEST(ClickCounter, FindsDoubleClicksAsWindowsDoes) {
  for (const ClickCase &testCase : kClickCases) {
    SCOPED_TRACE(testCase.name);
    // Both limits are inclusive: 1400 - 1000 = 400 ms and 15 - 10 = 5 pixels still pair, 1401 and
    // 16 do not. Times are unsigned, so across the wrap 0x40 - 0xFFFFFF00 is 0x140, or 320 ms,
    // which is in time.
    ClickCounter clicks(400, 5);
    for (size_t i = 0; i < testCase.presses.size(); ++i) {
      const ClickPress &press = testCase.presses[i];
      EXPECT_EQ(clicks.Press(press.button, press.time, {press.x, press.y}), press.action) << "press " << i;
    }
  }
}

}  // namespace
