/*
 * Exercises a table whose columns are separate list boxes that must behave as one set of rows.
 * Show builds the table, fills both columns and starts listening, so each test calls it before
 * anything else. The tests then act on one column or header and compare the other column, mostly
 * through the text snapshots of Texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CheckedListSkin.h"

namespace checkedtest {
namespace {

// A table of two columns of 100 x 100 (five rows of 20) under two header buttons.
class MultiColumnListBoxTest : public CheckedListSkin {
protected:
  // Column numbers here start at 1, unlike GetColumn, which starts at 0. Column 2 therefore sits
  // at x = 100 * (2 - 1) = 100, its header 20 high and its list directly below.
  static std::string Column(int32_t n) {
    const std::string row = Sub("Framework.ListBoxItem", "templateItem",
                                "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"20\"", "row");
    return Sub("Framework.Button", "buttonColumnHeader" + std::to_string(n), At(100 * (n - 1), 0, 100, 20), "checkBox") +
           Sub("Framework.ListBox", "listboxNoScroll" + std::to_string(n), At(100 * (n - 1), 20, 100, 100), "list", row);
  }
  void Show(std::initializer_list<const char16_t *> first, std::initializer_list<const char16_t *> second) {
    Build(Sub("Framework.listbox2ColumnSortable", "table", At(10, 10, 200, 120), "grey", Column(1) + Column(2)));
    mTable = Find<LMultiColumnListBox>(u"table");
    // A failed assertion leaves only this function, not the test that called it.
    ASSERT_TRUE(mTable);
    ASSERT_EQ(mTable->GetColumnCount(), 2);
    AddItems(mTable->GetColumn(0), first);
    AddItems(mTable->GetColumn(1), second);
    // Listening starts after the items are added, so filling the columns leaves nothing in the
    // log.
    mListener->Listen(mTable, {LListBox::kSelectionChange});
  }
  // Column c's texts with the selected ones in brackets and alternate ones marked with '*'.
  std::string Texts(int32_t c) {
    const RCPtr<LListBox> column = mTable->GetColumn(c);
    std::string texts;
    for (int32_t i = 0; i < static_cast<int32_t>(column->GetItemCount()); ++i) {
      // The star goes inside the brackets, and each item ends with a space, including the last.
      std::string text = Narrow(column->GetItemText(i)) + (column->IsItemAlternate(i) ? "*" : "");
      texts += (column->IsItemSelected(i) ? "[" + text + "]" : text) + " ";
    }
    return texts;
  }
  void ClickHeader(int32_t n) {
    Find<LButton>(WString::Format(u"buttonColumnHeader%d", n).GetChars())
        ->OnLeftClick(LMouseButtonParam::Create(LControl::kLeftButton, {5, 5}, 0, false, 0, 0));
  }

  RCPtr<LMultiColumnListBox> mTable;
};

// Each header sorts by its column, ignoring case, ascending and descending in turn; the rows stay
// whole, with their alternate flags and selection, and the table reports no selection change.
TEST_F(MultiColumnListBoxTest, HeaderClicksSortWholeRowsEachColumnInItsOwnTurn) {
  Show({u"pear", u"Apple", u"fig"}, {u"1", u"3", u"2"});
  // The alternate flag is set on both columns by hand, whereas the selection below is made in the
  // first column alone and must reach the second.
  mTable->GetColumn(0)->SetItemAlternate(1, true);
  mTable->GetColumn(1)->SetItemAlternate(1, true);
  mTable->GetColumn(0)->SelectRange(2, 2, true);
  // Drops what the selection above reported, so the final check sees only what sorting causes.
  mListener->log.clear();
  // Header 2's first click sorts ascending, 1 2 3, which is the order step two already left, so
  // step three changes nothing. Step five is header 1's third click: it sorts ascending again,
  // whatever header 2 did in between.
  const struct {
    int32_t header;
    const char *first;
    const char *second;
  } steps[] = {
      {1, "Apple* [fig] pear ", "3* [2] 1 "},
      {1, "pear [fig] Apple* ", "1 [2] 3* "},
      {2, "pear [fig] Apple* ", "1 [2] 3* "},
      {2, "Apple* [fig] pear ", "3* [2] 1 "},
      {1, "Apple* [fig] pear ", "3* [2] 1 "},
  };
  for (const auto &step : steps) {
    ClickHeader(step.header);
    EXPECT_EQ(Texts(0), step.first);
    EXPECT_EQ(Texts(1), step.second);
  }
  EXPECT_TRUE(mListener->log.empty());
}

TEST_F(MultiColumnListBoxTest, SelectionHoverAndScrollingGoAlongTheRow) {
  Show({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"}, {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"});
  const RCPtr<LListBox> first = mTable->GetColumn(0);
  const RCPtr<LListBox> second = mTable->GetColumn(1);
  second->SelectRange(1, 1, true);
  EXPECT_EQ(Texts(0), "a [b] c d e f g h ");
  first->SelectRange(3, 3, true);
  EXPECT_EQ(Texts(1), "1 2 3 [4] 5 6 7 8 ");
  // Two selections give two reports, both from the table, although each one changes both columns.
  EXPECT_EQ(mListener->log, (std::vector<std::string>{"table:NID_SELECTION_CHANGE", "table:NID_SELECTION_CHANGE"}));

  first->GetItemControl(2)->OnMouseEnter();
  EXPECT_NE(second->GetItemControl(2)->GetConditions() & LControl::kHoverOrHighlight, 0u);
  first->GetItemControl(2)->OnMouseLeave();
  EXPECT_EQ(second->GetItemControl(2)->GetConditions() & LControl::kHoverOrHighlight, 0u);

  // Rows are 20 high, so an offset of 40 puts row 2 at the top. Eight rows make 160 in a list 100
  // high, which leaves room to scroll that far.
  first->SetScrollOffset({0, 40});
  EXPECT_EQ(second->GetScrollOffset().y, 40);
  EXPECT_EQ(second->GetTopItem(), 2);
  EXPECT_EQ(mTable->GetScrollOffset().y, 40);

  EXPECT_FALSE(first->IsNotFocusable());
  EXPECT_TRUE(second->IsNotFocusable());
}

}  // namespace
}  // namespace checkedtest
