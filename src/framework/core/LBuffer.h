#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/core/Buffer.h"
#include "framework/core/RefCountedObject.h"

namespace BV {

// A counted buffer: what strings and variants share and copy before writing.
class LIBuffer : public virtual IBuffer, public virtual LRefCountedObject {
public:
  // A new zero-filled buffer of `size` bytes holding this buffer's bytes from `offset` on, as many
  // as fit (none when the offset is not below this buffer's size).
  virtual RCPtr<LIBuffer> CreateResizedCopy(uint32_t size, uint32_t offset) const = 0;

protected:
  ~LIBuffer() override = default;
};

template <uint32_t Grain, uint32_t Slack, uint32_t Align, class ElemPtr = uint8_t *,
          IAllocator &(*AllocFn)() = GetSystemAllocator>
class LBufferT : public LIBuffer, public BufferT<Grain, Slack, Align, ElemPtr, AllocFn> {
  using Storage = BufferT<Grain, Slack, Align, ElemPtr, AllocFn>;

public:
  // A counted buffer built as BufferT(size, capacity, zeroFill) describes.
  static RCPtr<LIBuffer> Create(uint32_t size = 0, uint32_t capacity = 0, bool zeroFill = false) {
    return RCPtr<LIBuffer>(new LBufferT(size, capacity, zeroFill));
  }

  // A new, shareable buffer of the same size and bytes.
  RCPtr<LRefCountedObject> CreateCopy() const override {
    return CreateResizedCopy(this->GetSize(), 0);
  }

  RCPtr<LIBuffer> CreateResizedCopy(uint32_t size, uint32_t offset) const override {
    RCPtr<LIBuffer> copy = Create(size, 0, true);
    const uint32_t own = this->GetSize();
    if (offset < own) {
      const uint32_t bytes = std::min(size, own - offset);
      if (bytes != 0)
        std::memmove(copy->GetData(), static_cast<const uint8_t *>(this->GetData()) + offset, bytes);
    }
    return copy;
  }

protected:
  LBufferT(uint32_t size, uint32_t capacity, bool zeroFill) : Storage(size, capacity, zeroFill) {}
  ~LBufferT() override = default;
};

}  // namespace BV
