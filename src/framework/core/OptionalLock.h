#pragma once

namespace BV {

// Holds a lock from construction to destruction when there is one; a null lock means the owner
// needs no locking. Lock is any class with Lock and Unlock (Mutex, EventLock).
template <class Lock>
class OptionalLock {
public:
  explicit OptionalLock(Lock *lock) : mLock(lock) {
    if (mLock)
      mLock->Lock();
  }
  OptionalLock(const OptionalLock &) = delete;
  OptionalLock &operator=(const OptionalLock &) = delete;
  ~OptionalLock() {
    if (mLock)
      mLock->Unlock();
  }

private:
  Lock *mLock;
};

}  // namespace BV
