#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "framework/core/Allocator.h"
#include "framework/core/Array.h"
#include "framework/core/Buffer.h"
#include "framework/core/Exception.h"
#include "framework/core/Result.h"

namespace BV {

// An array of plain values in one heap buffer. Grain and Slack are in elements: the storage grows
// in steps of Grain elements and gives memory back only when more than Slack elements (or a grain)
// would stay spare. New elements are zero bytes. The operations work through GetCount, GetData
// and SetBufferCount, so a derived class can keep the elements elsewhere.
template <class T, uint32_t Grain = 1, uint32_t Slack = 0, IAllocator &(*AllocFn)() = GetSystemAllocator>
class ArrayBuffer : public IArray<T> {
  static_assert(std::is_trivially_copyable_v<T>, "the elements are moved as bytes");

public:
  ArrayBuffer() = default;

  uint32_t GetCount() const override { return mBuffer.GetSize() / sizeof(T); }
  const T *GetData() const override { return mBuffer.GetElements(); }
  T *GetData() override { return mBuffer.GetElements(); }

  // Resizes the storage to `count` elements, keeping the first ones (the others are undefined);
  // returns the count.
  virtual uint32_t SetBufferCount(uint32_t count) {
    mBuffer.SetSize(Bytes(count));
    return GetCount();
  }

  // Returns the new count, or E_INVALIDARG when `index` is beyond the count.
  BVRESULT InsertItem(uint32_t index, const T &value) override {
    const uint32_t count = GetCount();
    if (index > count)
      return E_INVALIDARG;
    const T copy = value;  // `value` may live in the storage that is about to move
    T *data = Open(index, count, 1);
    data[index] = copy;
    return static_cast<BVRESULT>(count + 1);
  }

  // E_INVALIDARG when `index` is not below the count, else the new count.
  BVRESULT RemoveItem(uint32_t index, T &value) override {
    const uint32_t count = GetCount();
    if (index >= count)
      return E_INVALIDARG;
    value = GetData()[index];
    Close(index, count, 1);
    return static_cast<BVRESULT>(count - 1);
  }

  BVRESULT SetCount(uint32_t count) override {
    const uint32_t old = GetCount();
    SetBufferCount(count);
    if (count > old)
      std::memset(static_cast<void *>(GetData() + old), 0, size_t{count - old} * sizeof(T));
    return static_cast<BVRESULT>(count);
  }

  BVRESULT InsertDefault(uint32_t index, uint32_t count) override {
    const uint32_t old = GetCount();
    if (index > old)
      return E_INVALIDARG;
    if (count == 0)
      return static_cast<BVRESULT>(old);
    T *data = Open(index, old, count);
    std::memset(static_cast<void *>(data + index), 0, size_t{count} * sizeof(T));
    return static_cast<BVRESULT>(GetCount());
  }

  // E_INVALIDARG when the range passes the end, else the new count.
  BVRESULT RemoveItems(uint32_t index, uint32_t count) override {
    const uint32_t old = GetCount();
    if (index > old || count > old - index)
      return E_INVALIDARG;
    if (count != 0)
      Close(index, old, count);
    return static_cast<BVRESULT>(GetCount());
  }

protected:
  using Storage = BufferT<Grain * sizeof(T), Slack * sizeof(T), alignof(T), T *, AllocFn>;

  // The bytes of `count` elements. A count that no array can reach is an allocation failure.
  static uint32_t Bytes(uint64_t count) {
    const uint64_t bytes = count * sizeof(T);
    if (count > 0x7FFFFFFF || bytes > UINT32_MAX)
      ThrowAllocationFailure();
    return static_cast<uint32_t>(bytes);
  }

  Storage mBuffer;

private:
  // Makes room for `added` elements before `index` of the `count` there are; returns the data.
  T *Open(uint32_t index, uint32_t count, uint32_t added) {
    const uint64_t total = uint64_t{count} + added;
    Bytes(total);
    SetBufferCount(static_cast<uint32_t>(total));
    T *data = GetData();
    std::memmove(static_cast<void *>(data + index + added), data + index, size_t{count - index} * sizeof(T));
    return data;
  }

  // Takes out `removed` elements from `index` of the `count` there are.
  void Close(uint32_t index, uint32_t count, uint32_t removed) {
    T *data = GetData();
    std::memmove(static_cast<void *>(data + index), data + index + removed,
                 size_t{count - index - removed} * sizeof(T));
    SetBufferCount(count - removed);
  }
};

}  // namespace BV
