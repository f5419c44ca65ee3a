#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "framework/core/Allocator.h"
#include "framework/core/Exception.h"
#include "framework/core/Result.h"

namespace BV {

// A growable block of bytes. Sizes and offsets are in bytes.
class IBuffer {
public:
  virtual ~IBuffer() = default;

  // The used size.
  virtual uint32_t GetSize() const = 0;
  // Replaces the storage with a block for `capacity` bytes without copying and makes that the
  // size; the contents are undefined afterwards. 0 frees the block. Returns the new size.
  virtual uint32_t SetCapacity(uint32_t capacity) = 0;
  // Changes the used size, keeping the contents. Returns the new size.
  virtual uint32_t SetSize(uint32_t size) = 0;
  // Sets `count` bytes from `offset` to `value`; a negative count means up to the end. Returns
  // E_INVALIDARG, changing nothing, when the range does not lie within the used size.
  virtual BVRESULT Fill8(uint8_t value, uint32_t offset, int32_t count) = 0;
  // Sets `count` 16-bit units from the byte `offset` (no alignment needed) to `value`; a
  // negative count means as many whole units as fit before the end. E_INVALIDARG as Fill8.
  virtual BVRESULT Fill16(uint16_t value, uint32_t offset, int32_t count) = 0;
  // The allocated size.
  virtual uint32_t GetCapacity() const = 0;
  // The first byte, or null when nothing is allocated.
  virtual void *GetData() = 0;
  const void *GetData() const { return const_cast<IBuffer *>(this)->GetData(); }
};

// The byte at `offset`, or null when the offset is not below the used size.
inline uint8_t *GetDataAt(IBuffer &buffer, uint32_t offset) {
  return offset < buffer.GetSize() ? static_cast<uint8_t *>(buffer.GetData()) + offset : nullptr;
}

inline const uint8_t *GetDataAt(const IBuffer &buffer, uint32_t offset) {
  return offset < buffer.GetSize() ? static_cast<const uint8_t *>(buffer.GetData()) + offset
                                   : nullptr;
}

// A buffer that owns one heap block from the allocator AllocFn returns. The capacity grows
// straight to the next multiple of Grain, and the block shrinks only when more than
// max(Slack, Grain - 1) bytes would stay spare, so steady use does not reallocate. ElemPtr is the
// pointer type through which array code reads the elements. A heap that cannot give a block
// throws the allocation failure; the buffer is unchanged then.
template <uint32_t Grain, uint32_t Slack, uint32_t Align, class ElemPtr = uint8_t *,
          IAllocator &(*AllocFn)() = GetSystemAllocator>
class BufferT : public virtual IBuffer {
  static_assert(Grain > 0, "the grain is the allocation unit");
  static_assert(Align <= alignof(std::max_align_t), "heap blocks are aligned to max_align_t");
  static_assert(std::is_pointer_v<ElemPtr>, "ElemPtr is a pointer type");

public:
  using ConstElemPtr = std::add_pointer_t<const std::remove_pointer_t<ElemPtr>>;

  // An empty buffer that first takes a block of exactly `capacity` bytes when that is more than
  // `size`, then is set to `size` bytes, zeroed when asked.
  explicit BufferT(uint32_t size = 0, uint32_t capacity = 0, bool zeroFill = false) {
    try {
      if (capacity > size) {
        mBlock = Allocate(capacity);
        mCapacity = capacity;
      }
      SetSize(size);
    } catch (...) {
      AllocFn().Free(mBlock);
      throw;
    }
    if (zeroFill && mSize != 0)
      std::memset(mBlock, 0, mSize);
  }

  BufferT(const BufferT &) = delete;
  BufferT &operator=(const BufferT &) = delete;

  ~BufferT() override {
    if (mBlock)
      AllocFn().Free(mBlock);
  }

  uint32_t GetSize() const override { return mSize; }
  uint32_t GetCapacity() const override { return mCapacity; }
  using IBuffer::GetData;
  void *GetData() override { return mBlock; }
  ElemPtr GetElements() { return static_cast<ElemPtr>(mBlock); }
  ConstElemPtr GetElements() const { return static_cast<ConstElemPtr>(mBlock); }

  uint32_t SetCapacity(uint32_t capacity) override {
    if (capacity == 0) {
      if (mBlock) {
        mSize = 0;
        AllocFn().Free(mBlock);
        mBlock = nullptr;
        mCapacity = 0;
      }
      return mSize;
    }
    const uint32_t rounded = RoundUp(capacity);
    if (rounded != mCapacity) {
      void *block = Allocate(rounded);
      AllocFn().Free(mBlock);
      mBlock = block;
      mCapacity = rounded;
    }
    mSize = capacity;
    return mSize;
  }

  uint32_t SetSize(uint32_t size) override {
    if (mCapacity == 0)
      return SetCapacity(size);
    if (size > mCapacity || mCapacity - size > kShrinkThreshold) {
      const uint32_t rounded = RoundUp(size);
      void *block = AllocFn().Realloc(mBlock, rounded);
      if (!block && rounded != 0)
        ThrowAllocationFailure();
      mBlock = block;
      mCapacity = rounded;
    }
    mSize = size;
    return mSize;
  }

  BVRESULT Fill8(uint8_t value, uint32_t offset, int32_t count) override {
    uint64_t bytes = 0;
    if (!FillRange(offset, count, 1, bytes))
      return E_INVALIDARG;
    if (bytes != 0)
      std::memset(static_cast<uint8_t *>(mBlock) + offset, value, bytes);
    return S_OK;
  }

  BVRESULT Fill16(uint16_t value, uint32_t offset, int32_t count) override {
    uint64_t bytes = 0;
    if (!FillRange(offset, count, 2, bytes))
      return E_INVALIDARG;
    for (uint64_t at = 0; at < bytes; at += 2)
      std::memcpy(static_cast<uint8_t *>(mBlock) + offset + at, &value, 2);
    return S_OK;
  }

private:
  static constexpr uint32_t kShrinkThreshold = Slack > Grain - 1 ? Slack : Grain - 1;

  // The smallest multiple of the grain not below n; a capacity beyond 32 bits cannot be had.
  static uint32_t RoundUp(uint32_t n) {
    const uint64_t rounded = (uint64_t{n} + Grain - 1) / Grain * Grain;
    if (rounded > UINT32_MAX)
      ThrowAllocationFailure();
    return static_cast<uint32_t>(rounded);
  }

  static void *Allocate(uint32_t size) {
    void *block = AllocFn().Alloc(size);
    if (!block)
      ThrowAllocationFailure();
    return block;
  }

  // The number of bytes a fill of `count` units of `unit` bytes from `offset` writes, in 64 bits
  // so that no sum wraps; false when the range leaves the used size.
  bool FillRange(uint32_t offset, int32_t count, uint32_t unit, uint64_t &bytes) const {
    if (offset > mSize)
      return false;
    const uint64_t available = mSize - offset;
    bytes = count < 0 ? available / unit * unit : uint64_t(count) * unit;
    return bytes <= available;
  }

  uint32_t mSize = 0;
  void *mBlock = nullptr;
  uint32_t mCapacity = 0;
};

}  // namespace BV
