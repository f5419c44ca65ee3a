#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/core/Result.h"

namespace BV {

// Walks a container forward (step +1) or backward (step -1). A position is an index: -1 stands
// before the first element and the count after the last; moving never leaves that range.
template <class Container, class Value>
class ArrayIterator {
public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = std::remove_const_t<Value>;
  using difference_type = std::ptrdiff_t;
  using pointer = Value *;
  using reference = Value &;

  ArrayIterator() = default;
  ArrayIterator(Container *container, int32_t position, int32_t step)
      : mContainer(container), mPosition(position), mStep(step) {}

  Value &operator*() const { return mContainer->ElementAt(static_cast<uint32_t>(mPosition)); }
  Value *operator->() const { return &**this; }
  ArrayIterator &operator++() {
    mPosition = mContainer->Advance(mPosition, mStep);
    return *this;
  }
  ArrayIterator operator++(int) {
    ArrayIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const ArrayIterator &other) const = default;

  int32_t GetPosition() const { return mPosition; }

private:
  Container *mContainer = nullptr;
  int32_t mPosition = 0;
  int32_t mStep = 1;
};

// Read access to a sequence of elements and iteration over it.
template <class T>
class IIterable {
public:
  using ConstIterator = ArrayIterator<const IIterable, const T>;

  virtual ~IIterable() = default;

  virtual uint32_t GetCount() const = 0;
  // The largest count the container can reach.
  virtual uint32_t GetMaxCount() const { return 0x7FFFFFFF; }
  virtual const T &ElementAt(uint32_t index) const = 0;
  // Exchanges two elements; E_INVALIDARG when either index is not below the count, else 0.
  virtual BVRESULT Swap(uint32_t index1, uint32_t index2) = 0;

  // `position` moved by `step` elements, held between the position before the first element
  // (-1) and the end position (the count).
  int32_t Advance(int32_t position, int32_t step) const {
    const int64_t moved = int64_t{position} + step;
    return static_cast<int32_t>(std::clamp<int64_t>(moved, -1, GetCount()));
  }

  ConstIterator Begin() const { return ConstIterator(this, 0, 1); }
  ConstIterator End() const { return ConstIterator(this, static_cast<int32_t>(GetCount()), 1); }
  ConstIterator RBegin() const { return ConstIterator(this, static_cast<int32_t>(GetCount()) - 1, -1); }
  ConstIterator REnd() const { return ConstIterator(this, -1, -1); }
  ConstIterator begin() const { return Begin(); }
  ConstIterator end() const { return End(); }
};

// Adds changing the elements and their number. Results that are counts or indices are
// non-negative; failures are E_INVALIDARG (a bad index or range) or E_FAIL.
template <class T>
class IIterableModifiable : public IIterable<T> {
public:
  ~IIterableModifiable() override {}
  using Iterator = ArrayIterator<IIterableModifiable, T>;
  using IIterable<T>::ElementAt;
  using IIterable<T>::Begin;
  using IIterable<T>::End;
  using IIterable<T>::RBegin;
  using IIterable<T>::REnd;
  using IIterable<T>::begin;
  using IIterable<T>::end;

  virtual T &ElementAt(uint32_t index) = 0;

  virtual BVRESULT RemoveAll() { return SetCount(0) == 0 ? S_OK : E_FAIL; }
  // Inserts a copy of `value` before `index`; `index` equal to the count appends.
  virtual BVRESULT InsertItem(uint32_t index, const T &value) = 0;
  // Moves the element at `index` into `value` and removes it; returns the new count.
  virtual BVRESULT RemoveItem(uint32_t index, T &value) = 0;
  // Appends every element of `source` in its order; returns the new count, E_FAIL when the
  // container cannot grow to it.
  virtual BVRESULT Append(const IIterable<T> &source) {
    const uint32_t count = this->GetCount();
    const uint32_t added = source.GetCount();
    const uint64_t needed = uint64_t{count} + added;
    if (needed > this->GetMaxCount() || SetCount(static_cast<uint32_t>(needed)) != static_cast<BVRESULT>(needed))
      return E_FAIL;
    for (uint32_t i = 0; i < added; ++i)
      ElementAt(count + i) = source.ElementAt(i);
    return static_cast<BVRESULT>(needed);
  }
  virtual BVRESULT AddItem(const T &value) { return InsertItem(this->GetCount(), value); }
  virtual BVRESULT RemoveLastItem(T &value) { return RemoveItem(this->GetCount() - 1, value); }
  // Makes this container a copy of `source`.
  virtual BVRESULT Assign(const IIterable<T> &source) {
    if (&source == this)
      return static_cast<BVRESULT>(this->GetCount());
    SetCount(0);
    return Append(source);
  }
  // Grows with default elements (zero, null, empty) or shrinks to `count`; returns the count.
  virtual BVRESULT SetCount(uint32_t count) = 0;
  // Inserts `count` default elements before `index`; returns the new count.
  virtual BVRESULT InsertDefault(uint32_t index, uint32_t count) = 0;
  // Removes `count` elements from `index`; returns the new count.
  virtual BVRESULT RemoveItems(uint32_t index, uint32_t count) = 0;

