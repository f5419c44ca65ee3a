#pragma once

#include <atomic>
#include <cstdint>

#include "framework/core/Mutex.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"

namespace BV {

// A notification id is the pointer to the interned text of its name in the process-wide name
// table; equal names give the same pointer, so ids compare by pointer. Null means no id. Ids stay
// valid for the life of the process.
using NotificationID = const char16_t *;

// The lock that guards the name table and the pool of notification objects. It is a leaf lock:
// nothing else is locked while it is held, and no thread takes it twice; a cheap lock, since
// every notification made and released takes it. Built on first use and never destroyed, so
// static objects may notify while they are built or torn down.
EventLock &NotificationMutex();
// Every name interned so far, in the order of first use. Read it under NotificationMutex.
StringArrayT<char16_t, char> &GetNotificationNameTable();

// The id of `name`, interning the name on first use; null for a null or empty name. An id given
// as the name comes back unchanged (found by pointer, without comparing text).
NotificationID NotificationNameToID(const char16_t *name);
// The name an id stands for; the empty string for null or a pointer that is no id.
WString NotificationIDToName(NotificationID id);

// A signal with an id and an optional payload, delivered at once by a distributor or later by a
// queue. Receivers read mID and mData directly; nobody changes them while the notification is
// out. While pooling is on, a notification whose last reference goes is kept for reuse by the
// next Create instead of being destroyed.
class LNotification : public virtual LRefCountedObject {
public:
  // A notification with the id of `name` (a name or an id) and `data`; null when the name has no id.
  static RCPtr<LNotification> Create(const char16_t *name,
                                     const RCPtr<LRefCountedObject> &data = RCPtr<LRefCountedObject>());
  // Switches reuse of released notifications on or off; off destroys every pooled object.
  static void SetPoolingEnabled(bool enabled);

  // Dropping the last reference first drops the payload and, with pooling on, parks the object
  // in the pool.
  int32_t Release() override;

  NotificationID mID = nullptr;
  RCPtr<LRefCountedObject> mData;

private:
  friend class LNotificationQueue;

  LNotification(NotificationID id, const RCPtr<LRefCountedObject> &data) : mID(id), mData(data) {}
  ~LNotification() override = default;

  void Recycle();

  // Set while the notification sits in a queue.
  std::atomic<bool> mPosted{false};
  // Set while the object is being handed back to the pool.
  std::atomic<bool> mRecycling{false};
};

}  // namespace BV
