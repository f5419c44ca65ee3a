#include "framework/application/AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The test program's own global operator new and delete, so that a test can tell whether an
// operation allocated. Kept in a file of their own, where no allocation is inlined against them.

namespace {

std::atomic<uint64_t> gAllocations{0};

}  // namespace

void *operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void *block = std::malloc(size == 0 ? 1 : size))
    return block;
  throw std::bad_alloc();
}

// A nothrow new must come from the same allocator as the delete that frees it.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void *block) noexcept { std::free(block); }

void operator delete(void *block, std::size_t) noexcept { std::free(block); }

namespace BV::Test {

uint64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }

}  // namespace BV::Test
