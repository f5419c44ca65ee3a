// How long a job takes from Queue to running on the pool's worker: on an idle worker (the path of
// every MIDI message in steady delivery), and through the queue and the dispatch run when jobs
// arrive faster than the worker takes them.
#include <benchmark/benchmark.h>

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

// Queue one job on an idle one-worker pool and wait until it has run.
void ThreadPoolHandOff(benchmark::State &state) {
  const RCPtr<BV::LThreadPool> pool = BV::LThreadPool::Create(1, 2);
  const RCPtr<SignallingWorker> worker(new SignallingWorker);
  const RCPtr<LRefCountedObject> params(new Payload);
  for (auto _ : state) {
    pool->Queue(worker, params, 0);
    if (worker->ran->Wait(BV::kInfinite) != BV::kWaitSignalled)
      state.SkipWithError("the job did not run");
  }
  pool->Shutdown();
}
BENCHMARK(ThreadPoolHandOff)->UseRealTime();

// Queue a burst of jobs at once and wait for the last; time per job.
void ThreadPoolBurst(benchmark::State &state) {
  const int burst = static_cast<int>(state.range(0));
  const RCPtr<BV::LThreadPool> pool = BV::LThreadPool::Create(1, 2);
  const RCPtr<CountingWorker> worker(new CountingWorker);
  const RCPtr<LRefCountedObject> params(new Payload);
  worker->burst = burst;
  for (auto _ : state) {
    for (int i = 0; i < burst; ++i)
      pool->Queue(worker, params, 0);
    if (worker->done->Wait(BV::kInfinite) != BV::kWaitSignalled)
      state.SkipWithError("the burst did not run");
    worker->runs = 0;
  }
  state.SetItemsProcessed(state.iterations() * burst);
  pool->Shutdown();
}
BENCHMARK(ThreadPoolBurst)->Arg(64)->UseRealTime();

}  // namespace
