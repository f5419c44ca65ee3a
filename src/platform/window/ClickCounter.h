#pragma once

#include <cstdint>

#include "platform/window/WindowTypes.h"

namespace BV::Platform {

// Finds double-clicks as Windows does: a press of the button that went down last, within the
// double-click time of that press and the double-click distance of its point, is a double-click,
// unless that press was one already (a third press is a plain press).
class ClickCounter {
public:
  ClickCounter(uint32_t timeMs, int distance) : mTime(timeMs), mDistance(distance) {}

  // Press or DoubleClick for a press at the event time (milliseconds, wrapping).
  MouseAction Press(uint32_t button, uint32_t timeMs, WindowPoint point);
  // Forgets the last press: the next one is a plain press.
  void Reset() { mButton = 0; }

private:
  uint32_t mTime;
  int mDistance;
  uint32_t mButton = 0;  // none yet
  uint32_t mPressTime = 0;
  WindowPoint mPoint;
  bool mWasDouble = false;
};

}  // namespace BV::Platform
