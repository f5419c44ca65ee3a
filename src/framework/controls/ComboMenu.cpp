/*
 * Runs a title that opens its pop-up menu child, which it looks up by name on each use instead of
 * holding a reference. OnDescriptorApplied stores the pop-up's horizontal offset and
 * OnConditionsChanged the press point; ShowDropDown uses both to place the pop-up, show it, focus
 * it and pass on a button still held down. The pop-up reports back through mMenuHandler, which
 * keeps the title's look in step.
 */
#include "framework/controls/ComboMenu.h"

#include <algorithm>

#include "framework/core/Geometry.h"

namespace BV {

namespace {

int32_t Round(double value) { return static_cast<int32_t>(RoundHalfAway(value)); }

}  // namespace

LComboMenu::~LComboMenu() = default;

RCPtr<LPopupMenu> LComboMenu::GetPopupMenu() const { return RCPtr<LPopupMenu>::DynamicCast(FindChild(kPopupMenuName)); }

RCPtr<LMenuDescriptor> LComboMenu::GetMenuDescriptor() const {
  const RCPtr<LPopupMenu> popup = GetPopupMenu();
  return popup ? popup->GetShownDescriptor() : RCPtr<LMenuDescriptor>();
}

RCPtr<LComboMenu> LComboMenu::FindOpenSibling() const {
  const RCPtr<LControl> &parent = GetParent();
  if (!parent)
    return RCPtr<LComboMenu>();
  LControl::ChildControlList &children = parent->GetChildren();
  // The index is signed so that an empty list starts at -1 and skips the loop. The title itself is
  // among the children and can be the result, so OnConditionsChanged compares it with this.
  for (int32_t i = static_cast<int32_t>(children.GetCount()) - 1; i >= 0; --i) {
    const RCPtr<LComboMenu> menu =
        RCPtr<LComboMenu>::DynamicCast(children.GetAt(static_cast<uint32_t>(i), kInsertionOrder));
    if (menu && menu->IsDroppedDown())
      return menu;
  }
  return RCPtr<LComboMenu>();
}

bool LComboMenu::IsDroppedDown() { return IsPartShown(RCPtr<LControl>(GetPopupMenu())); }

BVRESULT LComboMenu::ShowDropDown(bool open) {
  const RCPtr<LPopupMenu> popup = GetPopupMenu();
  if (!popup)
    return E_FAIL;
  if (open)
    KeepPopupInWindow(popup);
  popup->SetVisible(open);
  if (!open) {
    ShowTitleLook();
    return S_OK;
  }
  popup->SetFocus(true);
  ShowLook(kLookOpen, true);
  // The press that opened the menu goes on as a drag over its rows.
  if ((GetConditions() & kLeftPressed) != 0)
    popup->BeginMouseTracking(kLeftButton, Round(mPressPoint.x), Round(mPressPoint.y));
  return S_OK;
}

void LComboMenu::KeepPopupInWindow(const RCPtr<LPopupMenu> &popup) {
  const RCPtr<LLayoutDescriptor> &layout = popup->GetLayout();
  if (!layout)
    return;
  const RCPtr<LControl> top = GetTopLevelControl();
  // Starts from the skin's offset, not the present position, so a pop-up shifted once goes back
  // when there is room again.
  double x = mPopupOffsetX;
  const PointT<int32_t> inTop = top->ConvertPointFrom(*this, PointT<int32_t>{Round(x), 0});
  const double popupWidth = popup->GetBounds().width;
  const double topWidth = top->GetBounds().width;
  // With a top control 800 wide, a pop-up 200 wide and a title at 700 with offset 0, 700 + 200
  // exceeds 800: the pop-up must start at 600, which is -100 in the title's coordinates. A pop-up
  // wider than the top control starts at 0 and sticks out on the right.
  if (inTop.x + popupWidth > topWidth) {
    const int32_t shifted = std::max(0, static_cast<int32_t>(topWidth - popupWidth));
    x = ConvertPointFrom(*top, PointT<int32_t>{shifted, 0}).x;
  }
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  layout->GetAxisPlacement(0, position, size);
  if (position.abs == x)
    return;
  position.abs = x;
  popup->SetAxisPlacement(0, position, size);
}

void LComboMenu::ShowTitleLook() { ShowLook(IsDroppedDown() ? kLookOpen : IsHovered() ? kLookHover : kLookNormal, true); }

BVRESULT LComboMenu::OnPopupItemActivated(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &) {
  if (const RCPtr<LPopupMenu> popup = GetPopupMenu())
    popup->SetVisible(false);
  ShowTitleLook();
  // S_FALSE makes OnNotification return at once, so the activation does not reach the drop-down
  // control's chain.
  return S_FALSE;
}

BVRESULT LComboMenu::OnPopupVisibilityChange(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &) {
  ShowTitleLook();
  return S_OK;
}

void LComboMenu::OnConditionsChanged(const RCPtr<LConditionsParam> &param) {
  if (IsEnabled(true)) {
    ShowTitleLook();
    if (param->Changed(kHover) && (param->mNew & kHover) != 0) {
      // The pointer switches between the open menus of a bar.
      const RCPtr<LComboMenu> open = FindOpenSibling();
      // FindOpenSibling can return this title, which then stays as it is. The other pop-up is
      // hidden before this one opens, so that the two are not open together.
      if (open && open.Get() != this) {
        if (const RCPtr<LPopupMenu> popup = open->GetPopupMenu())
          popup->SetVisible(false);
        open->ShowTitleLook();
        ShowDropDown(true);
      }
    }
  } else {
    ShowLook(kLookDisabled, true);
  }
  if (param->Changed(kLeftPressed) && (param->mNew & kLeftPressed) != 0) {
    // The press point arrives in the bar's coordinates; the pop-up wants it in its own.
    const RCPtr<LPopupMenu> popup = GetPopupMenu();
    // For a title at (40, 0) whose pop-up sits at (0, 24), a press at (50, 10) becomes (10, -14):
    // the negative y means it lies above the pop-up. The point is stored before the base call
    // below, which can open the pop-up and so read it.
    const PointT<double> popupOrigin = popup ? popup->GetPositionInParent() : PointT<double>();
    mPressPoint = {param->mPoint.x - GetBounds().x - popupOrigin.x, param->mPoint.y - GetBounds().y - popupOrigin.y};
  }
  LDropDownControl::OnConditionsChanged(param);
}

BVRESULT LComboMenu::Initialize() {
  if (Failed(LDropDownControl::Initialize()))
    return E_FAIL;
  mMenuHandler = LNotificationHandler<LComboMenu>::Create(this);
  if (const RCPtr<LPopupMenu> popup = GetPopupMenu()) {
    const RCPtr<LNotificationDistributor> source(popup);
    mMenuHandler->Subscribe(&LComboMenu::OnPopupVisibilityChange, source, u"NID_VISIBLITY_CONDITION_CHANGE");
    mMenuHandler->Subscribe(&LComboMenu::OnPopupItemActivated, source, LPopupMenu::kItemActivated);
    popup->SetAutoClose(false);
  }
  return S_OK;
}

BVRESULT LComboMenu::OnDescriptorApplied() {
  LDropDownControl::OnDescriptorApplied();
  const RCPtr<LPopupMenu> popup = GetPopupMenu();
  const RCPtr<LControlDescriptor> descriptor = popup ? popup->GetDescriptor() : RCPtr<LControlDescriptor>();
  if (descriptor && descriptor->GetLayout())
    mPopupOffsetX = descriptor->GetLayout()->XPositionAbs;
  return S_OK;
}

BVRESULT LComboMenu::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                    const RCPtr<LNotification> &notification) {
  // A handler result other than S_OK ends the notification here. Until the control is created,
  // only the base chain sees it.
  if (mMenuHandler && IsCreated()) {
    const BVRESULT result = mMenuHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LDropDownControl::OnNotification(sender, notification);
}

BVRESULT LComboMenu::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mMenuHandler)
    mMenuHandler->Unsubscribe(distributor, id);
  return LDropDownControl::Unsubscribe(distributor, id);
}

}  // namespace BV
