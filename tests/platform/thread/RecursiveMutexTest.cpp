/*
 * Checks that a recursive mutex counts its owner's locks and stays closed to other threads until
 * as many unlocks have followed.
 */
#include "platform/thread/RecursiveMutex.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using BV::Platform::RecursiveMutex;

TEST(RecursiveMutex, OwnerRelocksOthersWaitUntilFullyUnlocked) {
  RecursiveMutex mutex;
  auto lockableFromOtherThread = [&] {
    bool got = false;
    // Needs a thread of its own, since TryLock succeeds for the owner; join makes got readable.
    std::thread([&] {
      got = mutex.TryLock();
      if (got)
        mutex.Unlock();
    }).join();
    return got;
  };
  mutex.Lock();
  EXPECT_TRUE(mutex.TryLock());
  EXPECT_FALSE(lockableFromOtherThread());
  mutex.Unlock();
  EXPECT_FALSE(lockableFromOtherThread());
  mutex.Unlock();
  EXPECT_TRUE(lockableFromOtherThread());
}

}  // namespace
