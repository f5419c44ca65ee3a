#include "framework/core/ThreadPool.h"

#include <utility>

namespace BV {
namespace {

// The ring of queued jobs grows by this many jobs when it is full.
constexpr size_t kQueueGrowth = 16;

}  // namespace

RCPtr<LThreadPool> LThreadPool::Create(int workerCount, int threadPriority, uint32_t stopTimeoutMs) {
  return RCPtr<LThreadPool>(new LThreadPool(workerCount, threadPriority, stopTimeoutMs));
}

LThreadPool::LThreadPool(int workerCount, int threadPriority, uint32_t stopTimeoutMs)
    : mState(std::make_shared<PoolState>()), mStopTimeoutMs(stopTimeoutMs) {
  PoolState &state = *mState;
  for (int i = 0; i < workerCount; ++i) {
    state.mSlots.push_back(std::make_unique<WorkerSlot>());
    state.mSlots.back()->mPool = &state;
  }
  // The threads wait for the lock until every slot is settled.
  const std::lock_guard guard(state.mLock);
  bool started = false;
  for (const std::unique_ptr<WorkerSlot> &slot : state.mSlots) {
    // The thread shares the state, and so keeps it for as long as it runs.
    mThreads.push_back(std::make_unique<Thread>(&ThreadProc, std::shared_ptr<void>(mState, slot.get()),
                                                stopTimeoutMs));
    mThreads.back()->SetPriority(threadPriority);
    // A worker whose thread could not start never counts as free, so it is never handed a job.
    if (mThreads.back()->Start())
      started = true;
    else
      slot->mRunning = true;
  }
  // Without a worker every job is dropped, as after Shutdown.
  state.mStopped = !started;
}

LThreadPool::~LThreadPool() { Shutdown(); }

void LThreadPool::Queue(const RCPtr<LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params,
                        int threadPriority) {
  Start(worker, params, threadPriority, true);
}

int LThreadPool::TryStartOnFreeWorker(const RCPtr<LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params,
                                      int threadPriority) {
  return Start(worker, params, threadPriority, false);
}

int LThreadPool::Start(const RCPtr<LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params,
                       int threadPriority, bool queueWhenBusy) {
  PoolState &state = *mState;
  // The job's references are taken before the lock, and a job that is not kept goes after it.
  Job job{worker, params};
  std::unique_lock guard(state.mLock);
  if (state.mStopped)
    return -1;
  // A worker is free only while the queue is empty: it takes queued jobs before it stops running.
  // So a job handed over here overtakes no queued one.
  for (size_t i = 0; i < state.mSlots.size(); ++i) {
    WorkerSlot &slot = *state.mSlots[i];
    if (!slot.mRunning) {
      slot.mRunning = true;
      slot.mHanded = true;
      slot.mJob = std::move(job);
      guard.unlock();
      slot.mWake.notify_one();
      return static_cast<int>(i);
    }
  }
  if (queueWhenBusy)
    state.mQueue.Push(std::move(job), threadPriority);
  return -1;
}

void LThreadPool::Shutdown() {
  PoolState &state = *mState;
  std::vector<Job> dropped;
  {
    std::lock_guard guard(state.mLock);
    state.mStopped = true;
    while (!state.mQueue.IsEmpty())
      dropped.push_back(state.mQueue.Pop());
  }
  for (const std::unique_ptr<WorkerSlot> &slot : state.mSlots)
    slot->mWake.notify_one();
  dropped.clear();
  for (auto thread = mThreads.rbegin(); thread != mThreads.rend(); ++thread)
    (*thread)->Wait(mStopTimeoutMs);
}

WString LThreadPool::GetWorkerName(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= mState->mSlots.size())
    return WString();
  const WorkerSlot &slot = *mState->mSlots[static_cast<size_t>(index)];
  MutexLock guard(&slot.mNameLock);
  return slot.mName;
}

WString LThreadPool::ToString() const {
  return mName.IsEmpty() ? WString(u"Unnamed ThreadPool") : mName;
}

uint32_t LThreadPool::ThreadProc(void *slot) {
  WorkerSlot &worker = *static_cast<WorkerSlot *>(slot);
  worker.mPool->Work(worker);
  return 0;
}

void LThreadPool::JobQueue::Push(Job job, int32_t priority) {
  if (mCount == mRing.size()) {
    std::vector<QueuedJob> larger(mRing.size() + kQueueGrowth);
    for (size_t i = 0; i < mCount; ++i)
      larger[i] = std::move(At(i));
    mRing.swap(larger);
    mHead = 0;
  }
  // Jobs of a lower priority move one place back to make room.
  size_t at = mCount;
  for (; at > 0 && At(at - 1).mPriority < priority; --at)
    At(at) = std::move(At(at - 1));
  At(at) = QueuedJob{std::move(job), priority};
  ++mCount;
}

LThreadPool::Job LThreadPool::JobQueue::Pop() {
  Job job = std::move(At(0).mJob);
  mHead = (mHead + 1) % mRing.size();
  --mCount;
  return job;
}

bool LThreadPool::PoolState::TakeQueued(WorkerSlot &slot, Job &job) {
  if (mStopped || mQueue.IsEmpty()) {
    slot.mRunning = false;
    return false;
  }
  job = mQueue.Pop();
  return true;
}

void LThreadPool::PoolState::Work(WorkerSlot &slot) {
  std::unique_lock guard(mLock);
  for (;;) {
    slot.mWake.wait(guard, [&] { return mStopped || slot.mHanded; });
    if (mStopped)
      break;
    Job job = std::move(slot.mJob);
    slot.mHanded = false;
    do {
      guard.unlock();
      Run(slot, job);
      guard.lock();
    } while (TakeQueued(slot, job));
  }
  // A job handed over just before the stop is dropped without running.
  const Job dropped = std::move(slot.mJob);
  guard.unlock();
}

void LThreadPool::PoolState::Run(WorkerSlot &slot, Job &job) {
  const WString name = job.mWorker ? job.mWorker->ToString() : WString();
  {
    MutexLock guard(&slot.mNameLock);
    slot.mName = name;
  }
  if (job.mWorker)
    RunThreadWorker(*job.mWorker, job.mParams);
  job = Job();
}

}  // namespace BV
