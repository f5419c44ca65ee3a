#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace BV::Platform {

// A counter that threads sleep on until it moves on (a futex). Moving it on takes no lock and
// calls the kernel only while someone sleeps on it, so JACK's real-time thread may do it.
class WakeWord {
 public:
  // The count now: read it before testing what a wait is for, and wait with it (Await).
  uint32_t Value() const { return mValue.load(); }
  // Moves the count on and wakes every thread that sleeps on it. Called on any thread.
  void MoveOn();
  // Sleeps until the count is no longer `seen`, or until `deadline`; returns at once when it moved
  // on already, so that no move after `seen` was read is missed.
  void Await(uint32_t seen, std::chrono::steady_clock::time_point deadline) const;
  // The same without a deadline.
  void Await(uint32_t seen) const;

 private:
  // `timeout` is relative; null waits for good.
  void Sleep(uint32_t seen, const struct timespec *timeout) const;

  std::atomic<uint32_t> mValue{0};
  mutable std::atomic<uint32_t> mSleepers{0};
};

}  // namespace BV::Platform
