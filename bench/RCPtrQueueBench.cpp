// Passing counted pointers through the locked ring queue beside a std::mutex guarding a
// std::deque of std::shared_ptr, in the same run (rcptr_queue_over_deque).
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

#include "PlainQueue.h"
#include "SideBySide.h"
#include "framework/core/Mutex.h"
#include "framework/core/RCPtrQueue.h"

namespace {

// The editor runs several threads, so shared_ptr counts atomically there: make it do so here too.
const bool kThreadsStarted = [] {
  std::thread([] {}).join();
  return true;
}();

class Item : public virtual BV::LRefCountedObject {};
struct PlainItem {
  int value = 0;
};

// Each side queues `batch` items and takes them out again, a hundred times a step; both sides
// in every iteration.
void EnqueueDequeue(benchmark::State &state) {
  benchmark::DoNotOptimize(kThreadsStarted);
  const int batch = static_cast<int>(state.range(0));
  constexpr int kRounds = 100;
  BV::Mutex mutex;
  BV::RCPtrQueue<Item> queue(&mutex);
  const BV::RCPtr<Item> item(new Item);
  BV::Bench::PlainQueue<PlainItem> plain;
  const auto plainItem = std::make_shared<PlainItem>();
  BV::Bench::SideBySide sides("rcptr_queue", "deque");
  for (auto _ : state) {
    sides.Step(
        state,
        [&] {
          for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < batch; ++i)
              queue.Enqueue(item);
            for (int i = 0; i < batch; ++i)
              benchmark::DoNotOptimize(queue.Dequeue());
          }
        },
        [&] {
          for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < batch; ++i)
              plain.Enqueue(plainItem);
            for (int i = 0; i < batch; ++i)
              benchmark::DoNotOptimize(plain.Dequeue());
          }
        });
  }
  state.SetItemsProcessed(state.iterations() * batch * kRounds);
  sides.Report(state);
}
BENCHMARK(EnqueueDequeue)->UseManualTime()->Arg(1)->Arg(64)->Arg(200);

}  // namespace
