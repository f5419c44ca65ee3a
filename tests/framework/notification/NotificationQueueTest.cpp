/*
 * Checks the queue that stores posted notifications and delivers them when a thread drains it.
 * Post may be called from any of several threads; DispatchPending passes the queued notifications
 * in order to the bound distributor, which calls the receivers on the draining thread. The fixture
 * binds one queue to one distributor and records payload values, so each test can compare what was
 * posted with what arrived. A queue has to be bound before it accepts posts, and Disconnect ends
 * its use for good.
 */
#include "framework/notification/NotificationQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TestObjects.h"

namespace notificationtest {
namespace {

using BV::LNotificationQueue;

constexpr char16_t kName[] = u"NID_QUEUE_TEST";

// The payload value of a notification, -1 without payload.
int ValueOf(const RCPtr<LNotification> &notification) {
  // The cast of a null pointer gives null, so a missing payload needs no check of its own; data of
  // another class also ends up as -1.
  const auto *payload = dynamic_cast<const Payload *>(notification->mData.Get());
  return payload ? payload->mValue : -1;
}

// A queue delivering through a distributor to one receiver that records the payload values.
class NotificationQueueTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Has to come before any Post, which fails with E_FAIL while the queue is unbound.
    ASSERT_EQ(queue->SetDistributor(distributor), S_OK);
    receiver->Subscribe(distributor, kName);
    receiver->Subscribe(distributor, u"NID_IDLE");
    // Idle notifications are only counted, so values holds nothing but posted payloads. Tests that
    // set their own mAction replace this recording entirely.
    receiver->mAction = [this](Receiver &, const auto &, const RCPtr<LNotification> &notification) {
      if (notification->mID == BV::NotificationNameToID(u"NID_IDLE"))
        ++idles;
      else
        values.push_back(ValueOf(notification));
    };
  }
  // Disconnecting makes the posting receiver let go of the queue, so the queue can be freed with
  // the fixture. One test has disconnected already by then, so a second call has to be harmless.
  void TearDown() override { queue->Disconnect(); }

  BVRESULT Post(int value) { return queue->Post(LNotification::Create(kName, Payload::Create(value))); }

  const RCPtr<LNotificationQueue> queue = LNotificationQueue::Create();
  const RCPtr<Distributor> distributor = Distributor::Create();
  const RCPtr<Receiver> receiver = Receiver::Create("receiver");
  std::vector<int> values;
  int idles = 0;
};

