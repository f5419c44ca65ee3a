/*
 * Checks the general array, its iterators and the string array built for searching. Results depend
 * on the operation: adding or inserting an item returns its index, while removing, resizing and
 * appending return the count afterwards. Refused calls return an error code and leave the elements
 * alone; only element access throws. Most tests compare the whole content after an edit, so an
 * element moved by mistake shows up as well.
 */
#include "framework/core/Array.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/StringArray.h"

namespace {

using BV::Array;

// Walks the iterators and not the raw data, so each content check also exercises Begin, End and
// the increment.
std::vector<int> Values(const BV::IIterable<int> &iterable) {
  std::vector<int> values;
  for (auto it = iterable.Begin(); it != iterable.End(); ++it)
    values.push_back(*it);
  return values;
}

Array<int> Make(std::initializer_list<int> values) {
  Array<int> array;
  for (int value : values)
    array.AddItem(value);
  return array;
}

TEST(Array, InsertAndRemoveWithTheirResults) {
  Array<int> array;
  EXPECT_EQ(array.InsertItem(0, 2), 0);
  EXPECT_EQ(array.InsertItem(0, 1), 0);
  EXPECT_EQ(array.AddItem(3), 2);
  EXPECT_EQ(array.InsertItem(4, 9), E_INVALIDARG);
  EXPECT_EQ(Values(array), (std::vector<int>{1, 2, 3}));

  int removed = 0;
  // Returns the two elements left; the element taken out, also a 2 here, comes back through the
  // second argument.
  EXPECT_EQ(array.RemoveItem(1, removed), 2);
  EXPECT_EQ(removed, 2);
  EXPECT_EQ(array.RemoveItem(2, removed), E_INVALIDARG);
  EXPECT_EQ(array.RemoveLastItem(removed), 1);
  EXPECT_EQ(removed, 3);
  EXPECT_EQ(Values(array), (std::vector<int>{1}));
  EXPECT_EQ(array.RemoveAll(), S_OK);
  EXPECT_EQ(array.GetCount(), 0u);
  EXPECT_EQ(array.RemoveLastItem(removed), E_INVALIDARG);
}

TEST(Array, ElementAccessPastTheEndThrowsTheVectorError) {
  Array<int> array = Make({1});
  EXPECT_EQ(array.ElementAt(0), 1);
  try {
    array.ElementAt(1);
    FAIL() << "no exception";
  } catch (const std::out_of_range &e) {
    // The wording is checked as well as the type, so another text for the same exception fails
    // here.
    EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
  }
  const Array<int> &constant = array;
  EXPECT_THROW(constant.ElementAt(5), std::out_of_range);
}

TEST(Array, CountsDefaultsAndRanges) {
  Array<int> array = Make({1, 2});
  EXPECT_EQ(array.SetCount(4), 4);
  EXPECT_EQ(Values(array), (std::vector<int>{1, 2, 0, 0}));
  EXPECT_EQ(array.InsertDefault(5, 1), E_INVALIDARG);
  // {1, 2, 0, 0} becomes {1, 0, 0, 2, 0, 0}: the zeros go in before index 1. Index 5 was refused
  // above because only four elements were there, while inserting none at the end is fine.
  EXPECT_EQ(array.InsertDefault(1, 2), 6);
  EXPECT_EQ(array.InsertDefault(6, 0), 6);
  EXPECT_EQ(Values(array), (std::vector<int>{1, 0, 0, 2, 0, 0}));

  EXPECT_EQ(array.RemoveItems(4, 3), E_INVALIDARG);
  // The start must name an existing element even when nothing is to be removed; index 6 of six
  // elements is refused, index 1 with a count of 0 is not.
  EXPECT_EQ(array.RemoveItems(6, 0), E_INVALIDARG);
  EXPECT_EQ(array.RemoveItems(1, 0), 6);
  EXPECT_EQ(array.RemoveItems(1, 2), 4);
  EXPECT_EQ(Values(array), (std::vector<int>{1, 2, 0, 0}));
  EXPECT_EQ(array.SetCount(1), 1);
  EXPECT_EQ(Values(array), (std::vector<int>{1}));
}

TEST(Array, InsertDefaultAtTheEndEqualsGrowing) {
  Array<int> inserted = Make({7});
  Array<int> grown = Make({7});
  inserted.InsertDefault(1, 2);
  grown.SetCount(3);
  EXPECT_EQ(Values(inserted), Values(grown));
}

TEST(Array, SwapChecksBothIndices) {
  Array<int> array = Make({1, 2, 3});
  EXPECT_EQ(array.Swap(0, 2), S_OK);
  EXPECT_EQ(Values(array), (std::vector<int>{3, 2, 1}));
  // The bad index is tried on either side, since checking just one of them would let the other
  // reach past the end.
  EXPECT_EQ(array.Swap(0, 3), E_INVALIDARG);
  EXPECT_EQ(array.Swap(3, 0), E_INVALIDARG);
  EXPECT_EQ(Values(array), (std::vector<int>{3, 2, 1}));
}

TEST(Array, AppendAssignAndAppendAll) {
  Array<int> array = Make({1, 2});
  const Array<int> more = Make({3, 4});
  EXPECT_EQ(array.Append(more), 4);
  EXPECT_EQ(array.AppendAll(more), 6);
  EXPECT_EQ(Values(array), (std::vector<int>{1, 2, 3, 4, 3, 4}));
  EXPECT_EQ(array.Assign(more), 2);
  EXPECT_EQ(Values(array), (std::vector<int>{3, 4}));
  // Appending an array to itself has to fix the count beforehand; a loop that reread the growing
  // count would not end.
  EXPECT_EQ(array.Append(array), 4);
  EXPECT_EQ(Values(array), (std::vector<int>{3, 4, 3, 4}));
  // Self-assignment must keep the elements, which emptying the target first would lose.
  EXPECT_EQ(array.Assign(array), 4);
  EXPECT_EQ(Values(array), (std::vector<int>{3, 4, 3, 4}));
}

// An array that cannot hold more than two elements, to see the growth failure.
class TwoAtMost : public Array<int> {
public:
  // Overriding the limit is enough to make growth fail without using up memory.
  uint32_t GetMaxCount() const override { return 2; }
};

TEST(Array, AppendFailsWhenTheArrayCannotGrow) {
  TwoAtMost array;
  array.AddItem(1);
  // 1 + 2 elements exceed the limit of 2. The append is all or nothing: the one free place stays
  // empty.
  EXPECT_EQ(array.Append(Make({2, 3})), E_FAIL);
  EXPECT_EQ(array.AppendAll(Make({2, 3})), E_FAIL);
  EXPECT_EQ(Values(array), (std::vector<int>{1}));
}

TEST(ArrayIteration, ForwardBackwardAndClamped) {
  Array<int> array = Make({1, 2, 3});
  std::vector<int> backward;
  for (auto it = array.RBegin(); it != array.REnd(); ++it)
    backward.push_back(*it);
  EXPECT_EQ(backward, (std::vector<int>{3, 2, 1}));

  // Positions are held between -1, before the first element, and the count: 2 + 5 stops at 3 and 0
  // - 5 at -1. From -1, one step leads to the first element.
  EXPECT_EQ(array.Advance(2, 5), 3);
  EXPECT_EQ(array.Advance(0, -5), -1);
  EXPECT_EQ(array.Advance(-1, 1), 0);
  // Incrementing an iterator that already stands at its end leaves it there, in both directions.
  auto end = array.End();
  ++end;
  EXPECT_EQ(end, array.End());
  auto beforeFirst = array.REnd();
  ++beforeFirst;
  EXPECT_EQ(beforeFirst, array.REnd());

  for (int &value : array)
    value *= 10;
  EXPECT_EQ(Values(array), (std::vector<int>{10, 20, 30}));

  const Array<int> empty;
  EXPECT_EQ(empty.Begin(), empty.End());
  EXPECT_EQ(empty.RBegin(), empty.REnd());
}

TEST(ArrayOfStrings, CopiesShareTheCharacters) {
  Array<BV::WString> array;
  const BV::WString text(u"shared");
  array.AddItem(text);
  Array<BV::WString> copy = array;
  // Compares pointers, not texts: copying the array copies string handles that refer to the same
  // characters.
  EXPECT_EQ(copy.ElementAt(0).GetChars(), text.GetChars());
}

TEST(StringArray, FindExactOrIgnoringCase) {
  BV::StringArrayT<char16_t, char> array;
  for (const char16_t *text : {u"Alpha", u"beta", u"BETA", u"\u00C9t\u00E9", u"beta"})
    array.AddItem(BV::WString(text));
  EXPECT_EQ(array.Find(BV::WString(u"beta"), true), 1);
  EXPECT_EQ(array.Find(BV::WString(u"BETA"), true), 2);
  EXPECT_EQ(array.Find(BV::WString(u"BeTa"), false), 1);
  // The third argument is the index where the search starts, so the match at 1 is passed over and
  // the one at 4 found.
  EXPECT_EQ(array.Find(BV::WString(u"beta"), true, 2), 4);
  EXPECT_EQ(array.Find(BV::WString(u"alpha"), true), -1);
  EXPECT_EQ(array.Find(BV::WString(u"ALPHA"), false), 0);
  // Case is ignored for the ASCII letters only.
  EXPECT_EQ(array.Find(BV::WString(u"\u00E9T\u00C9"), false), -1);
  // A start at or beyond the count of 5 means not found, not an error.
  EXPECT_EQ(array.Find(BV::WString(u"beta"), true, 5), -1);
  EXPECT_EQ(array.Find(BV::WString(u"beta"), true, 100), -1);
}

TEST(StringArray, FindByTextPointerTakesTheHighestSharingIndex) {
  BV::StringArrayT<char16_t, char> array;
  const BV::WString shared(u"same");
  array.AddItem(shared);
  // The same text, but built separately with characters of its own, so the pointer search must
  // skip it; the text search treats all three alike and returns the lowest, 0.
  array.AddItem(BV::WString(u"same"));
  array.AddItem(shared);
  array.AddItem(BV::WString(u"other"));
  EXPECT_EQ(array.FindByTextPointer(shared.GetChars()), 2);
  EXPECT_EQ(array.Find(shared, true), 0);
  EXPECT_EQ(array.FindByTextPointer(BV::WString(u"same").GetChars()), -1);
}

}  // namespace
