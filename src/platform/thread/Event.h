#pragma once

#include <cstdint>
#include <span>

namespace BV::Platform {

// Wait time-outs are in milliseconds; this one never expires.
inline constexpr uint32_t kInfinite = 0xFFFFFFFF;

// Wait results. A wait on several events answers kWaitSignalled + the index of the event that
// ended it, so a wait on one event answers kWaitSignalled itself.
inline constexpr uint32_t kWaitSignalled = 0;
inline constexpr uint32_t kWaitTimeout = 0x102;
inline constexpr uint32_t kWaitFailed = 0xFFFFFFFF;

// A signal that threads wait for. An auto-reset event lets exactly one wait through per Set and
// is cleared by that wait; a manual-reset event stays set, letting every wait through, until Reset.
class Event {
public:
  explicit Event(bool autoReset, bool initiallySet = false);
  Event(const Event &) = delete;
  Event &operator=(const Event &) = delete;

  void Set();
  void Reset();
  // kWaitSignalled or kWaitTimeout; a time-out of 0 only polls.
  uint32_t Wait(uint32_t timeoutMs);
  bool IsAutoReset() const { return mAutoReset; }

  // Waits until any of the events is set. When several are, the lowest index wins and only that
  // event is consumed (cleared when auto-reset); the others keep their state. Answers
  // kWaitSignalled + index, kWaitTimeout, or kWaitFailed for an empty list or a null entry.
  static uint32_t WaitAny(std::span<Event *const> events, uint32_t timeoutMs);

private:
  const bool mAutoReset;
  bool mSignalled;  // guarded by the lock shared by all events
};

}  // namespace BV::Platform
