// Passing counted pointers through the locked ring queue against a std::mutex guarding a
// std::deque of std::shared_ptr.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <mutex>
#include <thread>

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

// The same as RCPtrQueue's use: a lock around each single operation.
class StdQueue {
public:
  void Enqueue(const std::shared_ptr<PlainItem> &item) {
    std::lock_guard<std::mutex> guard(mMutex);
    mItems.push_back(item);
  }
  std::shared_ptr<PlainItem> Dequeue() {
    std::lock_guard<std::mutex> guard(mMutex);
    std::shared_ptr<PlainItem> item = std::move(mItems.front());
    mItems.pop_front();
    return item;
  }

private:
  std::mutex mMutex;
  std::deque<std::shared_ptr<PlainItem>> mItems;
};

// Each iteration queues `batch` items and takes them out again.
void RCPtrQueueEnqueueDequeue(benchmark::State &state) {
  const int batch = static_cast<int>(state.range(0));
  BV::Mutex mutex;
  BV::RCPtrQueue<Item> queue(&mutex);
  const BV::RCPtr<Item> item(new Item);
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i)
      queue.Enqueue(item);
    for (int i = 0; i < batch; ++i)
      benchmark::DoNotOptimize(queue.Dequeue());
  }
  state.SetItemsProcessed(state.iterations() * batch);
}

void StdDequeEnqueueDequeue(benchmark::State &state) {
  benchmark::DoNotOptimize(kThreadsStarted);
  const int batch = static_cast<int>(state.range(0));
  StdQueue queue;
  const auto item = std::make_shared<PlainItem>();
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i)
      queue.Enqueue(item);
    for (int i = 0; i < batch; ++i)
      benchmark::DoNotOptimize(queue.Dequeue());
  }
  state.SetItemsProcessed(state.iterations() * batch);
}

BENCHMARK(RCPtrQueueEnqueueDequeue)->Arg(1)->Arg(64)->Arg(200);
BENCHMARK(StdDequeEnqueueDequeue)->Arg(1)->Arg(64)->Arg(200);

}  // namespace
