#pragma once

#include <cstdint>

#include "framework/controlbase/ConditionsParam.h"
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controls/DropDownControl.h"
#include "framework/controls/PopupMenu.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// One title of the menu bar (skin class "Framework.ComboMenu"): a drop-down control whose
// drop-down part is its pop-up menu child "popupMenu", opened below the title by a press. The
// press goes on as a drag into the menu, so press, drag onto an entry and release chooses it.
// While another title of the same bar is open, moving the pointer onto this one switches to it.
// The title is the control's text. The pop-up never closes itself: the title shows and hides it.
//
// Looks: 0 normal, 1 pointer over the title, 2 open, 3 disabled. UI thread only.
class LComboMenu : public LDropDownControl {
public:
  static constexpr const char16_t *kPopupMenuName = u"popupMenu";
  static constexpr int32_t kLookNormal = 0;
  static constexpr int32_t kLookHover = 1;
  static constexpr int32_t kLookOpen = 2;
  static constexpr int32_t kLookDisabled = 3;

  LComboMenu(const RCPtr<LControl> &parent, const WString &name) : LDropDownControl(parent, name) {}

  // The child "popupMenu"; null when there is none.
  RCPtr<LPopupMenu> GetPopupMenu() const;
  // The pop-up's descriptor (its own copy); null without pop-up or descriptor. The title's own
  // context menu (LControl's) is another thing and stays as it is: hiding LControl's accessor
  // is meant, so that a combo menu's callers get the pop-up's entries.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
  RCPtr<LMenuDescriptor> GetMenuDescriptor() const;
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  // The last combo menu among the parent's children whose pop-up is open; null when none is.
  RCPtr<LComboMenu> FindOpenSibling() const;
  // Lets the title take the focus inside a bar that is not focusable.
  void StopFocusInheritance() { SetStopsFocusInheritance(true); }

  // The pop-up's "NID_ITEM_ACTIVATED": hides it and shows the title's normal or hover look. 1.
  BVRESULT OnPopupItemActivated(const RCPtr<LNotificationDistributor> &sender,
                                const RCPtr<LNotification> &notification);
  // The pop-up's "NID_VISIBLITY_CONDITION_CHANGE": the title's look follows. 0.
  BVRESULT OnPopupVisibilityChange(const RCPtr<LNotificationDistributor> &sender,
                                   const RCPtr<LNotification> &notification);

  // --- LDropDownControl ---

  // The pop-up is visible and wider and higher than 0.
  bool IsDroppedDown() override;
  // Opens the pop-up below the title (shifted left to end at the window's right edge when it
  // would stick out), gives it the focus and hands it a press in progress; or hides it. 0.
  BVRESULT ShowDropDown(bool open) override;

  // --- LControl ---

  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override;
  // Binds the pop-up and turns its auto-close off: E_FAIL when the drop-down control's fails.
  BVRESULT Initialize() override;
  // Reads the pop-up's horizontal offset from its skin. 0.
  BVRESULT OnDescriptorApplied() override;
  // The title's own handler first, then the drop-down control's chain.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  ~LComboMenu() override;

private:
  // Look 2 while open, else 1 with the pointer over the title, else 0.
  void ShowTitleLook();
  // The pop-up's skin offset, or less where the pop-up would stick out past the right edge of
  // the top control (never left of its left edge).
  void KeepPopupInWindow(const RCPtr<LPopupMenu> &popup);

  RCPtr<LNotificationHandler<LComboMenu>> mMenuHandler;
  double mPopupOffsetX = 0.0;
  PointT<double> mPressPoint;
};

}  // namespace BV
