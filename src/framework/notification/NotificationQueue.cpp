/*
 * Lets threads hand over notifications that a draining thread later delivers in posting order.
 * Post claims a notification through its mPosted flag and puts it in the ring; DispatchThrough
 * takes the entries out one by one, passes them to the distributor and then clears the flag. Ring,
 * count and links share one process-wide lock, which is let go before anything is delivered,
 * stamped or posted on. Disconnect cuts the cycle of references between the queue and its posting
 * receiver.
 */
#include "framework/notification/NotificationQueue.h"

#include <utility>

#include "framework/core/OptionalLock.h"

namespace BV {

namespace {

using QueueLock = OptionalLock<EventLock>;

// Clears a flag when the scope ends, also by an exception.
class ClearOnExit {
public:
  explicit ClearOnExit(std::atomic<bool> &flag) : mFlag(flag) {}
  ClearOnExit(const ClearOnExit &) = delete;
  ClearOnExit &operator=(const ClearOnExit &) = delete;
  ~ClearOnExit() { mFlag.store(false, std::memory_order_release); }

private:
  std::atomic<bool> &mFlag;
};

}  // namespace

EventLock &NotificationQueueMutex() {
  static EventLock *const lock = new EventLock;
  return *lock;
}

RCPtr<LNotificationQueue> LNotificationQueue::Create() { return RCPtr<LNotificationQueue>(new LNotificationQueue); }

LNotificationQueue::LNotificationQueue()
    : mRing(nullptr),
      mPostingReceiver(new LPostingReceiver(this)),
      mIdleNotification(LNotification::Create(u"NID_IDLE")) {
  // The posting receiver's link back to this queue.
  AdjustSelfReferenceCount(1);
}

LNotificationQueue::~LNotificationQueue() { Clear(); }

BVRESULT LNotificationQueue::SetDistributor(const RCPtr<LNotificationDistributor> &distributor) {
  const QueueLock lock(&NotificationQueueMutex());
  // An empty mPostingReceiver is the mark of a disconnected queue. Testing and setting under one
  // lock lets only one of two racing callers set a distributor.
  if (mDistributor || !mPostingReceiver)
    return E_FAIL;
  if (distributor)
    mDistributor = distributor;
  return S_OK;
}

BVRESULT LNotificationQueue::Post(const RCPtr<LNotification> &notification) {
  // The exchange tests and claims in one step, so when two threads post the same object at once,
  // one of them gets E_INVALIDARG.
  if (!notification || notification->mPosted.exchange(true))
    return E_INVALIDARG;
  RCPtr<LNotificationDistributor> stamping;
  const BVRESULT result = Enqueue(notification, &stamping);
  if (!stamping)
    return result;
  // Stamped outside the queue lock: the distributor's locks come before it.
  const RCPtr<LNotificationDistributor::LNotificationClientPool> pool = stamping->FindClientPool(notification->mID);
  if (pool)
    pool->StampQueuedOnly(notification);
  // Checks for the distributor again, since Disconnect may have run while the lock was free; the
  // post then fails instead of leaving an entry in a disconnected queue.
  return Enqueue(notification, nullptr);
}

BVRESULT LNotificationQueue::Enqueue(const RCPtr<LNotification> &notification,
                                     RCPtr<LNotificationDistributor> *stamping) {
  const QueueLock lock(&NotificationQueueMutex());
  if (!mDistributor) {
    // Gives back the claim made by Post, so that the notification can be posted again later.
    notification->mPosted.store(false);
    return E_FAIL;
  }
  if (stamping && mDistributor->mHasQueuedOnly.load()) {
    *stamping = mDistributor;
    return S_OK;
  }
  mRing.Enqueue(notification);
  mQueued.store(mRing.GetCount(), std::memory_order_release);
  return S_OK;
}

bool LNotificationQueue::DispatchPending(bool deliverIdle) {
  return DispatchThrough(RCPtr<LNotificationDistributor>(), deliverIdle);
}

bool LNotificationQueue::DispatchThrough(RCPtr<LNotificationDistributor> distributor, bool deliverIdle) {
  if (!distributor) {
    const QueueLock lock(&NotificationQueueMutex());
    distributor = mDistributor;
  }
  if (!mDispatching.exchange(true)) {
    ClearOnExit dispatching(mDispatching);
    // Counted once: what is posted during the drain waits for the next one, so the drain ends
    // however fast other threads post.
    for (uint32_t count = mQueued.load(); count > 0; --count) {
      const RCPtr<LNotification> notification = TakeOldest();
      if (!notification)
        break;  // a receiver cleared the queue
      // Declared after `notification`, so the flag is cleared before that reference goes. Until
      // then, posting the same object again from its own delivery is refused.
      ClearOnExit posted(notification->mPosted);
      if (distributor)
        distributor->Notify(notification);
    }
  }
  if (deliverIdle && distributor)
    distributor->Notify(mIdleNotification);
  // With 3 entries at the start and 2 more posted by receivers, the loop runs 3 times and this
  // returns true.
  return mQueued.load() != 0;
}

bool LNotificationQueue::Clear() {
  for (uint32_t count = mQueued.load(); count > 0; --count) {
    // The reference ends with each pass, when TakeOldest has already let go of the lock.
    const RCPtr<LNotification> notification = TakeOldest();
    if (!notification)
      break;
    notification->mPosted.store(false);
  }
  return mQueued.load() != 0;
}

void LNotificationQueue::Disconnect() {
  // Declared outside the locked block, so that what is moved into them is released at the end with
  // the lock free. `link` also keeps this queue alive through Clear.
  RCPtr<LNotificationDistributor> distributor;
  RCPtr<LPostingReceiver> receiver;
  RCPtr<LNotificationQueue> link;
  {
    const QueueLock lock(&NotificationQueueMutex());
    distributor = std::move(mDistributor);
    receiver = std::move(mPostingReceiver);
    if (receiver)
      link = std::move(receiver->mQueue);
  }
  // Uncounted before the link goes, so that its release is not taken for an outside one.
  if (link)
    AdjustSelfReferenceCount(-1);
  Clear();
}

RCPtr<LNotificationReceiver> LNotificationQueue::GetPostingReceiver() {
  const QueueLock lock(&NotificationQueueMutex());
  return mPostingReceiver;
}

RCPtr<LNotification> LNotificationQueue::TakeOldest() {
  const QueueLock lock(&NotificationQueueMutex());
  const uint32_t count = mRing.GetCount();
  if (count == 0)
    return RCPtr<LNotification>();
  mQueued.store(count - 1, std::memory_order_release);
  return mRing.Dequeue();
}

BVRESULT LNotificationQueue::LPostingReceiver::OnNotification(const RCPtr<LNotificationDistributor> &,
                                                              const RCPtr<LNotification> &notification) {
  if (!notification)
    return E_INVALIDARG;
  RCPtr<LNotificationQueue> queue;
  {
    // Only the reference is copied under the lock, as Post takes the same lock itself.
    const QueueLock lock(&NotificationQueueMutex());
    queue = mQueue;
  }
  if (!queue)
    return E_FAIL;
  // A notification that arrives from another queue's drain still has mPosted set, so Post would
  // refuse the object itself.
  return queue->Post(LNotification::Create(notification->mID, notification->mData));
}

BVRESULT LNotificationQueue::LPostingReceiver::Unsubscribe(const RCPtr<LNotificationDistributor> &, NotificationID) {
  return E_FAIL;
}

}  // namespace BV
