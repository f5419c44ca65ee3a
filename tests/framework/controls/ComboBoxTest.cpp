#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ComboBoxSkin.h"
#include "framework/core/WrapperStringable.h"

namespace combotest {
namespace {

constexpr uint32_t kDown = 0x28;
constexpr uint32_t kEscape = 0x1B;
constexpr uint32_t kReturn = 0x0D;
constexpr uint32_t kKeyO = 0x4F;

std::vector<std::string> Texts(int32_t count) {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < count; ++i)
    texts.push_back("Choice " + std::to_string(i));
  return texts;
}

const std::vector<std::string> kGreek = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};

class ComboBoxTest : public ComboBoxSkin {
protected:
  // A combo box "combo" at (20, y) with the items of `texts` (and a text box).
  void BuildCombo(const std::vector<std::string> &texts, int32_t y = 100,
                  const std::vector<std::pair<std::string, std::string>> &params = {}, bool textBox = false) {
    Build(Combo("combo", 20, y, params, textBox), Items("combo", texts));
    ASSERT_TRUE(Combo());
    ASSERT_TRUE(Combo()->GetListBox());
  }
};

// The items come from the string table; "INITIAL_SELECTED_INDEX" chooses the item shown at start
// (0 without it), and one past the end selects nothing.
TEST_F(ComboBoxTest, StartsWithTheItemsOfItsStringTable) {
  struct Case {
    const char *initial;
    int32_t selected;
    const char *text;
  };
  for (const Case &c : {Case{nullptr, 0, "Choice 0"}, Case{"3", 3, "Choice 3"}, Case{"16", -1, ""}}) {
    SCOPED_TRACE(c.initial ? c.initial : "none");
    std::vector<std::pair<std::string, std::string>> params;
    if (c.initial)
      params.push_back({"INITIAL_SELECTED_INDEX", c.initial});
    BuildCombo(Texts(16), 100, params);
    const RCPtr<LComboBox> combo = Combo();
    const RCPtr<LListBox> list = combo->GetListBox();
    EXPECT_EQ(list->GetItemCount(), 16u);
    EXPECT_EQ(combo->GetSelectedIndex(), c.selected);
    EXPECT_EQ(Narrow(combo->GetText()), c.text);
    EXPECT_EQ(list->IsItemSelected(3), c.selected == 3);
    EXPECT_TRUE(list->IsDropDownMode());
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_EQ(Narrow(combo->GetItem(15).mData->ToString()), "Choice 15");
    EXPECT_FALSE(combo->GetItem(16).mData) << "past the end: the empty record";
  }
}

