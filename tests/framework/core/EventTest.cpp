/*
 * Checks events that threads wait on, in auto-reset and staying-set forms, and a pool that waits
 * for any of its events. Small wrappers give four event forms the same dereference operator, so
 * typed tests run the same steps on each and read the expected difference from kStaysSet. The pool
 * tests go from single-threaded polling to a handshake between several setters and one waiter.
 */
#include "framework/core/Event.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "framework/core/EventPool.h"
#include "framework/core/TrafficLight.h"

namespace {

using BV::kInfinite;
using BV::kWaitSignalled;
using BV::kWaitTimeout;

constexpr uint32_t kGuardMs = 5000;  // only reached when a signal got lost

// The event forms behind one face: whether a signal survives the wait that saw it.
struct AutoEvent {
  static constexpr bool kStaysSet = false;
  // The constructor argument selects auto-reset: true lets one successful wait clear the signal.
  BV::Event event{true};
  BV::Event &operator*() { return event; }
};

struct ManualEvent {
  static constexpr bool kStaysSet = true;
  BV::Event event{false};
  BV::Event &operator*() { return event; }
};

struct Light {
  static constexpr bool kStaysSet = true;
  BV::TrafficLight light;
  BV::TrafficLight &operator*() { return light; }
};

// Asked for a manual-reset event, LEvent still gives an auto-reset one.
struct CountedEvent {
  static constexpr bool kStaysSet = false;
  BV::RCPtr<BV::LEvent> event = BV::LEvent::Create(false);
  BV::LEvent &operator*() { return *event; }
};

template <class T>
class EventForms : public testing::Test {};

using Forms = testing::Types<AutoEvent, ManualEvent, Light, CountedEvent>;
TYPED_TEST_SUITE(EventForms, Forms);

// IsSignaled itself counts as a wait: on an auto-reset form the first call takes the signal, so
// the second sees none. The first Wait uses 0, which polls without blocking.
TYPED_TEST(EventForms, SignalIsConsumedOnlyByAutoReset) {
  TypeParam form;
  EXPECT_EQ((*form).Wait(0), kWaitTimeout);
  EXPECT_FALSE((*form).IsSignaled());
  EXPECT_TRUE((*form).Set());
  EXPECT_TRUE((*form).IsSignaled());
  EXPECT_EQ((*form).IsSignaled(), TypeParam::kStaysSet);
  EXPECT_TRUE((*form).Reset());
  EXPECT_FALSE((*form).IsSignaled());
}

TYPED_TEST(EventForms, InfiniteWaitEndsWhenAnotherThreadSets) {
  TypeParam form;
  // Set may run before or after the wait begins; both orders must end it, since a signal is
  // remembered.
  std::thread setter([&] { (*form).Set(); });
  EXPECT_EQ((*form).Wait(kInfinite), kWaitSignalled);
  setter.join();
}

// No check that the waiters are already waiting is needed: the light stays set, so a thread
// arriving after Set passes as well.
TEST(TrafficLight, ReleasesEveryWaiter) {
  BV::TrafficLight light;
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i) {
    waiters.emplace_back([&] {
      if (light.Wait(kGuardMs) == kWaitSignalled)
        ++released;
    });
  }
  EXPECT_NE(light.Set(), 0);
  for (std::thread &waiter : waiters)
    waiter.join();
  EXPECT_EQ(released, 4);
}

TEST(EventPool, WaitAnyTakesTheLowestSignalledEventOnly) {
  BV::EventPool pool(5);
  ASSERT_EQ(pool.GetCount(), 5u);
  EXPECT_EQ(pool.WaitAny(0), -1);
  // 3 is set before 1, yet 1 comes back first: the index decides, not the time. Each successful
  // wait clears only the event it returns.
  pool.GetEvent(3)->Set();
  pool.GetEvent(1)->Set();
  EXPECT_EQ(pool.WaitAny(0), 1);
  EXPECT_EQ(pool.WaitAny(0), 3);
  EXPECT_EQ(pool.WaitAny(0), -1);
}

TEST(EventPool, AnEmptyPoolNeverSignals) {
  BV::EventPool pool(0);
  EXPECT_EQ(pool.GetCount(), 0u);
  EXPECT_EQ(pool.WaitAny(0), -1);
  // With nothing that could ever signal, even an infinite wait has to return instead of blocking.
  EXPECT_EQ(pool.WaitAny(kInfinite), -1);
}

// Each setter signals its own event again only once the waiter has taken the last signal; the
// waiter must see every signal exactly once, whatever the interleaving.
TEST(EventPool, WaitAnyLosesNoSignalFromConcurrentSetters) {
  constexpr int kSetters = 4;
  constexpr int kRounds = 500;
  BV::EventPool pool(kSetters);
  // One acknowledgement per setter. An auto-reset event merges repeated signals, so a setter that
  // did not wait for this would make the count of 500 per event unreachable.
  std::array<BV::RCPtr<BV::LEvent>, kSetters> taken;
  for (auto &event : taken)
    event = BV::LEvent::Create(true);
  std::vector<std::thread> setters;
  for (int s = 0; s < kSetters; ++s) {
    // The index is captured by value because the loop changes it; pool and taken outlive the
    // threads, which are joined below.
    setters.emplace_back([&, s] {
      for (int i = 0; i < kRounds; ++i) {
        pool.GetEvent(s)->Set();
        // The time limit lets a setter leave when the waiter has given up, so the joins cannot
        // hang.
        if (taken[s]->Wait(kGuardMs) != kWaitSignalled)
          return;
      }
    });
  }
  std::array<int, kSetters> seen{};
  for (int i = 0; i < kSetters * kRounds; ++i) {
    const int index = pool.WaitAny(kGuardMs);
    if (index < 0) {
      ADD_FAILURE() << "a signal got lost";
      break;
    }
    // Counted by index to show that no setter was starved or seen twice: 4 * 500 waits must give
    // 500 each, with nothing left over.
    ++seen[index];
    taken[index]->Set();
  }
  for (std::thread &setter : setters)
    setter.join();
  for (int count : seen)
    EXPECT_EQ(count, kRounds);
  EXPECT_EQ(pool.WaitAny(0), -1);
}

}  // namespace
