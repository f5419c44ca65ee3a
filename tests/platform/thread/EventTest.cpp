#include "platform/thread/Event.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/thread/Clock.h"

namespace {

using namespace BV::Platform;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kGuardMs = 5000;  // only reached when a signal got lost

struct KindCase {
  const char *name;
  bool autoReset;
  uint32_t secondPoll;  // after one Set, the first poll passes; the second depends on the kind
};

class EventKind : public testing::TestWithParam<KindCase> {};

TEST_P(EventKind, SetIsConsumedOnlyByAutoReset) {
  Event event(GetParam().autoReset);
  EXPECT_EQ(event.Wait(0), kWaitTimeout);
  event.Set();
  EXPECT_EQ(event.Wait(0), kWaitSignalled);
  EXPECT_EQ(event.Wait(0), GetParam().secondPoll);
}

TEST_P(EventKind, StartsInTheGivenStateAndResets) {
  Event set(GetParam().autoReset, true);
  EXPECT_EQ(set.Wait(0), kWaitSignalled);
  set.Set();
  set.Reset();
  EXPECT_EQ(set.Wait(0), kWaitTimeout);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EventKind,
                         testing::Values(KindCase{"Auto", true, kWaitTimeout},
                                         KindCase{"Manual", false, kWaitSignalled}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Event, ShortWaitsTimeOutNoEarlierThanAsked) {
  Event first(true);
  Event second(false);
  Event *both[] = {&first, &second};
  auto start = Clock::now();
  EXPECT_EQ(first.Wait(8), kWaitTimeout);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(8));
  start = Clock::now();
  EXPECT_EQ(Event::WaitAny(both, 8), kWaitTimeout);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(8));
}

TEST(Event, InfiniteWaitEndsWhenAnotherThreadSets) {
  Event event(true);
  std::thread setter([&] {
    SleepMilliseconds(2);
    event.Set();
  });
  EXPECT_EQ(event.Wait(kInfinite), kWaitSignalled);
  setter.join();
}

TEST(Event, AutoResetLetsOneWaiterThroughPerSet) {
  Event event(true);
  Event passed(true);
  std::atomic<int> released{0};
  auto waiter = [&] {
    event.Wait(kInfinite);
    ++released;
    passed.Set();
  };
  std::thread a(waiter), b(waiter);
  event.Set();
  ASSERT_EQ(passed.Wait(kGuardMs), kWaitSignalled);
  SleepMilliseconds(10);
  EXPECT_EQ(released, 1);
  event.Set();
  a.join();
  b.join();
  EXPECT_EQ(released, 2);
}

TEST(Event, ManualResetLetsEveryWaiterThrough) {
  Event event(false);
  auto waiter = [&] { EXPECT_EQ(event.Wait(kGuardMs), kWaitSignalled); };
  std::thread a(waiter), b(waiter);
  event.Set();
  a.join();
  b.join();
  EXPECT_EQ(event.Wait(0), kWaitSignalled);
}

TEST(EventWaitAny, LowestSignalledWinsAndOnlyItIsConsumed) {
  Event e0(true), e1(true), e2(false), e3(true);
  Event *events[] = {&e0, &e1, &e2, &e3};
  e3.Set();
  e1.Set();
  EXPECT_EQ(Event::WaitAny(events, 0), kWaitSignalled + 1);
  EXPECT_EQ(Event::WaitAny(events, 0), kWaitSignalled + 3);
  EXPECT_EQ(Event::WaitAny(events, 0), kWaitTimeout);

  // A manual-reset winner stays set and keeps winning; the later event is left alone.
  e3.Set();
  e2.Set();
  EXPECT_EQ(Event::WaitAny(events, 0), kWaitSignalled + 2);
  EXPECT_EQ(Event::WaitAny(events, 0), kWaitSignalled + 2);
  EXPECT_EQ(e3.Wait(0), kWaitSignalled);
}

TEST(EventWaitAny, FailsOnEmptyListOrNullEntry) {
  Event event(true, true);
  Event *withNull[] = {&event, nullptr};
  EXPECT_EQ(Event::WaitAny({}, 0), kWaitFailed);
  EXPECT_EQ(Event::WaitAny(withNull, 0), kWaitFailed);
  EXPECT_EQ(event.Wait(0), kWaitSignalled);  // a failed wait consumes nothing
}

// Setters each signal their own auto-reset event and wait for an acknowledgement; several
// waiters share one wait over all of them. A wait that consumed more than its winner would lose
// a signal (its setter never hears back), one that consumed nothing would count twice.
TEST(EventWaitAny, ConcurrentWaitersConsumeEachSignalExactlyOnce) {
  constexpr int kSetters = 4;
  constexpr int kWaiters = 3;
  constexpr int kRounds = 300;
  std::vector<std::unique_ptr<Event>> requests, acks;
  std::vector<Event *> waitList;
  for (int i = 0; i < kSetters; ++i) {
    requests.push_back(std::make_unique<Event>(true));
    acks.push_back(std::make_unique<Event>(true));
    waitList.push_back(requests.back().get());
  }
  Event stop(false);
  waitList.push_back(&stop);  // last, so stopping never hides a pending request
  std::array<std::atomic<int>, kSetters> consumed{};
  std::atomic<bool> lost{false};

  std::vector<std::thread> threads;
  for (int w = 0; w < kWaiters; ++w) {
    threads.emplace_back([&] {
      for (;;) {
        const uint32_t result = Event::WaitAny(waitList, kGuardMs);
        if (result == kWaitSignalled + kSetters)
          return;
        const uint32_t index = result - kWaitSignalled;
        if (index >= kSetters || ++consumed[index] > kRounds) {
          lost = true;  // a hang or a signal let through twice
          return;
        }
        acks[index]->Set();
      }
    });
  }
  std::vector<std::thread> setters;
  for (int i = 0; i < kSetters; ++i) {
    setters.emplace_back([&, i] {
      for (int round = 0; round < kRounds && !lost; ++round) {
        requests[i]->Set();
        if (acks[i]->Wait(kGuardMs) != kWaitSignalled)
          lost = true;
      }
    });
  }
  for (auto &setter : setters)
    setter.join();
  stop.Set();
  for (auto &thread : threads)
    thread.join();

  EXPECT_FALSE(lost);
  for (int i = 0; i < kSetters; ++i)
    EXPECT_EQ(consumed[i], kRounds) << "event " << i;
}

}  // namespace
