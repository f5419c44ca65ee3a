#include "framework/notification/NotificationDistributor.h"

#include <utility>

#include "framework/core/OptionalLock.h"

namespace BV {

namespace {

using PoolLock = OptionalLock<EventLock>;

// The distributors that hold at least one registration, each holding one reference that the
// distributor counts as internal. Built on first use and never destroyed.
struct ActiveDistributors {
  Mutex mLock;
  RCPtrArray<LNotificationDistributor> mList;
};

ActiveDistributors &Active() {
  static ActiveDistributors *const active = new ActiveDistributors;
  return *active;
}

}  // namespace

// One walk over a pool's registrations from the newest down. While attached to its pool, mNext
// is the index of the next registration to visit and everything above it has been visited;
// removing a registration at or below mNext moves mNext down by one, so the walk neither skips
// nor repeats anybody. Attach and Detach run under the pool's lock.
class LNotificationDistributor::LNotificationClientPool::Walk {
public:
  explicit Walk(LNotificationClientPool &pool) : mPool(pool) {}
  Walk(const Walk &) = delete;
  Walk &operator=(const Walk &) = delete;
  // Detaches a walk left early (by an exception).
  ~Walk() {
    if (mAttached) {
      const PoolLock lock(&mPool.mLock);
      Detach();
    }
  }

  void Attach(int32_t next) {
    mNext = next;
    mStart = next;
    mLink = mPool.mWalks;
    mPool.mWalks = this;
    mAttached = true;
    mStarted = true;
  }
  void Detach() {
    Walk **link = &mPool.mWalks;
    while (*link != this)
      link = &(*link)->mLink;
    *link = mLink;
    mAttached = false;
  }

