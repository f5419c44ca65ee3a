#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/EventPool.h"
#include "framework/core/Mutex.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/RetriggerableThreader.h"
#include "framework/core/StringT.h"
#include "framework/core/ThreadWorker.h"

namespace BV {

// Runs jobs (a worker, its parameters and a thread priority) on a fixed set of worker threads. A
// job starts at once on a free worker; otherwise it waits in a queue ordered by priority, and a
// dispatch run on the queue threader hands queued jobs to workers as they become free: the highest
// priority first, and within one priority the oldest first. A one-worker pool never lets a new job
// overtake queued ones.
class LThreadPool : public LThreadWorker {
public:
  // One queued job.
  class LWorkerParams : public virtual LRefCountedObject {
  public:
    static RCPtr<LWorkerParams> Create(const RCPtr<LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params,
                                       int threadPriority);

    // Job records live in one process-wide pool of cells, so that steady delivery allocates nothing.
    static void *operator new(size_t size);
    static void operator delete(void *memory);

    const RCPtr<LThreadWorker> mWorker;
    const RCPtr<LRefCountedObject> mParams;
    const int32_t mPriority;  // the job's thread priority, also its place in the queue

  protected:
    LWorkerParams(const RCPtr<LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params, int threadPriority)
        : mWorker(worker), mParams(params), mPriority(threadPriority) {}
    ~LWorkerParams() override = default;
  };

  // `threadPriority` is the queue threader's priority during dispatch runs. Stopping waits up to
  // `stopTimeoutMs` for each thread.
  static RCPtr<LThreadPool> Create(int workerCount, int threadPriority,
                                   uint32_t stopTimeoutMs = kThreadStopTimeoutMs);

  // Runs the job on a free worker or queues it. A pool that has been shut down drops it.
  void Queue(const RCPtr<LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params, int threadPriority);
  // The index of the worker that took the job, or -1 (no free worker, the pool is shut down, or a
  // one-worker pool has jobs queued).
  int TryStartOnFreeWorker(const RCPtr<LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params,
                           int threadPriority);
  // The dispatch run; only the queue threader calls it.
  int32_t DoWork(const RCPtr<LRefCountedObject> &parameters) override;
  // Drops the queued jobs and stops every thread after its current job. Later jobs are dropped.
  void Shutdown();
  // The pool's name, or "Unnamed ThreadPool" when it has none.
  WString ToString() const override;

protected:
  LThreadPool(int workerCount, int threadPriority, uint32_t stopTimeoutMs);
  ~LThreadPool() override;

private:
  // Renames worker `index` after the job and triggers it; the caller holds mQueueLock.
  bool StartOn(int index, const RCPtr<LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params,
               int threadPriority);

  const int32_t mPriority;
  const WString mName;
  RetriggerableThreader mQueueThreader;
  RCPtr<LEvent> mQueueThreaderDone;  // set while no dispatch run is under way
  Mutex mQueueLock;                  // guards mQueue and every hand-over of a job to a worker
  // In ascending priority; among equal priorities the newest nearest the front.
  RCPtrArray<LWorkerParams, 16, 16> mQueue;
  EventPool mWorkerEvents;  // event i is set whenever worker i finishes a job
  std::vector<std::unique_ptr<RetriggerableThreader>> mWorkers;  // destroyed first
  std::atomic<int32_t> mWorkerCount;  // 0 once shut down
};

}  // namespace BV
