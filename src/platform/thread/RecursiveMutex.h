#pragma once

#include <mutex>

namespace BV::Platform {

// A mutex the owning thread may lock again; it must unlock as often as it locked.
class RecursiveMutex {
public:
  RecursiveMutex() = default;
  RecursiveMutex(const RecursiveMutex &) = delete;
  RecursiveMutex &operator=(const RecursiveMutex &) = delete;

  void Lock() { mMutex.lock(); }
  bool TryLock() { return mMutex.try_lock(); }
  void Unlock() { mMutex.unlock(); }

private:
  std::recursive_mutex mMutex;
};

}  // namespace BV::Platform
