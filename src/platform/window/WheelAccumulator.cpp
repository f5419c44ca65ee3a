/*
 * Keeps a signed running sum per axis, so turning back first cancels the unfinished part of a
 * notch.
 */
#include "platform/window/WheelAccumulator.h"

namespace BV::Platform {

std::optional<WheelDirection> WheelAccumulator::Add(Axis axis, int delta) {
  int &remainder = mRemainder[axis];
  remainder += delta;
  if (remainder >= kNotch) {
    remainder %= kNotch;
    return axis == kVertical ? WheelDirection::Up : WheelDirection::Right;
  }
  if (remainder <= -kNotch) {
    // A sum of -250 gives one event and leaves -10.
    remainder = -(-remainder % kNotch);
    return axis == kVertical ? WheelDirection::Down : WheelDirection::Left;
  }
  return std::nullopt;
}

}  // namespace BV::Platform
