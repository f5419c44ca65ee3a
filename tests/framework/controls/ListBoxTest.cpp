/*
 * Checks the list box and its rows on the skin from ListBoxSkin: looks, row layout, item
 * bookkeeping, selection, input, sorting and search. Most tests loop over a table of cases and
 * call Build for each one, which gives a new tree and list, then Add items and drive the list by
 * direct calls or by mouse and key handlers. Rows are controls that show items and are bound again
 * as the list scrolls or hides items, so a row index and an item index can differ. Anchor and
 * caret are item indices, with -1 for none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListBoxSkin.h"
#include "framework/controlbase/KeyNames.h"
#include "framework/controlbase/PointWithModifiersParam.h"
#include "support/ScopedLocale.h"

namespace listtest {
namespace {

using ListBoxRowTest = ListBoxSkin;
using ListBoxTest = ListBoxSkin;
using ListBoxSelectionTest = ListBoxSkin;

// --- rows ---

TEST_F(ListBoxRowTest, TheLookFollowsSelectionAlternateEnabledHoverAndSeparator) {
  // Selection adds 7 to a look: alternate and hovered is 4, and 7 + 4 = 11 when selected. Disabled
  // wins over hover, giving 6 or 13. A separator shows 13 whether it is selected or not.
  struct Case {
    bool selected, alternate, enabled, hovered, separator;
    int32_t look;
  } const cases[] = {
      {true, true, true, true, false, 11},   {false, false, true, false, false, 0},
      {true, false, true, false, false, 7},  {false, true, true, true, false, 4},
      {true, false, false, true, false, 13}, {false, false, false, true, false, 6},
      {true, true, true, true, true, 13},    {false, false, false, false, true, 13},
  };
  for (const Case &c : cases) {
    Build();
    const RCPtr<LListBoxItem> row = RCPtr<LListBoxItem>::DynamicCast(mMain->FindChild(u"solo"));
    ASSERT_TRUE(row);
    row->SetText(u"text");
    row->SetNormalizedValue(c.selected ? 1.0 : 0.0);
    row->SetAlternate(c.alternate);
    row->SetEnabled(c.enabled);
    row->SetHoverHighlight(c.hovered);
    row->SetSeparator(c.separator);
    SCOPED_TRACE(c.look);
    EXPECT_EQ(row->GetLookIndex(), c.look);
    EXPECT_EQ(row->GetFirstWeightedLookIndex(), c.look);
    // The point lies to the right of the short text, which starts at x 4, so the row's own colour
    // is read. For look 11 that is 0xFF100000 + 11 * 0x110000 + 0x4080 = 0xFFCB4080.
    EXPECT_EQ(PixelOf(row, 60, 2), RowColor(c.look));
    // The text was set before the row became a separator, so an empty result means that the
    // separator drops it.
    EXPECT_EQ(row->GetText().IsEmpty(), c.separator);
  }
}

// A press in place keeps look 0, or 7 when selected, even though the pointer has entered the row.
// Dragging 3 pixels adds 2 to that, and leaving the row after the drag adds 1 instead.
TEST_F(ListBoxRowTest, OnlyAPressDraggedPastTheThresholdShowsPressed) {
  struct Case {
    bool selected;
    int32_t move;  // pixels down from the press point
    bool leaves;   // the pointer leaves the row afterwards
    int32_t look;
  } const cases[] = {
      {false, 0, false, 0}, {true, 0, false, 7}, {false, 3, false, 2},
      {true, 3, false, 9},  {false, 3, true, 1}, {true, 3, true, 8},
  };
  for (const Case &c : cases) {
    Build();
    const RCPtr<LListBoxItem> row = RCPtr<LListBoxItem>::DynamicCast(mMain->FindChild(u"solo"));
    row->SetNormalizedValue(c.selected ? 1.0 : 0.0);
    row->OnMouseEnter();
    // The fake window's button state is kept in step with the event, before the press and again
    // before the release.
    mWindow->mMouseButtons = LControl::kLeftButton;
    row->OnMouseDown(Button(LControl::kLeftButton, 5, 5, LControl::kLeftButton));
    if (c.move)
      row->OnMouseMove(LPointWithModifiersParam::Create({5, 5 + c.move}, 0, 0));
    if (c.leaves)
      row->OnMouseLeave();
    SCOPED_TRACE(c.look);
    EXPECT_EQ(row->GetLookIndex(), c.look);
    mWindow->mMouseButtons = 0;
    // Ends the press before the next Build replaces the tree.
    row->OnMouseUp(Button(LControl::kLeftButton, 5, 5 + c.move, 0));
  }
}

// --- the list: rows, measuring, items ---

TEST_F(ListBoxTest, AnEmptyListFillsItsClientAreaWithEmptyDisabledRows) {
  Build();
  ASSERT_TRUE(mList);
  EXPECT_EQ(mList->GetItemHeight(), kRowHeight);
  // 100 pixels of 14-pixel rows: the eighth row reaches past the end.
  ASSERT_EQ(mList->GetItemControlCount(), 8);
  for (int32_t row = 0; row < 8; ++row) {
    const RCPtr<LListBoxItem> control = mList->GetItemControl(row);
    EXPECT_TRUE(control->GetText().IsEmpty());
    EXPECT_FALSE(control->IsEnabled(false));
    EXPECT_EQ(control->GetBounds().y, row * kRowHeight);
  }
  EXPECT_EQ(PixelOf(mList->GetItemControl(0), 2, 2), RowColor(LListBoxItem::kLookDisabled));
  // The list's own looks: normal, disabled, focused.
  EXPECT_EQ(mList->GetFirstWeightedLookIndex(), LListBox::kLookNormal);
  mList->SetEnabled(false);
  EXPECT_EQ(mList->GetFirstWeightedLookIndex(), LListBox::kLookDisabled);
  mList->SetEnabled(true);
  ASSERT_EQ(mList->SetFocus(true), S_OK);
  EXPECT_EQ(mList->GetFirstWeightedLookIndex(), LListBox::kLookFocused);
}

// The FlatRow case shrinks to 0.4 pixels while it shows the measuring text. The list must still
// end up with rows 14 high, not with a height that rounds to 0.
TEST_F(ListBoxTest, RowHeightsAreMeasuredOnTheTemplate) {
  struct Case {
    const char *rowClass;
    int32_t rowHeight;
    int32_t measured;
  } const cases[] = {{"Framework.ListBoxItem", 20, 20}, {"Test.FlatRow", 14, 14}, {"Framework.ListBoxItem", 14, 14}};
  for (const Case &c : cases) {
    Build(List("Test.ListBox", c.rowClass, c.rowHeight));
    SCOPED_TRACE(c.rowClass);
    EXPECT_EQ(mList->GetItemHeight(), c.measured);
    // The second row starts where the first one ends, so its y shows that the measured height is
    // also used for the layout.
    EXPECT_EQ(mList->GetItemControl(1)->GetBounds().y, c.measured);
  }
}

TEST_F(ListBoxTest, ADropDownListIsAsHighAsItsRows) {
  struct Case {
    int32_t items;
    double height;  // non-client 8 plus the rows, one row at least
  } const cases[] = {{0, 8 + 14}, {1, 8 + 14}, {3, 8 + 3 * 14}};
  for (const Case &c : cases) {
    Build();
    mList->SetDropDownMode(true);
    for (int32_t i = 0; i < c.items; ++i)
      mList->InsertItem(i, MakeStringTag(u"item"));
    // Measures again once the items are in, so that the height checked below belongs to the final
    // item count. With three items it is 8 + 42 = 50; with none, one row is still kept, giving 22.
    mList->MeasureItemHeight(mList->GetItemControl(0));
    SCOPED_TRACE(c.items);
    EXPECT_EQ(mList->GetBounds().height, c.height);
    EXPECT_TRUE(mList->GetItemControl(0)->IsDropDownMode());
  }
}

TEST_F(ListBoxTest, HiddenItemsTakeNoRow) {
  Build();
  Add({u"a", u"b", u"c", u"d", u"e"});
  // Hiding c, item 2, moves d up into row 2, so from there on the row index is one less than the
  // item index. Hiding it twice reports S_FALSE, and an index past the end is an error.
  ASSERT_EQ(mList->SetItemHidden(2, true), S_OK);
  EXPECT_EQ(mList->SetItemHidden(2, true), S_FALSE);
  EXPECT_EQ(mList->SetItemHidden(9, true), E_INVALIDARG);
  mList->RefreshItemControls(0);
  EXPECT_EQ(Narrow(mList->GetItemControl(2)->GetText()), "d");
  EXPECT_EQ(mList->GetItemIndexOfControl(mList->GetItemControl(2)), 3);
  EXPECT_EQ(mList->GetItemControlIndex(2), -1);
  EXPECT_EQ(mList->GetItemControlIndex(3), 2);
  EXPECT_EQ(mList->GetTotalItemHeight(), 4 * kRowHeight);
  // Removing a hidden and a shown item keeps the others hidden; showing one again gives it its
  // row back.
  ASSERT_EQ(mList->SetItemHidden(3, true), S_OK);
  // RemoveItem returns the number of items left. Taking out the hidden c and then a leaves b, d, e
  // with d still hidden, now as item 1, so row 1 shows e.
  ASSERT_EQ(mList->RemoveItem(2), 4);
  ASSERT_EQ(mList->RemoveItem(0), 3);
  mList->RefreshItemControls(0);
  EXPECT_EQ(Narrow(mList->GetItemControl(1)->GetText()), "e");
  EXPECT_EQ(mList->GetTotalItemHeight(), 2 * kRowHeight);
  ASSERT_EQ(mList->SetItemHidden(1, false), S_OK);
  EXPECT_EQ(mList->GetTotalItemHeight(), 3 * kRowHeight);
}

// The anchor is 3 and the caret 5. Removing an item before both moves each down by one, and
// removing one after both changes nothing. Removing the anchor or an item between the two clears
// both to -1.
TEST_F(ListBoxTest, RemovingAnItemMovesAnchorAndCaret) {
  struct Case {
    int32_t removed;
    int32_t anchor, caret;
  } const cases[] = {{1, 2, 4}, {4, -1, -1}, {6, 3, 5}, {3, -1, -1}};
  for (const Case &c : cases) {
    Build();
    Add({u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7"});
    // Sets the two directly, without selecting anything, so the results depend on the removal
    // alone.
    mList->SetAnchorAndCaret(3, 5);
    SCOPED_TRACE(c.removed);
    EXPECT_EQ(mList->RemoveItem(c.removed), 7);
    EXPECT_EQ(mList->GetAnchor(), c.anchor);
    EXPECT_EQ(mList->GetCaret(), c.caret);
  }
  // The last case left seven items, so 7 is one past the last index.
  EXPECT_EQ(mList->RemoveItem(7), E_INVALIDARG);
  EXPECT_EQ(mList->RemoveAllItems(), S_OK);
  EXPECT_EQ(mList->RemoveAllItems(), S_FALSE);
  EXPECT_TRUE(mList->GetItemControl(0)->GetText().IsEmpty());
}

// The number after ITEM. is the item index, whatever the order in the table. Index 1 has no entry
// and becomes an empty item, which is why the joined texts have two spaces. LABEL and X.ITEM.1 do
// not count as items.
TEST_F(ListBoxTest, ItemsComeFromTheStringTableByNumber) {
  Build(List(), Texts({{"ITEM.02", "two"}, {"ITEM.00", "zero"}, {"LABEL", "caption"}, {"X.ITEM.1", "other"}}));
  EXPECT_EQ(mList->GetItemCount(), 3u);
  EXPECT_EQ(ItemTexts(), "zero  two");
  EXPECT_EQ(Narrow(mList->GetItemControl(2)->GetText()), "two");
  EXPECT_TRUE(mList->GetItemControl(2)->IsEnabled(false));
  EXPECT_EQ(mList->SetItemsFromStringTable(RCPtr<LStringTable>()), E_INVALIDARG);
}

TEST_F(ListBoxTest, ScrollingByOneRowRebindsTheRows) {
  Build();
  for (int32_t i = 0; i < 20; ++i)
    mList->InsertItem(i, MakeStringTag(WString::Format(u"item %d", i)));
  const RCPtr<LScrollbar> bar = RCPtr<LScrollbar>::DynamicCast(mList->FindChild(u"vBar"));
  ASSERT_TRUE(bar);
  const RCPtr<LListBoxItem> first = mList->GetItemControl(0);
  // One line step of the bar is one row, so the offset becomes 14. The row controls are kept and
  // given other items: the first control now shows item 1.
  bar->SetNormalizedValue(bar->GetNormalizedValue() + bar->GetLineStep());
  EXPECT_EQ(mList->GetScrollOffset().y, kRowHeight);
  EXPECT_EQ(mList->GetTopItem(), 1);
  EXPECT_EQ(mList->GetItemControl(0), first);
  EXPECT_EQ(Narrow(first->GetText()), "item 1");
  // The rows stay where they are in the view, the last one too.
  EXPECT_EQ(first->GetPositionInParent().y, 4);
  const int32_t last = mList->GetItemControlCount() - 1;
  EXPECT_EQ(mList->GetItemControl(last)->GetPositionInParent().y, 4 + last * kRowHeight);
}

TEST_F(ListBoxTest, ChildrenThatLeaveTheListLeaveTheOtherRowsBound) {
  Build();
  for (int32_t i = 0; i < 20; ++i)
    mList->InsertItem(i, MakeStringTag(WString::Format(u"item %d", i)));
  const int32_t rows = mList->GetItemControlCount();
  ASSERT_GT(rows, 3);
  // Held from before the teardown, so that the same control can be recognised after its row index
  // drops from 2 to 1.
  const RCPtr<LListBoxItem> third = mList->GetItemControl(2);
  // A child that is no row, then a row.
  ASSERT_TRUE(mList->FindChild(u"vBar"));
  EXPECT_EQ(mList->FindChild(u"vBar")->Teardown(), S_OK);
  EXPECT_EQ(mList->GetItemControl(1)->Teardown(), S_OK);
  EXPECT_EQ(mList->GetItemControlCount(), rows - 1);
  EXPECT_EQ(mList->GetItemControl(1), third);
  EXPECT_EQ(mList->GetItemIndexOfControl(third), 1);
  // The scroll bar is gone by now, so the offset is set directly. Scrolling by one row shows that
  // the remaining rows are bound by their new indices.
  mList->SetScrollOffset({0.0, double(kRowHeight)});
  EXPECT_EQ(Narrow(mList->GetItemControl(0)->GetText()), "item 1");
  EXPECT_EQ(Narrow(third->GetText()), "item 2");
}

// One template class stops making controls after two rows; the other makes controls that are not
// list box items, so no row comes of them. Asking for the rows again succeeds and adds none.
TEST_F(ListBoxTest, ATemplateThatCannotMakeRowsLeavesTheRowsThatWereMade) {
  struct Case {
    const char *rowClass;
    int32_t rows;
  } const cases[] = {{"Test.RowThatRunsOut", 2}, {"Test.Plain", 0}};
  for (const Case &c : cases) {
    Build(List("Test.ListBox", c.rowClass));
    SCOPED_TRACE(c.rowClass);
    EXPECT_EQ(mList->GetItemControlCount(), c.rows);
    EXPECT_EQ(mList->EnsureItemControls(), S_OK);
    EXPECT_EQ(mList->GetItemControlCount(), c.rows);
    // The list goes on working with what it has.
    Add({u"a", u"b", u"c", u"d"});
    EXPECT_EQ(mList->SelectRange(3, -1, true), 3);
    EXPECT_EQ(Selected(), "3");
    // With two rows, one of them has to end up showing the selected item 3. Without rows the
    // selection still works, but the item has no row index.
    EXPECT_EQ(mList->GetItemControlIndex(3) >= 0, c.rows > 0);
  }
}

// --- selection, input, sorting ---

TEST_F(ListBoxSelectionTest, SelectRangeSelectsAndNotifiesOnChangesOnly) {
  struct Case {
    std::vector<int32_t> before;
    int32_t first, last;
    bool exclusive;
    const char *selected;
    int32_t anchor, caret;
    size_t notifications;
  } const cases[] = {
      {{}, 5, 2, true, "2 3 4 5", 5, 2, 1},
      {{3}, 3, -1, true, "3", -1, -1, 0},
      {{1, 3}, 3, -1, true, "3", 3, 3, 1},
      {{1}, 3, 5, false, "1 3 4 5", 3, 5, 1},
      {{1}, 5, 3, false, "1 3 4 5", 5, 3, 1},
  };
  for (const Case &c : cases) {
    Build();
    Add({u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7"});
    for (int32_t index : c.before)
      mList->SetItemValue(index, 1.0);
    const RCPtr<Listener> listener = Listener::Create();
    // Listening starts after the items of the case are selected, so the log holds what SelectRange
    // sends.
    listener->Listen(mList, {LListBox::kSelectionChange});
    SCOPED_TRACE(c.selected);
    EXPECT_EQ(mList->SelectRange(c.first, c.last, c.exclusive), c.first);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(mList->GetSelectedCount(), static_cast<int32_t>(mList->GetSelectedIndices().size()));
    EXPECT_EQ(mList->GetAnchor(), c.anchor);
    EXPECT_EQ(mList->GetCaret(), c.caret);
    EXPECT_EQ(listener->log.size(), c.notifications);
    // The item at the caret end of the range must have a row, so a selection also brings that end
    // into view.
    EXPECT_GE(mList->GetItemControlIndex(c.last < 0 ? c.first : c.last), 0);
  }
  EXPECT_EQ(mList->SelectRange(8, -1, true), E_INVALIDARG);
}

TEST_F(ListBoxSelectionTest, DeselectingMovesAnchorAndCaretToANeighbour) {
  struct Case {
    std::vector<int32_t> selected;
    int32_t anchor, caret;
    int32_t deselected;
    int32_t anchorAfter, caretAfter;
  } const cases[] = {
      {{3, 4}, 4, 4, 4, 3, 3},   // the caret, with the item before it selected
      {{3, 4}, 3, 4, 3, 4, 4},   // the anchor moves to the next selected item
      {{2}, 2, 2, 2, -1, -1},    // nothing selected any more
      {{2, 6}, 2, 6, 6, 2, 2},   // the caret without selected neighbours goes to the anchor
      {{2, 6}, 6, 6, 6, 2, 2},   // ... or, being the anchor too, to the highest selected item
  };
  for (const Case &c : cases) {
    Build();
    Add({u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7"});
    for (int32_t index : c.selected)
      mList->SetItemValue(index, 1.0);
    // SetItemValue does not place anchor or caret, so the case sets them itself.
    mList->SetAnchorAndCaret(c.anchor, c.caret);
    const RCPtr<Listener> listener = Listener::Create();
    listener->Listen(mList, {LListBox::kSelectionChange});
    SCOPED_TRACE(c.deselected);
    EXPECT_EQ(mList->DeselectItem(c.deselected), S_OK);
    EXPECT_EQ(mList->GetAnchor(), c.anchorAfter);
    EXPECT_EQ(mList->GetCaret(), c.caretAfter);
    EXPECT_EQ(listener->log.size(), 1u);
  }
  // Only item 2 is still selected here. An unselected index and one out of range both give
  // S_FALSE, where SelectRange reports an invalid index as an error.
  EXPECT_EQ(mList->DeselectItem(0), S_FALSE);
  EXPECT_EQ(mList->DeselectItem(99), S_FALSE);
}

// Without a caret, Down starts at item 0 and Up selects nothing. At either end the selection stays
// put, yet the key still counts as handled. Shift does not extend the selection: from 1, Down
// gives 2 alone. A key the list has no use for returns S_FALSE.
TEST_F(ListBoxSelectionTest, KeysMoveTheSelection) {
  struct Case {
    int32_t caret;  // -1: nothing selected
    uint32_t key;
    uint32_t modifiers;
    const char *selected;
    BVRESULT result;
  } const cases[] = {
      {-1, VKEY_DOWN, 0, "0", S_OK},  {-1, VKEY_UP, 0, "", S_OK},   {2, VKEY_UP, 0, "1", S_OK},
      {2, VKEY_DOWN, 0, "3", S_OK},   {3, VKEY_DOWN, 0, "3", S_OK}, {0, VKEY_UP, 0, "0", S_OK},
      {1, VKEY_DOWN, KeyCode::kModShift, "2", S_OK},                {1, VKEY_F2, 0, "1", S_FALSE},
  };
  for (const Case &c : cases) {
    Build();
    Add({u"0", u"1", u"2", u"3"});
    if (c.caret >= 0)
      mList->SelectRange(c.caret, -1, true);
    SCOPED_TRACE(c.selected);
    EXPECT_EQ(mList->OnKey(Key(c.key, c.modifiers)), c.result);
    EXPECT_EQ(Selected(), c.selected);
  }
}

TEST_F(ListBoxSelectionTest, ADropDownListSelectsOnHoverActivatesOnReleaseAndNeverReportsSelections) {
  Build();
  Add({u"0", u"1", u"2", u"3"});
  mList->SetDropDownMode(true);
  const RCPtr<Listener> listener = Listener::Create();
  listener->Listen(mList, {LListBox::kSelectionChange, LListBox::kItemActivated});
  const RCPtr<LListBoxItem> row = mList->GetItemControl(2);
  row->OnMouseEnter();
  EXPECT_EQ(Selected(), "2");
  // A press on the row is tracked by the list; the release over item 2 activates it.
  mWindow->mMouseButtons = LControl::kLeftButton;
  row->OnMouseDown(Button(LControl::kLeftButton, 5, 5, LControl::kLeftButton));
  // The list takes the mouse capture, not the row that was pressed, so the release below goes to
  // the list in the list's coordinates.
  EXPECT_EQ(mWindow->mCaptureControl.Get(), static_cast<LControl *>(mList.Get()));
  mWindow->mMouseButtons = 0;
  // Row 2 lies at y 4 + 2 * 14 = 32 in the list, so adding 5 puts the release inside it.
  const PointT<double> origin = row->GetPositionInParent();
  mList->OnMouseUp(Button(LControl::kLeftButton, static_cast<int32_t>(origin.x) + 5,
                          static_cast<int32_t>(origin.y) + 5, 0));
  // The listener also waits for selection changes, so this single entry shows that selecting on
  // hover was not reported.
  EXPECT_EQ(listener->log, std::vector<std::string>{"list:NID_ITEM_ACTIVATED"});
  EXPECT_FALSE(mList->IsVisible(false));
  mList->ClearSelection();
  EXPECT_EQ(listener->log.size(), 1u);
}

TEST_F(ListBoxSelectionTest, PressesSelectAndDoubleAndRightClicksAreReported) {
  Build();
  Add({u"0", u"1", u"2"});
  const RCPtr<Listener> listener = Listener::Create();
  listener->Listen(mList, {LListBox::kSelectionChange, LListBox::kItemDoubleClicked, LListBox::kItemRightClick});
  const RCPtr<LListBoxItem> row = mList->GetItemControl(1);
  struct Step {
    int32_t button;
    bool doubleClick;
    const char *heard;
  } const steps[] = {{LControl::kLeftButton, false, "list:NID_SELECTION_CHANGE"},
                     {LControl::kLeftButton, true, "list:NID_ITEM_DOUBLE_CLICKED"},
                     {LControl::kRightButton, false, "list:NID_ITEM_RIGHT_CLICK"}};
  // The steps share one list and depend on their order. The first press selects item 1; the later
  // ones find it selected, so they report just their own click and no selection change.
  for (const Step &step : steps) {
    listener->log.clear();
    mWindow->mMouseButtons = static_cast<uint32_t>(step.button);
    row->OnMouseDown(Button(step.button, 5, 5, static_cast<uint32_t>(step.button), step.doubleClick));
    mWindow->mMouseButtons = 0;
    row->OnMouseUp(Button(step.button, 5, 5, 0));
    SCOPED_TRACE(step.heard);
    EXPECT_EQ(listener->log, std::vector<std::string>{step.heard});
    EXPECT_EQ(Selected(), "1");
  }
}

// Selection and caret stay with the item, not with the index: b moves from 0 to 1 and A from 1 to
// 0. No selection change is sent, since the same item is still selected.
TEST_F(ListBoxSelectionTest, SortingOrdersByTextIgnoringCaseAndTheCaretFollows) {
  struct Case {
    int32_t caret;
    int32_t caretAfter;
  } const cases[] = {{2, 2}, {0, 1}, {1, 0}};
  for (const Case &c : cases) {
    Build();
    Add({u"b", u"A", u"c"});
    mList->SelectRange(c.caret, -1, true);
    const RCPtr<Listener> listener = Listener::Create();
    listener->Listen(mList, {LListBox::kSelectionChange});
    SCOPED_TRACE(c.caret);
    EXPECT_TRUE(mList->Sort());
    EXPECT_EQ(ItemTexts(), "A b c");
    EXPECT_EQ(mList->GetCaret(), c.caretAfter);
    EXPECT_EQ(Selected(), std::to_string(c.caretAfter));
    EXPECT_EQ(Narrow(mList->GetItemControl(0)->GetText()), "A");
    EXPECT_TRUE(listener->log.empty());
  }
  Add({u"d"});
  // Read as a start and a count, 2 + 3 runs past the four items, and a count of zero leaves
  // nothing to sort.
  EXPECT_EQ(mList->SortItems(2, 3), E_INVALIDARG);
  EXPECT_EQ(mList->SortItems(1, 0), S_FALSE);
}

// Without case, both Apple and apple match APPLE, and the expected answer is the later one, 2. The
// C locale promises case pairs for ASCII letters only, so the two non-ASCII items are found there
// only if the folding does not rely on the locale.
TEST_F(ListBoxSelectionTest, TextSearchFoldsCaseTheSameWayInEveryLocale) {
  Build();
  Add({u"Apple", u"\u00C4rger", u"apple", u"\u0416uk"});
  struct Case {
    const char16_t *text;
    bool caseSensitive;
    int32_t found;
  } const cases[] = {{u"APPLE", false, 2},      {u"Apple", true, 0},      {u"APPLE", true, -1},
                     {u"\u00E4RGER", false, 1}, {u"\u0436UK", false, 3}, {u"pear", false, -1}};
  for (const char *locale : {"C", "tr_TR.UTF-8"}) {
    const BV::Test::ScopedLocale scoped(locale);
    for (const Case &c : cases) {
      SCOPED_TRACE(Narrow(c.text));
      EXPECT_EQ(mList->FindItemIndexByText(c.text, c.caseSensitive), c.found);
    }
  }
  // The search does not settle for the item at the given index while another one matches: from 0
  // it finds 2, and from 2 it comes round to 0. The item found replaces the earlier selection.
  EXPECT_EQ(mList->FindAndSelectItem(u"apple", 0, false), 2);
  EXPECT_EQ(mList->FindAndSelectItem(u"apple", 2, false), 0);
  EXPECT_EQ(Selected(), "0");
}

}  // namespace
}  // namespace listtest
