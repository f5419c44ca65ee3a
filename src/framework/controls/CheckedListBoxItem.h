#pragma once

#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/controls/Button.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// A list row with a check box (skin class "Framework.CheckedListBoxItem"): the row of the checked
// list box, and the base of the menu item and the tree row. Its child "checkBox" is a button that
// never takes the focus and shows the row's tooltip; while the pointer is over the check box the
// row looks hovered. A row whose skin has no "checkBox" works as a plain row. UI thread only.
class LCheckedListBoxItem : public LListBoxItem {
public:
  static constexpr const char16_t *kCheckBoxName = u"checkBox";

  LCheckedListBoxItem(const RCPtr<LControl> &parent, const WString &name) : LListBoxItem(parent, name) {}

  // Shows the look alone on the row and, once the row is created and its check box follows the
  // looks, on the check box too (with `checkBoxFlag` for the check box's ShowLook). False when
  // the row or the check box has no such look.
  virtual bool ShowRowLook(int32_t lookIndex, bool checkBoxFlag);

  // Shows the look on the check box: 1 before the row is created or without a check box,
  // E_INVALIDARG for a look the check box does not have, else 0.
  BVRESULT ShowCheckBoxLook(int32_t lookIndex, bool exclusive);

  // The child "checkBox" as a button; null when there is none.
  RCPtr<LButton> GetCheckBox() const;

  // Whether ShowRowLook also dresses the check box; copied from the owning list.
  void SetCheckBoxFollowsLooks(bool follows) { mCheckBoxFollowsLooks = follows; }
  bool GetCheckBoxFollowsLooks() const { return mCheckBoxFollowsLooks; }

  // The check box's "NID_HOVER_CONDITION_CHANGE": the row's hover highlight goes on when the
  // pointer has just come over the check box and off on any other change. 1.
  BVRESULT OnCheckBoxHoverChange(const RCPtr<LNotificationDistributor> &sender,
                                 const RCPtr<LNotification> &notification);

  // LControl: binds the check box; E_FAIL without one (the row then has none).
  BVRESULT Initialize() override;
  // The row's own handler first, then LControl's.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  ~LCheckedListBoxItem() override = default;

private:
  RCPtr<LNotificationHandler<LCheckedListBoxItem>> mItemHandler;
  bool mCheckBoxFollowsLooks = false;
};

}  // namespace BV
