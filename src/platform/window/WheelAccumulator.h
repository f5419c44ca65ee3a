#pragma once

#include <optional>

#include "platform/window/WindowTypes.h"

namespace BV::Platform {

// Wheel movement in Windows units: 120 a notch, positive up and right. Each axis keeps what has
// not yet made a whole notch; a movement that completes one or more notches gives one wheel
// event, however many it completed.
class WheelAccumulator {
public:
  enum Axis { kVertical = 0, kHorizontal = 1 };
  static constexpr int kNotch = 120;

  // Adds the delta to the axis; the direction of the event it completes, if any.
  std::optional<WheelDirection> Add(Axis axis, int delta);
  int Remainder(Axis axis) const { return mRemainder[axis]; }

private:
  int mRemainder[2] = {0, 0};
};

}  // namespace BV::Platform