// The list goes where there is room: below unless the rows fit only above; the skin's maximum
// height wins when it fits on a side. The room on a side near an edge is negative and counts as
// none, never as a huge number.
TEST_F(ComboBoxTest, TheListOpensOnTheSideWithRoom) {
  struct Case {
    const char *name;
    int32_t windowHeight, top, height, rows, skinMaximum, currentMaximum;
    bool downwards;
    int32_t maximum, listHeight;
  };
  const Case cases[] = {
      {"room below", 600, 100, 20, 200, 0, 0, true, 0, 200},
      {"rows fit only above", 600, 500, 20, 200, 0, 0, false, 0, 200},
      {"the skin's maximum fits above", 600, 500, 20, 200, 150, 150, false, 150, 200},
      {"the skin's maximum fits below", 600, 300, 20, 400, 150, 150, true, 150, 275},
      {"more rows than room", 600, 300, 20, 900, 0, 0, false, 295, 295},
      {"at the bottom edge", 600, 590, 20, 100, 0, 0, false, 0, 100},
      {"below the window", 600, 640, 20, 100, 0, 0, false, 0, 100},
      {"above the window", 600, -60, 20, 100, 0, 0, true, 0, 100},
      {"no room either side", 30, 0, 30, 100, 0, 0, true, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const LComboBox::ListPlacement placement =
        LComboBox::PlaceList(c.windowHeight, c.top, c.height, c.rows, c.skinMaximum, c.currentMaximum);
    EXPECT_EQ(placement.downwards, c.downwards);
    EXPECT_EQ(placement.maximumHeight, c.maximum);
    EXPECT_EQ(placement.height, c.listHeight);
  }
}

// Opening places the list against the combo box's bottom or top edge, fits it to whole rows and
// selects the item of the combo box's text (item 0 when none matches) without changing the
// combo box's own choice.
TEST_F(ComboBoxTest, OpeningPlacesTheListAndSelectsTheCurrentItem) {
  struct Case {
    const char *name;
    int32_t y;
    const char *text;
    bool downwards;
    int32_t listItem;
    double listHeight;
  };
  const Case cases[] = {
      {"near the top", 100, "Gamma", true, 2, 100.0},
      {"near the bottom", 560, "Delta", false, 3, 100.0},
      {"a text no item has", 100, "Omega", true, 0, 100.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    BuildCombo(kGreek, c.y);
    const RCPtr<LComboBox> combo = Combo();
    const RCPtr<LListBox> list = combo->GetListBox();
    combo->SetText(WString(c.text));
    const int32_t selected = combo->GetSelectedIndex();
    const RCPtr<Listener> listener = Listener::Create();
    listener->Listen(combo, {LDropDownControl::kDropDownOpening, LComboBox::kSelectionChange});
    ASSERT_EQ(combo->ShowDropDown(true), S_OK);
    EXPECT_EQ(listener->log, std::vector<std::string>{"combo:NID_DROPDOWN_OPENING"});
    EXPECT_TRUE(combo->IsDroppedDown());
    EXPECT_TRUE(list->HasFocus());
    const RectT<double> &bounds = list->GetBounds();
    EXPECT_EQ(bounds.height, c.listHeight);
    const double edge = c.downwards ? bounds.y - 24.0 : bounds.y + bounds.height;
    EXPECT_EQ(edge, 0.0) << "the list meets the combo box's bottom (downwards) or top";
    EXPECT_EQ(list->GetCaret(), c.listItem);
    EXPECT_TRUE(list->IsItemSelected(c.listItem));
    EXPECT_EQ(combo->GetSelectedIndex(), selected);
    EXPECT_EQ(combo->GetLook(-1), combo->GetLook(LDropDownControl::kLookDroppedDown));
  }
}

// A closed list is as tall as all its 128 items but nobody sees it: it makes its rows when it
// opens, only as many as the opened list shows (471 pixels below the combo box, 23 whole rows),
// and they show the chosen item and every other one as the user scrolls.
TEST_F(ComboBoxTest, TheListMakesItsRowsWhenItOpens) {
  constexpr int32_t kShownRows = 23;
  struct Case {
    int32_t selected;
    int32_t top;
  };
  for (const Case &c : {Case{5, 0}, Case{60, 60}, Case{127, 128 - kShownRows}}) {
    SCOPED_TRACE(c.selected);
    BuildCombo(Texts(128));
    const RCPtr<LComboBox> combo = Combo();
    const RCPtr<LListBox> list = combo->GetListBox();
    combo->SetSelection(c.selected);
    EXPECT_LE(list->GetItemControlCount(), 100 / kRowHeight) << "rows of the closed list";
    ASSERT_EQ(combo->ShowDropDown(true), S_OK);
    EXPECT_EQ(list->GetBounds().height, kShownRows * kRowHeight);
    EXPECT_EQ(list->GetItemControlCount(), kShownRows);
    EXPECT_EQ(list->GetTopItem(), c.top);
    EXPECT_EQ(list->GetCaret(), c.selected);
    const RCPtr<LListBoxItem> row = list->GetItemControl(list->GetItemControlIndex(c.selected));
    ASSERT_TRUE(row);
    EXPECT_EQ(Narrow(row->GetText()), "Choice " + std::to_string(c.selected));
    EXPECT_EQ(row->GetNormalizedValue(), 1.0) << "the chosen row shows selected";
    for (int32_t item : {0, 64, 127}) {
      list->ScrollItemIntoView(item);
      const RCPtr<LListBoxItem> shown = list->GetItemControl(list->GetItemControlIndex(item));
      ASSERT_TRUE(shown) << item;
      EXPECT_EQ(Narrow(shown->GetText()), "Choice " + std::to_string(item));
    }
  }
}

// The closed list makes no rows but the first, which measures the items, from the moment it is
// made; a row asked for before the list opens is made then, and shows its item.
TEST_F(ComboBoxTest, TheClosedListMakesRowsOnlyWhenAskedForOne) {
  BuildCombo(Texts(128));
  const RCPtr<LListBox> list = Combo()->GetListBox();
  EXPECT_EQ(list->GetItemControlCount(), 1) << "rows of the closed list";
  const RCPtr<LListBoxItem> row = list->GetItemControl(3);
  ASSERT_TRUE(row);
  EXPECT_EQ(Narrow(row->GetText()), "Choice 3");
  EXPECT_FALSE(list->GetItemControl(list->GetItemControlCount())) << "past the rows of a list that made them";
}

// What each way of choosing changes and sends: the index, the text shown and the number of
// "NID_SELECTION_CHANGE" notifications. Every row starts from "Alpha" selected (index 0).
TEST_F(ComboBoxTest, ChoicesKeepIndexTextAndNotificationsInStep) {
  struct Case {
    const char *name;
    std::function<void(LComboBox &)> act;
    int32_t selected;
    const char *text;
    size_t notifications;
  };
  const Case cases[] = {
      {"the same index again", [](LComboBox &c) { c.SetSelection(0); }, 0, "Alpha", 0},
      {"no selection keeps the text", [](LComboBox &c) { c.SetSelection(-1); }, -1, "Alpha", 0},
      {"another index", [](LComboBox &c) { c.SetSelection(2); }, 2, "Gamma", 1},
      {"past the last item", [](LComboBox &c) { c.SetSelection(5); }, -1, "Alpha", 0},
      {"a text in the wrong case", [](LComboBox &c) { c.SetText(u"gAMMA"); }, 2, "Gamma", 1},
      {"a text no item has", [](LComboBox &c) { c.SetText(u"Omega"); }, -1, "Omega", 0},
      {"fewer items than the selection",
       [](LComboBox &c) {
         c.SetSelection(3);
         c.SetItemCount(2);
       },
       -1, "Delta", 1},
      {"an item inserted before the selection",
       [](LComboBox &c) {
         c.SetSelection(2);
         c.InsertItem(0, MakeStringTag(u"Zeta"));
       },
       3, "Gamma", 1},
      {"an item appended with the text of no selection",
       [](LComboBox &c) {
         c.SetText(u"Omega");
         c.AddItem(u"Omega");
       },
       5, "Omega", 1},
      {"the data of the selected item replaced",
       [](LComboBox &c) { c.SetItemData(0, MakeStringTag(u"Aleph")); }, 0, "Aleph", 0},
      {"an item picked in the list",
       [](LComboBox &c) {
         c.ShowDropDown(true);
         c.GetListBox()->SelectRange(4, -1, true);
         c.GetListBox()->ActivateItem(4);
       },
       4, "Epsilon", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    BuildCombo(kGreek);
    const RCPtr<LComboBox> combo = Combo();
    const RCPtr<Listener> listener = Listener::Create();
    listener->Listen(combo, {LComboBox::kSelectionChange});
    c.act(*combo);
    EXPECT_EQ(combo->GetSelectedIndex(), c.selected);
    EXPECT_EQ(Narrow(combo->GetText()), c.text);
    EXPECT_EQ(listener->log.size(), c.notifications);
    if (c.selected >= 0) {
      EXPECT_TRUE(combo->GetListBox()->IsItemSelected(c.selected));
    }
  }
}

// Down and Return open the focused combo box; Escape closes the list whether the list (which has
// the focus while it is open) or the combo box gets it; while the list has the focus no key
// reaches the shortcuts.
TEST_F(ComboBoxTest, KeysOpenAndCloseAndStayInside) {
  struct Case {
    const char *name;
    bool open;
    bool toList;
    uint32_t key;
    uint32_t modifiers;
    bool openAfter;
    bool shortcut;
  };
  const Case cases[] = {
      {"Down opens", false, false, kDown, 0, true, false},
      {"Return opens", false, false, kReturn, 0, true, false},
      {"Escape on the list", true, true, kEscape, 0, false, false},
      {"Escape on the combo box", true, false, kEscape, 0, false, false},
      {"Ctrl+O on the list", true, true, kKeyO, KeyCode::kModCtrl, true, false},
      {"Ctrl+O on the closed combo box", false, false, kKeyO, KeyCode::kModCtrl, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    BuildCombo(kGreek);
    const RCPtr<LComboBox> combo = Combo();
    ASSERT_EQ(mWindow->GetHotKeyManager()->GetHotKeyMap().AddBinding(
                  KeyCode::FromVirtualKey(kKeyO, true, 0, KeyCode::kModCtrl), u"NID_TEST_OPEN"),
              S_OK);
    const RCPtr<Listener> listener = Listener::Create();
    ASSERT_TRUE(listener->Subscribe(RCPtr<LNotificationDistributor>(mWindow), u"NID_TEST_OPEN", 0));
    combo->SetFocus(true);
    if (c.open) {
      ASSERT_EQ(combo->ShowDropDown(true), S_OK);
    }
    const RCPtr<LControl> target = c.toList ? RCPtr<LControl>(combo->GetListBox()) : RCPtr<LControl>(combo);
    if (c.toList) {
      EXPECT_EQ(mWindow->mFocusControl, target) << "the list has the focus while it is open";
    }
    target->OnKeyInput(Key(c.key, c.modifiers));
    mWindow->RunIdle(true);
    EXPECT_EQ(combo->IsDroppedDown(), c.openAfter);
    EXPECT_EQ(listener->log.size(), c.shortcut ? 1u : 0u);
  }
}

// A press on the combo box opens the list and hands the press to it, so that a drag goes on in
// the list; a second press on the combo box closes the list.
TEST_F(ComboBoxTest, APressOpensTheListAndHandsItThePress) {
  BuildCombo(kGreek);
  const RCPtr<LComboBox> combo = Combo();
  Press(combo);
  EXPECT_TRUE(combo->IsDroppedDown());
  EXPECT_EQ(mWindow->mCaptureControl, RCPtr<LControl>(combo->GetListBox()));
  EXPECT_TRUE(combo->GetListBox()->HasFocus());
  Release();
  EXPECT_TRUE(combo->IsDroppedDown()) << "released over the combo box";
  Click(combo);
  EXPECT_FALSE(combo->IsDroppedDown());
  Click(combo);
  EXPECT_TRUE(combo->IsDroppedDown());
}

// With a text box, a typed text that names an item (in any case) chooses it once the text box
// validates it; the combo box passes the text box's validation on with the same data, and the
// text box taking the focus closes the list.
TEST_F(ComboBoxTest, ATypedTextChoosesItsItem) {
  BuildCombo(kGreek, 100, {}, true);
  const RCPtr<LComboBox> combo = Combo();
  const RCPtr<LTextBox> textBox = combo->GetTextBox();
  ASSERT_TRUE(textBox);
  EXPECT_EQ(Narrow(textBox->GetText()), "") << "the start leaves the text box as it is";
  const RCPtr<Listener> listener = Listener::Create();
  listener->Listen(combo, {LTextBox::kValidating, LTextBox::kValidated, LComboBox::kSelectionChange});

  struct Case {
    const char *typed;
    int32_t selected;
    const char *text;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"delta", 3, "Delta",
       {"combo:NID_TEXTBOX_VALIDATING", "combo:NID_SELECTION_CHANGE", "combo:NID_TEXTBOX_VALIDATED"}},
      {"Omega", -1, "Delta", {"combo:NID_TEXTBOX_VALIDATING", "combo:NID_TEXTBOX_VALIDATED"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    listener->log.clear();
    textBox->SetText(WString(c.typed));
    textBox->Validate();
    EXPECT_EQ(combo->GetSelectedIndex(), c.selected);
    EXPECT_EQ(Narrow(combo->GetText()), c.text);
    EXPECT_EQ(listener->log, c.log);
  }
  combo->SetSelection(1);
  EXPECT_EQ(Narrow(textBox->GetText()), "Beta") << "the text box follows the choice";
  ASSERT_EQ(combo->ShowDropDown(true), S_OK);
  textBox->SetFocus(true);
  EXPECT_FALSE(combo->IsDroppedDown());
}

// Without its list the combo box only keeps its text.
TEST_F(ComboBoxTest, WithoutAListNothingIsChosen) {
  Build(Sub("Framework.ComboBox", "combo", "combo", At(20, 100, 160, 24)), Items("combo", kGreek));
  const RCPtr<LComboBox> combo = Combo();
  EXPECT_FALSE(combo->GetListBox());
  EXPECT_EQ(combo->ShowDropDown(true), E_FAIL);
  EXPECT_EQ(combo->SetItemCount(3), E_FAIL);
  EXPECT_EQ(combo->InsertItem(0, MakeStringTag(u"x")), E_FAIL);
  EXPECT_EQ(combo->InsertItem(0, RCPtr<LTaggableObject>()), E_INVALIDARG);
  EXPECT_EQ(combo->SetSelection(1), -1);
  EXPECT_FALSE(combo->GetItem(0).mData);
  EXPECT_EQ(combo->SetText(u"Beta"), S_OK);
  EXPECT_EQ(combo->GetSelectedIndex(), -1);
}

}  // namespace
}  // namespace combotest
