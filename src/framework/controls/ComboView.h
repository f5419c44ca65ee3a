#pragma once

#include <cstdint>

#include "framework/controlbase/ConditionsParam.h"
#include "framework/controls/DropDownControl.h"
#include "framework/controls/ScrollView.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// A drop-down control that shows its value as a number and drops down its child "view", any
// scroll view, that shares its normalized value: a value chosen in the view becomes the combo
// view's, and a value set on the combo view is set on the view. The view is laid out by its skin
// next to the combo view and drawn unclipped; opening only shifts it left so that it does not
// stick out past the right edge of the top-level control. No skin class makes a bare one; the
// editor's curve picker derives from it. Looks 0 to 6 as LDropDownControl names them. UI
// thread only.
class LComboView : public LDropDownControl {
public:
  static constexpr const char16_t *kView = u"view";

  LComboView(const RCPtr<LControl> &parent, const WString &name) : LDropDownControl(parent, name) {}

  // Whether the view is shown (LDropDownControl::IsPartShown).
  bool IsDroppedDown() override;
  // Opening sends "NID_DROPDOWN_OPENING", keeps the view inside the top-level control's width,
  // shows it and gives it the focus; closing hides it. 0; E_FAIL without a view.
  BVRESULT ShowDropDown(bool open) override;

  // The child "view"; null without one.
  const RCPtr<LScrollView> &GetView() const { return mView; }

  // The view takes the value first, then LControl's, whose result is returned.
  double SetNormalizedValue(double value) override;
  // The view follows the value, and the text shows the mapped value with the decimal places.
  void OnValueChanged() override;
  // Opening on a press, then the state look.
  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override;
  // Binds and hides "view" and subscribes its value changes: 0, E_FAIL when the base failed.
  BVRESULT Initialize() override;
  // The combo view's own handler first, then the drop-down control's chain.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

  // The view's "NID_VALUE_CHANGE": the combo view takes the view's value without setting it
  // back. 1.
  BVRESULT OnViewValueChange(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);

protected:
  ~LComboView() override;

private:
  RCPtr<LNotificationHandler<LComboView>> mComboViewHandler;
  RCPtr<LScrollView> mView;
  // Decimals of the text.
  int32_t mDecimalPlaces = 0;
};

}  // namespace BV
