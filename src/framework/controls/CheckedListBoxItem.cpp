/*
 * Ties a list row to its child check box. Initialize finds the button, subscribes to its hover
 * changes and leaves the focus and the tooltip to the row; OnNotification then lets the row's
 * handler answer before the base row does. Looks travel the other way, from ShowRowLook to
 * ShowCheckBoxLook, once the row is created and its check box follows the looks.
 */
#include "framework/controls/CheckedListBoxItem.h"

#include "framework/controlbase/ConditionsParam.h"
#include "framework/core/Exception.h"

namespace BV {

namespace {

constexpr const char16_t *kHoverConditionChange = u"NID_HOVER_CONDITION_CHANGE";

}  // namespace

RCPtr<LButton> LCheckedListBoxItem::GetCheckBox() const { return RCPtr<LButton>::DynamicCast(FindChild(kCheckBoxName)); }

BVRESULT LCheckedListBoxItem::Initialize() {
  const BVRESULT result = LListBoxItem::Initialize();
  if (result < 0)
    return result;
  // Created before the check box is looked up, so a row without one still has a handler, with
  // nothing subscribed.
  mItemHandler = LNotificationHandler<LCheckedListBoxItem>::Create(this);
  const RCPtr<LButton> checkBox = GetCheckBox();
  if (!checkBox)
    return E_FAIL;
  BV_THROW_IF_FAILED(mItemHandler->Subscribe(&LCheckedListBoxItem::OnCheckBoxHoverChange,
                                             RCPtr<LNotificationDistributor>(checkBox), kHoverConditionChange),
                     "BV::LCheckedListBoxItem::Initialize");
  checkBox->SetNotFocusable(true);
  checkBox->SetUseParentToolTip(true);
  return result;
}

BVRESULT LCheckedListBoxItem::OnCheckBoxHoverChange(const RCPtr<LNotificationDistributor> & /*sender*/,
                                                    const RCPtr<LNotification> &notification) {
  const RCPtr<LConditionsParam> param = RCPtr<LConditionsParam>::DynamicCast(notification->mData);
  // Only the step from not hovered to hovered counts: kHover in both the old and the new
  // conditions gives false, as does a notification without conditions.
  const bool entered = param && (param->mNew & kHover) != 0 && (param->mOld & kHover) == 0;
  SetHoverHighlight(entered);
  return 1;
}

bool LCheckedListBoxItem::ShowRowLook(int32_t lookIndex, bool checkBoxFlag) {
  // A look the row refuses ends here, before the check box is touched.
  if (SetLookWeight(lookIndex, 1.0f, true) < 0)
    return false;
  if (!IsCreated() || !mCheckBoxFollowsLooks)
    return true;
  return ShowCheckBoxLook(lookIndex, checkBoxFlag) == S_OK;
}

BVRESULT LCheckedListBoxItem::ShowCheckBoxLook(int32_t lookIndex, bool exclusive) {
  const RCPtr<LButton> checkBox = GetCheckBox();
  if (!IsCreated() || !checkBox)
    return 1;
  if (lookIndex < 0 || static_cast<uint32_t>(lookIndex) >= checkBox->GetLookCount())
    return E_INVALIDARG;
  checkBox->ShowLook(lookIndex, exclusive);
  return S_OK;
}

BVRESULT LCheckedListBoxItem::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                             const RCPtr<LNotification> &notification) {
  if (mItemHandler && IsCreated()) {
    const BVRESULT result = mItemHandler->Dispatch(sender, notification);
    // A result other than S_OK ends the chain, so the base row does not see that notification.
    if (result != S_OK)
      return result;
  }
  return LListBoxItem::OnNotification(sender, notification);
}

BVRESULT LCheckedListBoxItem::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mItemHandler)
    mItemHandler->Unsubscribe(distributor, id);
  return LListBoxItem::Unsubscribe(distributor, id);
}

}  // namespace BV
