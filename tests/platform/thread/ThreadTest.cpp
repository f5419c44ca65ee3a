/*
 * Checks the life of a Thread: it is built idle, runs its function after the first Start, can be
 * joined with a time limit, and may be destroyed while still running. Events hold the worker at a
 * known point where a test needs it still running.
 */
#include "platform/thread/Thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>

#include "platform/thread/Clock.h"
#include "platform/thread/Event.h"

namespace {

using namespace BV::Platform;

TEST(Thread, RunsOnlyOnceStarted) {
  std::atomic<bool> ran{false};
  Thread thread([&] { ran = true; });
  SleepMilliseconds(5);
  EXPECT_FALSE(ran);
  EXPECT_EQ(thread.GetId(), std::thread::id());
  EXPECT_TRUE(thread.Join(0));  // nothing to wait for yet
  EXPECT_TRUE(thread.Start());
  EXPECT_FALSE(thread.Start());
  EXPECT_TRUE(thread.Join(kInfinite));
  EXPECT_TRUE(ran);
}

TEST(Thread, TimedJoinGivesUpOnARunningThread) {
  Event release(false);
  Thread thread([&] { release.Wait(kInfinite); });
  ASSERT_TRUE(thread.Start());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(thread.Join(10));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10));
  EXPECT_FALSE(thread.Join(0));
  release.Set();
  EXPECT_TRUE(thread.Join(kInfinite));
  EXPECT_TRUE(thread.Join(0));
}

TEST(Thread, KnowsItsIdAndWhetherItIsCurrent) {
  Thread *self = nullptr;
  std::thread::id seen;
  bool current = false;
  Thread thread([&] {
    seen = std::this_thread::get_id();
    current = self->IsCurrentThread();
  });
  // Set before Start, because the thread's function reads self as soon as it runs.
  self = &thread;
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(thread.Join(kInfinite));
  EXPECT_TRUE(current);
  EXPECT_EQ(thread.GetId(), seen);
  EXPECT_FALSE(thread.IsCurrentThread());
}

TEST(Thread, ExceptionEndsOnlyTheThread) {
  testing::internal::CaptureStderr();
  {
    Thread thread([] { throw std::runtime_error("worker gave up"); });
    ASSERT_TRUE(thread.Start());
    // Waits for the thread to end, so its message is written before the captured text is read.
    EXPECT_TRUE(thread.Join(kInfinite));
  }
  EXPECT_NE(testing::internal::GetCapturedStderr().find("worker gave up"), std::string::npos);
}

TEST(Thread, DestroyingARunningThreadNeitherBlocksNorEndsIt) {
  // Shared rather than captured by reference: the thread outlives its Thread object and may still
  // be inside Set when the test returns.
  auto release = std::make_shared<Event>(false);
  auto finished = std::make_shared<Event>(false);
  {
    Thread thread([release, finished] {
      release->Wait(kInfinite);
      finished->Set();
    });
    ASSERT_TRUE(thread.Start());
  }
  // Set only after the destructor has returned; one that waited for the thread would never get
  // this far.
  release->Set();
  EXPECT_EQ(finished->Wait(5000), kWaitSignalled);
}

}  // namespace
