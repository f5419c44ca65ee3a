/*
 * Tests the three list types that carry parameter data as variants: batches of values, lists of
 * descriptors and lists of ranges. Records go in through the setters and come back through indexed
 * readers, and one test also pins the exact bytes of an entry. The readers share a convention: 0
 * for success, -4 when there is no such entry, and -7 when the entry has the wrong shape. What
 * they do to the output arguments on failure differs between them, so the tests seed those
 * arguments with marker values first.
 */
#include "editor/model/ParamValues.h"

#include <gtest/gtest.h>

#include "support/VariantBuilders.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/core/Wrapper.h"

namespace {

using BV::ParamDescriptor;
using BV::ParamDescriptors;
using BV::ParamRange;
using BV::ParamRanges;
using BV::ParamValue;
using BV::ParamValues;
using BV::Variant;
using namespace BV::Test;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<int32_t> DescriptorIds(const ParamDescriptors &descriptors) {
  std::vector<int32_t> ids;
  for (uint32_t i = 0; i < descriptors.GetListCount(); ++i) {
    int32_t id = 0;
    // Seeded with text so that a reader leaving the qualifier untouched would be noticed.
    Variant qualifier = Text("stale");
    EXPECT_EQ(descriptors.GetDescriptor(i, id, qualifier), 0);
    EXPECT_EQ(qualifier.GetType(), BV::kVariantEmpty);
    ids.push_back(id);
  }
  return ids;
}

TEST(ParamValuesTest, ANewBatchIsAnEmptyWellFormedList) {
  const ParamValues values;
  EXPECT_EQ(values.GetType(), BV::kVariantList);
  EXPECT_EQ(values.GetListCount(), 0u);
  EXPECT_TRUE(values.IsWellFormed());
  Variant value = Byte(1);
  int32_t id = 5;
  Variant qualifier;
  // Nothing is at index 0, so the reader reports -4 and resets id and value.
  EXPECT_EQ(values.GetEntry(0, value, id, qualifier), -4);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(value.GetType(), BV::kVariantEmpty);
}

// The first word of a record is its size in bytes, including its own three-word header of 12. The
// value takes 12 + 1 = 13, the id 12 + 4 = 16 and the empty qualifier 12, so the entry is 12 + 13
// + 16 + 12 = 53. The items lie in the order value, id, qualifier, and changing that order or a
// size breaks this test.
TEST(ParamValuesTest, ASingleEntryHasTheSerialisedLayout) {
  ParamValues values;
  ASSERT_EQ(values.SetSingle(ParamDescriptor(7), Byte(0x40)), 0);
  const Bytes expected = Concat({Words({53, 1, 16}),                        // the entry
                                 Words({13, 1, 14}), Bytes{0x40},           // the value
                                 Words({16, 1, 6, 7}),                      // the id
                                 Words({12, 1, 0})});                       // the empty qualifier
  EXPECT_EQ(DataOf(values), expected);

  Variant value;
  int32_t id = 0;
  Variant qualifier = Text("stale");
  ASSERT_EQ(values.GetEntry(0, value, id, qualifier), 0);
  EXPECT_TRUE(value.Equals(Byte(0x40)));
  EXPECT_EQ(id, 7);
  EXPECT_EQ(qualifier.GetType(), BV::kVariantEmpty);
  EXPECT_TRUE(values.IsWellFormed());
}

TEST(ParamValuesTest, RecordsRoundTripThroughTheirLists) {
  // Mixes a missing, a text and an integer qualifier, a negative id and a nested list as value, so
  // no reader can rely on one simple form.
  const std::vector<ParamValue> records = {
      ParamValue(ParamDescriptor(3), Byte(12)),
      ParamValue(ParamDescriptor(-9, Text("maker")), Text("Oskeva")),
      ParamValue(ParamDescriptor(132, Int32(2)), List({Int32(1), Byte(2)})),
  };
  ParamValues values;
  ASSERT_EQ(values.Set(records.data(), static_cast<uint32_t>(records.size())), 0);
  ASSERT_EQ(values.GetListCount(), records.size());
  EXPECT_TRUE(values.IsWellFormed());
  for (uint32_t i = 0; i < records.size(); ++i) {
    Variant value;
    int32_t id = 0;
    Variant qualifier;
    ASSERT_EQ(values.GetEntry(i, value, id, qualifier), 0) << i;
    EXPECT_EQ(id, records[i].mId) << i;
    EXPECT_TRUE(qualifier.Equals(records[i].mQualifier)) << i;
    EXPECT_TRUE(value.Equals(records[i].mValue)) << i;
  }

  // Building descriptors from the value records keeps just the id and qualifier of each.
  const std::vector<ParamDescriptor> descriptors(records.begin(), records.end());
  ParamDescriptors descriptorList;
  ASSERT_EQ(descriptorList.Set(descriptors.data(), static_cast<uint32_t>(descriptors.size())), 0);
  for (uint32_t i = 0; i < descriptors.size(); ++i) {
    int32_t id = 0;
    Variant qualifier;
    ASSERT_EQ(descriptorList.GetDescriptor(i, id, qualifier), 0) << i;
    EXPECT_EQ(id, descriptors[i].mId) << i;
    EXPECT_TRUE(qualifier.Equals(descriptors[i].mQualifier)) << i;
  }

  const ParamRange ranges[] = {{0, 133}, {-10, 3}};
  ParamRanges rangeList;
  ASSERT_EQ(rangeList.Set(ranges, 2), 0);
  for (uint32_t i = 0; i < 2; ++i) {
    int32_t first = 0;
    int32_t count = 0;
    ASSERT_EQ(rangeList.GetRange(i, first, count), 0) << i;
    EXPECT_EQ(first, ranges[i].mFirstId) << i;
    EXPECT_EQ(count, ranges[i].mCount) << i;
  }
}

// A count of 0 and a null pointer are both refused with -4. The refusal must come before the list
// is touched, which the byte comparison and the re-read ids prove.
TEST(ParamValuesTest, BuildersRefuseNoRecordsAndKeepTheirList) {
  ParamValue record(ParamDescriptor(1), Byte(1));
  ParamValues values;
  values.Set(&record, 1);
  const Bytes before = DataOf(values);
  EXPECT_EQ(values.Set(&record, 0), -4);
  EXPECT_EQ(values.Set(nullptr, 3), -4);
  EXPECT_EQ(DataOf(values), before);

  // A range expands to consecutive ids, so first id 4 and count 2 give 4 and 5.
  ParamDescriptors descriptors(ParamRange{4, 2});
  EXPECT_EQ(descriptors.Set(nullptr, 1), -4);
  EXPECT_EQ(DescriptorIds(descriptors), (std::vector<int32_t>{4, 5}));

  const ParamRange range{1, 1};
  ParamRanges ranges;
  ranges.Set(&range, 1);
  EXPECT_EQ(ranges.Set(&range, 0), -4);
  EXPECT_EQ(ranges.GetListCount(), 1u);
}

TEST(ParamValuesTest, DescriptorsCoverEveryIdOfTheirRanges) {
  std::vector<int32_t> block(133);
  for (int32_t id = 0; id < 133; ++id)
    block[static_cast<size_t>(id)] = id;
  EXPECT_EQ(DescriptorIds(ParamDescriptors(ParamRange{0, 133})), block);

  // Ranges expand in the order given, without sorting: {10, 2} gives 10 and 11, {0, 1} gives 0,
  // and {50, 0} adds nothing.
  const ParamRange records[] = {{10, 2}, {0, 1}, {50, 0}};
  ParamRanges ranges;
  ranges.Set(records, 3);
  ParamDescriptors descriptors;
  ASSERT_EQ(descriptors.SetFromRanges(ranges), 0);
  EXPECT_EQ(DescriptorIds(descriptors), (std::vector<int32_t>{10, 11, 0}));

  // No ranges is a success here, unlike a call to Set without records, and it replaces the three
  // ids from before.
  ASSERT_EQ(descriptors.SetFromRanges(ParamRanges()), 0);
  EXPECT_EQ(descriptors.GetListCount(), 0u);
}

// A value that is empty, is no list or has no entry at the index gives -4; an entry that exists
// but is no list or has the wrong number of items gives -7. The same list goes to all three
// readers, so an entry that suits GetEntry must fail the other two, and the reverse.
TEST(ParamValuesTest, ReadersTellAMissingListFromAWrongShape) {
  const Variant threeItems = List({Byte(1), Int32(2), Variant()});
  const Variant twoItems = List({Int32(1), Int32(2)});
  struct Case {
    const char *name;
    Variant list;
    uint32_t index;
    int32_t entry;       // GetEntry: entries of 3 items
    int32_t descriptor;  // GetDescriptor and GetRange: entries of 2 items
  } cases[] = {
      {"empty list", List({}), 0, -4, -4},
      {"empty value", Variant(), 0, -4, -4},
      {"not a list", Byte(1), 0, -4, -4},
      {"index past the end", List({threeItems}), 1, -4, -4},
      {"three items", List({threeItems}), 0, 0, -7},
      {"two items", List({twoItems}), 0, -7, 0},
      {"entry not a list", List({Int32(4)}), 0, -7, -7},
      {"entry an empty list", List({List({})}), 0, -7, -7},
  };
  for (const Case &c : cases) {
    const ParamValues values(c.list);
    ParamDescriptors descriptors;
    // Assigning through the Variant base puts an arbitrary value into the object, which Set could
    // not do because it builds entries from records.
    static_cast<Variant &>(descriptors) = c.list;
    ParamRanges ranges;
    static_cast<Variant &>(ranges) = c.list;

    Variant value = Byte(9);
    int32_t id = 9;
    Variant qualifier = Text("kept");
    EXPECT_EQ(values.GetEntry(c.index, value, id, qualifier), c.entry) << c.name;
    if (c.entry != 0) {
      EXPECT_EQ(value.GetType(), BV::kVariantEmpty) << c.name;
      EXPECT_EQ(id, -1) << c.name;
      // On failure GetEntry resets value and id but leaves the caller's qualifier alone, whereas
      // GetDescriptor below clears it.
      EXPECT_TRUE(qualifier.Equals(Text("kept"))) << c.name;
    }

    id = 9;
    qualifier = Text("stale");
    EXPECT_EQ(descriptors.GetDescriptor(c.index, id, qualifier), c.descriptor) << c.name;
    if (c.descriptor != 0) {
      EXPECT_EQ(id, -1) << c.name;
      EXPECT_EQ(qualifier.GetType(), BV::kVariantEmpty) << c.name;
    }

    int32_t first = 9;
    int32_t count = 9;
    EXPECT_EQ(ranges.GetRange(c.index, first, count), c.descriptor) << c.name;
    // GetRange resets its outputs to -1 and 0 when the entry is missing, but leaves them as they
    // were when the shape is wrong. A caller must therefore check the result before using them.
    if (c.descriptor == -4) {
      EXPECT_EQ(first, -1) << c.name;
      EXPECT_EQ(count, 0) << c.name;
    } else if (c.descriptor == -7) {
      EXPECT_EQ(first, 9) << c.name;
      EXPECT_EQ(count, 9) << c.name;
    }
  }
}

// An empty value counts as a batch without entries and passes, while any other value that is no
// list fails. The faulty entry comes second in one case and first in another, so the check has to
// look at more than one position.
TEST(ParamValuesTest, WellFormedBatchesHaveThreeItemsAndA32BitId) {
  const Variant good = List({Byte(1), Int32(5), Variant()});
  struct Case {
    const char *name;
    Variant value;
    bool wellFormed;
  } cases[] = {
      {"empty value", Variant(), true},
      {"empty list", List({}), true},
      {"good entries", List({good, good}), true},
      {"not a list", Int32(3), false},
      {"entry of two items", List({good, List({Byte(1), Int32(5)})}), false},
      {"entry not a list", List({Int32(5), good}), false},
      {"id of another code", List({List({Byte(1), Byte(5), Variant()})}), false},
      {"text id", List({List({Byte(1), Text("abc"), Variant()})}), false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ParamValues(c.value).IsWellFormed(), c.wellFormed) << c.name;

  // An id of another code still reads, converted.
  const ParamValues textId(List({List({Byte(1), Text("abc"), Variant()})}));
  Variant value;
  int32_t id = 0;
  Variant qualifier;
  ASSERT_EQ(textId.GetEntry(0, value, id, qualifier), 0);
  EXPECT_EQ(id, 3);
  EXPECT_TRUE(value.Equals(Byte(1)));
}

TEST(ParamValuesTest, ACountedBatchOwnsItsOwnCopy) {
  ParamValues values;
  values.SetSingle(ParamDescriptor(40), Byte(7));
  const BV::RCPtr<BV::LWrapper<ParamValues>> batch = BV::LWrapper<ParamValues>::Create(values);
  // Changing the source after wrapping must not show through, so the batch still holds id 40 and
  // value 7.
  values.SetSingle(ParamDescriptor(41), Byte(8));

  Variant value;
  int32_t id = 0;
  Variant qualifier;
  ASSERT_EQ(batch->GetEntry(0, value, id, qualifier), 0);
  EXPECT_EQ(id, 40);
  EXPECT_TRUE(value.Equals(Byte(7)));
}

}  // namespace
