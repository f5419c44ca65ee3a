/*
 * Mirrors the state of a checked list box in the closed combo box. The list owns the check states,
 * the count and the icons; this class reads them again whenever it draws, and keeps just a typed
 * pointer to the list. A user's check arrives through OnItemCheckChange, which updates the look
 * and announces the change again, while a new selection goes through SetSelection to the optional
 * check box. The pointer may be null until Initialize succeeds, so the drawing methods test it.
 */
#include "framework/controls/CheckedComboBox.h"

#include "framework/core/Exception.h"
#include "framework/renderer/Renderer.h"

namespace BV {

LCheckedComboBox::~LCheckedComboBox() = default;

RCPtr<LButton> LCheckedComboBox::GetCheckBox() const {
  return RCPtr<LButton>::DynamicCast(FindChild(LCheckedListBoxItem::kCheckBoxName));
}

void LCheckedComboBox::SetCheckBoxLookOwnedByParent(bool owned) {
  if (const RCPtr<LButton> checkBox = GetCheckBox())
    checkBox->SetLookOwnedByParent(owned);
}

void LCheckedComboBox::ShowCheckBoxIcon(const RCPtr<LButton> &checkBox, const RCPtr<LBitmap> &icon) {
  // The count is cast to signed before the subtraction, so a check box without looks starts at -1
  // and the loop does not run.
  for (int32_t look = static_cast<int32_t>(checkBox->GetLookCount()) - 1; look >= 0; --look)
    checkBox->SetLookImage(icon, LRenderer::kResizeStretch, look, false);
}

BVRESULT LCheckedComboBox::Initialize() {
  // Taken before the base initializes, so that the overrides below already find the list if the
  // base calls them.
  mCheckedListBox = RCPtr<LCheckedListBox>::DynamicCast(GetListBox());
  const BVRESULT result = LComboBox::Initialize();
  // A list of another type is an error even when the base succeeded, because the subscription
  // below needs a checked list box.
  if (result < 0 || !mCheckedListBox)
    return E_FAIL;
  if (const RCPtr<LButton> checkBox = GetCheckBox())
    checkBox->SetUseParentToolTip(true);
  mCheckedListBox->SetDropDownMode(true);
  // With icons the check box only shows the selected item.
  if (mCheckedListBox->GetIcons().GetCount() != 0)
    SetCheckBoxLookOwnedByParent(true);
  mCheckedComboHandler = LNotificationHandler<LCheckedComboBox>::Create(this);
  BV_THROW_IF_FAILED(mCheckedComboHandler->Subscribe(&LCheckedComboBox::OnItemCheckChange,
                                                     RCPtr<LNotificationDistributor>(mCheckedListBox),
                                                     LCheckedListBox::kItemCheckChange),
                     "BV::LCheckedComboBox::Initialize");
  return S_OK;
}

BVRESULT LCheckedComboBox::OnItemCheckChange(const RCPtr<LNotificationDistributor> & /*sender*/,
                                             const RCPtr<LNotification> &notification) {
  // Only a change between none and some checked items changes the look set.
  const int32_t checked = mCheckedListBox->GetCheckedCount();
  // A count of 1 can come from 0 or from 2, and the count alone does not tell which. Coming from 2
  // merely shows the same look set again.
  if (checked == 0 || checked == 1)
    UpdateLook();
  Notify(LNotification::Create(LCheckedListBox::kItemCheckChange, notification->mData));
  // The nonzero result ends the dispatch in OnNotification, so the combo box's own chain does not
  // see the list's notification.
  return 1;
}

void LCheckedComboBox::UpdateLook() {
  const int32_t look = ChooseStateLook();
  const bool anyChecked = mCheckedListBox && mCheckedListBox->GetCheckedCount() > 0;
  // Pressed look 2 becomes 2 + 7 = 9 with an item checked.
  ShowLook(anyChecked ? look + kCheckedLookOffset : look, true);
}

int32_t LCheckedComboBox::SetSelection(int32_t index) {
  if (const RCPtr<LButton> checkBox = GetCheckBox()) {
    RCPtr<LBitmap> icon;
    if (mCheckedListBox && index >= 0 && index < static_cast<int32_t>(mCheckedListBox->GetItemCount())) {
      // Reached only for an existing item. With index -1 the check box keeps its value and just
      // loses its icon.
      checkBox->SetNormalizedValue(mCheckedListBox->IsItemChecked(index) ? 1.0 : 0.0);
      icon = mCheckedListBox->GetItemIcon(index);
    }
    ShowCheckBoxIcon(checkBox, icon);
  }
  return LComboBox::SetSelection(index);
}

BVRESULT LCheckedComboBox::OnDescriptorApplied() {
  const int32_t selected = GetSelectedIndex();
  const RCPtr<LBitmap> icon = mCheckedListBox && selected >= 0 ? mCheckedListBox->GetItemIcon(selected) : RCPtr<LBitmap>();
  if (const RCPtr<LButton> checkBox = GetCheckBox())
    ShowCheckBoxIcon(checkBox, icon);
  return LComboBox::OnDescriptorApplied();
}

BVRESULT LCheckedComboBox::SetItemCount(uint32_t count) {
  const BVRESULT result = LComboBox::SetItemCount(count);
  // After the base, so that the look is chosen from the checked count left by the resize.
  UpdateLook();
  return result;
}

BVRESULT LCheckedComboBox::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                          const RCPtr<LNotification> &notification) {
  if (mCheckedComboHandler && IsCreated()) {
    const BVRESULT result = mCheckedComboHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LComboBox::OnNotification(sender, notification);
}

BVRESULT LCheckedComboBox::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mCheckedComboHandler)
    mCheckedComboHandler->Unsubscribe(distributor, id);
  return LComboBox::Unsubscribe(distributor, id);
}

}  // namespace BV
