#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <stdexcept>

#include "framework/core/Array.h"
#include "framework/core/Exception.h"

namespace BV::ArrayUtils {

// Sorts the `count` elements from `start` in place with `less` as the strict order; the order of
// equal elements is not defined. Fewer than two elements do nothing; a range that passes the end
// of the array throws the out-of-range exception.
template <class T, class Less>
void Sort(IArray<T> &array, uint32_t start, uint32_t count, Less less) {
  if (count < 2)
    return;
  if (uint64_t{start} + count > array.GetCount())
    BV_THROW(std::out_of_range, "", "BV::ArrayUtils::Sort");
  T *data = array.GetData() + start;
  std::sort(data, data + count, less);
}

// Sets `indices` to start .. start + count - 1, ordered by `less` over the elements of `array`
// they name. A range that passes the end of the array throws the out-of-range exception.
template <class T, class Less>
void SortIndecies(IArray<uint32_t> &indices, const IArray<T> &array, uint32_t start, uint32_t count, Less less) {
  if (uint64_t{start} + count > array.GetCount())
    BV_THROW(std::out_of_range, "", "BV::ArrayUtils::SortIndecies");
  indices.SetCount(count);
  uint32_t *data = indices.GetData();
  std::iota(data, data + count, start);
  if (count < 2)
    return;
  const T *elements = array.GetData();
  std::sort(data, data + count, [&](uint32_t a, uint32_t b) { return less(elements[a], elements[b]); });
}

}  // namespace BV::ArrayUtils
