#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/core/Event.h"
#include "framework/core/Thread.h"
#include "framework/core/ThreadWorker.h"

namespace BV {

// A thread that runs its worker again and again: each time its gate event is set and each time
// its time-out expires, until it is destroyed.
class LEventGatedThreader : public virtual LRefCountedObject {
public:
  // Starts the thread at once; it waits on `gate` (which must not be null) without time-out until
  // SetTimeout says otherwise. Every DoWork of `worker` gets `owner`.
  static RCPtr<LEventGatedThreader> Create(const RCPtr<LEvent> &gate, const RCPtr<LThreadWorker> &worker,
                                           const RCPtr<LRefCountedObject> &owner, int threadPriority,
                                           uint32_t stopTimeoutMs = kThreadStopTimeoutMs);

  // The time-out of the gate wait from the next wait on; -1 waits for the gate alone. A finite
  // time-out makes the worker a periodic poll that setting the gate can hurry.
  void SetTimeout(int32_t timeoutMs) { mState->mTimeout.store(timeoutMs); }
  // True while the worker's DoWork runs.
  bool IsBusy() const { return mState->mBusy.load(); }

protected:
  LEventGatedThreader(const RCPtr<LEvent> &gate, const RCPtr<LThreadWorker> &worker,
                      const RCPtr<LRefCountedObject> &owner, int threadPriority, uint32_t stopTimeoutMs);
  // Asks the loop to end and waits for it (the running DoWork finishes first); a thread still
  // running after the stop time-out is left to end on its own.
  ~LEventGatedThreader() override;

private:
  // What the thread's loop works on. The thread shares it, so a thread left running after its
  // threader was destroyed still has it.
  struct State {
    void Loop();

    RCPtr<LEvent> mGateEvent;
    std::atomic<bool> mStop{false};
    RCPtr<LThreadWorker> mWorker;
    RCPtr<LRefCountedObject> mOwner;
    std::atomic<int32_t> mTimeout{-1};
    std::atomic<bool> mBusy{false};
  };

  static uint32_t ThreadLoop(void *state);

  const uint32_t mStopTimeoutMs;
  std::shared_ptr<State> mState;
  Thread mThread;
};

}  // namespace BV
