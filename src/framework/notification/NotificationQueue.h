#pragma once

#include <atomic>

#include "framework/core/Mutex.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrQueue.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationReceiver.h"

namespace BV {

// The one lock of every queue's ring and links. It is held only for single operations and is
// the innermost lock of all, never taken twice by one thread: a cheap lock, since every post and
// every delivery takes it. Built on first use and never destroyed.
EventLock &NotificationQueueMutex();

// Notifications posted from any thread and delivered later, in posting order, through a
// distributor by the thread that drains the queue (the UI thread, on idle). The ring grows when
// it is full and never drops a notification.
//
// The queue's posting receiver holds the queue and counts as one internal reference of it, until
// Disconnect cuts that link; owners call Disconnect when they are torn down.
class LNotificationQueue : public virtual LRefCountedObject {
public:
  class LPostingReceiver;

  static RCPtr<LNotificationQueue> Create();

  LNotificationQueue();

  // Sets the distributor that delivers the queued notifications: E_FAIL when one is set already
  // or the queue is disconnected; a null distributor changes nothing. Else 0.
  BVRESULT SetDistributor(const RCPtr<LNotificationDistributor> &distributor);
  // Queues the notification: E_INVALIDARG for null or one that sits in a queue already, E_FAIL
  // when the queue has no distributor; else 0.
  BVRESULT Post(const RCPtr<LNotification> &notification);
  // Delivers the notifications that were queued when it began (not those posted meanwhile),
  // then, when asked, the queue's "NID_IDLE" notification. A call made from inside a delivery of
  // the same queue delivers only the idle notification. Returns whether notifications remain.
  bool DispatchPending(bool deliverIdle);
  // Drops the queued notifications undelivered; returns whether others were posted meanwhile.
  bool Clear();
  // Drops the queued notifications, the distributor and the posting receiver; posting fails
  // from then on.
  void Disconnect();
  // The receiver that posts a copy of every notification handed to it into this queue; null
  // after Disconnect.
  RCPtr<LNotificationReceiver> GetPostingReceiver();

protected:
  ~LNotificationQueue() override;

private:
  friend class LNotificationCenterManager;

  // DispatchPending through `distributor`, or through the queue's own one when that is null.
  bool DispatchThrough(RCPtr<LNotificationDistributor> distributor, bool deliverIdle);
  // Enqueues under the queue lock; E_FAIL without a distributor. When `stamping` is given and
  // the distributor has kNotifyQueuedOnly registrations, enqueues nothing but hands the
  // distributor out, so that the caller stamps them first.
  BVRESULT Enqueue(const RCPtr<LNotification> &notification, RCPtr<LNotificationDistributor> *stamping);
  // The oldest queued notification, or null.
  RCPtr<LNotification> TakeOldest();

  std::atomic<bool> mDispatching{false};
  // Used only under NotificationQueueMutex, which the queue takes itself so that a count and a
  // dequeue, or a check and an enqueue, are one step.
  RCPtrQueue<LNotification, 256, Mutex> mRing;
  // The ring's count, written with each change of the ring, readable without the lock.
  std::atomic<uint32_t> mQueued{0};
  // The links below change under NotificationQueueMutex.
  RCPtr<LNotificationDistributor> mDistributor;
  RCPtr<LPostingReceiver> mPostingReceiver;
  const RCPtr<LNotification> mIdleNotification;
};

// Posts a fresh copy of each notification it receives into its queue: a notification object
// can sit in only one queue at a time.
class LNotificationQueue::LPostingReceiver : public LNotificationReceiver {
public:
  explicit LPostingReceiver(LNotificationQueue *queue) : mQueue(queue) {}

  // The result of the queue's Post; E_FAIL once the queue is disconnected.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  // Always E_FAIL: a posting receiver keeps no list of its registrations.
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  ~LPostingReceiver() override = default;

private:
  friend class LNotificationQueue;

  RCPtr<LNotificationQueue> mQueue;
};

}  // namespace BV
