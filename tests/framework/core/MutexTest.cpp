#include "framework/core/Mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/thread/Clock.h"

namespace {

using BV::EventLock;
using BV::Mutex;
using BV::MutexLock;

// Runs `body` on `threads` threads at once, `rounds` times each.
void Hammer(int threads, int rounds, const std::function<void()> &body) {
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) {
    running.emplace_back([&] {
      for (int i = 0; i < rounds; ++i)
        body();
    });
  }
  for (std::thread &thread : running)
    thread.join();
}

TEST(Mutex, GuardsAPlainCounterAcrossThreads) {
  Mutex mutex;
  int counter = 0;
  Hammer(4, 20000, [&] {
    MutexLock guard(&mutex);
    ++counter;
  });
  EXPECT_EQ(counter, 80000);
}

TEST(Mutex, IsRecursiveAndReleasedOnEveryExit) {
  Mutex mutex;
  try {
    MutexLock outer(&mutex);
    MutexLock inner(&mutex);
    throw std::runtime_error("leave");
  } catch (const std::runtime_error &) {
  }
  // Both levels are released: another thread can take the mutex.
  std::atomic<bool> taken{false};
  std::thread other([&] {
    MutexLock guard(&mutex);
    taken = true;
  });
  other.join();
  EXPECT_TRUE(taken);
}

TEST(EventLock, GuardsAPlainCounterUnderContention) {
  EventLock lock;
  int counter = 0;
  Hammer(4, 20000, [&] {
    lock.Lock();
    ++counter;
    lock.Unlock();
  });
  EXPECT_EQ(counter, 80000);
}

TEST(EventLock, StaysUsableAfterAWaiterTookIt) {
  EventLock lock;
  lock.Lock();
  std::atomic<bool> waiterHasIt{false};
  std::thread waiter([&] {
    lock.Lock();
    waiterHasIt = true;
    // Taken after waiting, the lock word stays "wanted": this unlock sets the event although
    // nobody waits any more.
    lock.Unlock();
  });
  BV::Platform::SleepMilliseconds(5);  // let the waiter block
  EXPECT_FALSE(waiterHasIt);
  lock.Unlock();
  waiter.join();
  EXPECT_TRUE(waiterHasIt);
  // The leftover signal costs at most one spurious wake-up; the lock still works both ways.
  for (int i = 0; i < 3; ++i) {
    lock.Lock();
    lock.Unlock();
  }
  std::thread again([&] {
    lock.Lock();
    lock.Unlock();
  });
  again.join();
}

}  // namespace
