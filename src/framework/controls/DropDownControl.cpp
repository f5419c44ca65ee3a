/*
 * Opens, closes and places a drop-down part that derived classes supply through IsDroppedDown and
 * ShowDropDown. Focus and press cooperate through two flags: SetFocus closes an open part and sets
 * mOpenAtFocus, OnOwnMouseDown turns that into mReopenLatch, and OnConditionsChanged uses up the
 * latch instead of opening. This relies on the order focus, mouse-down notification, condition
 * change.
 */
#include "framework/controls/DropDownControl.h"

#include <algorithm>
#include <cmath>

namespace BV {

LDropDownControl::~LDropDownControl() { mDropDownHandler = nullptr; }

bool LDropDownControl::IsPartShown(const RCPtr<LControl> &part) {
  if (!part)
    return false;
  const RectT<double> &bounds = part->GetBounds();
  return part->GetLayout() && part->GetLayout()->IsVisible && bounds.width > 0.0 && bounds.height > 0.0;
}

BVRESULT LDropDownControl::Initialize() {
  const BVRESULT result = LControl::Initialize();
  mDropDownHandler = LNotificationHandler<LDropDownControl>::Create(this);
  // Without this subscription a second press reopens the part; the control still works.
  mDropDownHandler->Subscribe(&LDropDownControl::OnOwnMouseDown, RCPtr<LNotificationDistributor>(this),
                              kMouseDown);
  return result;
}

BVRESULT LDropDownControl::OnOwnMouseDown(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &) {
  if (mOpenAtFocus)
    mReopenLatch = true;
  return S_OK;
}

void LDropDownControl::OnConditionsChanged(const RCPtr<LConditionsParam> &param) {
  LControl::OnConditionsChanged(param);
  // Lets through only the change from released to pressed; a change that arrives with the button
  // already down does nothing.
  if ((param->mNew & kLeftPressed) == 0 || (param->mOld & kLeftPressed) != 0)
    return;
  if (mReopenLatch)
    mReopenLatch = false;
  else
    ShowDropDown(true);
}

BVRESULT LDropDownControl::SetFocus(bool first) {
  const BVRESULT result = LControl::SetFocus(first);
  // Closing can hand the focus back here, so the flag is set once the part is closed.
  const bool open = IsDroppedDown();
  if (open)
    ShowDropDown(false);
  mOpenAtFocus = open;
  return result;
}

BVRESULT LDropDownControl::KillFocus() {
  // Runs even when the part is closed already, so every ShowDropDown(false) has to cope with that.
  ShowDropDown(false);
  return LControl::KillFocus();
}

// Disabled outranks an open part, and an open part outranks the focus; hover then picks the
// variant, so an enabled, open, focused and hovered control gives 5.
int32_t LDropDownControl::ChooseStateLook() {
  if (!IsEnabled(true))
    return kLookDisabled;
  const bool hover = (GetConditions() & kHoverOrHighlight) != 0;
  if (IsDroppedDown())
    return hover ? kLookDroppedDownHover : kLookDroppedDown;
  const bool focused = HasFocus() || ContainsFocus();
  if (hover)
    return focused ? kLookHoverFocused : kLookHover;
  return focused ? kLookFocused : kLookNormal;
}

void LDropDownControl::ShowStateLook() { ShowLook(ChooseStateLook(), true); }

void LDropDownControl::KeepPartInsideTop(const RCPtr<LControl> &part) {
  const RCPtr<LControl> top = GetTopLevelControl();
  // The skin's offset, not the one an earlier opening left.
  const RCPtr<LControlDescriptor> &skin = part->GetDescriptor();
  double x = skin && skin->GetLayout() ? skin->GetLayout()->XPositionAbs : 0.0;
  const PointT<int32_t> inTop = top->ConvertPointFrom(*this, PointT<int32_t>{static_cast<int32_t>(std::lround(x)), 0});
  const double topWidth = top->GetBounds().width;
  const double partWidth = part->GetBounds().width;
  // With a top-level control 800 wide, this control at 700 in it, a skin offset of 10 and a part
  // 200 wide, 710 + 200 exceeds 800, so the part's left edge goes to 600, which is -100 seen from
  // this control. A part wider than the top gets 0, the top's left edge.
  if (partWidth + inTop.x > topWidth) {
    const double shifted = std::max(0.0, topWidth - partWidth);
    x = ConvertPointFrom(*top, PointT<int32_t>{static_cast<int32_t>(std::lround(shifted)), 0}).x;
  }
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  part->GetLayout()->GetAxisPlacement(0, position, size);
  // Size and the rest of the placement are handed back as they were read; an unchanged offset
  // skips the call.
  if (position.abs != x) {
    position.abs = x;
    part->SetAxisPlacement(0, position, size);
  }
}

BVRESULT LDropDownControl::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                          const RCPtr<LNotification> &notification) {
  // Until the control is created, notifications go to LControl alone.
  if (mDropDownHandler && IsCreated()) {
    const BVRESULT result = mDropDownHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LControl::OnNotification(sender, notification);
}

BVRESULT LDropDownControl::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mDropDownHandler)
    mDropDownHandler->Unsubscribe(distributor, id);
  return LControl::Unsubscribe(distributor, id);
}

}  // namespace BV
