/*
 * Runs a worker on its own thread, one pass for each wake-up of the gate or expiry of the
 * time-out. Owner and thread meet in a shared state block: the owner stores the stop flag and the
 * time-out, and the loop reads them and publishes whether it is busy.
 */
#include "framework/core/EventGatedThreader.h"

namespace BV {

RCPtr<LEventGatedThreader> LEventGatedThreader::Create(const RCPtr<LEvent> &gate,
                                                       const RCPtr<LThreadWorker> &worker,
                                                       const RCPtr<LRefCountedObject> &owner,
                                                       int threadPriority, uint32_t stopTimeoutMs) {
  return RCPtr<LEventGatedThreader>(new LEventGatedThreader(gate, worker, owner, threadPriority, stopTimeoutMs));
}

LEventGatedThreader::LEventGatedThreader(const RCPtr<LEvent> &gate, const RCPtr<LThreadWorker> &worker,
                                         const RCPtr<LRefCountedObject> &owner, int threadPriority,
                                         uint32_t stopTimeoutMs)
    : mStopTimeoutMs(stopTimeoutMs),
      mState(std::make_shared<State>()),
      mThread(&ThreadLoop, mState, stopTimeoutMs) {
  // The state must be complete before Start, because the loop reads these pointers without a lock.
  mState->mGateEvent = gate;
  mState->mWorker = worker;
  mState->mOwner = owner;
  mThread.SetPriority(threadPriority);
  mThread.SetPriorityBoost(false);
  mThread.Start();
}

LEventGatedThreader::~LEventGatedThreader() {
  // Stored before the gate is set, so the loop that wakes sees the flag and leaves without another
  // pass.
  mState->mStop.store(true);
  mState->mGateEvent->Set();
  mThread.Wait(mStopTimeoutMs);
}

uint32_t LEventGatedThreader::ThreadLoop(void *state) {
  static_cast<State *>(state)->Loop();
  return 0;
}

void LEventGatedThreader::State::Loop() {
  while (!mStop.load()) {
    // Read afresh in each round; a change does not shorten a wait in progress.
    const int32_t timeout = mTimeout.load();
    mGateEvent->Wait(timeout < 0 ? kInfinite : static_cast<uint32_t>(timeout));
    if (mStop.load())
      break;
    if (mWorker) {
      mBusy.store(true);
      RunThreadWorker(*mWorker, mOwner);
      mBusy.store(false);
    }
  }
}

}  // namespace BV
