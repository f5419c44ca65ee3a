// Copying and releasing a counted pointer beside the same with std::shared_ptr in the same run
// (rcptr_over_shared_ptr).
#include <benchmark/benchmark.h>

#include <memory>

#include "SideBySide.h"
#include "framework/core/RCPtr.h"

namespace {

// Counted classes take their count as a virtual base, as everywhere in the code base.
class Counted : public virtual BV::LRefCountedObject {};
struct Plain {
  int value = 0;
};

const BV::RCPtr<Counted> &SharedCounted() {
  static const BV::RCPtr<Counted> held(new Counted);
  return held;
}

const std::shared_ptr<Plain> &SharedPlain() {
  static const std::shared_ptr<Plain> held = std::make_shared<Plain>();
  return held;
}

// Copies per timed step: a step must be long beside the clock's own cost.
constexpr int kBatch = 1000;

// Both copies in every iteration, on one thread and on four at once.
void CopyRelease(benchmark::State &state) {
  const BV::RCPtr<Counted> &counted = SharedCounted();
  const std::shared_ptr<Plain> &plain = SharedPlain();
  BV::Bench::SideBySide sides("rcptr", "shared_ptr");
  for (auto _ : state) {
    sides.Step(
        state,
        [&] {
          for (int i = 0; i < kBatch; ++i) {
            BV::RCPtr<Counted> copy = counted;
            benchmark::DoNotOptimize(copy);
          }
        },
        [&] {
          for (int i = 0; i < kBatch; ++i) {
            std::shared_ptr<Plain> copy = plain;
            benchmark::DoNotOptimize(copy);
          }
        });
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  sides.Report(state);
}
BENCHMARK(CopyRelease)->UseManualTime()->Threads(1)->Threads(4);

}  // namespace
