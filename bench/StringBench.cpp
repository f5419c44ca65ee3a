// Copying a wide string whose buffer is already shared against copying a std::shared_ptr, the
// cheapest standard way to share an immutable text. Target: the string copy costs at most 1.5
// times the shared_ptr copy.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>

#include "framework/core/StringT.h"

namespace {

constexpr char16_t kText[] = u"A wide text that several holders share";

// The standard library counts shared_ptr references without atomic operations until the process
// starts its first thread; the editor always runs several, so both sides are measured that way.
void BecomeMultiThreaded() { std::thread([] {}).join(); }

void CopySharedWString(benchmark::State &state) {
  BecomeMultiThreaded();
  const BV::WString original(kText);
  const BV::WString otherHolder = original;
  for (auto _ : state) {
    BV::WString copy(original);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(CopySharedWString);

void CopySharedPtr(benchmark::State &state) {
  BecomeMultiThreaded();
  const auto original = std::make_shared<const std::u16string>(kText);
  const auto otherHolder = original;
  for (auto _ : state) {
    std::shared_ptr<const std::u16string> copy(original);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(CopySharedPtr);

}  // namespace
