#pragma once

#include <atomic>
#include <cstdint>

#include "framework/core/Event.h"
#include "platform/thread/RecursiveMutex.h"

namespace BV {

// A recursive mutex: the thread that holds it may lock it again and must unlock as often as it
// locked. Owners hold it by value; framework code takes it through MutexLock.
class Mutex {
public:
  Mutex() = default;
  Mutex(const Mutex &) = delete;
  Mutex &operator=(const Mutex &) = delete;
  virtual ~Mutex() = default;

  void Lock() { mMutex.Lock(); }
  void Unlock() { mMutex.Unlock(); }

private:
  Platform::RecursiveMutex mMutex;
};

// Holds a mutex from construction to destruction, so that every exit path releases it.
class MutexLock {
public:
  explicit MutexLock(Mutex *mutex) : mMutex(mutex) { mMutex->Lock(); }
  MutexLock(const MutexLock &) = delete;
  MutexLock &operator=(const MutexLock &) = delete;
  ~MutexLock() { mMutex->Unlock(); }

private:
  Mutex *mMutex;
};

// A small lock that costs one atomic exchange to take and one to release while nobody else
// wants it; only contention touches the event. Not re-entrant: a thread must never take it twice.
class EventLock {
public:
  EventLock() = default;
  EventLock(const EventLock &) = delete;
  EventLock &operator=(const EventLock &) = delete;

  void Lock();
  void Unlock();

private:
  // 0 free, 1 held, 2 held and maybe wanted by a waiting thread.
  std::atomic<int32_t> mWord{0};
  Event mEvent{true};
};

}  // namespace BV
