#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuSkin.h"
#include "framework/controlbase/MenuItemDescriptor.h"
#include "framework/controls/MenuActivationParam.h"

namespace controlstest {
namespace {

constexpr uint32_t kEscape = 0x201B0000;

class PopupMenuTest : public MenuSkin {
protected:
  // A context menu of the target showing `menu`, opened with the pointer at `pointer`.
  RCPtr<LPopupMenu> OpenContextMenu(const RCPtr<LMenuDescriptor> &menu, PointT<int32_t> pointer) {
    mWindow->mCursorPos = pointer;
    EXPECT_EQ(mTarget->ShowContextMenu(menu), S_OK);
    return RCPtr<LPopupMenu>::DynamicCast(mTarget->FindChild(LControl::kContextMenuTemplate));
  }
};

// Height: the frame, then 24 per row (separators included in this skin); width: the frame, the
// scroll-bar corner, the widest label and shortcut (10 pixels a character) and the row's extra.
TEST_F(PopupMenuTest, TheShippedMenusTakeTheSizeOfTheirRows) {
  struct Case {
    int32_t menu;
    int32_t separators;
    int32_t rows;
    int32_t widestTexts;  // characters of label and shortcut
  };
  const Case cases[] = {{0, 2, 7, 14 + 6}, {1, 0, 2, 16}};
  for (const Case &c : cases) {
    ASSERT_EQ(Title(c.menu)->ShowDropDown(true), S_OK);
    const RCPtr<LPopupMenu> popup = PopupOf(c.menu);
    const int32_t separatorHeight = kRowHeight;
    EXPECT_EQ(popup->GetTotalItemHeight(), c.separators * separatorHeight + (c.rows - c.separators) * kRowHeight);
    EXPECT_EQ(popup->GetBounds().height, 2 * kFrame + popup->GetTotalItemHeight()) << c.menu;
    EXPECT_EQ(popup->GetBounds().width, 2 * kFrame + kCorner + c.widestTexts * 10 + kRowExtra) << c.menu;
    EXPECT_EQ(popup->MeasureRowWidth(c.rows), 0) << "beyond the entries";
    Title(c.menu)->ShowDropDown(false);
  }
}

// The context menu opens at the pointer, moved back into the window, never past its top left.
TEST_F(PopupMenuTest, AContextMenuStaysInsideTheWindow) {
  const RCPtr<LMenuDescriptor> help = Title(1)->GetMenuDescriptor();
  const int32_t width = 2 * kFrame + kCorner + 160 + kRowExtra;
  const int32_t height = 2 * kFrame + 2 * kRowHeight;
  struct Case {
    PointT<int32_t> window;
    PointT<int32_t> pointer;
    PointT<double> origin;
  };
  const Case cases[] = {
      {{1024, 768}, {10, 20}, {10, 20}},
      {{1024, 768}, {1000, 760}, {1024.0 - width, 768.0 - height}},
      {{100, 40}, {50, 30}, {0, 0}},
  };
  for (const Case &c : cases) {
    mWindow->mWindowRect.width = c.window.x;
    mWindow->mWindowRect.height = c.window.y;
    const RCPtr<LPopupMenu> popup = OpenContextMenu(help, c.pointer);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetOriginInRoot(), c.origin) << c.pointer.x << ", " << c.pointer.y;
    EXPECT_TRUE(popup->IsVisible(false));
    EXPECT_TRUE(popup->HasFocus());
    EXPECT_NE(popup->GetShownDescriptor().Get(), help.Get()) << "a copy";
    EXPECT_EQ(popup->OnKey(LKeyParam::Create(KeyCode(kEscape), 0)), S_OK);
    EXPECT_TRUE(popup->IsClosing());
    EXPECT_FALSE(popup->IsVisible(false)) << "Escape closes a context menu";
  }
}

// Choosing Exit: the menu's subscribers hear "NID_ITEM_ACTIVATED", the command with the menu's
// copy and the row is posted to the window, and the list's own activation notifies once more.
TEST_F(PopupMenuTest, ChoosingExitPostsTheCommandToTheWindow) {
  ASSERT_EQ(Title(0)->ShowDropDown(true), S_OK);
  const RCPtr<LPopupMenu> popup = PopupOf(0);
  mTarget->Subscribe(RCPtr<LNotificationDistributor>(popup), LPopupMenu::kItemActivated, 0);
  mTarget->Subscribe(RCPtr<LNotificationDistributor>(mWindow), u"NID_MENU_FILE_EXIT_REQ", 0);
  // Separators never take the selection or an activation.
  for (int32_t separator : {2, 5}) {
    popup->ActivateItem(separator);
    EXPECT_EQ(popup->SelectRange(separator, -1, true), separator);
  }
  EXPECT_TRUE(mTarget->mNames.empty());

  popup->SelectRange(6, -1, true);
  popup->ActivateItem(6);
  EXPECT_EQ(mTarget->mNames, (std::vector<std::string>{"NID_ITEM_ACTIVATED", "NID_ITEM_ACTIVATED"}));
  EXPECT_FALSE(Title(0)->IsDroppedDown());
  EXPECT_EQ(Title(0)->GetFirstWeightedLookIndex(), LComboMenu::kLookNormal);
  mWindow->RunIdle();
  ASSERT_EQ(mTarget->mNames.size(), 3u);
  EXPECT_EQ(mTarget->mNames[2], "NID_MENU_FILE_EXIT_REQ");
  const RCPtr<LMenuActivationParam> param = RCPtr<LMenuActivationParam>::DynamicCast(mTarget->mData[2]);
  ASSERT_TRUE(param);
  EXPECT_EQ(param->mDescriptor.Get(), popup->GetShownDescriptor().Get());
  EXPECT_EQ(param->mIndex, 6);
}

TEST_F(PopupMenuTest, OwnersAndEscapeOfATitlesMenu) {
  const RCPtr<LPopupMenu> popup = PopupOf(0);
  EXPECT_EQ(popup->SetOwner(RCPtr<LNotificationQueue>()), E_INVALIDARG);
  // The menu keeps nothing of a queue it refuses; the queue's owner, here the test, disconnects it.
  const RCPtr<LNotificationQueue> other = LNotificationQueue::Create();
  EXPECT_EQ(popup->SetOwner(other), E_FAIL) << "the window's queue owns it already";
  other->Disconnect();
  EXPECT_EQ(popup->SetMenuDescriptor(RCPtr<LMenuDescriptor>()), E_INVALIDARG);
  EXPECT_EQ(popup->SwapItems(0, 1), E_NOTIMPL);
  ASSERT_EQ(Title(0)->ShowDropDown(true), S_OK);
  EXPECT_EQ(Title(0)->GetFirstWeightedLookIndex(), LComboMenu::kLookOpen);
  EXPECT_EQ(popup->OnKey(LKeyParam::Create(KeyCode(kEscape), 0)), S_FALSE);
  EXPECT_TRUE(popup->IsVisible(false)) << "a title's menu does not close itself";
  EXPECT_EQ(popup->ApplyItemState(7, LMenuItemState()), E_INVALIDARG);
  LMenuItemState state{true, false, u"Quit"};
  EXPECT_EQ(popup->ApplyItemState(6, state), S_OK);
  EXPECT_EQ(popup->ApplyItemState(6, state), S_FALSE);
  EXPECT_TRUE(popup->GetItemText(6) == u"Quit");
  EXPECT_EQ(Labels(Title(0)->GetMenuDescriptor()).back(), "Quit");
}

}  // namespace
}  // namespace controlstest
