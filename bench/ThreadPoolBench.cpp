// How long a job takes from Queue to running on the pool's worker: a single job on an idle worker
// (the path of every MIDI message in steady delivery), and a burst of jobs queued faster than the
// worker takes them. Each is measured beside the same jobs run by a plain worker thread that waits
// on a std::condition_variable for a std::deque of jobs, the least a hand-off to another thread
// costs. The jobs and the way the benchmark waits for them are the same on both sides.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "framework/core/StringT.h"
#include "framework/core/ThreadPool.h"

namespace {

using BV::LEvent;
using BV::LRefCountedObject;
using BV::RCPtr;

// What a job carries, as a captured MIDI message would.
class Payload : public virtual LRefCountedObject {
protected:
  ~Payload() override = default;
};

// Signals each run; the benchmark waits for the signal.
class SignallingWorker : public BV::LThreadWorker {
public:
  int32_t DoWork(const RCPtr<LRefCountedObject> &) override {
    ran->Set();
    return 0;
  }
  // The pool names its worker thread after the job, as it does after the MIDI comm.
  BV::WString ToString() const override { return BV::WString(u"SignallingWorker"); }

  const RCPtr<LEvent> ran = LEvent::Create(true);

protected:
  ~SignallingWorker() override = default;
};

// Counts runs and signals the one that completes a burst.
class CountingWorker : public BV::LThreadWorker {
public:
  int32_t DoWork(const RCPtr<LRefCountedObject> &) override {
    if (++runs == burst)
      done->Set();
    return 0;
  }
  BV::WString ToString() const override { return BV::WString(u"CountingWorker"); }

  int runs = 0;  // touched by the one worker thread only
  int burst = 0;
  const RCPtr<LEvent> done = LEvent::Create(true);

protected:
  ~CountingWorker() override = default;
};

// The baseline: one thread taking jobs from a deque guarded by a mutex and a condition variable.
class PlainWorkerThread {
public:
  PlainWorkerThread() : mThread([this] { Run(); }) {}
  ~PlainWorkerThread() {
    {
      std::lock_guard guard(mLock);
      mStop = true;
    }
    mWake.notify_one();
    mThread.join();
  }

  void Queue(const RCPtr<BV::LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params) {
    {
      std::lock_guard guard(mLock);
      mJobs.push_back({worker, params});
    }
    mWake.notify_one();
  }

private:
  struct Job {
    RCPtr<BV::LThreadWorker> worker;
    RCPtr<LRefCountedObject> params;
  };

  void Run() {
    std::unique_lock guard(mLock);
    for (;;) {
      mWake.wait(guard, [this] { return mStop || !mJobs.empty(); });
      if (mStop)
        return;
      Job job = std::move(mJobs.front());
      mJobs.pop_front();
      guard.unlock();
      job.worker->DoWork(job.params);
      job = Job();
      guard.lock();
    }
  }

  std::mutex mLock;
  std::condition_variable mWake;
  std::deque<Job> mJobs;
  bool mStop = false;
  std::thread mThread;
};

// A one-worker pool as the MIDI port service makes it, or the plain worker thread.
struct PoolRunner {
  PoolRunner() : pool(BV::LThreadPool::Create(1, 2)) {}
  ~PoolRunner() { pool->Shutdown(); }
  void Queue(const RCPtr<BV::LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params) {
    pool->Queue(worker, params, 0);
  }
  RCPtr<BV::LThreadPool> pool;
};

struct PlainRunner {
  void Queue(const RCPtr<BV::LThreadWorker> &worker, const RCPtr<LRefCountedObject> &params) {
    thread.Queue(worker, params);
  }
  PlainWorkerThread thread;
};

// Queue one job on an idle worker and wait until it has run.
template <class Runner>
void HandOff(benchmark::State &state) {
  Runner runner;
  const RCPtr<SignallingWorker> worker(new SignallingWorker);
  const RCPtr<LRefCountedObject> params(new Payload);
  for (auto _ : state) {
    runner.Queue(worker, params);
    if (worker->ran->Wait(BV::kInfinite) != BV::kWaitSignalled)
      state.SkipWithError("the job did not run");
  }
}
BENCHMARK(HandOff<PoolRunner>)->Name("ThreadPoolHandOff")->UseRealTime();
BENCHMARK(HandOff<PlainRunner>)->Name("PlainWorkerHandOff")->UseRealTime();

// Queue a burst of jobs at once and wait for the last; time per burst.
template <class Runner>
void Burst(benchmark::State &state) {
  const int burst = static_cast<int>(state.range(0));
  Runner runner;
  const RCPtr<CountingWorker> worker(new CountingWorker);
  const RCPtr<LRefCountedObject> params(new Payload);
  worker->burst = burst;
  for (auto _ : state) {
    for (int i = 0; i < burst; ++i)
      runner.Queue(worker, params);
    if (worker->done->Wait(BV::kInfinite) != BV::kWaitSignalled)
      state.SkipWithError("the burst did not run");
    worker->runs = 0;
  }
  state.SetItemsProcessed(state.iterations() * burst);
}
BENCHMARK(Burst<PoolRunner>)->Name("ThreadPoolBurst")->Arg(64)->UseRealTime();
BENCHMARK(Burst<PlainRunner>)->Name("PlainWorkerBurst")->Arg(64)->UseRealTime();

}  // namespace
