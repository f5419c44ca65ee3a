// Queued and immediate notification delivery. The queued path is measured against a std::mutex
// guarding a std::deque of std::shared_ptr, pushed and popped once per item (target: at most 3x).
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/notification/Notification.h"
#include "framework/notification/NotificationClient.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationQueue.h"

namespace {

// The editor runs several threads, so shared_ptr counts atomically there: make it do so here too.
const bool kThreadsStarted = [] {
  std::thread([] {}).join();
  return true;
}();

constexpr char16_t kName[] = u"NID_BENCH";

class Distributor : public BV::LNotificationDistributor {
public:
  BVRESULT ReleaseInternalReferences() override {
    RemoveAllClients();
    return LRefCountedObject::ReleaseInternalReferences();
  }
};

class Receiver : public BV::LNotificationClient {
public:
  BVRESULT OnNotification(const BV::RCPtr<BV::LNotificationDistributor> &,
                          const BV::RCPtr<BV::LNotification> &notification) override {
    benchmark::DoNotOptimize(notification.Get());
    return S_OK;
  }
};

// A queue delivering through a distributor with `receivers` receivers for kName.
struct Setup {
  explicit Setup(int receivers) {
    queue->SetDistributor(distributor);
    for (int i = 0; i < receivers; ++i) {
      this->receivers.emplace_back(new Receiver);
      this->receivers.back()->Subscribe(distributor, kName);
    }
  }
  ~Setup() { queue->Disconnect(); }

  const BV::RCPtr<BV::LNotificationQueue> queue = BV::LNotificationQueue::Create();
  const BV::RCPtr<Distributor> distributor{new Distributor};
  std::vector<BV::RCPtr<Receiver>> receivers;
};

// One notification object posted and drained again, nobody registered for it.
void NotificationPostDrain(benchmark::State &state) {
  Setup setup(0);
  const BV::RCPtr<BV::LNotification> notification = BV::LNotification::Create(kName);
  for (auto _ : state) {
    setup.queue->Post(notification);
    setup.queue->DispatchPending(false);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NotificationPostDrain);

// What a sender does: a pooled notification made from its id, posted, drained to one receiver.
void NotificationCreatePostDrainToOne(benchmark::State &state) {
  BV::LNotification::SetPoolingEnabled(true);
  {
    Setup setup(1);
    const BV::NotificationID id = BV::NotificationNameToID(kName);
    for (auto _ : state) {
      setup.queue->Post(BV::LNotification::Create(id));
      setup.queue->DispatchPending(false);
    }
  }
  BV::LNotification::SetPoolingEnabled(false);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NotificationCreatePostDrainToOne);

struct PlainItem {
  int value = 0;
};

void StdDequePushPop(benchmark::State &state) {
  std::mutex mutex;
  std::deque<std::shared_ptr<PlainItem>> items;
  const auto item = std::make_shared<PlainItem>();
  for (auto _ : state) {
    {
      std::lock_guard<std::mutex> guard(mutex);
      items.push_back(item);
    }
    std::shared_ptr<PlainItem> taken;
    {
      std::lock_guard<std::mutex> guard(mutex);
      taken = std::move(items.front());
      items.pop_front();
    }
    benchmark::DoNotOptimize(taken.get());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StdDequePushPop);

// Immediate delivery of one notification to 10 receivers.
void NotifyTenReceivers(benchmark::State &state) {
  Setup setup(10);
  const BV::RCPtr<BV::LNotification> notification = BV::LNotification::Create(kName);
  for (auto _ : state)
    setup.distributor->Notify(notification);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NotifyTenReceivers);

}  // namespace
