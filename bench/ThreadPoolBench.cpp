// How long a job takes from Queue to running on the pool's worker: a single job on an idle worker
// (the path of every MIDI message in steady delivery), and a burst of jobs queued faster than the
// worker takes them. Each is measured beside the same jobs run by a plain worker thread that waits
// on a std::condition_variable for a std::deque of jobs, the least a hand-off to another thread
// costs, both in every iteration (pool_over_plain). The jobs and the way the benchmark waits for
// them are the same on both sides.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "SideBySide.h"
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

// A wait that cannot hang the benchmark: a job that has not run within this time has failed.
constexpr uint32_t kWaitMs = 3000;

// One job queued on an idle worker, waited for until it has run; the pool and the plain worker
// in every iteration (pool_over_plain).
void HandOff(benchmark::State &state) {
  PoolRunner pool;
  PlainRunner plain;
  const RCPtr<SignallingWorker> poolWorker(new SignallingWorker);
  const RCPtr<SignallingWorker> plainWorker(new SignallingWorker);
  const RCPtr<LRefCountedObject> params(new Payload);
  bool failed = false;
  auto handOff = [&](auto &runner, const RCPtr<SignallingWorker> &worker) {
    runner.Queue(worker, params);
    failed |= worker->ran->Wait(kWaitMs) != BV::kWaitSignalled;
  };
  BV::Bench::SideBySide sides("pool", "plain");
  for (auto _ : state)
    sides.Step(state, [&] { handOff(pool, poolWorker); }, [&] { handOff(plain, plainWorker); });
  if (failed)
    state.SkipWithError("a job did not run");
  sides.Report(state);
}
BENCHMARK(HandOff)->Name("ThreadPoolHandOff")->UseManualTime();

// A burst of jobs queued at once, waited for until the last has run; time per burst, the pool
// and the plain worker in every iteration.
void Burst(benchmark::State &state) {
  const int burst = static_cast<int>(state.range(0));
  PoolRunner pool;
  PlainRunner plain;
  const RCPtr<CountingWorker> poolWorker(new CountingWorker);
  const RCPtr<CountingWorker> plainWorker(new CountingWorker);
  const RCPtr<LRefCountedObject> params(new Payload);
  poolWorker->burst = burst;
  plainWorker->burst = burst;
  bool failed = false;
  auto run = [&](auto &runner, const RCPtr<CountingWorker> &worker) {
    for (int i = 0; i < burst; ++i)
      runner.Queue(worker, params);
    failed |= worker->done->Wait(kWaitMs) != BV::kWaitSignalled;
    worker->runs = 0;
  };
  BV::Bench::SideBySide sides("pool", "plain");
  for (auto _ : state)
    sides.Step(state, [&] { run(pool, poolWorker); }, [&] { run(plain, plainWorker); });
  if (failed)
    state.SkipWithError("a burst did not run");
  sides.Report(state);
  state.SetItemsProcessed(state.iterations() * burst);
}
BENCHMARK(Burst)->Name("ThreadPoolBurst")->Arg(64)->UseManualTime();

}  // namespace
