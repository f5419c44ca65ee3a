#pragma once

#include <cstdint>

namespace BV::Platform {

// How many times longer than written every limit on another party's answer is in this build: 1,
// but more in the sanitizer builds (FERROS_TIME_SCALE, set by the build), which run everything
// several times slower.
inline constexpr int kTimeScale = FERROS_TIME_SCALE;

// Milliseconds of the monotonic clock, cut to 32 bits. The count wraps about every 49.7 days,
// so compare two readings by their unsigned difference (later - earlier), never by order.
uint32_t MonotonicMilliseconds();

// Seconds of the monotonic clock.
double MonotonicSeconds();

void SleepMilliseconds(uint32_t ms);

// The 32-bit millisecond reading of a monotonic time given in nanoseconds.
constexpr uint32_t MillisecondsFromNanoseconds(uint64_t ns) {
  return static_cast<uint32_t>(ns / 1000000);
}

}  // namespace BV::Platform
