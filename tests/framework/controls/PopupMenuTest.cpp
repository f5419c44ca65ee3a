#include <gtest/gtest.h>

#include "WindowedSkin.h"
#include "framework/controlbase/MenuItemDescriptor.h"

namespace controlstest {
namespace {

using PopupMenuTest = WindowedSkin;

TEST_F(PopupMenuTest, AContextMenuOpensAtThePointerInsideTheWindowWithItsOwnCopy) {
  const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
  menu->InsertNewItem(0, u"A", u"NID_A", true, false);
  mWindow->mCursorPos = {1000, 760};

  EXPECT_EQ(mTarget->ShowContextMenu(menu), S_OK);
  const RCPtr<LPopupMenu> popup = RCPtr<LPopupMenu>::DynamicCast(mTarget->FindChild(LControl::kContextMenuTemplate));
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->IsVisible(false));
  EXPECT_EQ(popup->GetOriginInRoot(), (PointT<double>{904, 708})) << "moved left and up into the window";
  EXPECT_TRUE(popup->HasFocus());
  const RCPtr<LMenuDescriptor> &shown = popup->GetShownDescriptor();
  ASSERT_TRUE(shown);
  EXPECT_NE(shown.Get(), menu.Get()) << "the menu works on a copy";
  ASSERT_EQ(shown->GetItemCount(), 1u);
  EXPECT_TRUE(shown->GetItem(0)->GetCommandId() == u"NID_A");
  EXPECT_EQ(popup->SetMenuDescriptor(RCPtr<LMenuDescriptor>()), E_INVALIDARG);
  EXPECT_EQ(popup->GetShownDescriptor().Get(), shown.Get()) << "a null descriptor changes nothing";
}

}  // namespace
}  // namespace controlstest
