/*
 * Covers a table from string ids to texts: exact lookup, adding and replacing, and listing entries
 * in order or by prefix. Each test starts with a new table that SetUp fills with the same eight
 * entries. The ids are near misses of each other in case, length and punctuation, so that a loose
 * comparison would show.
 */
#include "framework/core/StringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Array.h"
#include "framework/core/StringT.h"

namespace {

using BV::Array;
using BV::LStringTable;
using BV::RCPtr;
using BV::WString;

// The ids and texts of entries, as "id=text", in the array's order.
std::vector<std::string> Listed(const Array<LStringTable::Entry> &entries) {
  std::vector<std::string> listed;
  for (const LStringTable::Entry &entry : entries)
    listed.push_back(std::string(BV::NString(entry.mFirst).GetChars()) + "=" + BV::NString(entry.mSecond).GetChars());
  return listed;
}

class StringTableTest : public ::testing::Test {
protected:
  // Every entry's text is its id and "!", but for "EMPTY", whose text is empty.
  void SetUp() override {
    // The ids are stored out of order, so a sorted result cannot come from the order of insertion.
    for (const char16_t *id : {u"MENU_LABEL.02", u"LABEL", u"menu_label.01", u"MENU_LABEL.01", u"MENU_LABELX", u"EMPTY",
                               u"\u00C4UMLAUT", u"Z"})
      ASSERT_EQ(mTable->SetString(id, WString(id) == u"EMPTY" ? WString() : WString(id) + u"!"), S_OK);
  }

  RCPtr<LStringTable> mTable = LStringTable::Create();
};

TEST_F(StringTableTest, LooksIdsUpExactlyAndLeavesTheTextAloneOnAMiss) {
  WString text = u"untouched";
  EXPECT_FALSE(mTable->GetString(u"label", text)) << "letter case counts";
  EXPECT_FALSE(mTable->GetString(u"LABEL ", text));
  EXPECT_FALSE(mTable->GetString(u"LABE", text));
  EXPECT_FALSE(mTable->GetString(u"", text));
  EXPECT_EQ(text, WString(u"untouched"));

  EXPECT_TRUE(mTable->GetString(u"LABEL", text));
  EXPECT_EQ(text, WString(u"LABEL!"));
  EXPECT_TRUE(mTable->GetString(u"menu_label.01", text));
  EXPECT_EQ(text, WString(u"menu_label.01!"));
}

TEST_F(StringTableTest, AnEntryWithTheEmptyTextIsFound) {
  WString text = u"untouched";
  EXPECT_TRUE(mTable->GetString(u"EMPTY", text));
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(StringTableTest, SetStringAddsReplacesAndRefusesTheEmptyId) {
  // S_FALSE reports that an existing text was replaced, S_OK that the id is new.
  EXPECT_EQ(mTable->SetString(u"LABEL", u"Other"), S_FALSE);
  EXPECT_EQ(mTable->SetString(u"", u"nothing"), E_INVALIDARG);
  EXPECT_EQ(mTable->SetString(u"TOOLTIP", u"Tip"), S_OK);

  WString text;
  EXPECT_TRUE(mTable->GetString(u"LABEL", text));
  EXPECT_EQ(text, WString(u"Other"));
  EXPECT_TRUE(mTable->GetString(u"TOOLTIP", text));
  EXPECT_EQ(text, WString(u"Tip"));
  EXPECT_FALSE(mTable->GetString(u"", text)) << "the refused id was not stored";
}

TEST_F(StringTableTest, SortedEntriesFollowTheCodeUnitsOfTheIds) {
  Array<LStringTable::Entry> entries;
  // The stale entry must be gone afterwards, as the call replaces the array's content.
  entries.AddItem({u"STALE", u"entry"});
  mTable->GetSortedEntries(entries);
  // Code units decide: "." (0x2E) puts MENU_LABEL.02 before MENU_LABELX, "Z" (0x5A) comes before
  // "m" (0x6D), and U+00C4 follows all of ASCII.
  EXPECT_EQ(Listed(entries),
            (std::vector<std::string>{"EMPTY=", "LABEL=LABEL!", "MENU_LABEL.01=MENU_LABEL.01!", "MENU_LABEL.02=MENU_LABEL.02!",
                                      "MENU_LABELX=MENU_LABELX!", "Z=Z!", "menu_label.01=menu_label.01!",
                                      "\u00C4UMLAUT=\u00C4UMLAUT!"}));
}

TEST_F(StringTableTest, PrefixEntriesMatchTheFirstCharactersWithCase) {
  Array<LStringTable::Entry> entries;
  entries.AddItem({u"STALE", u"entry"});
  EXPECT_EQ(mTable->GetEntriesWithPrefix(u"MENU_LABEL.", entries), S_OK);
  EXPECT_EQ(Listed(entries), (std::vector<std::string>{"MENU_LABEL.01=MENU_LABEL.01!", "MENU_LABEL.02=MENU_LABEL.02!"}));

  // The ids that merely contain LABEL further in, such as MENU_LABELX, do not match.
  EXPECT_EQ(mTable->GetEntriesWithPrefix(u"LABEL", entries), S_OK);
  EXPECT_EQ(Listed(entries), (std::vector<std::string>{"LABEL=LABEL!"})) << "an id equal to the prefix begins with it";

  // No match is still a success, and it clears the entry left by the call before.
  EXPECT_EQ(mTable->GetEntriesWithPrefix(u"CONTEXT_MENU.", entries), S_OK);
  EXPECT_EQ(entries.GetCount(), 0u);

  // Every id begins with the empty prefix, so all eight entries come back.
  EXPECT_EQ(mTable->GetEntriesWithPrefix(u"", entries), S_OK);
  EXPECT_EQ(entries.GetCount(), 8u);
}

}  // namespace