TEST_F(NotificationQueueTest, DeliversInPostingOrderOnTheDrainingThread) {
  std::thread poster([this] {
    for (int i = 0; i < 3; ++i)
      Post(i);
  });
  // All three posts are complete before the drain, so a delivery made by the posting thread would
  // already be visible in values.
  poster.join();
  std::thread::id deliveredOn;
  receiver->mAction = [&](Receiver &, const auto &, const RCPtr<LNotification> &notification) {
    deliveredOn = std::this_thread::get_id();
    values.push_back(ValueOf(notification));
  };
  EXPECT_TRUE(values.empty()) << "nothing is delivered before the drain";
  EXPECT_FALSE(queue->DispatchPending(false));
  EXPECT_EQ(values, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

TEST_F(NotificationQueueTest, KeepsEveryPostMadeWhileNotDrained) {
  constexpr int kPosts = 10000;
  for (int i = 0; i < kPosts; ++i)
    ASSERT_EQ(Post(i), S_OK);
  EXPECT_FALSE(queue->DispatchPending(false));
  // Stops the test on a wrong size, since the loop below indexes values up to kPosts - 1.
  ASSERT_EQ(values.size(), static_cast<size_t>(kPosts));
  for (int i = 0; i < kPosts; ++i)
    ASSERT_EQ(values[i], i);
}

TEST_F(NotificationQueueTest, PostDuringDrainWaitsForTheNextDrain) {
  receiver->mAction = [this](Receiver &, const auto &, const RCPtr<LNotification> &notification) {
    values.push_back(ValueOf(notification));
    if (ValueOf(notification) == 1)
      Post(2);
  };
  Post(1);
  // A drain takes only what was queued when it began. The 2 posted during delivery of 1 stays
  // behind, which the result true reports; the next drain delivers it and returns false.
  EXPECT_TRUE(queue->DispatchPending(false));
  EXPECT_EQ(values, (std::vector<int>{1}));
  EXPECT_FALSE(queue->DispatchPending(false));
  EXPECT_EQ(values, (std::vector<int>{1, 2}));
}

TEST_F(NotificationQueueTest, DrainFromInsideADrainDeliversOnlyTheIdleNotification) {
  bool inner = false;
  receiver->mAction = [&](Receiver &, const auto &, const RCPtr<LNotification> &notification) {
    if (notification->mID == BV::NotificationNameToID(u"NID_IDLE")) {
      ++idles;
      return;
    }
    values.push_back(ValueOf(notification));
    if (!inner) {
      // Set before the nested call so that only the first notification starts an inner drain.
      inner = true;
      queue->DispatchPending(true);
    }
  };
  Post(1);
  Post(2);
  // The outer drain passes false and the inner one true, so the single idle counted afterwards
  // comes from the inner call.
  queue->DispatchPending(false);
  EXPECT_EQ(values, (std::vector<int>{1, 2}));
  EXPECT_EQ(idles, 1);
  queue->DispatchPending(true);
  EXPECT_EQ(idles, 2) << "idle without anything queued";
}

TEST_F(NotificationQueueTest, ANotificationSitsInOneQueueOnce) {
  const RCPtr<LNotification> notification = LNotification::Create(kName, Payload::Create(4));
  EXPECT_EQ(queue->Post(notification), S_OK);
  // The notification is still waiting, so a second post is refused and it is delivered once.
  // Delivery frees it for posting again.
  EXPECT_EQ(queue->Post(notification), E_INVALIDARG);
  EXPECT_EQ(queue->Post(RCPtr<LNotification>()), E_INVALIDARG);
  queue->DispatchPending(false);
  EXPECT_EQ(values, (std::vector<int>{4}));
  EXPECT_EQ(queue->Post(notification), S_OK) << "delivered: it may be posted again";
  EXPECT_FALSE(queue->Clear());
  queue->DispatchPending(false);
  EXPECT_EQ(values, (std::vector<int>{4})) << "cleared notifications are not delivered";
}

TEST_F(NotificationQueueTest, ReceiverDisconnectingTheQueueEndsTheDrain) {
  receiver->mAction = [this](Receiver &, const auto &, const RCPtr<LNotification> &notification) {
    values.push_back(ValueOf(notification));
    queue->Disconnect();
  };
  Post(1);
  Post(2);
  Post(3);
  // Disconnecting during delivery of 1 drops 2 and 3, so nothing is left to report. The queue then
  // refuses posts and cannot be bound again.
  EXPECT_FALSE(queue->DispatchPending(false));
  EXPECT_EQ(values, (std::vector<int>{1}));
  EXPECT_EQ(Post(4), E_FAIL);
  EXPECT_EQ(queue->SetDistributor(distributor), E_FAIL);
  EXPECT_FALSE(queue->GetPostingReceiver());
}

TEST_F(NotificationQueueTest, WithoutDistributorNothingIsQueued) {
  const RCPtr<LNotificationQueue> unbound = LNotificationQueue::Create();
  EXPECT_EQ(unbound->Post(LNotification::Create(kName)), E_FAIL);
  // Passing a null distributor succeeds but leaves the queue unbound, so the next post fails as
  // before.
  EXPECT_EQ(unbound->SetDistributor(RCPtr<LNotificationDistributor>()), S_OK);
  EXPECT_EQ(unbound->Post(LNotification::Create(kName)), E_FAIL);
  EXPECT_EQ(queue->SetDistributor(Distributor::Create()), E_FAIL) << "bound already";
  unbound->Disconnect();
}

TEST_F(NotificationQueueTest, PostingReceiverTurnsImmediateNotificationsIntoQueuedOnes) {
  const RCPtr<Distributor> source = Distributor::Create();
  // The path is source, posting receiver, queue, distributor, receiver: what source sends at once
  // reaches the receiver only with the drain.
  ASSERT_EQ(source->AddClient(queue->GetPostingReceiver(), kName, 0), S_OK);
  const RCPtr<LNotification> sent = LNotification::Create(kName, Payload::Create(8));
  LNotification *delivered = nullptr;
  receiver->mAction = [&](Receiver &, const auto &, const RCPtr<LNotification> &notification) {
    delivered = notification.Get();
    values.push_back(ValueOf(notification));
  };
  source->Notify(sent);
  EXPECT_TRUE(values.empty());
  queue->DispatchPending(false);
  EXPECT_EQ(values, (std::vector<int>{8}));
  // The variable sent keeps the original alive, so a new notification cannot have its address and
  // the comparison is meaningful. The pointer in delivered is only compared, never followed.
  EXPECT_NE(delivered, sent.Get()) << "a fresh notification with the same id and payload";
  // Done before TearDown, because a disconnected queue no longer hands out its posting receiver.
  source->RemoveClient(queue->GetPostingReceiver(), kName);
}

TEST_F(NotificationQueueTest, QueuedOnlyRegistrationGetsTheLastPostedNotification) {
  const RCPtr<Receiver> queuedOnly = Receiver::Create("queued only");
  queuedOnly->Subscribe(distributor, kName, BV::kNotifyQueuedOnly);
  std::vector<int> got;
  queuedOnly->mAction = [&got](Receiver &, const auto &, const RCPtr<LNotification> &notification) {
    got.push_back(ValueOf(notification));
  };
  distributor->Notify(LNotification::Create(kName, Payload::Create(0)));
  EXPECT_TRUE(got.empty()) << "not for a notification sent at once";
  Post(1);
  Post(2);
  queue->DispatchPending(false);
  // Of the two posts waiting under the same name this registration gets just the last one, while
  // the ordinary receiver gets both, after the 0 that was sent at once.
  EXPECT_EQ(got, (std::vector<int>{2}));
  EXPECT_EQ(values, (std::vector<int>{0, 1, 2}));
}

TEST_F(NotificationQueueTest, QueueAndPostedNotificationsAreReleased) {
  std::atomic<int> payloads{0};
  std::atomic<int> distributors{0};
  RCPtr<LNotificationQueue> other = LNotificationQueue::Create();
  // The queue holds the only reference to this distributor, so the count of destroyed distributors
  // shows when the queue gives it up.
  other->SetDistributor(Distributor::Create(&distributors));
  other->Post(LNotification::Create(kName, Payload::Create(1, &payloads)));
  const RCPtr<LNotificationReceiver> posting = other->GetPostingReceiver();
  EXPECT_EQ(payloads, 0);
  other->Disconnect();
  EXPECT_EQ(payloads, 1) << "dropped undelivered";
  EXPECT_EQ(distributors, 1);
  EXPECT_EQ(other->GetRefCount(), 1) << "the posting receiver let go of the queue";
  // A posting receiver held beyond the disconnect stays usable but has no queue to post to, so it
  // answers E_FAIL.
  EXPECT_EQ(posting->OnNotification(RCPtr<LNotificationDistributor>(), LNotification::Create(kName)), E_FAIL);
}

// Several threads post while this thread drains: every notification arrives once, and each
// thread's notifications arrive in the order it posted them.
TEST_F(NotificationQueueTest, PostsFromSeveralThreadsWhileOneThreadDrains) {
  constexpr int kThreads = 4;
  constexpr int kPosts = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kPosts; ++i)
        Post(t * kPosts + i);
    });
  }
  std::vector<int> last(kThreads, -1);
  size_t seen = 0;
  bool ordered = true;
  // Decodes each new value: 40005 gives thread 40005 / 20000 = 2 and position 5, so last[2] must
  // be 4. Starting last at -1 makes 0 the first position expected. The index seen carries over
  // between calls, so no value is checked twice.
  const auto check = [&] {
    for (; seen < values.size(); ++seen) {
      const int thread = values[seen] / kPosts;
      ordered = ordered && values[seen] % kPosts == last[thread] + 1;
      last[thread] = values[seen] % kPosts;
    }
  };
  // Reading values without a lock is fine here, because only the draining thread, this one,
  // appends to it.
  while (values.size() < static_cast<size_t>(kThreads * kPosts)) {
    queue->DispatchPending(false);
    check();
    std::this_thread::yield();
  }
  for (std::thread &thread : threads)
    thread.join();
  EXPECT_FALSE(queue->DispatchPending(false));
  check();
  EXPECT_TRUE(ordered);
  // The loop also stops above 80000, so the exact size is what excludes duplicates.
  EXPECT_EQ(values.size(), static_cast<size_t>(kThreads * kPosts));
}

}  // namespace
}  // namespace notificationtest
