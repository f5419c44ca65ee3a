/*
 * Turns timer ticks into bar positions, at four ticks a second.
 */
#include "platform/splash/SplashProgress.h"

#include <algorithm>

namespace BV::Platform {

namespace {

constexpr int kTicksPerSecond = 4;

}  // namespace

void SplashProgress::SetPosition(int position) {
  mVisible = true;
  mPosition = std::clamp(position, 0, 100);
}

void SplashProgress::Animate(int start, int end, int seconds) {
  SetPosition(start);
  mTicks = seconds > 0 ? seconds * kTicksPerSecond : 0;
  // Integer division: 0 to 100 in 10 seconds gives 40 ticks of 2, ending at 80.
  mStep = mTicks > 0 ? (end - start) / mTicks : 0;
}

void SplashProgress::Tick() {
  if (mTicks <= 0)
    return;
  SetPosition(mPosition + mStep);
  --mTicks;
}

}  // namespace BV::Platform