  LNotificationClientPool &mPool;
  // Changed by other threads' removals: read and written under the pool's lock only.
  int32_t mNext = -1;
  // The rest is changed only by the walking thread.
  int32_t mStart = -1;
  bool mStarted = false;
  bool mAttached = false;
  Walk *mLink = nullptr;
};

namespace {

using Info = LNotificationDistributor::LNotificationRegisteredClientInfo;

// Whether a delivery of `notification` calls this registration (under the pool's lock). A
// kNotifyQueuedOnly registration is called only for the notification stamped into it, and the
// stamp goes. A null notification (a walk that delivers nothing) takes every registration.
bool Accepts(Info &info, const LNotification *notification) {
  if (!notification || (info.mFlags & kNotifyQueuedOnly) == 0)
    return true;
  if (info.mPendingNotification.Get() != notification)
    return false;
  // The deliverer still holds the notification, so dropping the stamp frees nothing here.
  info.mPendingNotification.Reset();
  return true;
}

}  // namespace

// --- distributor ---

BVRESULT LNotificationDistributor::AddClient(const RCPtr<LNotificationReceiver> &client, const char16_t *name,
                                             int32_t flags) {
  if (!client)
    return E_INVALIDARG;
  const NotificationID id = NotificationNameToID(name);
  if (!id)
    return S_FALSE;
  MutexLock lock(&mLock);
  RCPtr<LNotificationClientPool> pool = FindClientPool(id);
  const bool registered = pool && pool->IndexOfClient(client) >= 0;
  if (!registered) {
    AddRef();
    AdjustSelfReferenceCount(1);
    if (++mRegistrationCount == 1) {
      ActiveDistributors &active = Active();
      MutexLock activeLock(&active.mLock);
      active.mList.AddItem(RCPtr<LNotificationDistributor>(this));
      AdjustSelfReferenceCount(1);
    }
  }
  if (!pool) {
    pool = LNotificationClientPool::Create(id);
    mClientPools.AddItem(pool);
  }
  pool->AddClient(client, flags);
  if ((flags & kNotifyQueuedOnly) != 0)
    mHasQueuedOnly.store(true);
  return registered ? S_FALSE : S_OK;
}

BVRESULT LNotificationDistributor::RemoveClient(const RCPtr<LNotificationReceiver> &client, const char16_t *name) {
  const NotificationID id = NotificationNameToID(name);
  if (!client || !id)
    return E_INVALIDARG;
  // Declared before the lock, so released after it: dropping them may destroy this distributor
  // or the receiver.
  const RCPtr<LNotificationDistributor> keepAlive(this);
  RCPtr<LNotificationRegisteredClientInfo> removed;
  RCPtr<LNotificationDistributor> listed;
  BVRESULT result = S_FALSE;
  {
    MutexLock lock(&mLock);
    const RCPtr<LNotificationClientPool> pool = FindClientPool(id);
    if (!pool)
      return S_FALSE;
    result = pool->TakeClient(client, removed);
    if (result == S_OK)
      listed = ForgetRegistrations(1);
  }
  if (result == S_OK)
    ReleaseRegistrationReferences(1);
  return result;
}

BVRESULT LNotificationDistributor::RemoveClientFromAll(const RCPtr<LNotificationReceiver> &client) {
  if (!client)
    return E_INVALIDARG;
  const RCPtr<LNotificationDistributor> keepAlive(this);
  RCPtrArray<LNotificationRegisteredClientInfo> removedInfos;
  RCPtr<LNotificationDistributor> listed;
  int32_t removed = 0;
  {
    MutexLock lock(&mLock);
    for (uint32_t i = mClientPools.GetCount(); i-- > 0;) {
      RCPtr<LNotificationRegisteredClientInfo> info;
      if (mClientPools.GetData()[i]->TakeClient(client, info) == S_OK) {
        removedInfos.AddItem(info);
        ++removed;
      }
    }
    listed = ForgetRegistrations(removed);
  }
  ReleaseRegistrationReferences(removed);
  return removed;
}

BVRESULT LNotificationDistributor::RemoveAllClients() {
  const RCPtr<LNotificationDistributor> self(this);
  // Held while the receivers run: the lock is recursive, so their calls back into RemoveClient
  // on this thread proceed.
  MutexLock lock(&mLock);
  for (uint32_t i = mClientPools.GetCount(); i-- > 0;) {
    const RCPtr<LNotificationClientPool> pool = mClientPools.GetData()[i];
    LNotificationClientPool::Walk walk(*pool);
    while (const RCPtr<LNotificationReceiver> receiver = pool->TakeNext(walk, nullptr))
      receiver->Unsubscribe(self, pool->GetID());
  }
  return S_OK;
}

BVRESULT LNotificationDistributor::Notify(const RCPtr<LNotification> &notification) {
  if (!notification)
    return E_INVALIDARG;
  const RCPtr<LNotificationClientPool> pool = FindClientPool(notification->mID);
  if (!pool)
    return S_FALSE;
  return pool->NotifyClients(RCPtr<LNotificationDistributor>(this), notification);
}

RCPtr<LNotificationDistributor::LNotificationClientPool> LNotificationDistributor::FindClientPool(NotificationID id) {
  MutexLock lock(&mLock);
  for (uint32_t i = mClientPools.GetCount(); i-- > 0;)
    if (mClientPools.GetData()[i]->GetID() == id)
      return mClientPools.GetData()[i];
  return RCPtr<LNotificationClientPool>();
}

bool LNotificationDistributor::HasClient(const RCPtr<LNotificationReceiver> &client) {
  MutexLock lock(&mLock);
  for (uint32_t i = mClientPools.GetCount(); i-- > 0;)
    if (mClientPools.GetData()[i]->IndexOfClient(client) >= 0)
      return true;
  return false;
}

BVRESULT LNotificationDistributor::GetClientFlags(const RCPtr<LNotificationReceiver> &client, const char16_t *name,
                                                  int32_t *flags) {
  if (!flags)
    return E_INVALIDARG;
  const RCPtr<LNotificationClientPool> pool = FindClientPool(NotificationNameToID(name));
  if (!pool)
    return E_FAIL;
  const PoolLock lock(&pool->mLock);
  const int32_t index = pool->IndexOfClientLocked(client);
  if (index < 0)
    return E_FAIL;
  *flags = pool->mClients.GetData()[index]->mFlags;
  return S_OK;
}

RCPtr<LNotificationDistributor> LNotificationDistributor::ForgetRegistrations(int32_t removed) {
  if (removed <= 0)
    return RCPtr<LNotificationDistributor>();
  // Uncounted before the references go, so that no release in between mistakes the
  // registrations' references for outside ones.
  AdjustSelfReferenceCount(-removed);
  mRegistrationCount -= removed;
  RCPtr<LNotificationDistributor> listed;
  if (mRegistrationCount == 0) {
    ActiveDistributors &active = Active();
    MutexLock activeLock(&active.mLock);
    const int32_t index = active.mList.Find(this);
    if (index >= 0) {
      active.mList.RemoveItem(static_cast<uint32_t>(index), listed);
      AdjustSelfReferenceCount(-1);
    }
  }
  return listed;
}

void LNotificationDistributor::ReleaseRegistrationReferences(int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    Release();
}

// --- registration ---

RCPtr<LNotificationDistributor::LNotificationRegisteredClientInfo>
LNotificationDistributor::LNotificationRegisteredClientInfo::Create(const RCPtr<LNotificationReceiver> &receiver,
                                                                    int32_t flags) {
  return RCPtr<LNotificationRegisteredClientInfo>(new LNotificationRegisteredClientInfo(receiver, flags));
}

// --- client pool ---

RCPtr<LNotificationDistributor::LNotificationClientPool>
LNotificationDistributor::LNotificationClientPool::Create(NotificationID id) {
  return RCPtr<LNotificationClientPool>(new LNotificationClientPool(id));
}

BVRESULT LNotificationDistributor::LNotificationClientPool::AddClient(const RCPtr<LNotificationReceiver> &receiver,
                                                                      int32_t flags) {
  if (!receiver)
    return E_INVALIDARG;
  const PoolLock lock(&mLock);
  const int32_t index = IndexOfClientLocked(receiver);
  if (index < 0) {
    mClients.AddItem(LNotificationRegisteredClientInfo::Create(receiver, flags));
    mFlags |= flags;
    return S_OK;
  }
  LNotificationRegisteredClientInfo &info = *mClients.GetData()[index];
  if (info.mFlags != flags) {
    info.mFlags = flags;
    mFlags = 0;
    for (uint32_t i = 0; i < mClients.GetCount(); ++i)
      mFlags |= mClients.GetData()[i]->mFlags;
  }
  return S_OK;
}

int32_t LNotificationDistributor::LNotificationClientPool::IndexOfClient(const RCPtr<LNotificationReceiver> &receiver) {
  const PoolLock lock(&mLock);
  return IndexOfClientLocked(receiver);
}

int32_t LNotificationDistributor::LNotificationClientPool::IndexOfClientLocked(
    const RCPtr<LNotificationReceiver> &receiver) const {
  for (uint32_t i = mClients.GetCount(); i-- > 0;)
    if (mClients.GetData()[i]->mReceiver == receiver)
      return static_cast<int32_t>(i);
  return -1;
}

BVRESULT LNotificationDistributor::LNotificationClientPool::RemoveClient(const RCPtr<LNotificationReceiver> &receiver) {
  RCPtr<LNotificationRegisteredClientInfo> removed;  // released after the lock
  return TakeClient(receiver, removed);
}

BVRESULT LNotificationDistributor::LNotificationClientPool::TakeClient(
    const RCPtr<LNotificationReceiver> &receiver, RCPtr<LNotificationRegisteredClientInfo> &removed) {
  const PoolLock lock(&mLock);
  const int32_t index = IndexOfClientLocked(receiver);
  if (index < 0)
    return S_FALSE;
  mClients.RemoveItem(static_cast<uint32_t>(index), removed);
  for (Walk *walk = mWalks; walk; walk = walk->mLink)
    if (index <= walk->mNext)
      --walk->mNext;
  return S_OK;
}

BVRESULT LNotificationDistributor::LNotificationClientPool::NotifyClients(const RCPtr<LNotificationDistributor> &sender,
                                                                          const RCPtr<LNotification> &notification) {
  if (!notification)
    return E_INVALIDARG;
  Walk walk(*this);
  RCPtr<LNotificationReceiver> receiver = TakeNext(walk, notification.Get());
  if (walk.mStart < 0)
    return S_FALSE;
  while (receiver) {
    receiver->OnNotification(sender, notification);
    receiver = TakeNext(walk, notification.Get());
  }
  return S_OK;
}

int32_t LNotificationDistributor::LNotificationClientPool::NotifyClientAt(const RCPtr<LNotificationDistributor> &sender,
                                                                          int32_t index,
                                                                          const RCPtr<LNotification> &notification) {
  Walk walk(*this);
  RCPtr<LNotificationReceiver> receiver;
  {
    const PoolLock lock(&mLock);
    const int32_t count = static_cast<int32_t>(mClients.GetCount());
    if (index < 0 || index >= count || !notification)
      return count;
    // Everything from `index` up counts as visited; removals below it move the walk down.
    walk.Attach(index - 1);
    LNotificationRegisteredClientInfo &info = *mClients.GetData()[index];
    if (Accepts(info, notification.Get()))
      receiver = info.mReceiver;
  }
  if (receiver)
    receiver->OnNotification(sender, notification);
  const PoolLock lock(&mLock);
  walk.Detach();
  return walk.mNext + 1;
}

void LNotificationDistributor::LNotificationClientPool::StampQueuedOnly(const RCPtr<LNotification> &notification) {
  RCPtrArray<LNotification> replaced;  // released after the lock
  const PoolLock lock(&mLock);
  if ((mFlags & kNotifyQueuedOnly) == 0)
    return;
  for (uint32_t i = mClients.GetCount(); i-- > 0;) {
    LNotificationRegisteredClientInfo &info = *mClients.GetData()[i];
    if ((info.mFlags & kNotifyQueuedOnly) == 0)
      continue;
    RCPtr<LNotification> stamp = notification;
    std::swap(stamp, info.mPendingNotification);
    if (stamp)
      replaced.AddItem(stamp);
  }
}

RCPtr<LNotificationReceiver> LNotificationDistributor::LNotificationClientPool::TakeNext(Walk &walk,
                                                                                       const LNotification *notification) {
  const PoolLock lock(&mLock);
  if (!walk.mStarted)
    walk.Attach(static_cast<int32_t>(mClients.GetCount()) - 1);
  while (walk.mNext >= 0) {
    LNotificationRegisteredClientInfo &info = *mClients.GetData()[walk.mNext--];
    if (Accepts(info, notification))
      return info.mReceiver;
  }
  if (walk.mAttached)
    walk.Detach();
  return RCPtr<LNotificationReceiver>();
}

int32_t LNotificationDistributor::LNotificationClientPool::GetFlags() {
  const PoolLock lock(&mLock);
  return mFlags;
}

uint32_t LNotificationDistributor::LNotificationClientPool::GetClientCount() {
  const PoolLock lock(&mLock);
  return mClients.GetCount();
}

RCPtr<LNotificationReceiver> LNotificationDistributor::LNotificationClientPool::GetReceiverAt(uint32_t index) {
  const PoolLock lock(&mLock);
  return index < mClients.GetCount() ? mClients.GetData()[index]->mReceiver : RCPtr<LNotificationReceiver>();
}

}  // namespace BV
