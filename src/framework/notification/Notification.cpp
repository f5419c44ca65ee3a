#include "framework/notification/Notification.h"

#include <utility>

#include "framework/core/OptionalLock.h"
#include "framework/core/RCPtrArray.h"

namespace BV {

namespace {

using NameLock = OptionalLock<EventLock>;

// The free notification objects, used as a stack. The pool is built on first use and never
// destroyed (like the mutex and the name table), so that the application object may switch
// pooling off in its destructor whatever the order in which statics die.
struct NotificationPool {
  // Grows and shrinks in steps of 64, so that steady use allocates nothing.
  RCPtrArray<LNotification, 64, 64> mFree;
  std::atomic<bool> mEnabled{false};
};

NotificationPool &Pool() {
  static NotificationPool *const pool = new NotificationPool;
  return *pool;
}

}  // namespace

EventLock &NotificationMutex() {
  static EventLock *const lock = new EventLock;
  return *lock;
}

StringArrayT<char16_t, char> &GetNotificationNameTable() {
  static StringArrayT<char16_t, char> *const table = new StringArrayT<char16_t, char>;
  return *table;
}

namespace {

// The id of a non-empty name, interned on first use; NotificationMutex is held.
NotificationID InternName(const char16_t *name) {
  StringArrayT<char16_t, char> &table = GetNotificationNameTable();
  // Senders that pass an id on find it here at once: the newest names are the likeliest.
  if (table.FindByTextPointer(name) >= 0)
    return name;
  const uint32_t count = table.GetCount();
  for (uint32_t i = 0; i < count; ++i)
    if (table.GetData()[i].Equals(name))
      return table.GetData()[i].GetChars();
  // The table's own copy is never written, so its characters never move.
  const uint32_t index = static_cast<uint32_t>(table.AddItem(WString(name)));
  return table.GetData()[index].GetChars();
}

}  // namespace

NotificationID NotificationNameToID(const char16_t *name) {
  if (!name || name[0] == 0)
    return nullptr;
  const NameLock lock(&NotificationMutex());
  return InternName(name);
}

WString NotificationIDToName(NotificationID id) {
  if (!id)
    return WString();
  const NameLock lock(&NotificationMutex());
  const StringArrayT<char16_t, char> &table = GetNotificationNameTable();
  const int32_t index = table.FindByTextPointer(id);
  return index < 0 ? WString() : table.GetData()[index];
}

RCPtr<LNotification> LNotification::Create(const char16_t *name, const RCPtr<LRefCountedObject> &data) {
  if (!name || name[0] == 0)
    return RCPtr<LNotification>();
  NotificationPool &pool = Pool();
  NotificationID id = nullptr;
  RCPtr<LNotification> notification;
  {
    // One lock for the id and the pooled object: every post goes through here.
    const NameLock lock(&NotificationMutex());
    id = InternName(name);
    if (pool.mEnabled.load())
      pool.mFree.RemoveLastItem(notification);
  }
  if (!notification)
    return RCPtr<LNotification>(new LNotification(id, data));
  // Taken from the pool: this pointer holds the only reference.
  notification->mID = id;
  notification->mData = data;
  return notification;
}

void LNotification::SetPoolingEnabled(bool enabled) {
  NotificationPool &pool = Pool();
  pool.mEnabled.store(enabled);
  if (enabled)
    return;
  // Released outside the lock; with pooling off each of them is destroyed.
  RCPtrArray<LNotification> released;
  const NameLock lock(&NotificationMutex());
  const uint32_t count = pool.mFree.GetCount();
  released.SetCount(count);
  for (uint32_t i = 0; i < count; ++i)
    released.GetData()[i] = std::move(pool.mFree.GetData()[i]);
  pool.mFree.SetCount(0);
}

int32_t LNotification::Release() {
  // Only the holder of the last reference can see a count of 1, so nobody else touches the
  // object meanwhile.
  if (GetRefCount() == 1 && !mRecycling.exchange(true)) {
    Recycle();
    mRecycling.store(false);
  }
  return LRefCountedObject::Release();
}

void LNotification::Recycle() {
  mData.Reset();
  mPosted.store(false);
  NotificationPool &pool = Pool();
  if (!pool.mEnabled.load())
    return;
  const NameLock lock(&NotificationMutex());
  // Checked again under the lock, so that nothing lands in the pool after it was emptied.
  if (pool.mEnabled.load())
    pool.mFree.AddItem(RCPtr<LNotification>(this));
}

}  // namespace BV
