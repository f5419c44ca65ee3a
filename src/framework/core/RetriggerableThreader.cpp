#include "framework/core/RetriggerableThreader.h"

#include <utility>

namespace BV {

RetriggerableThreader::RetriggerableThreader(const WString &name, uint32_t stopTimeoutMs)
    : mStopTimeoutMs(stopTimeoutMs),
      mState(std::make_shared<State>()),
      mThread(&ThreadProc, mState, stopTimeoutMs),
      mName(name) {
  mThread.SetPriorityBoost(false);
  mThread.Start();
}

RetriggerableThreader::~RetriggerableThreader() { Stop(); }

BVRESULT RetriggerableThreader::Trigger(const RCPtr<LThreadWorker> &worker,
                                        const RCPtr<LRefCountedObject> &params,
                                        const RCPtr<LEvent> &doneEvent, int threadPriority) {
  State &state = *mState;
  {
    // Under the job lock a trigger either lands before the stop request, and the loop then takes
    // the job (running it or dropping it), or it sees the request and is refused.
    std::lock_guard guard(state.mJobLock);
    if (state.mStop.load())
      return E_FAIL;
    // A busy flag left behind by a thread that has ended does not block the threader.
    if (state.mBusy.load() && mThread.IsFinished())
      state.mBusy.store(false);
    if (state.mBusy.load())
      return E_FAIL;
    mThread.SetPriority(threadPriority);
    if (doneEvent)
      doneEvent->Reset();
    state.mWorker = worker;
    state.mParams = params;
    state.mDoneEvent = doneEvent;
    state.mBusy.store(true);
  }
  return state.mWakeEvent.Set() ? S_OK : E_FAIL;
}

BVRESULT RetriggerableThreader::TriggerWithoutEvent(const RCPtr<LThreadWorker> &worker,
                                                    const RCPtr<LRefCountedObject> &params,
                                                    int threadPriority) {
  return Trigger(worker, params, RCPtr<LEvent>(), threadPriority);
}

bool RetriggerableThreader::IsBusy() { return mState->mBusy.load() && !mThread.IsFinished(); }

bool RetriggerableThreader::Stop() {
  {
    std::lock_guard guard(mState->mJobLock);
    mState->mStop.store(true);
  }
  mState->mWakeEvent.Set();
  return mThread.Wait(mStopTimeoutMs);
}

void RetriggerableThreader::SetName(const WString &name) {
  MutexLock guard(&mNameLock);
  mName = name;
}

WString RetriggerableThreader::ToString() const {
  MutexLock guard(&mNameLock);
  return mName;
}

uint32_t RetriggerableThreader::ThreadProc(void *state) {
  static_cast<State *>(state)->Run();
  return 0;
}

void RetriggerableThreader::State::Run() {
  while (!mStop.load()) {
    mWakeEvent.Wait(kInfinite);
    EndJob(!mStop.load());
  }
  // A job triggered just before the stop request is dropped without running.
  EndJob(false);
}

void RetriggerableThreader::State::EndJob(bool run) {
  RCPtr<LThreadWorker> worker;
  RCPtr<LRefCountedObject> params;
  RCPtr<LEvent> done;
  {
    std::lock_guard guard(mJobLock);
    worker = std::move(mWorker);
    params = std::move(mParams);
    done = std::move(mDoneEvent);
  }
  if (run && worker)
    mResult.store(RunThreadWorker(*worker, params));
  // The job's references go before the threader counts as free, and the threader is free
  // before the done event tells anyone so.
  params.Reset();
  worker.Reset();
  mBusy.store(false);
  if (done)
    done->Set();
}

}  // namespace BV
