#pragma once

#include <algorithm>
#include <cstdint>

#include "framework/core/Array.h"
#include "framework/core/Result.h"

namespace BV {

// An array of at most Capacity values held inside the object.
template <class T, uint32_t Capacity>
class SimpleFixedArray : public IArray<T> {
public:
  SimpleFixedArray() = default;

  uint32_t GetCount() const override { return mCount; }
  uint32_t GetMaxCount() const override { return Capacity; }
  const T *GetData() const override { return mItems; }
  T *GetData() override { return mItems; }

  // Returns the index; E_INVALIDARG when `index` is beyond the count or the array is full.
  BVRESULT InsertItem(uint32_t index, const T &value) override {
    if (index > mCount || mCount == Capacity)
      return E_INVALIDARG;
    const T copy = value;
    std::move_backward(mItems + index, mItems + mCount, mItems + mCount + 1);
    mItems[index] = copy;
    ++mCount;
    return static_cast<BVRESULT>(index);
  }

  // E_INVALIDARG when `index` is not below the count, else the new count.
  BVRESULT RemoveItem(uint32_t index, T &value) override {
    if (index >= mCount)
      return E_INVALIDARG;
    value = mItems[index];
    std::move(mItems + index + 1, mItems + mCount, mItems + index);
    return static_cast<BVRESULT>(--mCount);
  }

  // A count above the capacity gives the capacity; returns the count set.
  BVRESULT SetCount(uint32_t count) override {
    count = std::min(count, Capacity);
    if (count > mCount)
      std::fill(mItems + mCount, mItems + count, T());
    mCount = count;
    return static_cast<BVRESULT>(count);
  }

  // E_INVALIDARG when `index` is beyond the count or the count would pass the capacity.
  BVRESULT InsertDefault(uint32_t index, uint32_t count) override {
    if (index > mCount || count > Capacity - mCount)
      return E_INVALIDARG;
    std::move_backward(mItems + index, mItems + mCount, mItems + mCount + count);
    std::fill(mItems + index, mItems + index + count, T());
    mCount += count;
    return static_cast<BVRESULT>(mCount);
  }

  // E_INVALIDARG when the range passes the end, else the new count.
  BVRESULT RemoveItems(uint32_t index, uint32_t count) override {
    if (index > mCount || count > mCount - index)
      return E_INVALIDARG;
    std::move(mItems + index + count, mItems + mCount, mItems + index);
    mCount -= count;
    return static_cast<BVRESULT>(mCount);
  }

private:
  T mItems[Capacity] = {};
  uint32_t mCount = 0;
};

}  // namespace BV
