/*
 * Exercises the cache that holds one value per parameter slot, where a slot is either a plain
 * value or a list of entries keyed by qualifier. The tests write through SetParamValue, then read
 * back a whole slot, a single qualified entry, or a run of slots through a visitor. Return codes
 * matter as much as values: they separate a stored change, an unchanged or absent entry, and a
 * refused request. Failed reads are also expected to clear the caller's value.
 */
#include "editor/model/ParamCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "editor/model/ModelFakes.h"
#include "support/VariantBuilders.h"

namespace {

using BV::ParamDescriptor;
using BV::ParamValues;
using BV::RCPtr;
using BV::Variant;
using namespace BV::Test;

// The (id, qualifier) pairs of a parameter-value list, in list order.
std::vector<std::pair<int32_t, int32_t>> Keys(const Variant &list) {
  // Qualifiers are read as integers, so this suits lists whose keys were written with Int32.
  std::vector<std::pair<int32_t, int32_t>> keys;
  const ParamValues values(list);
  for (uint32_t i = 0; i < values.GetListCount(); ++i) {
    Variant value;
    Variant qualifier;
    int32_t id = 0;
    EXPECT_EQ(values.GetEntry(i, value, id, qualifier), 0);
    keys.emplace_back(id, qualifier.GetInt32());
  }
  return keys;
}

class ParamCacheTest : public testing::Test {
protected:
  // Reads without a qualifier, which returns the whole slot: the plain value, or the complete
  // entry list once qualified writes have been made. The index must be valid, since any result but
  // 0 fails the test.
  Variant Slot(int32_t index) {
    Variant value;
    EXPECT_EQ(mCache->GetParamValue(ParamDescriptor(index), value), 0);
    return value;
  }

