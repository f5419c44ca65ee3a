#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "framework/core/ArrayBuffer.h"
#include "framework/core/Mutex.h"
#include "framework/core/OptionalLock.h"

namespace BV {

// The block layout the pools share. Every block a pool hands out, a pool cell or a plain heap
// block, starts with a header that holds the cell's index in its pool (kHeapBlock for a heap
// block), so that Free tells the two apart without reading outside the block. The header is as
// long as the strictest alignment, so the memory after it is aligned for any object.
class ReuseAllocatorBlocks {
protected:
  static constexpr size_t kHeaderSize = alignof(std::max_align_t);
  static constexpr uint32_t kHeapBlock = UINT32_MAX;

  static uint32_t IndexOf(const void *memory) {
    uint32_t index;
    std::memcpy(&index, static_cast<const uint8_t *>(memory) - kHeaderSize, sizeof(index));
    return index;
  }

  static void *Mark(void *block, uint32_t index) {
    std::memcpy(block, &index, sizeof(index));
    return static_cast<uint8_t *>(block) + kHeaderSize;
  }

  // `size` bytes from the heap behind a heap-block header; throws the allocation failure.
  static void *AllocateHeapBlock(size_t size);
  // Frees memory that AllocateHeapBlock gave.
  static void FreeHeapBlock(void *memory);
};

// A pool of memory cells for objects of exactly the size of T. A freed cell goes on the free list
// and the next allocation takes the cell freed last; cells go back to the heap only when the pool
// is destroyed. Requests of any other size (a class derived from T) are plain heap blocks. A pool
// built with its lock may be used from any thread; one built without is for one thread only.
//
// A pooled class routes its allocation here with a class-specific operator new and operator
// delete, so that a constructor that throws gives the memory back to the same pool.
template <class T, uint32_t Grain>
class ReuseAllocator : private ReuseAllocatorBlocks {
  static_assert(alignof(T) <= kHeaderSize, "the cells align objects to max_align_t");

public:
  explicit ReuseAllocator(bool withLock) : mLock(withLock ? std::make_unique<EventLock>() : nullptr) {
    // Takes each list's first grain now.
    mCells.SetCount(1);
    mCells.SetCount(0);
    mFree.SetCount(1);
    mFree.SetCount(0);
  }
  ReuseAllocator(const ReuseAllocator &) = delete;
  ReuseAllocator &operator=(const ReuseAllocator &) = delete;

  // Deletes every cell, also those still in use.
  virtual ~ReuseAllocator() {
    for (uint32_t i = mCells.GetCount(); i-- > 0;)
      ::operator delete(mCells.GetData()[i]);
    mCells.SetCount(0);
    mFree.SetCount(0);
  }

  // Memory for `size` bytes: a pool cell when `size` is the size of T, else a heap block. Throws
  // the allocation failure when the heap has none.
  void *Allocate(size_t size) {
    if (size != sizeof(T))
      return AllocateHeapBlock(size);
    OptionalLock<EventLock> guard(mLock.get());
    uint32_t index = 0;
    if (mFree.GetCount() != 0) {
      mFree.RemoveLastItem(index);
      return mCells.GetData()[index] + kHeaderSize;
    }
    index = mCells.GetCount();
    void *cell = ::operator new(kHeaderSize + sizeof(T));
    try {
      mCells.AddItem(static_cast<uint8_t *>(cell));
    } catch (...) {
      ::operator delete(cell);
      throw;
    }
    return Mark(cell, index);
  }

  // Takes back memory that Allocate gave (null is ignored).
  void Free(void *memory) {
    if (!memory)
      return;
    const uint32_t index = IndexOf(memory);
    {
      OptionalLock<EventLock> guard(mLock.get());
      if (index < mCells.GetCount() && mCells.GetData()[index] + kHeaderSize == memory) {
        mFree.AddItem(index);
        return;
      }
    }
    FreeHeapBlock(memory);
  }

private:
  ArrayBuffer<uint8_t *, Grain, 1600> mCells;  // cell i starts at mCells[i]
  ArrayBuffer<uint32_t, Grain, 1600> mFree;    // indices of the free cells, the last freed last
  const std::unique_ptr<EventLock> mLock;
};

}  // namespace BV
