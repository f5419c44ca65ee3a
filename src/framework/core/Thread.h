#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/Mutex.h"
#include "platform/thread/Thread.h"

namespace BV {

// A thread's routine: it gets the user data and its result is the thread's exit code.
using ThreadProcedure = uint32_t (*)(void *userData);

// How long an owner waits for a thread it has asked to stop before giving up on it.
inline constexpr uint32_t kThreadStopTimeoutMs = 60000;

// A thread created suspended: it runs its procedure once started. A thread that is still running
// when its object is destroyed is never killed, since it may hold a lock or be inside the heap: the
// destructor waits up to the stop time-out, reports the hang and leaves the thread running on
// its own.
class Thread {
public:
  // The caller keeps `userData` valid for as long as the thread may run.
  Thread(ThreadProcedure procedure, void *userData, uint32_t stopTimeoutMs = kThreadStopTimeoutMs);
  // The thread shares `userData` until its procedure returns, so a thread left running by the
  // destructor still finds its data.
  Thread(ThreadProcedure procedure, std::shared_ptr<void> userData,
         uint32_t stopTimeoutMs = kThreadStopTimeoutMs);
  Thread(const Thread &) = delete;
  Thread &operator=(const Thread &) = delete;
  virtual ~Thread();

  // True when this call started the thread; false when it was started before, was released by
  // Wait without running, or could not be created.
  bool Start();
  // True once the procedure has returned, or when the thread could not be created or was released
  // by Wait; a thread that was never started is not finished.
  bool IsFinished();
  // True when the thread has finished within timeoutMs (kInfinite waits for good). A thread that
  // was never started is released without running its procedure. A thread cannot wait for itself:
  // on its own thread this answers false at once.
  bool Wait(uint32_t timeoutMs);
  // Priorities are recorded, not applied (see Platform::Thread); both answer true.
  bool SetPriority(int priority);
  bool SetPriorityBoost(bool enable);

private:
  enum : uint32_t {
    kResumed = 1,  // Start (or Wait) has let the thread go
    kNoRun = 2,    // the procedure must not run: creation failed, or Wait released the thread
  };

  EventLock mStateLock;  // guards mFlags and the start and release decisions
  uint32_t mFlags = 0;
  const uint32_t mStopTimeoutMs;
  Platform::Thread mThread;
};

}  // namespace BV