  RCPtr<LParamCache> mCache = LParamCache::Create(133);
};

TEST_F(ParamCacheTest, PlainSlotsStoreTheirValue) {
  EXPECT_EQ(Slot(0).GetType(), BV::kVariantEmpty);
  EXPECT_EQ(mCache->SetParamValue(ParamDescriptor(132), Byte(5), true), 0);
  EXPECT_TRUE(Slot(132).Equals(Byte(5)));
  // Writing an equal value again returns 1, which lets a caller tell a real change, 0, from a
  // repeat.
  EXPECT_EQ(mCache->SetParamValue(ParamDescriptor(132), Byte(5), true), 1);
  for (const int32_t index : {133, -1}) {
    // Starts non-empty to prove that the failed read clears it.
    Variant value = Byte(1);
    EXPECT_EQ(mCache->SetParamValue(ParamDescriptor(index), Byte(1), false), -1) << index;
    EXPECT_EQ(mCache->GetParamValue(ParamDescriptor(index), value), -1) << index;
    EXPECT_EQ(value.GetType(), BV::kVariantEmpty) << index;
  }
}

// A run of slots is handed over in place and in order; a visit can stop it, and a run that does
// not lie wholly in the cache hands nothing.
TEST_F(ParamCacheTest, VisitsARunOfSlotsInOrderWithoutCopies) {
  // Each slot holds its own index, so a visited value tells which slot it came from.
  for (uint8_t i = 0; i < 133; ++i)
    mCache->SetParamValue(ParamDescriptor(i), Byte(i), false);
  struct Case {
    uint32_t first;
    uint32_t count;
    uint32_t stopAfter;
    int32_t result;
    uint32_t visited;
  };
  // A stopAfter of 200 exceeds the 133 slots and so never stops a run. With 10, 20 and 5 the
  // visitor returns false at the fifth slot, giving result 1 after five visits. An empty run may
  // start at 133, the end, but not at 134. The last case would wrap in 32 bits, 1 + 0xFFFFFFFF
  // being 0, and must still be refused.
  for (const Case &c : {Case{0, 133, 200, 0, 133}, Case{130, 3, 200, 0, 3}, Case{133, 0, 200, 0, 0},
                        Case{10, 20, 5, 1, 5}, Case{130, 4, 200, -1, 0}, Case{134, 0, 200, -1, 0},
                        Case{1, 0xFFFFFFFFu, 200, -1, 0}}) {
    std::vector<const Variant *> seen;
    const int32_t result = mCache->VisitParamValues(c.first, c.count, [&](const Variant &value) {
      seen.push_back(&value);
      return seen.size() < c.stopAfter;
    });
    EXPECT_EQ(result, c.result) << c.first << "+" << c.count;
    ASSERT_EQ(seen.size(), c.visited) << c.first << "+" << c.count;
    for (uint32_t k = 0; k < c.visited; ++k) {
      EXPECT_TRUE(seen[k]->Equals(Byte(static_cast<uint8_t>(c.first + k)))) << c.first + k;
      // The slot itself, not a copy: the next visit finds the following one.
      if (k > 0) {
        EXPECT_EQ(seen[k] - seen[k - 1], 1);
      }
    }
  }
}

// Keys written as 9, 3, 5 come back as 3, 5, 9. Writing key 5 again replaces its entry instead of
// adding a second one.
TEST_F(ParamCacheTest, QualifiedEntriesStayOrderedAndUnique) {
  const int32_t index = 7;
  for (const int32_t qualifier : {9, 3, 5})
    ASSERT_EQ(mCache->SetParamValue(ParamDescriptor(index, Int32(qualifier)), Byte(qualifier), false), 0);
  EXPECT_EQ(mCache->SetParamValue(ParamDescriptor(index, Int32(5)), Byte(5), false), 1);
  ASSERT_EQ(mCache->SetParamValue(ParamDescriptor(index, Int32(5)), Byte(50), false), 0);
  EXPECT_EQ(Keys(Slot(index)), (std::vector<std::pair<int32_t, int32_t>>{{7, 3}, {7, 5}, {7, 9}}));

  Variant value;
  ASSERT_EQ(mCache->GetParamValue(ParamDescriptor(index, Int32(5)), value), 0);
  EXPECT_TRUE(value.Equals(Byte(50)));
  // A key absent from an existing list gives 1 and an empty value, not the -1 of a refused
  // request.
  EXPECT_EQ(mCache->GetParamValue(ParamDescriptor(index, Int32(4)), value), 1);
  EXPECT_EQ(value.GetType(), BV::kVariantEmpty);

  // An empty value removes the entry.
  EXPECT_EQ(mCache->SetParamValue(ParamDescriptor(index, Int32(3)), Variant(), false), 0);
  EXPECT_EQ(mCache->SetParamValue(ParamDescriptor(index, Int32(3)), Variant(), false), 1);
  EXPECT_EQ(Keys(Slot(index)), (std::vector<std::pair<int32_t, int32_t>>{{7, 5}, {7, 9}}));
}

TEST_F(ParamCacheTest, AListQualifierNamesAPathThroughNestedLists) {
  // The outer key 1 leads to an inner list, in which key 2 holds the value.
  const ParamDescriptor deep(4, List({Int32(1), Int32(2)}));
  ASSERT_EQ(mCache->SetParamValue(deep, Byte(42), false), 0);
  ASSERT_EQ(mCache->SetParamValue(ParamDescriptor(4, List({Int32(1), Int32(0)})), Byte(40), false), 0);

  Variant value;
  ASSERT_EQ(mCache->GetParamValue(deep, value), 0);
  EXPECT_TRUE(value.Equals(Byte(42)));
  // The first lookup finds key 1 but misses in the inner list; the second already misses at the
  // top level.
  EXPECT_EQ(mCache->GetParamValue(ParamDescriptor(4, List({Int32(1), Int32(3)})), value), 1);
  EXPECT_EQ(mCache->GetParamValue(ParamDescriptor(4, List({Int32(6), Int32(2)})), value), 1);

  // The top level holds one entry for the first key, whose value is the ordered inner list.
  const Variant top = Slot(4);
  ASSERT_EQ(Keys(top), (std::vector<std::pair<int32_t, int32_t>>{{4, 1}}));
  ASSERT_EQ(mCache->GetParamValue(ParamDescriptor(4, Int32(1)), value), 0);
  EXPECT_EQ(Keys(value), (std::vector<std::pair<int32_t, int32_t>>{{4, 0}, {4, 2}}));
}

// A borrowed memory value, an empty list, and lists containing an empty or borrowed item cannot
// serve as keys. Reads and writes both return -1, and the slot must stay empty, so no partial path
// is left behind.
TEST_F(ParamCacheTest, QualifiersThatNameNoPathAreRefused) {
  const uint8_t byte = 1;
  Variant borrowed;
  borrowed.SetConstMemory(&byte, 1);
  Variant withBorrowedItem;
  const Variant *items[] = {&borrowed};
  withBorrowedItem.SetList(items, 1);
  for (const Variant &qualifier : {borrowed, List({}), List({Int32(1), Variant()}), withBorrowedItem}) {
    Variant value = Byte(3);
    EXPECT_EQ(mCache->SetParamValue(ParamDescriptor(2, qualifier), Byte(1), false), -1);
    EXPECT_EQ(mCache->GetParamValue(ParamDescriptor(2, qualifier), value), -1);
    EXPECT_EQ(value.GetType(), BV::kVariantEmpty);
  }
  EXPECT_EQ(Slot(2).GetType(), BV::kVariantEmpty);
}

TEST_F(ParamCacheTest, APlainSlotIsReplacedOnlyByASuccessfulQualifiedWrite) {
  mCache->SetParamValue(ParamDescriptor(1), Byte(8), false);
  Variant value;
  // The slot holds a plain byte and has no list to search, hence -1 and not 1.
  EXPECT_EQ(mCache->GetParamValue(ParamDescriptor(1, Int32(1)), value), -1);
  EXPECT_EQ(mCache->SetParamValue(ParamDescriptor(1, List({})), Byte(1), false), -1);
  EXPECT_TRUE(Slot(1).Equals(Byte(8)));

  // A valid qualifier turns the slot into a one-entry list, and the old byte 8 is gone.
  ASSERT_EQ(mCache->SetParamValue(ParamDescriptor(1, Int32(1)), Byte(9), false), 0);
  EXPECT_EQ(Keys(Slot(1)), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
}

}  // namespace
