#include "framework/core/RCPtrQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "framework/core/Mutex.h"
#include "support/ThrowText.h"

namespace queuetest {
// A queued item standing for a notification.
class LNotification : public virtual BV::LRefCountedObject {
public:
  explicit LNotification(int number) : mNumber(number) {}
  const int mNumber;

protected:
  ~LNotification() override = default;
};
}  // namespace queuetest

namespace {

using queuetest::LNotification;
using Queue = BV::RCPtrQueue<LNotification>;

BV::RCPtr<LNotification> Make(int number) { return BV::RCPtr<LNotification>(new LNotification(number)); }

TEST(RCPtrQueue, GrowsPastItsSlotsKeepingEveryItemInOrder) {
  BV::Mutex mutex;
  Queue queue(&mutex);
  // Start half-way round the ring so that the full ring wraps.
  for (int i = 0; i < 100; ++i)
    queue.Enqueue(Make(-1));
  for (int i = 0; i < 100; ++i)
    queue.Dequeue();

  for (int i = 0; i < 600; ++i) {
    EXPECT_EQ(queue.Enqueue(Make(i)), S_OK);
    EXPECT_EQ(queue.GetCount(), uint32_t(i + 1));
  }
  for (int i = 0; i < 300; ++i)
    EXPECT_EQ(queue.Dequeue()->mNumber, i);
  // Growing again with the read index ahead of the write index.
  for (int i = 600; i < 1000; ++i)
    queue.Enqueue(Make(i));
  for (int i = 300; i < 1000; ++i)
    EXPECT_EQ(queue.Dequeue()->mNumber, i);
  EXPECT_EQ(queue.GetCount(), 0u);
}

TEST(RCPtrQueue, RingOf256SlotsHolds255ThenGrows) {
  Queue queue(nullptr);
  for (int i = 0; i < 256; ++i)
    queue.Enqueue(Make(i));
  EXPECT_EQ(queue.GetCount(), 256u);
  EXPECT_EQ(queue.Dequeue()->mNumber, 0);
  EXPECT_EQ(queue.GetCount(), 255u);
}

TEST(RCPtrQueue, DequeueOnEmptyThrowsAndChangesNothing) {
  BV::Mutex mutex;
  Queue queue(&mutex);
  queue.Enqueue(Make(1));
  queue.Dequeue();
  try {
    queue.Dequeue();
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    ExpectTextWithLine(e, "Runtime Error : BV::RCPtrQueue<queuetest::LNotification,256,BV::Mutex>::Dequeue : "
                          "framework/core/RCPtrQueue : Line ");
  }
  EXPECT_EQ(queue.GetCount(), 0u);
  queue.Enqueue(Make(2));
  EXPECT_EQ(queue.Dequeue()->mNumber, 2);
}

TEST(RCPtrQueue, HoldsOneReferencePerItemAndReleasesItOnDequeue) {
  BV::RCPtr<LNotification> item = Make(7);
  {
    Queue queue(nullptr, 2);
    queue.Enqueue(item);
    queue.Enqueue(item);  // a full ring of two slots grows
    EXPECT_EQ(item->GetRefCount(), 3);
    EXPECT_EQ(queue.Dequeue().Get(), item.Get());
    EXPECT_EQ(item->GetRefCount(), 2);
    queue.Enqueue(BV::RCPtr<LNotification>());
  }
  EXPECT_EQ(item->GetRefCount(), 1);
}

TEST(RCPtrQueue, ManyProducersOneConsumer) {
  constexpr int kProducers = 4;
  constexpr int kPerProducer = 5000;
  BV::Mutex mutex;
  Queue queue(&mutex);
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i)
        queue.Enqueue(Make(p * kPerProducer + i));
    });

  // Each producer's items arrive in the order it queued them, and none is lost.
  std::vector<int> next(kProducers);
  for (int p = 0; p < kProducers; ++p)
    next[p] = p * kPerProducer;
  for (int received = 0; received < kProducers * kPerProducer;) {
    if (queue.GetCount() == 0) {
      std::this_thread::yield();
      continue;
    }
    const int number = queue.Dequeue()->mNumber;
    const int producer = number / kPerProducer;
    ASSERT_EQ(number, next[producer]);
    ++next[producer];
    ++received;
  }
  for (std::thread &producer : producers)
    producer.join();
  EXPECT_EQ(queue.GetCount(), 0u);
}

// A lock that lets a rival consumer in once, the first time it is released.
class RivalLock {
public:
  void Lock() { mMutex.lock(); }
  void Unlock() {
    mMutex.unlock();
    if (mRival)
      std::exchange(mRival, nullptr)();
  }

  std::function<void()> mRival;

private:
  std::recursive_mutex mMutex;
};

// Taking the last item while another consumer slips in: exactly one of the two gets it.
TEST(RCPtrQueue, EmptyTestAndTakeAreOneStep) {
  RivalLock lock;
  BV::RCPtrQueue<LNotification, 256, RivalLock> queue(&lock);
  queue.Enqueue(Make(1));
  const auto take = [&queue] {
    try {
      const BV::RCPtr<LNotification> item = queue.Dequeue();
      return item ? item->mNumber : -1;
    } catch (const std::runtime_error &) {
      return 0;
    }
  };
  int rival = -2;
  lock.mRival = [&] { rival = take(); };
  const int mine = take();
  EXPECT_EQ(std::min(mine, rival), 0);
  EXPECT_EQ(std::max(mine, rival), 1);
  EXPECT_EQ(queue.GetCount(), 0u);
}

}  // namespace
