#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "framework/core/Exception.h"
#include "framework/core/Mutex.h"
#include "framework/core/OptionalLock.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/Result.h"
#include "framework/core/TypeName.h"

namespace BV {

// A first-in first-out queue of counted pointers in a ring of slots, guarded by a lock when it is
// given one (null: the owner guarantees single-threaded use). The queued items lie from the read
// index (oldest) up to the write index (next free slot); one slot always stays free. A full ring
// grows by one slot instead of dropping an item, and never shrinks.
template <class T, uint32_t RingSize = 256, class Lock = Mutex>
class RCPtrQueue {
public:
  explicit RCPtrQueue(Lock *lock, uint32_t initialCount = RingSize) : mSlots(initialCount), mLock(lock) {}
  RCPtrQueue(const RCPtrQueue &) = delete;
  RCPtrQueue &operator=(const RCPtrQueue &) = delete;
  virtual ~RCPtrQueue() = default;

  // Adds `item` (null is allowed) after the newest one; returns 0.
  BVRESULT Enqueue(const RCPtr<T> &item) {
    OptionalLock<Lock> guard(mLock);
    if (mSlots.GetCount() == 0) {
      mSlots.SetCount(2);
      mRead = mWrite = 0;
    }
    uint32_t slots = mSlots.GetCount();
    if (Used(slots) == slots - 1) {
      // Full: a new slot at the read index moves the items from there on up by one.
      mSlots.InsertItem(mRead, RCPtr<T>());
      if (mRead < mWrite)
        ++mWrite;
      ++slots;
      mRead = (mRead + 1) % slots;
    }
    mSlots.GetData()[mWrite] = item;
    mWrite = (mWrite + 1) % slots;
    return S_OK;
  }

  // Takes the oldest item out; an empty queue throws the runtime exception and stays as it was.
  RCPtr<T> Dequeue() {
    OptionalLock<Lock> guard(mLock);
    const uint32_t slots = mSlots.GetCount();
    if (Used(slots) == 0) {
      BV_THROW(std::runtime_error, "",
               "BV::RCPtrQueue<" + TypeName<T>() + "," + std::to_string(RingSize) + "," + TypeName<Lock>() +
                   ">::Dequeue");
    }
    RCPtr<T> item = std::move(mSlots.GetData()[mRead]);
    mRead = (mRead + 1) % slots;
    return item;
  }

  // The number of queued items.
  uint32_t GetCount() const {
    OptionalLock<Lock> guard(mLock);
    return Used(mSlots.GetCount());
  }

private:
  // The number of items in a ring of `slots` slots.
  uint32_t Used(uint32_t slots) const { return slots == 0 ? 0 : (mWrite + slots - mRead) % slots; }

  RCPtrArray<T, RingSize, RingSize> mSlots;
  uint32_t mWrite = 0;
  uint32_t mRead = 0;
  Lock *mLock;
};

}  // namespace BV
