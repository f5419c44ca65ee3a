#pragma once

#include <atomic>
#include <cstdint>

#include "framework/core/Mutex.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationReceiver.h"

namespace BV {

// Registration flag: the receiver is called only for a queued notification that was posted while
// it was registered (the last one posted of its id before the queue was drained), never for one
// sent straight through Notify.
inline constexpr int32_t kNotifyQueuedOnly = 0x1;

// The sending side: per notification id, the receivers registered for it. Notify calls them at
// once on the caller's thread, the most recently registered first, with no lock held, so a
// receiver may register and unregister itself or others while it is called.
//
// Each registration holds the receiver and counts one reference of the distributor on itself;
// both sides count these as internal references, so neither dies while registered. Owners break
// the cycle in their ReleaseInternalReferences (RemoveAllClients here, UnsubscribeAll on a client).
class LNotificationDistributor : public virtual LRefCountedObject {
public:
  class LNotificationRegisteredClientInfo;
  class LNotificationClientPool;

  LNotificationDistributor() = default;

  // 0 for a new registration; 1 when the client was registered already (its flags are replaced)
  // or the name has no id; E_INVALIDARG for a null client.
  BVRESULT AddClient(const RCPtr<LNotificationReceiver> &client, const char16_t *name, int32_t flags);
  // 0 when a registration was removed, 1 when there was none; E_INVALIDARG for a null client or a
  // name without id.
  BVRESULT RemoveClient(const RCPtr<LNotificationReceiver> &client, const char16_t *name);
  // Removes every registration of the client; returns how many there were, E_INVALIDARG for null.
  BVRESULT RemoveClientFromAll(const RCPtr<LNotificationReceiver> &client);
  // Asks every registered receiver to unsubscribe itself, newest first; returns 0.
  BVRESULT RemoveAllClients();
  // Delivers at once: E_INVALIDARG for null, 1 when nobody is registered for its id, else 0.
  BVRESULT Notify(const RCPtr<LNotification> &notification);
  // The registrations for `id`, or null.
  RCPtr<LNotificationClientPool> FindClientPool(NotificationID id);
  bool HasClient(const RCPtr<LNotificationReceiver> &client);
  // Stores the flags of the client's registration for `name`; E_FAIL when there is none.
  BVRESULT GetClientFlags(const RCPtr<LNotificationReceiver> &client, const char16_t *name, int32_t *flags);

protected:
  ~LNotificationDistributor() override = default;

private:
  friend class LNotificationQueue;

  // Counts `removed` registrations out (under mLock); returns the list's reference on this
  // distributor when it has no registration left, for the caller to drop after unlocking.
  RCPtr<LNotificationDistributor> ForgetRegistrations(int32_t removed);
  // Drops the references on itself that `count` registrations held.
  void ReleaseRegistrationReferences(int32_t count);

  Mutex mLock;
  RCPtrArray<LNotificationClientPool> mClientPools;
  int32_t mRegistrationCount = 0;
  // Set once any kNotifyQueuedOnly registration was made here: only then do queues posting for
  // this distributor need to stamp.
  std::atomic<bool> mHasQueuedOnly{false};
};

// One registration.
class LNotificationDistributor::LNotificationRegisteredClientInfo : public LRefCountedObject {
public:
  static RCPtr<LNotificationRegisteredClientInfo> Create(const RCPtr<LNotificationReceiver> &receiver,
                                                         int32_t flags);

  RCPtr<LNotificationReceiver> mReceiver;
  // The stamp of a kNotifyQueuedOnly registration: the notification it is to be called for.
  RCPtr<LNotification> mPendingNotification;
  int32_t mFlags;

private:
  LNotificationRegisteredClientInfo(const RCPtr<LNotificationReceiver> &receiver, int32_t flags)
      : mReceiver(receiver), mFlags(flags) {}
  ~LNotificationRegisteredClientInfo() override = default;
};

// The registrations for one id, in registration order.
//
// Every walk over them (a delivery, RemoveAllClients) keeps its own position, registered here so
// that removals move it: a receiver that notifies the same id again, or a second thread
// delivering it at the same time, neither skips nor repeats anybody.
class LNotificationDistributor::LNotificationClientPool : public LRefCountedObject {
public:
  static RCPtr<LNotificationClientPool> Create(NotificationID id);

  // Registers the receiver, or replaces its flags; E_INVALIDARG for null, else 0.
  BVRESULT AddClient(const RCPtr<LNotificationReceiver> &receiver, int32_t flags);
  // The index of the receiver's registration, or -1.
  int32_t IndexOfClient(const RCPtr<LNotificationReceiver> &receiver);
  // 0 when its registration was removed, 1 when there was none.
  BVRESULT RemoveClient(const RCPtr<LNotificationReceiver> &receiver);
  // Calls every registration, newest first; 1 when there is none, else 0.
  BVRESULT NotifyClients(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  // Calls the registration at `index` by the same rules; returns its index as moved by removals
  // during the call (`index` itself when it was skipped or removed itself), or the registration
  // count when `index` is out of range. Walk downwards from the returned index minus one.
  int32_t NotifyClientAt(const RCPtr<LNotificationDistributor> &sender, int32_t index,
                         const RCPtr<LNotification> &notification);

  // Stamps `notification` into every kNotifyQueuedOnly registration, newest first (a queue's Post).
  void StampQueuedOnly(const RCPtr<LNotification> &notification);

  NotificationID GetID() const { return mID; }
  int32_t GetFlags();
  uint32_t GetClientCount();
  // The receiver registered at `index`, or null.
  RCPtr<LNotificationReceiver> GetReceiverAt(uint32_t index);

private:
  friend class LNotificationDistributor;
  class Walk;

  explicit LNotificationClientPool(NotificationID id) : mID(id) {}
  ~LNotificationClientPool() override = default;

  // IndexOfClient with mLock held.
  int32_t IndexOfClientLocked(const RCPtr<LNotificationReceiver> &receiver) const;

  // Takes the receiver's registration out into `removed`; 0, or 1 when there was none.
  BVRESULT TakeClient(const RCPtr<LNotificationReceiver> &receiver, RCPtr<LNotificationRegisteredClientInfo> &removed);
  // The receiver to call next on `walk`, or null at the end. The first call starts the walk at
  // the newest registration, the last one ends it. A non-null `notification` skips the
  // kNotifyQueuedOnly registrations not stamped with it, and clears the stamp of the one taken.
  RCPtr<LNotificationReceiver> TakeNext(Walk &walk, const LNotification *notification);

  // Held only for single steps that call nobody, never twice by one thread: a cheap lock, since
  // every delivery takes it.
  EventLock mLock;
  int32_t mFlags = 0;
  NotificationID mID;
  RCPtrArray<LNotificationRegisteredClientInfo> mClients;
  // The walks in progress, linked through themselves; each lives on its walker's stack.
  Walk *mWalks = nullptr;
};

}  // namespace BV
