/*
 * Checks that nanosecond times turn into whole milliseconds kept in 32 bits, and that the tick and
 * the seconds reading run on together. The tick starts again at zero after kWrap milliseconds, so
 * elapsed time is taken as an unsigned 32-bit difference throughout.
 */
#include "platform/thread/Clock.h"

#include <gtest/gtest.h>

namespace {

using namespace BV::Platform;

constexpr uint64_t kMs = 1000000;          // nanoseconds per millisecond
constexpr uint64_t kWrap = uint64_t(1) << 32;  // milliseconds per turn of the 32-bit reading

struct WrapCase {
  uint64_t earlierNs;
  uint64_t laterNs;
  uint32_t elapsedMs;
};

class ClockWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(ClockWrap, UnsignedDifferenceGivesTheElapsedTime) {
  const uint32_t earlier = MillisecondsFromNanoseconds(GetParam().earlierNs);
  const uint32_t later = MillisecondsFromNanoseconds(GetParam().laterNs);
  EXPECT_EQ(static_cast<uint32_t>(later - earlier), GetParam().elapsedMs);
}

// In the third case the readings are 4294967291 and 10, and 10 - 4294967291 modulo 2^32 is 15. The
// first shows rounding down: 999999 ns is still 0 ms.
INSTANTIATE_TEST_SUITE_P(Readings, ClockWrap,
                         testing::Values(WrapCase{0, kMs - 1, 0},
                                         WrapCase{1500 * kMs, 4000 * kMs + 999999, 2500},
                                         WrapCase{(kWrap - 5) * kMs, (kWrap + 10) * kMs, 15},
                                         WrapCase{(kWrap - 1) * kMs, kWrap * kMs, 1},
                                         WrapCase{(3 * kWrap - 300000) * kMs,
                                                  (3 * kWrap + 1) * kMs, 300001}));

TEST(Clock, BothReadingsAdvanceAcrossASleep) {
  const uint32_t ms = MonotonicMilliseconds();
  const double seconds = MonotonicSeconds();
  SleepMilliseconds(5);
  EXPECT_GE(static_cast<uint32_t>(MonotonicMilliseconds() - ms), 5u);
  EXPECT_GE(MonotonicSeconds() - seconds, 0.005);
  // The same clock underneath: the seconds, in milliseconds and cut to 32 bits, match the tick.
  const uint32_t fromSeconds = static_cast<uint32_t>(static_cast<uint64_t>(seconds * 1000));
  // Unsigned, so a seconds value behind the tick would turn huge and fail as well.
  EXPECT_LT(static_cast<uint32_t>(fromSeconds - ms), 1000u);
}

}  // namespace
