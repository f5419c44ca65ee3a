/*
 * Completes a copy of the timing settings so that its clock and sleep can be called, keeping those
 * already set.
 */
#include "editor/model/DeviceConnectionConfig.h"

#include "platform/thread/Clock.h"

namespace BV {

DeviceConnectionConfig DeviceConnectionConfig::WithDefaults() const {
  DeviceConnectionConfig config = *this;
  if (!config.mClock)
    config.mClock = [] { return Platform::MonotonicMilliseconds(); };
  if (!config.mSleep)
    config.mSleep = [](uint32_t ms) { Platform::SleepMilliseconds(ms); };
  return config;
}

}  // namespace BV
