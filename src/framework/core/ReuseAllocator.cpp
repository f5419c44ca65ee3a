/*
 * Gives requests that no pool cell fits a plain heap block behind the shared header, and refuses a
 * size that would overflow with the header added.
 */
#include "framework/core/ReuseAllocator.h"

#include <cstdlib>

#include "framework/core/Exception.h"

namespace BV {

void *ReuseAllocatorBlocks::AllocateHeapBlock(size_t size) {
  void *block = size <= SIZE_MAX - kHeaderSize ? std::malloc(kHeaderSize + size) : nullptr;
  if (!block)
    ThrowAllocationFailure();
  return Mark(block, kHeapBlock);
}

void ReuseAllocatorBlocks::FreeHeapBlock(void *memory) { std::free(static_cast<uint8_t *>(memory) - kHeaderSize); }

}  // namespace BV
