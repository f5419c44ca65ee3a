/*
 * Runs the same kinds of edits over three array types: a growing buffer, one that switches between
 * inline storage and the heap, and one with a fixed capacity. The tests check the result of an
 * edit together with the elements it leaves, because successful edits return the new element count
 * and bad positions an error code. A counting allocator makes heap use visible, so a test can tell
 * when a block is taken and when it is given back.
 */
#include "framework/core/ArrayBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "framework/core/ArrayBufferM.h"
#include "framework/core/SimpleFixedArray.h"

namespace {

// Reads through GetData and GetCount, so it relies on the elements lying side by side.
template <class T>
std::vector<T> Values(const BV::IArray<T> &array) {
  return std::vector<T>(array.GetData(), array.GetData() + array.GetCount());
}

// The system heap, counting the blocks it has handed out and not yet taken back.
class CountingAllocator final : public BV::IAllocator {
public:
  void *Alloc(size_t size) override {
    ++mLive;
    return std::malloc(size);
  }
  void *AllocZeroed(size_t count, size_t size) override {
    ++mLive;
    return std::calloc(count, size);
  }
  // A null block makes this an allocation and size 0 makes it a release; a plain resize leaves the
  // count alone. Null with size 0 goes up and down again, for a net change of zero. Size 0 is
  // handled here because the C library leaves the result of such a call to the implementation.
  void *Realloc(void *block, size_t size) override {
    if (!block)
      ++mLive;
    if (size == 0) {
      --mLive;
      std::free(block);
      return nullptr;
    }
    return std::realloc(block, size);
  }
  // Freeing null is allowed and must not lower the count.
  BVRESULT Free(void *block) override {
    if (block)
      --mLive;
    std::free(block);
    return S_OK;
  }
  int mLive = 0;
};

// One instance serves every user, so the count carries over between arrays; a test that expects 0
// needs earlier arrays to have returned their blocks.
CountingAllocator &Counting() {
  static CountingAllocator allocator;
  return allocator;
}
// The array type takes this function as a template argument; tests use Counting instead, as it
// gives the concrete type with its counter.
BV::IAllocator &CountingHeap() { return Counting(); }

TEST(ArrayBuffer, InsertRemoveAndRangesKeepTheOtherElements) {
  BV::ArrayBuffer<int, 4, 0> array;
  EXPECT_EQ(array.AddItem(1), 1);
  EXPECT_EQ(array.AddItem(3), 2);
  EXPECT_EQ(array.InsertItem(1, 2), 3);
  // With three elements, index 3 would still append; 4 would leave a gap.
  EXPECT_EQ(array.InsertItem(4, 9), E_INVALIDARG);
  EXPECT_EQ(Values(array), (std::vector<int>{1, 2, 3}));

  // Inserting an element of the array itself while the storage moves.
  EXPECT_EQ(array.InsertItem(0, array.GetData()[2]), 4);
  // The array is now {3, 1, 2, 3}, and inserting at the front shifts the very element being
  // inserted. Its value from before the shift has to arrive.
  EXPECT_EQ(array.InsertItem(0, array.GetData()[3]), 5);
  EXPECT_EQ(Values(array), (std::vector<int>{3, 3, 1, 2, 3}));

  int removed = 0;
  EXPECT_EQ(array.RemoveItem(2, removed), 4);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(array.RemoveItem(4, removed), E_INVALIDARG);
  // 1 + 4 reaches past the four elements. An empty range starting right at the end, as in the next
  // call, is accepted and returns the unchanged count.
  EXPECT_EQ(array.RemoveItems(1, 4), E_INVALIDARG);
  EXPECT_EQ(array.RemoveItems(4, 0), 4);
  EXPECT_EQ(array.RemoveItems(0, 2), 2);
  EXPECT_EQ(Values(array), (std::vector<int>{2, 3}));
}

TEST(ArrayBuffer, NewElementsAreZero) {
  BV::ArrayBuffer<double> array;
  array.AddItem(7.5);
  EXPECT_EQ(array.SetCount(3), 3);
  EXPECT_EQ(array.InsertDefault(3, 2), 5);
  EXPECT_EQ(array.InsertDefault(6, 1), E_INVALIDARG);
  EXPECT_EQ(array.InsertDefault(1, 0), 5);
  EXPECT_EQ(Values(array), (std::vector<double>{7.5, 0, 0, 0, 0}));

  // Elements dropped and grown again come back zero, not as they were.
  array.GetData()[4] = 1;
  EXPECT_EQ(array.SetCount(1), 1);
  EXPECT_EQ(array.SetCount(5), 5);
  EXPECT_EQ(Values(array), (std::vector<double>{7.5, 0, 0, 0, 0}));
}

TEST(ArrayBuffer, AppendAndAssignCopyAnotherArray) {
  // The differing template arguments make source and target unrelated types, so the calls below
  // must work across them.
  BV::ArrayBuffer<unsigned int, 32, 1600> source;
  for (unsigned int value : {4u, 5u, 6u})
    source.AddItem(value);
  BV::ArrayBuffer<unsigned int> target;
  target.AddItem(1);
  EXPECT_EQ(target.Append(source), 4);
  EXPECT_EQ(target.AppendAll(source), 7);
  EXPECT_EQ(Values(target), (std::vector<unsigned int>{1, 4, 5, 6, 4, 5, 6}));
  EXPECT_EQ(target.Assign(source), 3);
  EXPECT_EQ(Values(target), (std::vector<unsigned int>{4, 5, 6}));
}

TEST(ArrayBufferM, MovesBetweenInlineStorageAndTheHeap) {
  using Bytes = BV::ArrayBufferM<signed char, 4, 1, 0, CountingHeap>;
  Bytes bytes;
  // Storage is inline when the data pointer falls within the bytes of the array object itself.
  const auto isInline = [&] {
    const auto *data = reinterpret_cast<const char *>(bytes.GetData());
    const auto *object = reinterpret_cast<const char *>(&bytes);
    return data >= object && data < object + sizeof(bytes);
  };
  for (signed char value : {1, 2, 3, 4})
    bytes.AddItem(value);
  EXPECT_TRUE(isInline());
  EXPECT_EQ(Counting().mLive, 0);

  EXPECT_EQ(bytes.AddItem(5), 5);
  EXPECT_FALSE(isInline());
  EXPECT_EQ(Counting().mLive, 1);
  EXPECT_EQ(Values(bytes), (std::vector<signed char>{1, 2, 3, 4, 5}));

  EXPECT_EQ(bytes.InsertDefault(0, 2), 7);
  EXPECT_EQ(Values(bytes), (std::vector<signed char>{0, 0, 1, 2, 3, 4, 5}));
  // Dropping three of seven leaves four, which fit inline again: the elements move back and the
  // block is freed.
  EXPECT_EQ(bytes.RemoveItems(0, 3), 4);
  EXPECT_TRUE(isInline());
  EXPECT_EQ(Counting().mLive, 0);
  EXPECT_EQ(Values(bytes), (std::vector<signed char>{2, 3, 4, 5}));

  // From inline straight past the inline size, and from the heap straight to empty.
  EXPECT_EQ(bytes.SetCount(9), 9);
  EXPECT_EQ(Values(bytes), (std::vector<signed char>{2, 3, 4, 5, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bytes.SetCount(0), 0);
  EXPECT_EQ(Counting().mLive, 0);
  EXPECT_EQ(bytes.GetCount(), 0u);
}

TEST(SimpleFixedArray, NeverHoldsMoreThanItsCapacity) {
  BV::SimpleFixedArray<signed char, 8> array;
  EXPECT_EQ(array.GetMaxCount(), 8u);
  for (signed char value = 1; value <= 8; ++value)
    EXPECT_GE(array.AddItem(value), 0);
  EXPECT_EQ(array.AddItem(9), E_INVALIDARG);
  EXPECT_EQ(array.InsertDefault(0, 1), E_INVALIDARG);
  EXPECT_EQ(array.GetCount(), 8u);

  BV::SimpleFixedArray<signed char, 8> other;
  other.AddItem(42);
  // 1 + 8 elements would exceed the capacity of 8. The failure code differs from the one for a
  // single element too many.
  EXPECT_EQ(other.Append(array), E_FAIL);

  // A count above the capacity is cut to 8 and is no error, unlike adding or inserting.
  EXPECT_EQ(array.SetCount(12), 8);
  EXPECT_EQ(array.SetCount(2), 2);
  // Six zeros between the 1 and the 2 fill the array exactly, so the next insert fails even at a
  // valid index.
  EXPECT_EQ(array.InsertDefault(1, 6), 8);
  EXPECT_EQ(array.InsertDefault(8, 1), E_INVALIDARG);
  EXPECT_EQ(Values(array), (std::vector<signed char>{1, 0, 0, 0, 0, 0, 0, 2}));

  signed char removed = 0;
  EXPECT_EQ(array.RemoveItem(7, removed), 7);
  EXPECT_EQ(removed, 2);
  EXPECT_EQ(array.RemoveItem(7, removed), E_INVALIDARG);
  EXPECT_EQ(array.RemoveItems(1, 7), E_INVALIDARG);
  EXPECT_EQ(array.RemoveItems(1, 6), 1);
  EXPECT_EQ(Values(array), (std::vector<signed char>{1}));
}

}  // namespace
