#pragma once

#include <cstdint>

#include "framework/controls/Button.h"
#include "framework/controls/CheckedListBox.h"
#include "framework/controls/ComboBox.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationHandler.h"
#include "framework/renderer/Bitmap.h"

namespace BV {

// A combo box whose list is a checked list box (skin classes "Framework.CheckedComboBox" and
// "Framework.ComboBoxWithIcons", the latter with a "Framework.ListBoxWithIcons" list that gives
// the icons). It passes the list's "NID_ITEM_CHECK_CHANGE" on from itself with the same data,
// shows its looks 7 to 13 in place of 0 to 6 while any item is checked, and its optional button
// "checkBox" shows the selected item's check state and icon. UI thread only.
class LCheckedComboBox : public LComboBox {
public:
  // Added to the state look while any item is checked.
  static constexpr int32_t kCheckedLookOffset = 7;

  LCheckedComboBox(const RCPtr<LControl> &parent, const WString &name) : LComboBox(parent, name) {}

  // The child "checkBox" keeps the looks it is given and is not hit by the pointer; nothing
  // without it.
  void SetCheckBoxLookOwnedByParent(bool owned);
  // The list's "NID_ITEM_CHECK_CHANGE": the look set follows the checked count and the
  // notification goes on from the combo box. 1.
  BVRESULT OnItemCheckChange(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);

  // The list as a checked list box; null when it is none.
  const RCPtr<LCheckedListBox> &GetCheckedListBox() const { return mCheckedListBox; }

  // --- LComboBox ---

  // The combo box's, then the look set follows the checked count.
  BVRESULT SetItemCount(uint32_t count) override;
  // The check box shows the item's state and icon (no icon for none), then the combo box's.
  int32_t SetSelection(int32_t index) override;
  // The state look, 7 further while any item is checked. The list reports only the user's
  // checks: code that checks items through the list's SetItemChecked calls this to show them.
  void UpdateLook() override;

  // --- LControl ---

  // The combo box's, then the list goes into drop-down mode and reports its check changes here:
  // 0; E_FAIL when the base failed or the list is no checked list box.
  BVRESULT Initialize() override;
  // The check box shows the selected item's icon, then the combo box's.
  BVRESULT OnDescriptorApplied() override;
  // The checked combo box's own handler first, then the combo box's chain.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  ~LCheckedComboBox() override;

private:
  // The child "checkBox" as a button; null without one.
  RCPtr<LButton> GetCheckBox() const;
  // Every look of the check box, the last first, shows the icon (none: no image).
  void ShowCheckBoxIcon(const RCPtr<LButton> &checkBox, const RCPtr<LBitmap> &icon);

  RCPtr<LNotificationHandler<LCheckedComboBox>> mCheckedComboHandler;
  RCPtr<LCheckedListBox> mCheckedListBox;
};

}  // namespace BV
