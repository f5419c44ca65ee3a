#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuSkin.h"
#include "framework/controlbase/MenuItemDescriptor.h"

namespace controlstest {
namespace {

constexpr uint32_t kLeft = 0x20250000;
constexpr uint32_t kRight = 0x20270000;

// A context menu "A", "Sub" (opening "X", "Y"), "B" of the target.
class PopupSubmenuTest : public MenuSkin {
protected:
  RCPtr<LPopupMenu> Open(PointT<int32_t> pointer) {
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    menu->InsertNewItem(0, u"A", u"NID_A", true, false);
    const RCPtr<LMenuItemDescriptor> sub = LMenuItemDescriptor::Create(u"Sub", WString(), true, false);
    sub->InsertNewItem(0, u"X", u"NID_X", true, false);
    sub->InsertNewItem(1, u"Y", u"NID_Y", true, false);
    menu->InsertItem(1, sub);
    menu->InsertNewItem(2, u"B", u"NID_B", true, false);
    mWindow->mCursorPos = pointer;
    EXPECT_EQ(mTarget->ShowContextMenu(menu), S_OK);
    return RCPtr<LPopupMenu>::DynamicCast(mTarget->FindChild(LControl::kContextMenuTemplate));
  }
  static BVRESULT Key(const RCPtr<LPopupMenu> &popup, uint32_t code) {
    return popup->OnKey(LKeyParam::Create(KeyCode(code), 0));
  }
  // The pointer rests on the row's middle and the row is selected, as hovering does.
  void Hover(const RCPtr<LPopupMenu> &popup, int32_t row) {
    const RectT<double> rect = popup->GetItemRect(row);
    const PointT<double> origin = popup->GetOriginInRoot();
    mWindow->mCursorPos = {static_cast<int32_t>(origin.x + rect.x + 10), static_cast<int32_t>(origin.y + rect.y + 10)};
    popup->SelectRange(row, -1, true);
  }
};

// Right of the row, or flipped to the left of the menu when it does not fit; level with the
// row, or moved up to end at the window's bottom.
TEST_F(PopupSubmenuTest, ASubmenuOpensBesideItsRowInsideTheWindow) {
  struct Case {
    PointT<int32_t> pointer;
    bool left;
    bool movedUp;
  };
  const Case cases[] = {{{10, 10}, false, false}, {{900, 10}, true, false}, {{10, 740}, false, true}};
  for (const Case &c : cases) {
    const RCPtr<LPopupMenu> popup = Open(c.pointer);
    ASSERT_TRUE(popup);
    EXPECT_EQ(Key(popup, kRight), S_FALSE) << "Right on a plain row does nothing";
    EXPECT_EQ(Key(popup, kLeft), S_FALSE) << "Left in a top-level menu does nothing";
    popup->SelectRange(1, -1, true);
    ASSERT_EQ(Key(popup, kRight), S_OK);
    const RCPtr<LPopupMenu> sub = popup->GetOpenSubmenu();
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->GetName() == LPopupMenu::kSubmenuName);
    EXPECT_TRUE(sub->IsVisible(false));
    EXPECT_TRUE(sub->HasFocus());
    EXPECT_TRUE(popup->IsVisible(false) && !popup->IsClosing());
    EXPECT_EQ(sub->GetCaret(), 0) << "its first row selected";
    EXPECT_EQ(Labels(sub->GetShownDescriptor()), (std::vector<std::string>{"X", "Y"}));
    const RectT<double> row = popup->GetItemRect(1);
    const RectT<double> &bounds = sub->GetBounds();
    EXPECT_EQ(bounds.x, c.left ? -bounds.width : row.x + row.width) << c.pointer.x;
    const double top = popup->GetOriginInRoot().y;
    EXPECT_EQ(bounds.y, c.movedUp ? 768 - top - bounds.height : row.y) << c.pointer.y;
    EXPECT_TRUE(popup->IsInMenuChain(RCPtr<LControl>(sub)));
    EXPECT_TRUE(sub->IsInMenuChain(RCPtr<LControl>(popup)));
    // Left comes back with the row still selected.
    EXPECT_EQ(Key(sub, kLeft), S_OK);
    EXPECT_FALSE(popup->GetOpenSubmenu());
    EXPECT_EQ(popup->GetCaret(), 1);
    popup->CloseMenu();
  }
}

// Resting on another row switches after more than 250 ms on the millisecond clock, also across
// its wrap; coming back to the sub-menu's row in time cancels the switch.
TEST_F(PopupSubmenuTest, ThePointerSwitchesSubmenusAfterTheDelay) {
  for (uint32_t start : {1000000u, 0xFFFFFF80u}) {
    mApplication->SetTime(start);
    const RCPtr<LPopupMenu> popup = Open({10, 10});
    Hover(popup, 1);
    mApplication->SetTime(start + 250);
    mWindow->RunIdle();
    EXPECT_FALSE(popup->GetOpenSubmenu()) << "not yet at 250 ms";
    mApplication->SetTime(start + 251);
    mWindow->RunIdle();
    ASSERT_TRUE(popup->GetOpenSubmenu()) << start;

    Hover(popup, 2);
    mApplication->SetTime(start + 400);
    Hover(popup, 1);
    mApplication->SetTime(start + 700);
    mWindow->RunIdle();
    EXPECT_TRUE(popup->GetOpenSubmenu()) << "coming back cancels the switch";

    Hover(popup, 0);
    mApplication->SetTime(start + 950);
    mWindow->RunIdle();
    EXPECT_TRUE(popup->GetOpenSubmenu());
    mApplication->SetTime(start + 951);
    mWindow->RunIdle();
    EXPECT_FALSE(popup->GetOpenSubmenu()) << start;
    popup->CloseMenu();
    mWindow->RunIdle();
  }
}

}  // namespace
}  // namespace controlstest
