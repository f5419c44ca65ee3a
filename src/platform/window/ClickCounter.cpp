/*
 * Judges each press against the one before it and then remembers it in that one's place.
 */
#include "platform/window/ClickCounter.h"

#include <cstdlib>

namespace BV::Platform {

MouseAction ClickCounter::Press(uint32_t button, uint32_t timeMs, WindowPoint point) {
  // The unsigned difference stays right when the event time wraps: presses at 0xFFFFFFF0 and 0x10
  // are 32 ms apart.
  const bool isDouble = !mWasDouble && button == mButton && timeMs - mPressTime <= mTime &&
                        std::abs(point.x - mPoint.x) <= mDistance && std::abs(point.y - mPoint.y) <= mDistance;
  mButton = button;
  mPressTime = timeMs;
  mPoint = point;
  mWasDouble = isDouble;
  return isDouble ? MouseAction::DoubleClick : MouseAction::Press;
}

}  // namespace BV::Platform
