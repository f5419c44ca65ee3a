#include "framework/core/ThreadPool.h"

#include <algorithm>

#include "framework/core/ReuseAllocator.h"

namespace BV {
namespace {

// Never destroyed: a job record may still be released by a thread that ends after the statics.
ReuseAllocator<LThreadPool::LWorkerParams, 1> &WorkerParamsPool() {
  static auto *pool = new ReuseAllocator<LThreadPool::LWorkerParams, 1>(true);
  return *pool;
}

}  // namespace

void *LThreadPool::LWorkerParams::operator new(size_t size) { return WorkerParamsPool().Allocate(size); }

void LThreadPool::LWorkerParams::operator delete(void *memory) { WorkerParamsPool().Free(memory); }

RCPtr<LThreadPool::LWorkerParams> LThreadPool::LWorkerParams::Create(const RCPtr<LThreadWorker> &worker,
                                                                      const RCPtr<LRefCountedObject> &params,
                                                                      int threadPriority) {
  return RCPtr<LWorkerParams>(new LWorkerParams(worker, params, threadPriority));
}

RCPtr<LThreadPool> LThreadPool::Create(int workerCount, int threadPriority, uint32_t stopTimeoutMs) {
  return RCPtr<LThreadPool>(new LThreadPool(workerCount, threadPriority, stopTimeoutMs));
}

LThreadPool::LThreadPool(int workerCount, int threadPriority, uint32_t stopTimeoutMs)
    : mPriority(threadPriority),
      mQueueThreader(WString(u"LThreadPool::mQueueThreader"), stopTimeoutMs),
      mQueueThreaderDone(LEvent::Create(true)),
      mWorkerEvents(static_cast<uint32_t>(std::max(workerCount, 0))),
      mWorkerCount(static_cast<int32_t>(mWorkerEvents.GetCount())) {
  for (int32_t i = 0; i < mWorkerCount.load(); ++i)
    mWorkers.push_back(std::make_unique<RetriggerableThreader>(WString(), stopTimeoutMs));
  mQueueThreaderDone->Set();
}

LThreadPool::~LThreadPool() { Shutdown(); }

void LThreadPool::Queue(const RCPtr<LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params,
                        int threadPriority) {
  if (TryStartOnFreeWorker(worker, params, threadPriority) >= 0)
    return;
  if (mWorkerCount.load() <= 0)
    return;
  const RCPtr<LWorkerParams> job = LWorkerParams::Create(worker, params, threadPriority);
  bool wasEmpty = false;
  {
    MutexLock guard(&mQueueLock);
    // Shutdown sets the count to 0 before it empties the queue, so a job that gets past this test
    // is either dropped by Shutdown or dispatched.
    if (mWorkerCount.load() <= 0)
      return;
    const uint32_t count = mQueue.GetCount();
    wasEmpty = count == 0;
    uint32_t at = 0;
    while (at < count && mQueue.GetData()[at]->mPriority < threadPriority)
      ++at;
    mQueue.InsertItem(at, job);
  }
  if (!wasEmpty)
    return;
  // The queue was empty, so no dispatch run is going to take this job: start one. A run still
  // ending found the queue empty and needs nothing more to finish, but it must be awaited without
  // the queue lock: a run that Shutdown left waiting for a worker takes that lock when it wakes.
  mQueueThreaderDone->Wait(kInfinite);
  mQueueThreader.Trigger(RCPtr<LThreadWorker>(this), RCPtr<LRefCountedObject>(this), mQueueThreaderDone, mPriority);
}

int LThreadPool::TryStartOnFreeWorker(const RCPtr<LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params,
                                      int threadPriority) {
  for (int i = 0; i < mWorkerCount.load(); ++i) {
    MutexLock guard(&mQueueLock);
    if (mQueue.GetCount() != 0 && mWorkers.size() == 1)
      return -1;
    if (StartOn(i, worker, params, threadPriority))
      return i;
  }
  return -1;
}

bool LThreadPool::StartOn(int index, const RCPtr<LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params,
                          int threadPriority) {
  RetriggerableThreader &threader = *mWorkers[static_cast<size_t>(index)];
  if (threader.IsBusy())
    return false;
  threader.SetName(worker ? worker->ToString() : WString());
  return threader.Trigger(worker, params, mWorkerEvents.GetEvent(index), threadPriority) >= 0;
}

int32_t LThreadPool::DoWork(const RCPtr<LRefCountedObject> & /*parameters*/) {
  for (;;) {
    const int index = mWorkerEvents.WaitAny(kInfinite);
    if (index < 0)
      return E_FAIL;
    MutexLock guard(&mQueueLock);
    if (mQueue.GetCount() == 0)
      return S_OK;
    if (mWorkers[static_cast<size_t>(index)]->IsBusy())
      continue;
    // The last record has the highest priority and, among equal ones, is the oldest.
    RCPtr<LWorkerParams> job;
    mQueue.RemoveLastItem(job);
    StartOn(index, job->mWorker, job->mParams, job->mPriority);
    if (mQueue.GetCount() == 0)
      return S_OK;
  }
}

void LThreadPool::Shutdown() {
  mWorkerCount.store(0);
  {
    MutexLock guard(&mQueueLock);
    mQueue.SetCount(0);
  }
  mQueueThreader.Stop();
  for (auto worker = mWorkers.rbegin(); worker != mWorkers.rend(); ++worker)
    (*worker)->Stop();
}

WString LThreadPool::ToString() const {
  return mName.IsEmpty() ? WString(u"Unnamed ThreadPool") : mName;
}

}  // namespace BV
