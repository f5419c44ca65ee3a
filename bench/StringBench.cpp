// Copying a wide string whose buffer is already shared beside copying a std::shared_ptr, the
// cheapest standard way to share an immutable text, in the same run. Target: the string copy
// costs at most 1.5 times the shared_ptr copy (wstring_over_shared_ptr).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>

#include "SideBySide.h"
#include "framework/core/StringT.h"

namespace {

constexpr char16_t kText[] = u"A wide text that several holders share";

// The standard library counts shared_ptr references without atomic operations until the process
// starts its first thread; the editor always runs several, so both sides are measured that way.
void BecomeMultiThreaded() { std::thread([] {}).join(); }

// Copies per timed step: a step must be long beside the clock's own cost.
constexpr int kBatch = 1000;

void CopySharedText(benchmark::State &state) {
  BecomeMultiThreaded();
  const BV::WString original(kText);
  const BV::WString otherHolder = original;
  const auto shared = std::make_shared<const std::u16string>(kText);
  const auto otherSharedHolder = shared;
  BV::Bench::SideBySide sides("wstring", "shared_ptr");
  for (auto _ : state) {
    sides.Step(
        state,
        [&] {
          for (int i = 0; i < kBatch; ++i) {
            BV::WString copy(original);
            benchmark::DoNotOptimize(copy);
          }
        },
        [&] {
          for (int i = 0; i < kBatch; ++i) {
            std::shared_ptr<const std::u16string> copy(shared);
            benchmark::DoNotOptimize(copy);
          }
        });
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  sides.Report(state);
}
BENCHMARK(CopySharedText)->UseManualTime();

}  // namespace
