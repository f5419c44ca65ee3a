#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "framework/core/Event.h"
#include "framework/core/Mutex.h"
#include "framework/core/StringT.h"
#include "framework/core/Thread.h"
#include "framework/core/ThreadWorker.h"

namespace BV {

// A thread that runs one job per trigger: a worker with its parameters, reported done through an
// optional event. A trigger while a job runs is refused, never queued.
class RetriggerableThreader : public IStringable {
public:
  explicit RetriggerableThreader(const WString &name, uint32_t stopTimeoutMs = kThreadStopTimeoutMs);
  RetriggerableThreader(const RetriggerableThreader &) = delete;
  RetriggerableThreader &operator=(const RetriggerableThreader &) = delete;
  // Stops the thread as Stop does; a thread still running then is left to end on its own.
  virtual ~RetriggerableThreader();

  // Starts the job at the given thread priority. The done event (may be null) is reset now and set
  // when the job has ended, after the threader has become free again. E_FAIL when the threader
  // is stopping or still busy with a job.
  BVRESULT Trigger(const RCPtr<LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params,
                   const RCPtr<LEvent> &doneEvent, int threadPriority);
  BVRESULT TriggerWithoutEvent(const RCPtr<LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params,
                               int threadPriority);

  // True from a successful trigger until the job has ended and its references are dropped, unless
  // the thread itself has ended.
  bool IsBusy();
  // Asks the loop to end after the current job and waits up to the stop time-out for the thread;
  // true when it has ended. Further triggers are refused.
  bool Stop();
  // What the last job's DoWork returned.
  int32_t GetResult() const { return mState->mResult.load(); }

  void SetName(const WString &name);
  WString ToString() const override;

private:
  // What the thread's loop works on. The thread shares it, so a thread left running after its
  // threader was destroyed still has it.
  struct State {
    void Run();
    // Takes the stored job, if any, runs it when `run` says so, and frees the threader.
    void EndJob(bool run);

    Event mWakeEvent{true};
    std::atomic<bool> mBusy{false};
    std::atomic<bool> mStop{false};
    std::atomic<int32_t> mResult{0};
    std::mutex mJobLock;  // guards the job below between the triggering thread and the loop
    RCPtr<LEvent> mDoneEvent;
    RCPtr<LThreadWorker> mWorker;
    RCPtr<LRefCountedObject> mParams;
  };

  static uint32_t ThreadProc(void *state);

  const uint32_t mStopTimeoutMs;
  std::shared_ptr<State> mState;
  Thread mThread;
  mutable Mutex mNameLock;  // the pool renames a worker while other threads may read its name
  WString mName;
};

}  // namespace BV
