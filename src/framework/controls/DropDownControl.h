#pragma once

#include <cstdint>

#include "framework/controlbase/ConditionsParam.h"
#include "framework/controlbase/Control.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// The base of every control that owns a drop-down part: a child that stays hidden until the
// user opens it and is shown next to the control while he picks something in it. A left press
// on the closed control opens the part; a press on the control while the part is open (the part
// holds the focus then) gives the focus back to the control, which closes the part, and that same
// press does not open it again; losing the focus closes it. The drop-down parts are children
// drawn unclipped inside the window, never windows of their own. UI thread only.
class LDropDownControl : public LControl {
public:
  // Sent by a drop-down control, without data, when its part is about to be placed and shown.
  static constexpr const char16_t *kDropDownOpening = u"NID_DROPDOWN_OPENING";

  // The looks of the drop-down controls that show their state (combo boxes, combo views and
  // sliders): normal, focused (has or contains the focus), hovered, hovered with the focus, open,
  // open and hovered, disabled.
  static constexpr int32_t kLookNormal = 0;
  static constexpr int32_t kLookFocused = 1;
  static constexpr int32_t kLookHover = 2;
  static constexpr int32_t kLookHoverFocused = 3;
  static constexpr int32_t kLookDroppedDown = 4;
  static constexpr int32_t kLookDroppedDownHover = 5;
  static constexpr int32_t kLookDisabled = 6;

  // Whether the drop-down part is open.
  virtual bool IsDroppedDown() = 0;
  // Opens or closes the drop-down part: 0, E_FAIL when the control has none.
  virtual BVRESULT ShowDropDown(bool open) = 0;

  // The test every drop-down part shares: the part exists, its own visible flag is set (its
  // ancestors' do not count) and it is wider and higher than 0.
  static bool IsPartShown(const RCPtr<LControl> &part);

  // LControl's, then subscribes the control's own "NID_MOUSE_DOWN" (a failure is ignored);
  // LControl's result.
  BVRESULT Initialize() override;
  // LControl's, then an open drop-down is closed and remembered, so that the press that brought
  // the focus does not open it again; LControl's result.
  BVRESULT SetFocus(bool first) override;
  // A left press that begins opens the drop-down, unless it is the press that just closed it.
  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override;
  // Closes the drop-down, then LControl's.
  BVRESULT KillFocus() override;
  // The control's own handler first, then LControl's chain.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

  // The handler of the control's own "NID_MOUSE_DOWN": a press while the drop-down was just
  // closed by the focus it brought sets the reopen latch. 0, so LControl's handler still runs.
  BVRESULT OnOwnMouseDown(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);

protected:
  LDropDownControl(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}
  ~LDropDownControl() override;

  // The state look (kLookNormal ... kLookDisabled) of the control as it is now.
  int32_t ChooseStateLook();
  // Shows the state look alone.
  void ShowStateLook();
  // Places a drop-down part at its skin's X offset, shifted left where it would stick out past
  // the right edge of the top-level control (but not past its left edge).
  void KeepPartInsideTop(const RCPtr<LControl> &part);

private:
  RCPtr<LNotificationHandler<LDropDownControl>> mDropDownHandler;
  // The drop-down was open, and was closed, when the control last took the focus.
  bool mOpenAtFocus = false;
  // Set by the press that brought that focus; keeps the same press from opening it again.
  bool mReopenLatch = false;
};

}  // namespace BV
