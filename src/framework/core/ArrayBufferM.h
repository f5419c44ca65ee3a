#pragma once

#include <cstdint>
#include <cstring>

#include "framework/core/ArrayBuffer.h"

namespace BV {

// An ArrayBuffer that keeps up to InlineCount elements inside the object, so that short arrays
// need no heap block. The elements move to the heap when the count passes InlineCount and back
// inside (freeing the heap block) when it drops to InlineCount or below.
template <class T = signed char, uint32_t InlineCount = 4, uint32_t Grain = 1, uint32_t Slack = 0,
          IAllocator &(*AllocFn)() = GetSystemAllocator>
class ArrayBufferM : public ArrayBuffer<T, Grain, Slack, AllocFn> {
  using Base = ArrayBuffer<T, Grain, Slack, AllocFn>;

public:
  ArrayBufferM() = default;

  uint32_t GetCount() const override { return mInlineCount != 0 ? mInlineCount : Base::GetCount(); }
  const T *GetData() const override { return IsInline() ? mInline : Base::GetData(); }
  T *GetData() override { return IsInline() ? mInline : Base::GetData(); }

  uint32_t SetBufferCount(uint32_t count) override {
    const uint32_t old = GetCount();
    if (old <= InlineCount) {
      if (count <= InlineCount) {
        mInlineCount = count;
        return count;
      }
      this->mBuffer.SetCapacity(Base::Bytes(count));
      std::memcpy(static_cast<void *>(Base::GetData()), mInline, size_t{old} * sizeof(T));
      mInlineCount = 0;
      return count;
    }
    if (count > InlineCount)
      return Base::SetBufferCount(count);
    std::memcpy(static_cast<void *>(mInline), Base::GetData(), size_t{count} * sizeof(T));
    mInlineCount = count;
    this->mBuffer.SetCapacity(0);
    return count;
  }

private:
  bool IsInline() const { return GetCount() <= InlineCount; }

  T mInline[InlineCount] = {};
  // The count while the elements are inline; 0 when they are on the heap or there are none.
  uint32_t mInlineCount = 0;
};

}  // namespace BV
