/*
 * Forwards block requests to the C heap through one shared allocator object.
 */
#include "framework/core/Allocator.h"

#include <cstdlib>

namespace BV {

void *SystemAllocator::Alloc(size_t size) { return std::malloc(size); }

void *SystemAllocator::AllocZeroed(size_t count, size_t size) { return std::calloc(count, size); }

void *SystemAllocator::Realloc(void *block, size_t size) {
  // The result of realloc with size 0 varies between C libraries, so that case is settled here.
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  return std::realloc(block, size);
}

BVRESULT SystemAllocator::Free(void *block) {
  std::free(block);
  return S_OK;
}

IAllocator &GetSystemAllocator() {
  static SystemAllocator allocator;
  return allocator;
}

}  // namespace BV