  Iterator Begin() { return Iterator(this, 0, 1); }
  Iterator End() { return Iterator(this, static_cast<int32_t>(this->GetCount()), 1); }
  Iterator RBegin() { return Iterator(this, static_cast<int32_t>(this->GetCount()) - 1, -1); }
  Iterator REnd() { return Iterator(this, -1, -1); }
  Iterator begin() { return Begin(); }
  Iterator end() { return End(); }
};

// Adds contiguous storage: the elements are GetData()[0] to GetData()[GetCount() - 1].
template <class T>
class IArray : public IIterableModifiable<T> {
public:
  virtual const T *GetData() const = 0;
  virtual T *GetData() = 0;

  const T &ElementAt(uint32_t index) const override { return GetData()[index]; }
  T &ElementAt(uint32_t index) override { return GetData()[index]; }

  BVRESULT Swap(uint32_t index1, uint32_t index2) override {
    const uint32_t count = this->GetCount();
    if (index1 >= count || index2 >= count)
      return E_INVALIDARG;
    using std::swap;
    swap(GetData()[index1], GetData()[index2]);
    return S_OK;
  }

  // Appends every element of `source`, written straight into the storage; returns the new
  // count, E_FAIL when the array cannot grow to it.
  virtual BVRESULT AppendAll(const IIterable<T> &source) {
    const uint32_t count = this->GetCount();
    const uint32_t added = source.GetCount();
    const uint64_t needed = uint64_t{count} + added;
    if (needed > this->GetMaxCount() || this->SetCount(static_cast<uint32_t>(needed)) != static_cast<BVRESULT>(needed))
      return E_FAIL;
    T *data = GetData();
    for (uint32_t i = 0; i < added; ++i)
      data[count + i] = source.ElementAt(i);
    return static_cast<BVRESULT>(needed);
  }
};

// An array of values held in a standard vector.
template <class T>
class Array : public IArray<T> {
public:
  Array() = default;

  uint32_t GetCount() const override { return static_cast<uint32_t>(mItems.size()); }
  const T *GetData() const override { return mItems.data(); }
  T *GetData() override { return mItems.data(); }

  // An index not below the count throws std::out_of_range.
  const T &ElementAt(uint32_t index) const override { return mItems[Checked(index)]; }
  T &ElementAt(uint32_t index) override { return mItems[Checked(index)]; }

  // Returns the index, or E_INVALIDARG when `index` is beyond the count.
  BVRESULT InsertItem(uint32_t index, const T &value) override {
    if (index > mItems.size())
      return E_INVALIDARG;
    mItems.insert(mItems.begin() + index, value);
    return static_cast<BVRESULT>(index);
  }

  BVRESULT RemoveItem(uint32_t index, T &value) override {
    if (index >= mItems.size())
      return E_INVALIDARG;
    value = std::move(mItems[index]);
    mItems.erase(mItems.begin() + index);
    return static_cast<BVRESULT>(mItems.size());
  }

  BVRESULT SetCount(uint32_t count) override {
    mItems.resize(count);
    return static_cast<BVRESULT>(count);
  }

  BVRESULT InsertDefault(uint32_t index, uint32_t count) override {
    if (index > mItems.size())
      return E_INVALIDARG;
    mItems.insert(mItems.begin() + index, count, T());
    return static_cast<BVRESULT>(mItems.size());
  }

  // E_INVALIDARG when `index` is not below the count or the range passes the end.
  BVRESULT RemoveItems(uint32_t index, uint32_t count) override {
    if (index >= mItems.size() || count > mItems.size() - index)
      return E_INVALIDARG;
    mItems.erase(mItems.begin() + index, mItems.begin() + index + count);
    return static_cast<BVRESULT>(mItems.size());
  }

private:
  size_t Checked(uint32_t index) const {
    if (index >= mItems.size())
      throw std::out_of_range("invalid vector<T> subscript");
    return index;
  }

  std::vector<T> mItems;
};

}  // namespace BV
