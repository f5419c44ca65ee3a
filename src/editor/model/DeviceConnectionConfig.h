#pragma once

#include <cstdint>
#include <functional>

#include "framework/core/Thread.h"

namespace BV {

// The timing of the engine's device machinery. The defaults are the product's; tests put in
// short periods and their own clock so that nothing waits for seconds.
struct DeviceConnectionConfig {
  // Milliseconds of a monotonic clock, compared by unsigned difference (it may wrap).
  std::function<uint32_t()> mClock;
  // Pauses the calling thread.
  std::function<void(uint32_t ms)> mSleep;

  // The longest a quick remote search waits for the device list to change.
  uint32_t mSearchWaitMs = 1500;
  // The pause after a full search, and each pass of the worker while discovery is off.
  uint32_t mPauseMs = 1500;
  // Quick searches between two full searches.
  int32_t mQuickSearchesPerFullSearch = 8;
  // Least time between two requests for values from the device.
  int32_t mRequestIntervalMs = 67;
  // How often and how far apart a stop of the worker is checked before giving up.
  uint32_t mStopPollCount = 10000;
  uint32_t mStopPollMs = 1;
  // The wait passed to the device communication when it is asked whether a device is connected.
  int32_t mConnectedCheckWaitMs = 500;
  // How long the worker threader waits for its thread when it is destroyed.
  uint32_t mThreaderStopTimeoutMs = kThreadStopTimeoutMs;

  // Fills in the monotonic clock and the real sleep where none was given.
  DeviceConnectionConfig WithDefaults() const;
};

}  // namespace BV
