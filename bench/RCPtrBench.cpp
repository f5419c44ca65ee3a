// Copying and releasing a counted pointer against the same with std::shared_ptr.
#include <benchmark/benchmark.h>

#include <memory>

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

void RCPtrCopyRelease(benchmark::State &state) {
  const BV::RCPtr<Counted> &held = SharedCounted();
  for (auto _ : state) {
    BV::RCPtr<Counted> copy = held;
    benchmark::DoNotOptimize(copy);
  }
}

void SharedPtrCopyRelease(benchmark::State &state) {
  const std::shared_ptr<Plain> &held = SharedPlain();
  for (auto _ : state) {
    std::shared_ptr<Plain> copy = held;
    benchmark::DoNotOptimize(copy);
  }
}

BENCHMARK(RCPtrCopyRelease)->Threads(1)->Threads(4);
BENCHMARK(SharedPtrCopyRelease)->Threads(1)->Threads(4);

}  // namespace
