#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/core/Mutex.h"
#include "framework/core/StringT.h"
#include "framework/core/Thread.h"
#include "framework/core/ThreadWorker.h"

namespace BV {

// Runs jobs (a worker, its parameters and a thread priority) on a fixed set of worker threads. A
// job starts at once on a free worker; otherwise it waits in a queue ordered by priority, and the
// next worker to finish a job takes the queued job of the highest priority, and within one
// priority the oldest, without going back to sleep. So a job never waits while a worker is free,
// and a one-worker pool runs the jobs of one priority in the order they were queued.
class LThreadPool : public virtual LRefCountedObject {
public:
  // `threadPriority` is the worker threads' priority, recorded as the thread layer records
  // priorities; a job's own priority orders the queue. Stopping waits up to `stopTimeoutMs` for
  // each thread.
  static RCPtr<LThreadPool> Create(int workerCount, int threadPriority,
                                   uint32_t stopTimeoutMs = kThreadStopTimeoutMs);

  // Runs the job on a free worker or queues it. A pool that has been shut down drops it.
  void Queue(const RCPtr<LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params, int threadPriority);
  // The index of the worker that took the job, or -1 (no worker is free, or the pool is shut
  // down).
  int TryStartOnFreeWorker(const RCPtr<LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params,
                           int threadPriority);
  // Drops the queued jobs and stops every thread after its current job. Later jobs are dropped.
  void Shutdown();
  // The name of worker `index`: the ToString text of the worker of the last job it started.
  WString GetWorkerName(int index) const;
  // The pool's name, or "Unnamed ThreadPool" when it has none.
  WString ToString() const override;

protected:
  LThreadPool(int workerCount, int threadPriority, uint32_t stopTimeoutMs);
  ~LThreadPool() override;

private:
  struct PoolState;

  struct Job {
    RCPtr<LThreadWorker> mWorker;
    RCPtr<LRefCountedObject> mParams;
  };

  struct QueuedJob {
    Job mJob;
    int32_t mPriority = 0;
  };

  // The waiting jobs, the highest priority first and within one priority the oldest first, held
  // by value in a ring that grows in steps of 16 jobs and never shrinks: queueing and taking a job
  // allocate nothing once the ring is large enough.
  struct JobQueue {
    bool IsEmpty() const { return mCount == 0; }
    // Puts the job behind every queued job of the same or a higher priority.
    void Push(Job job, int32_t priority);
    // Takes the first job; the queue must not be empty.
    Job Pop();

  private:
    QueuedJob &At(size_t position) { return mRing[(mHead + position) % mRing.size()]; }

    std::vector<QueuedJob> mRing;
    size_t mHead = 0;
    size_t mCount = 0;
  };

  // One worker thread's place in the pool.
  struct WorkerSlot {
    PoolState *mPool = nullptr;
    std::condition_variable mWake;  // a job was handed over, or the pool stops
    bool mRunning = false;          // has a job, or is taking one from the queue
    bool mHanded = false;           // mJob waits for the thread to pick it up
    Job mJob;
    mutable Mutex mNameLock;
    WString mName;
  };

  // What the pool shares with its threads. A thread left running after the pool was destroyed
  // (its job did not end within the stop time) still has it.
  struct PoolState {
    // Runs the jobs handed to the slot's worker, each followed by the queued ones, until the pool
    // stops.
    void Work(WorkerSlot &slot);
    // Renames the worker after the job, runs it and lets it go.
    static void Run(WorkerSlot &slot, Job &job);
    // Under mLock: moves the next queued job into `job`. False when the queue is empty or the
    // pool stops; the worker is free then.
    bool TakeQueued(WorkerSlot &slot, Job &job);

    // Guards everything below and the slots' jobs and flags. A job's references only move under
    // it: they are taken and let go without it, since their release may run any code, even code
    // that queues another job.
    std::mutex mLock;
    bool mStopped = false;
    JobQueue mQueue;
    std::vector<std::unique_ptr<WorkerSlot>> mSlots;
  };

  static uint32_t ThreadProc(void *slot);
  // Hands the job to a free worker, or queues it when `queueWhenBusy` says so; the worker's
  // index, or -1.
  int Start(const RCPtr<LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params, int threadPriority,
            bool queueWhenBusy);

  const std::shared_ptr<PoolState> mState;
  const uint32_t mStopTimeoutMs;
  std::vector<std::unique_ptr<Thread>> mThreads;
  const WString mName;
};

}  // namespace BV
