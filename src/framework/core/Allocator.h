#pragma once

#include <cstddef>

#include "framework/core/Result.h"

namespace BV {

// Where buffers take their heap blocks from.
class IAllocator {
public:
  // A new block of `size` bytes, or null.
  virtual void *Alloc(size_t size) = 0;
  // A new block of count × size zeroed bytes, or null.
  virtual void *AllocZeroed(size_t count, size_t size) = 0;
  // The block resized to `size` bytes, contents kept up to the smaller size, or null when the
  // heap is exhausted (the block is then unchanged). A null block allocates; a size of 0 frees
  // the block and gives null.
  virtual void *Realloc(void *block, size_t size) = 0;
  // Frees the block (null is allowed); returns 0.
  virtual BVRESULT Free(void *block) = 0;

protected:
  ~IAllocator() = default;
};

// The standard heap.
class SystemAllocator final : public IAllocator {
public:
  void *Alloc(size_t size) override;
  void *AllocZeroed(size_t count, size_t size) override;
  void *Realloc(void *block, size_t size) override;
  BVRESULT Free(void *block) override;
};

// The one process-wide system allocator, created on first use.
IAllocator &GetSystemAllocator();

}  // namespace BV
