// Queued and immediate notification delivery. The queued paths are measured beside the same
// steps done with a std::mutex guarding a std::deque of std::shared_ptr, in the same run; the
// ratio is queue_over_deque. The _us counters are per step of kBatch notifications.
//
// A ready notification posted and drained stays within 3 times its baseline. The path the
// program takes (create, post, deliver to a receiver) does not, and cannot while it keeps what
// the baseline does without: a notification may be posted and delivered from any thread and may
// outlive every one of its holders' calls, so each holder (the sender, the queue's ring, the
// drain, the pool that takes it back) counts its reference atomically; the receivers are found
// by the notification's id under the distributor's lock; and they are walked so that a receiver
// may unsubscribe itself or others while it is called. That is about thirty atomic operations
// where the baseline makes seven, and an atomic operation costs as much as several dozen plain
// instructions: the path runs about 4 times the baseline's instructions and takes 6 to 7 times
// its time.
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "PlainQueue.h"
#include "SideBySide.h"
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
// Notifications per timed step: a step must be long beside the clock's own cost.
constexpr int kBatch = 100;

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

struct PlainNotification {
  explicit PlainNotification(const char16_t *name) : id(name) {}
  const char16_t *id;
  std::shared_ptr<void> data;
};

class PlainReceiver {
public:
  virtual ~PlainReceiver() = default;
  virtual void OnNotification(const PlainNotification &notification) {
    benchmark::DoNotOptimize(&notification);
  }
};

// One notification object posted and drained again, nobody registered for it; beside it the
// same object pushed and popped through the plain queue.
void NotificationPostDrain(benchmark::State &state) {
  Setup setup(0);
  const BV::RCPtr<BV::LNotification> notification = BV::LNotification::Create(kName);
  BV::Bench::PlainQueue<PlainNotification> plain;
  const auto item = std::make_shared<PlainNotification>(kName);
  BV::Bench::SideBySide sides("queue", "deque");
  for (auto _ : state) {
    sides.Step(
        state,
        [&] {
          for (int i = 0; i < kBatch; ++i) {
            setup.queue->Post(notification);
            setup.queue->DispatchPending(false);
          }
        },
        [&] {
          for (int i = 0; i < kBatch; ++i) {
            plain.Enqueue(item);
            benchmark::DoNotOptimize(plain.Dequeue().get());
          }
        });
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  sides.Report(state);
}
BENCHMARK(NotificationPostDrain)->UseManualTime();

// What a sender does: a pooled notification made from its id, posted, drained to one receiver
// (the program runs with pooling on). Beside it the same three steps done plainly: an object
// made with make_shared, pushed and popped through the plain queue, handed to a receiver
// through a virtual call.
void NotificationCreatePostDrainToOne(benchmark::State &state) {
  BV::LNotification::SetPoolingEnabled(true);
  {
    Setup setup(1);
    const BV::NotificationID id = BV::NotificationNameToID(kName);
    BV::Bench::PlainQueue<PlainNotification> plain;
    const std::unique_ptr<PlainReceiver> receiver = std::make_unique<PlainReceiver>();
    BV::Bench::SideBySide sides("queue", "deque");
    for (auto _ : state) {
      sides.Step(
          state,
          [&] {
            for (int i = 0; i < kBatch; ++i) {
              setup.queue->Post(BV::LNotification::Create(id));
              setup.queue->DispatchPending(false);
            }
          },
          [&] {
            for (int i = 0; i < kBatch; ++i) {
              plain.Enqueue(std::make_shared<PlainNotification>(id));
              receiver->OnNotification(*plain.Dequeue());
            }
          });
    }
    sides.Report(state);
  }
  BV::LNotification::SetPoolingEnabled(false);
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(NotificationCreatePostDrainToOne)->UseManualTime();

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
