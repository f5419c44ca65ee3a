/*
 * Checks the menu bar that the fixture builds from a string table: its titles and their order,
 * insertion, the survival of menus across a skin change, and the source of each entry's state.
 * Each test starts from a newly built bar with File at index 0 and Help at index 1. A title is
 * reached by index, its descriptor supplies the row labels, and its pop-up shows what is
 * selectable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuSkin.h"
#include "framework/controls/MenuActivationParam.h"

namespace controlstest {
namespace {

using MainMenuTest = MenuSkin;

// Compared exactly, so the trailing spaces are part of the expected texts. Separators occupy
// indices too, which puts Open at 3 and Exit at 6.
const std::vector<std::string> kFileLabels = {"Send Settings ", "Get Settings ", "-", "Open Settings ",
                                              "Save Settings ", "-", "Exit"};
const std::vector<std::string> kHelpLabels = {"Open User Guide ", "About "};

TEST_F(MainMenuTest, TheShippedTableGivesFileAndHelpAfterIt) {
  ASSERT_EQ(mBar->GetMenuCount(), 2);
  EXPECT_TRUE(Title(0)->GetName() == u"File");
  EXPECT_TRUE(Title(0)->GetText() == u"File");
  EXPECT_TRUE(Title(1)->GetName() == u"Help");
  EXPECT_TRUE(Title(1)->GetText() == u"Help");
  EXPECT_FALSE(mBar->FindChild(LMainMenu::kTemplateMenuName)) << "the template leaves the bar";
  EXPECT_EQ(mBar->IndexOfMenu(u"Help"), 1);
  // An unknown name gives -1, while an index one past the last title gives an empty name.
  EXPECT_EQ(mBar->FindMenu(u"Nothing"), -1);
  EXPECT_TRUE(mBar->GetMenuName(0) == u"File");
  EXPECT_TRUE(mBar->GetMenuName(2).IsEmpty());
  const RCPtr<LLayoutDescriptor> &help = Title(1)->GetLayout();
  EXPECT_EQ(help->XPositionToControl.kind, LayoutFields::kPositionSibling);
  EXPECT_TRUE(help->XPositionToControl.name == u"File");
  EXPECT_EQ(Title(1)->GetBounds().x, Title(0)->GetBounds().x + Title(0)->GetBounds().width);
  EXPECT_EQ(Labels(Title(0)->GetMenuDescriptor()), kFileLabels);
  EXPECT_EQ(Labels(Title(1)->GetMenuDescriptor()), kHelpLabels);
  // The shortcut texts come from the application's bindings.
  const RCPtr<LMenuDescriptor> file = Title(0)->GetMenuDescriptor();
  EXPECT_TRUE(file->GetItem(3)->GetHotKeyText() == u"Ctrl+O");
  EXPECT_TRUE(file->GetItem(4)->GetHotKeyText() == u"Ctrl+S");
  EXPECT_TRUE(file->GetItem(0)->GetHotKeyText().IsEmpty());
  // Three titles for two menus: no menu at all.
  const RCPtr<LMainMenu> bad = RCPtr<LMainMenu>::DynamicCast(mMain->FindChild(u"badMenu"));
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->GetMenuCount(), 0);
}

TEST_F(MainMenuTest, InsertingShiftsTheLaterTitlesAndRefusesUnknownPlaces) {
  const RCPtr<LMenuDescriptor> entries = LMenuDescriptor::Create();
  entries->InsertNewItem(0, u"Cut", u"NID_EDIT_CUT_REQ", true, false);
  // With two titles, index 3 is out of range. Neither refused call may leave a title behind, or
  // the count of 3 below would fail.
  EXPECT_EQ(mBar->InsertMenu(3, u"Edit", u"Edit", entries), E_INVALIDARG);
  EXPECT_EQ(mBar->InsertMenuBefore(u"Nothing", u"Edit", u"Edit", entries), E_INVALIDARG);
  EXPECT_EQ(mBar->InsertMenu(1, u"Edit", u"Edit", entries), 1);
  ASSERT_EQ(mBar->GetMenuCount(), 3);
  const char16_t *names[] = {u"File", u"Edit", u"Help"};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(Title(i)->GetName() == names[i]) << i;
    EXPECT_TRUE(Title(i)->GetText() == names[i]) << i;
  }
  EXPECT_EQ(Labels(Title(1)->GetMenuDescriptor()), std::vector<std::string>{"Cut"});
  EXPECT_EQ(Labels(Title(2)->GetMenuDescriptor()), kHelpLabels);
  EXPECT_EQ(mBar->AddMenuControl(u"Help"), E_INVALIDARG) << "a second title of one name";
}

TEST_F(MainMenuTest, ASkinChangeKeepsTheMenus) {
  // Setting the bar's own descriptor again stands for the skin change, after which titles,
  // positions and entries must match the first test.
  ASSERT_EQ(mBar->SetDescriptor(mBar->GetDescriptor()), S_OK);
  ASSERT_EQ(mBar->GetMenuCount(), 2);
  EXPECT_TRUE(Title(0)->GetName() == u"File" && Title(0)->GetText() == u"File");
  EXPECT_TRUE(Title(1)->GetName() == u"Help" && Title(1)->GetText() == u"Help");
  EXPECT_TRUE(Title(1)->GetLayout()->XPositionToControl.name == u"File");
  EXPECT_EQ(Labels(Title(0)->GetMenuDescriptor()), kFileLabels);
  EXPECT_EQ(Labels(Title(1)->GetMenuDescriptor()), kHelpLabels);
  // The refusal is the evidence: the pop-up does not accept this owner because it already has one.
  EXPECT_EQ(PopupOf(1)->SetOwner(mWindow->GetNotificationQueue()), E_FAIL) << "owned by the window again";
}

TEST_F(MainMenuTest, EntryStatesComeFromTheUpdatersControl) {
  LMenuItemState state;
  EXPECT_EQ(mBar->UpdateMenuItemState(RCPtr<LMenuDescriptor>(), 0, u"NID_X", state), S_FALSE) << "no updater";
  // A second recorder, cloned from the target under another name, can be destroyed while the
  // target stays usable for the later steps.
  RCPtr<LControl> gone = mFactory->CreateControl(
      mFactory->CloneDescriptor(mTarget->GetDescriptor(), mTarget->GetDescriptor()->GetLayout(), u"gone"), mMain);
  ASSERT_TRUE(gone);
  // Fetched before the teardown, so the updater outlives the control it speaks for.
  const RCPtr<LMenuItemUpdater> orphan = gone->GetMenuItemUpdater();
  gone->Teardown();
  gone.Reset();
  EXPECT_EQ(mBar->SetMenuItemUpdater(orphan), 0);
  EXPECT_EQ(mBar->SetMenuItemUpdater(orphan), 1);
  EXPECT_EQ(mBar->UpdateMenuItemState(RCPtr<LMenuDescriptor>(), 0, u"NID_X", state), E_FAIL) << "control gone";

  // Replaces the orphan with a live updater before the menu opens, since showing the drop-down is
  // what asks for the states.
  mBar->SetMenuItemUpdater(mTarget->GetMenuItemUpdater());
  ASSERT_EQ(Title(0)->ShowDropDown(true), S_OK);
  const RCPtr<LPopupMenu> popup = PopupOf(0);
  EXPECT_EQ(mTarget->mUpdates, 5) << "every command entry, none of the separators";
  // Rows 0 and 1 are the Send and Get entries the recorder disables, and rows 2 and 5 are
  // separators, leaving 3, 4 and 6. Seven rows less two separators also gives the five updates
  // above.
  const bool selectable[] = {false, false, false, true, true, false, true};
  for (int32_t i = 0; i < 7; ++i)
    EXPECT_EQ(popup->IsItemSelectable(i), selectable[i]) << i;
  EXPECT_TRUE(Title(1)->GetMenuDescriptor()->GetItem(0)->IsEnabled()) << "only the shown menu asked";
}

}  // namespace
}  // namespace controlstest
