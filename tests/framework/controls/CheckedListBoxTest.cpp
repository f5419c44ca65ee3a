/*
 * Checks a list box whose rows carry check boxes, both when the user clicks them and when the
 * program sets them. The checked state and icon belong to the items, while five row controls
 * mirror whichever items they show, so the tests compare the two sides. A listener turns each
 * notification and its data into one line of text, which lets a single comparison cover order,
 * kind and content. Show has to run first in each list test, as it builds the list and attaches
 * the listener.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CheckedListSkin.h"
#include "framework/controls/IndexedDataWithValueParam.h"

namespace checkedtest {
namespace {

// Keeps the text of the data of every notification it hears.
class DataListener : public LNotificationClient {
public:
  static RCPtr<DataListener> Create() { return RCPtr<DataListener>(new DataListener); }
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &notification) override {
    // A notification without data still gets the separating blank, which is why the expected logs
    // hold "NID_SELECTION_CHANGE " with a blank at its end.
    log.push_back(Narrow(NotificationIDToName(notification->mID)) + " " +
                  (notification->mData ? Narrow(notification->mData->ToString()) : std::string()));
    return S_OK;
  }
  std::vector<std::string> log;

protected:
  // Protected, so that an instance cannot be put on the stack or deleted directly; its life is
  // left to the reference count.
  ~DataListener() override = default;
};

class CheckedListBoxTest : public CheckedListSkin {
protected:
  // May run several times in one test. Each call subscribes the same listener to the new list and
  // leaves its log as it was, so a test that compares logs clears it itself.
  void Show(const std::string &lookList = "list") {
    Build(CheckedList(lookList));
    mList = Find<LCheckedListBox>(u"list");
    ASSERT_TRUE(mList);
    // The tables of rows below count on exactly five row controls.
    ASSERT_EQ(mList->GetItemControlCount(), 5);
    for (const char16_t *name : {LCheckedListBox::kItemCheckChange, LCheckedListBox::kItemCheckBoxClicked,
                                 LListBox::kSelectionChange})
      ASSERT_TRUE(mData->Subscribe(RCPtr<LNotificationDistributor>(mList), name, 0));
  }
  // Takes a row, not an item. The two numbers agree as long as the first item stands in the first
  // row.
  RCPtr<LButton> CheckBox(int32_t row) { return mList->GetCheckedItemControl(row)->GetCheckBox(); }

  RCPtr<LCheckedListBox> mList;
  RCPtr<DataListener> mData = DataListener::Create();
};

// Missing data leaves its place empty, hence the two blanks before "Value". The variant with a
// value begins with the same class name as the one without, and the expected logs further down
// rely on this text.
TEST(IndexedDataParam, TextNamesTheIndexTheDataAndTheValue) {
  const struct {
    const char16_t *data;
    int32_t index;
    double value;
    const char *text;
  } cases[] = {
      {nullptr, 3, 1.0, "LIndexedDataParam: Index = 3, Data =  Value = 1.000000"},
      {u"Pad", -1, 0.25, "LIndexedDataParam: Index = -1, Data = Pad Value = 0.250000"},
  };
  for (const auto &c : cases) {
    const RCPtr<LRefCountedObject> data = c.data ? RCPtr<LRefCountedObject>(MakeStringTag(c.data)) : RCPtr<LRefCountedObject>();
    EXPECT_EQ(Narrow(LIndexedDataWithValueParam::Create(data, c.index, c.value)->ToString()), c.text);
  }
  EXPECT_EQ(Narrow(LIndexedDataParam::Create(RCPtr<LRefCountedObject>(), 7)->ToString()),
            "LIndexedDataParam: Index = 7, Data = ");
}

// A click on the check box of an unchecked item: with auto-toggle the item becomes checked and
// counted; without, it is only reported and the listener decides. Either way the row is selected.
TEST_F(CheckedListBoxTest, AClickOnACheckBoxChecksOrReportsTheItemAndSelectsItsRow) {
  // The reported value is the state after the click: 1 when the list has toggled the item, 0 when
  // it has left that to the listener. The selection change comes first in both cases.
  const struct {
    bool autoToggle;
    std::vector<std::string> log;
    bool checked;
    int32_t count;
    double checkBoxValue;
  } cases[] = {
      {true,
       {"NID_SELECTION_CHANGE ", "NID_ITEM_CHECK_CHANGE LIndexedDataParam: Index = 3, Data =  Value = 1.000000"},
       true, 1, 1.0},
      {false,
       {"NID_SELECTION_CHANGE ", "NID_ITEM_CHECKBOX_CLICKED LIndexedDataParam: Index = 3, Data =  Value = 0.000000"},
       false, 0, 0.0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.autoToggle);
    mData->log.clear();
    Show();
    AddItems(mList, {u"a", u"b", u"c", u"d", u"e", u"f"});
    // Set after the items were added, so it has to reach check boxes that already exist.
    mList->SetAutoToggleCheckBoxes(c.autoToggle);
    ClickCheckBox(mList, 3);
    // Adding the items and switching the mode came after the subscription, so the exact log also
    // shows that neither reports anything.
    EXPECT_EQ(mData->log, c.log);
    EXPECT_EQ(mList->IsItemChecked(3), c.checked);
    EXPECT_EQ(mList->GetCheckedCount(), c.count);
    EXPECT_EQ(CheckBox(3)->GetNormalizedValue(), c.checkBoxValue);
    EXPECT_TRUE(mList->IsItemSelected(3));
    EXPECT_EQ(mList->GetSelectedCount(), 1);

    // The program's own changes are shown and counted but not reported.
    mData->log.clear();
    // Item 3 is already checked in the first case and must not be counted twice; in the second it
    // becomes checked here. With item 4 both cases reach a count of 2.
    mList->SetItemChecked(3, true);
    mList->SetItemChecked(4, true);
    // There are six items, so index 9 is past the end and must change neither the count nor any
    // state.
    mList->SetItemChecked(9, true);
    EXPECT_TRUE(mData->log.empty());
    EXPECT_EQ(mList->GetCheckedCount(), 2);
    EXPECT_EQ(CheckBox(4)->GetNormalizedValue(), 1.0);
    EXPECT_FALSE(mList->IsItemChecked(9));
    // Removing a checked item takes it out of the count.
    mList->RemoveItem(4);
    EXPECT_EQ(mList->GetCheckedCount(), 1);
  }
}

// Auto-toggle listens for the value change and the other mode for the click. A subscription left
// over from an earlier mode would make one click report twice.
TEST_F(CheckedListBoxTest, SwitchingAutoToggleOffAndOnLeavesOneSubscriptionPerCheckBox) {
  Show();
  AddItems(mList, {u"a", u"b"});
  mList->SetAutoToggleCheckBoxes(false);
  mList->SetAutoToggleCheckBoxes(true);
  // Goes over the row controls rather than the items, so the three rows without an item are
  // checked too.
  for (int32_t row = 0; row < mList->GetItemControlCount(); ++row) {
    const RCPtr<LNotificationReceiver> list(mList);
    int32_t flags = 0;
    EXPECT_EQ(CheckBox(row)->GetClientFlags(list, LControl::kValueChange, &flags), S_OK) << row;
    // A negative result means that the list is not subscribed to the click.
    EXPECT_LT(CheckBox(row)->GetClientFlags(list, LControl::kLeftClick, &flags), 0) << row;
    EXPECT_TRUE(CheckBox(row)->IsAutoValueSet());
  }
  ClickCheckBox(mList, 1);
  // One entry for the selection and one for the check.
  EXPECT_EQ(mData->log.size(), 2u);
  EXPECT_EQ(mList->GetCheckedCount(), 1);
}

// Rows past the last item show no check box and no icon; the shown ones mirror their items.
TEST_F(CheckedListBoxTest, RowsPastTheLastItemHaveAHiddenUncheckedCheckBox) {
  Show();
  AddItems(mList, {u"a", u"b", u"c"});
  mList->SetItemChecked(1, true);
  const struct {
    int32_t row;
    bool visible;
    double value;
  } rows[] = {{0, true, 0.0}, {1, true, 1.0}, {2, true, 0.0}, {3, false, 0.0}, {4, false, 0.0}};
  for (const auto &r : rows) {
    EXPECT_EQ(CheckBox(r.row)->GetLayout()->IsVisible, r.visible) << r.row;
    EXPECT_EQ(CheckBox(r.row)->GetNormalizedValue(), r.value) << r.row;
  }
  // Removing the checked item leaves its row to the next one, unchecked.
  mList->RemoveItem(1);
  // "c" moves up from row 2 to row 1 and brings its own unchecked state; row 2 then has no item
  // left and hides its check box.
  EXPECT_EQ(CheckBox(1)->GetNormalizedValue(), 0.0);
  EXPECT_FALSE(CheckBox(2)->GetLayout()->IsVisible);
}

// With icons from the skin's look 3 the items take them in turn and the check boxes only show;
// without, each item shows its own icon, if any.
TEST_F(CheckedListBoxTest, ItemsShowTheSkinIconsInTurnOrTheirOwn) {
  for (const std::string lookList : {"listIcons", "list"}) {
    SCOPED_TRACE(lookList);
    Show(lookList);
    AddItems(mList, {u"a", u"b", u"c", u"d"});
    const RCPtr<LBitmap> own = LBitmap::Load(u"::quad.png");
    // Item 2 gets its own icon in both rounds. With skin icons it must still show the first of
    // them, since 2 % 2 = 0; without, it is the one item that shows an icon.
    mList->GetCheckedItemRecord(2).mIcon = own;
    const bool icons = lookList == "listIcons";
    ASSERT_EQ(mList->GetIcons().GetCount(), icons ? 2u : 0u);
    EXPECT_EQ(mList->AreCheckBoxesOwnerDrawn(), icons);
    EXPECT_EQ(CheckBox(0)->IsLookOwnedByParent(), icons);
    for (int32_t i = 0; i < 4; ++i) {
      const LBitmap *expected = icons ? mList->GetIcons().ElementAt(static_cast<uint32_t>(i % 2)).Get()
                                      : (i == 2 ? own.Get() : nullptr);
      EXPECT_EQ(mList->GetItemIcon(i).Get(), expected) << i;
    }
    if (icons) {
      // If both icons were the same bitmap, taking them in turn could not be told from repeating
      // one.
      EXPECT_NE(mList->GetIcons().ElementAt(0).Get(), mList->GetIcons().ElementAt(1).Get());
    }
    // Just past either end of the four items there is no icon, not even with skin icons, whose
    // turn would otherwise go on.
    EXPECT_FALSE(mList->GetItemIcon(4));
    EXPECT_FALSE(mList->GetItemIcon(-1));
  }
}

// The check box receives the pointer in place of its row, so it has to pass the hover on for the
// row to light up, and take it back when the pointer leaves.
TEST_F(CheckedListBoxTest, ThePointerOverACheckBoxLightsItsRow) {
  Show();
  AddItems(mList, {u"a"});
  const RCPtr<LCheckedListBoxItem> row = mList->GetCheckedItemControl(0);
  CheckBox(0)->OnMouseEnter();
  EXPECT_NE(row->GetConditions() & LControl::kHoverOrHighlight, 0u);
  CheckBox(0)->OnMouseLeave();
  EXPECT_EQ(row->GetConditions() & LControl::kHoverOrHighlight, 0u);
}

}  // namespace
}  // namespace checkedtest
