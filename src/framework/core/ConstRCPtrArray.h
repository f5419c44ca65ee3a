#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "framework/core/Allocator.h"
#include "framework/core/Array.h"
#include "framework/core/Buffer.h"
#include "framework/core/Exception.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/TypeName.h"

namespace BV {

// The storage and operations shared by the arrays of counted pointers. Ptr is ConstRCPtr<T> or
// RCPtr<T>: one pointer, so the slots are moved as raw pointers with a block move, and only the
// element that is stored or taken out changes its pointee's count. Grow and Shrink are in slots:
// the buffer grows in steps of Grow slots and gives memory back only when more than Shrink slots
// (or a step) would stay spare. New slots are null. Each non-null slot holds one reference, which
// emptying or destroying the array releases.
template <class T, class Ptr, uint32_t Grow, uint32_t Shrink>
class CountedPtrArray : public IArray<Ptr> {
  static_assert(sizeof(Ptr) == sizeof(void *), "a counted pointer is one pointer");

public:
  // `count` null slots; room for `capacity` slots is taken at once when that is more.
  explicit CountedPtrArray(uint32_t count = 0, uint32_t capacity = 0)
      : mBuffer(Bytes(count), capacity > count ? Bytes(capacity) : 0, true) {}
  CountedPtrArray(const CountedPtrArray &) = delete;
  CountedPtrArray &operator=(const CountedPtrArray &) = delete;
  ~CountedPtrArray() override { SetCount(0); }

  uint32_t GetCount() const override { return mBuffer.GetSize() / sizeof(Ptr); }
  const Ptr *GetData() const override { return static_cast<const Ptr *>(mBuffer.GetData()); }
  Ptr *GetData() override { return static_cast<Ptr *>(mBuffer.GetData()); }

  // The first index whose slot holds `pointee`, or -1.
  int32_t Find(const T *pointee) const {
    const Ptr *data = GetData();
    for (uint32_t i = 0; i < GetCount(); ++i)
      if (data[i].Get() == pointee)
        return static_cast<int32_t>(i);
    return -1;
  }

  // Returns the index; E_INVALIDARG when `index` is beyond the count.
  BVRESULT InsertItem(uint32_t index, const Ptr &value) override {
    const uint32_t count = GetCount();
    if (index > count)
      return E_INVALIDARG;
    Ptr held = value;  // takes the reference first: `value` may be a slot of this array
    Open(index, count, 1);
    new (GetData() + index) Ptr(std::move(held));
    return static_cast<BVRESULT>(index);
  }

  // Moves the element at `index` into `value` (no count changes) and closes the gap; returns the
  // new count. An index not below the count throws the out-of-range exception.
  BVRESULT RemoveItem(uint32_t index, Ptr &value) override {
    const uint32_t count = GetCount();
    if (index >= count)
      ThrowRemoveOutOfRange();
    Ptr removed = std::move(GetData()[index]);
    Close(index, count, 1);
    value = std::move(removed);
    return static_cast<BVRESULT>(count - 1);
  }

  // Clears `value`; E_FAIL on an empty array, else moves the last element into it and returns
  // the new count.
  BVRESULT RemoveLastItem(Ptr &value) override {
    value.Reset();
    const uint32_t count = GetCount();
    if (count == 0)
      return E_FAIL;
    return RemoveItem(count - 1, value);
  }

  BVRESULT SetCount(uint32_t count) override {
    const uint32_t old = GetCount();
    if (count < old)
      return RemoveItems(count, old - count);
    if (count > old)
      Open(old, old, count - old);
    return static_cast<BVRESULT>(count);
  }

  BVRESULT InsertDefault(uint32_t index, uint32_t count) override {
    const uint32_t old = GetCount();
    if (index > old)
      return E_INVALIDARG;
    if (count != 0)
      Open(index, old, count);
    return static_cast<BVRESULT>(GetCount());
  }

  // Releases `count` elements from `index` and closes the gap; returns the new count. A range
  // that passes the end throws RemoveItem's out-of-range exception and changes nothing.
  BVRESULT RemoveItems(uint32_t index, uint32_t count) override {
    const uint32_t old = GetCount();
    if (count == 0)
      return static_cast<BVRESULT>(old);
    if (index >= old || count > old - index)
      ThrowRemoveOutOfRange();
    Ptr *data = GetData();
    for (uint32_t i = index; i < index + count; ++i)
      data[i].Reset();
    Close(index, old, count);
    return static_cast<BVRESULT>(old - count);
  }

protected:
  // The template arguments after the pointee type as the exception texts write them.
  static std::string Arguments() {
    return TypeName<T>() + "," + std::to_string(Grow) + "," + std::to_string(Shrink);
  }

  // Throws the out-of-range exception of RemoveItem, naming the array's own class.
  [[noreturn]] virtual void ThrowRemoveOutOfRange() const = 0;

private:
  using Storage = BufferT<Grow * sizeof(Ptr), Shrink * sizeof(Ptr), alignof(Ptr)>;

  static uint32_t Bytes(uint64_t count) {
    const uint64_t bytes = count * sizeof(Ptr);
    if (count > 0x7FFFFFFF || bytes > UINT32_MAX)
      ThrowAllocationFailure();
    return static_cast<uint32_t>(bytes);
  }

  // Makes `added` null slots before `index` of the `count` there are.
  void Open(uint32_t index, uint32_t count, uint32_t added) {
    mBuffer.SetSize(Bytes(uint64_t{count} + added));
    Ptr *data = GetData();
    std::memmove(static_cast<void *>(data + index + added), data + index, size_t{count - index} * sizeof(Ptr));
    std::memset(static_cast<void *>(data + index), 0, size_t{added} * sizeof(Ptr));
  }

  // Drops `removed` slots, already null, from `index` of the `count` there are.
  void Close(uint32_t index, uint32_t count, uint32_t removed) {
    Ptr *data = GetData();
    std::memmove(static_cast<void *>(data + index), data + index + removed,
                 size_t{count - index - removed} * sizeof(Ptr));
    mBuffer.SetSize(Bytes(count - removed));
  }

  Storage mBuffer;
};

// An array of counted pointers with read access to their pointees.
template <class T, uint32_t Grow = 1, uint32_t Shrink = 0>
class ConstRCPtrArray : public CountedPtrArray<T, ConstRCPtr<T>, Grow, Shrink> {
public:
  using CountedPtrArray<T, ConstRCPtr<T>, Grow, Shrink>::CountedPtrArray;

protected:
  [[noreturn]] void ThrowRemoveOutOfRange() const override {
    BV_THROW(std::out_of_range, "", "BV::ConstRCPtrArray<" + this->Arguments() + ">::RemoveItem");
  }
};

}  // namespace BV
