/*
 * Takes every reading from the kernel's monotonic clock, so setting the wall clock does not
 * disturb it; milliseconds and seconds are both derived from one nanosecond count.
 */
#include "platform/thread/Clock.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace BV::Platform {
namespace {

uint64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

}  // namespace

uint32_t MonotonicMilliseconds() { return MillisecondsFromNanoseconds(MonotonicNanoseconds()); }

double MonotonicSeconds() { return static_cast<double>(MonotonicNanoseconds()) / 1e9; }

void SleepMilliseconds(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace BV::Platform
