/*
 * Checks two ways of ordering part of an array: Sort moves the elements, while SortIndecies leaves
 * them in place and fills a second array with their positions in sorted order. Both take a start,
 * a count and a comparison. Ranges past the end raise an exception whose text is checked too, and
 * a table of ranges shows where the two functions differ.
 */
#include "framework/core/ArrayUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "framework/core/ArrayBuffer.h"
#include "framework/core/RCPtrArray.h"
#include "support/ThrowText.h"

namespace {

BV::Array<int> Make(std::initializer_list<int> values) {
  BV::Array<int> array;
  for (int value : values)
    array.AddItem(value);
  return array;
}

std::vector<int> Values(const BV::IArray<int> &array) {
  return std::vector<int>(array.GetData(), array.GetData() + array.GetCount());
}

TEST(ArrayUtils, SortOrdersOnlyTheRange) {
  BV::Array<int> array = Make({9, 4, 7, 1, 3, 0});
  // Start 1 and count 4 cover 4, 7, 1, 3; the 9 before and the 0 after must stay put.
  BV::ArrayUtils::Sort(array, 1, 4, std::less<int>());
  EXPECT_EQ(Values(array), (std::vector<int>{9, 1, 3, 4, 7, 0}));
  BV::ArrayUtils::Sort(array, 0, 6, std::greater<int>());
  EXPECT_EQ(Values(array), (std::vector<int>{9, 7, 4, 3, 1, 0}));
}

TEST(ArrayUtils, SortsPointerArraysWithoutChangingCounts) {
  class Item : public virtual BV::LRefCountedObject {
  public:
    explicit Item(int order) : mOrder(order) {}
    // Constant, so the order can change only by moving the pointers, not by assigning the objects.
    const int mOrder;
  };
  BV::RCPtrArray<Item> items;
  for (int order : {3, 1, 2})
    items.AddItem(BV::RCPtr<Item>(new Item(order)));
  BV::ArrayUtils::Sort(items, 0, 3, [](const BV::RCPtr<Item> &a, const BV::RCPtr<Item> &b) {
    return a->mOrder < b->mOrder;
  });
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(items.GetData()[i]->mOrder, int(i + 1));
    // The array holds the only reference to each item. A reference leaked or dropped while
    // pointers are exchanged would change this count.
    EXPECT_EQ(items.GetData()[i]->GetRefCount(), 1);
  }
}

TEST(ArrayUtils, SortIndeciesNamesTheRangeInOrder) {
  const BV::Array<int> array = Make({50, 40, 30, 60, 10});
  BV::ArrayBuffer<unsigned int, 4, 1600> indices;
  // A leftover entry shows that the result replaces the old content.
  indices.AddItem(99);
  // The results are positions in the whole array, not within the range: the values 40, 30, 60 at 1
  // to 3 sort to 30, 40, 60, hence 2, 1, 3.
  BV::ArrayUtils::SortIndecies(indices, array, 1, 3, std::less<int>());
  EXPECT_EQ(std::vector<unsigned int>(indices.GetData(), indices.GetData() + indices.GetCount()),
            (std::vector<unsigned int>{2, 1, 3}));
  BV::ArrayUtils::SortIndecies(indices, array, 4, 1, std::less<int>());
  EXPECT_EQ(indices.GetCount(), 1u);
  EXPECT_EQ(indices.GetData()[0], 4u);
  EXPECT_EQ(Values(array), (std::vector<int>{50, 40, 30, 60, 10}));
}

// Ranges over a 4-element array. Sort ignores ranges of fewer than two elements before it checks
// them; SortIndecies always checks.
struct RangeCase {
  uint32_t start;
  uint32_t count;
  bool sortThrows;
  bool indicesThrow;
};

class ArrayUtilsRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ArrayUtilsRange, RangesPastTheEndThrow) {
  const RangeCase &range = GetParam();
  BV::Array<int> array = Make({4, 3, 2, 1});
  BV::ArrayBuffer<unsigned int> indices;
  // Each call must match its flag on both paths: the check after the call catches a missing
  // exception, the one in the handler an unexpected one.
  try {
    BV::ArrayUtils::Sort(array, range.start, range.count, std::less<int>());
    EXPECT_FALSE(range.sortThrows);
  } catch (const std::out_of_range &e) {
    EXPECT_TRUE(range.sortThrows);
    ExpectTextWithLine(e, "Out of Range : BV::ArrayUtils::Sort : framework/core/ArrayUtils : Line ");
  }
  try {
    BV::ArrayUtils::SortIndecies(indices, array, range.start, range.count, std::less<int>());
    EXPECT_FALSE(range.indicesThrow);
    EXPECT_EQ(indices.GetCount(), range.count);
  } catch (const std::out_of_range &e) {
    EXPECT_TRUE(range.indicesThrow);
    ExpectTextWithLine(e, "Out of Range : BV::ArrayUtils::SortIndecies : framework/core/ArrayUtils : Line ");
  }
}

// With four elements, {2, 3} ends at 5 and fails, while {4, 0} is an empty range at the end and
// passes. {5, 1} throws only for the indices, as Sort returns early. For {0xFFFFFFFF, 2} a 32-bit
// sum would wrap to 1 and look valid, so the check must not depend on it.
INSTANTIATE_TEST_SUITE_P(Ranges, ArrayUtilsRange,
                         ::testing::Values(RangeCase{0, 4, false, false}, RangeCase{2, 2, false, false},
                                           RangeCase{2, 3, true, true}, RangeCase{4, 0, false, false},
                                           RangeCase{5, 1, false, true}, RangeCase{0xFFFFFFFF, 2, true, true}));

TEST(ArrayUtils, SortOfFewerThanTwoElementsDoesNothingEvenOnAnEmptyArray) {
  BV::Array<int> empty;
  EXPECT_NO_THROW(BV::ArrayUtils::Sort(empty, 0, 1, std::less<int>()));
}

}  // namespace
