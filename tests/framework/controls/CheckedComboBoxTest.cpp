#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CheckedListSkin.h"

namespace checkedtest {
namespace {

// A checked combo box of 120 x 20 whose list (five rows) holds a, b, c, d, with its own check
// box; with `icons` the list takes the two skin icons.
class CheckedComboBoxTest : public CheckedListSkin {
protected:
  void Show(const std::string &listClass = "Framework.CheckedListBox", const std::string &lookList = "list") {
    const std::string list = Sub(listClass, "listBox", At(0, 20, 120, 100), lookList, CheckedRow());
    Build(Sub("Framework.CheckedComboBox", "combo", At(10, 10, 120, 20), "combo",
              list + Sub("Framework.Button", "checkBox", At(2, 2, 16, 16), "checkBox")));
    mCombo = Find<LCheckedComboBox>(u"combo");
    ASSERT_TRUE(mCombo);
    mList = mCombo->GetCheckedListBox();
    if (!mList)
      return;
    AddItems(mList, {u"a", u"b", u"c", u"d"});
    mListener->Listen(mCombo, {LCheckedListBox::kItemCheckChange});
  }
  int32_t Look() const { return mCombo->GetFirstWeightedLookIndex(); }
  RCPtr<LButton> CheckBox() const { return RCPtr<LButton>::DynamicCast(mCombo->FindChild(u"checkBox")); }

  RCPtr<LCheckedComboBox> mCombo;
  RCPtr<LCheckedListBox> mList;
};

// The combo box passes every check change on and shows looks 7 higher while anything is checked.
TEST_F(CheckedComboBoxTest, CheckedItemsSwitchTheLookSet) {
  Show();
  const int32_t normal = Look();
  ASSERT_GE(normal, 0);
  ASSERT_LT(normal, LCheckedComboBox::kCheckedLookOffset);
  const struct {
    int32_t row;
    int32_t look;
  } steps[] = {{0, normal + 7}, {1, normal + 7}, {0, normal + 7}, {1, normal}};
  size_t heard = 0;
  for (const auto &step : steps) {
    ClickCheckBox(mList, step.row);
    EXPECT_EQ(mListener->log.size(), ++heard);
    EXPECT_EQ(Look(), step.look);
  }
  EXPECT_EQ(mListener->log.back(), "combo:NID_ITEM_CHECK_CHANGE");
}

// The list reports only the user's checks: one made by code shows once the combo box's look is
// brought up to date.
TEST_F(CheckedComboBoxTest, ChecksMadeByCodeShowWithTheNextLookUpdate) {
  Show();
  const int32_t normal = Look();
  mList->SetItemChecked(2, true);
  EXPECT_TRUE(mListener->log.empty());
  EXPECT_EQ(Look(), normal);
  mCombo->UpdateLook();
  EXPECT_EQ(Look(), normal + LCheckedComboBox::kCheckedLookOffset);
}

// The combo box's check box shows the selected item's state and icon; no selection clears the
// icon and keeps the value.
TEST_F(CheckedComboBoxTest, TheCheckBoxFollowsTheSelection) {
  Show("Framework.CheckedListBox", "listIcons");
  ASSERT_EQ(mList->GetIcons().GetCount(), 2u);
  EXPECT_TRUE(CheckBox()->IsLookOwnedByParent());
  mList->SetItemChecked(3, true);
  const int32_t off = 0;
  const int32_t on = 7;
  const struct {
    int32_t index;
    double value;
    bool icon;
  } steps[] = {{3, 1.0, true}, {1, 0.0, true}, {3, 1.0, true}, {-1, 1.0, false}};
  for (const auto &step : steps) {
    mCombo->SetSelection(step.index);
    EXPECT_EQ(CheckBox()->GetNormalizedValue(), step.value) << step.index;
    const uint32_t color = CheckBox()->GetLookColorAt({8, 8}, step.value >= 0.5 ? on : off);
    if (step.icon)
      EXPECT_EQ(color, mList->GetItemIcon(step.index) == mList->GetIcons().ElementAt(1) ? 0xFF00FF00u : 0xFFFF0000u);
    else
      EXPECT_EQ(color, kCheckBoxOn);
  }
}

TEST_F(CheckedComboBoxTest, APlainListIsRefused) {
  Show("Framework.ListBox");
  EXPECT_FALSE(mCombo->GetCheckedListBox());
  EXPECT_EQ(mCombo->Initialize(), E_FAIL);
}

}  // namespace
}  // namespace checkedtest
