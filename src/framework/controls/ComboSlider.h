#pragma once

#include <cstdint>

#include "framework/controls/DropDownControl.h"
#include "framework/controls/Panel.h"
#include "framework/controls/Slider.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// A drop-down control that shows its value as a number and drops down a panel,
// "dropDownPanel", holding a slider, "slider", on which the user sets that value (skin class
// "Framework.ComboSlider"; the panel's class is "Framework.ComboSlider.DropDownPanel"). The
// combo slider and its slider share one normalized value; the end of a thumb drag reaches the
// combo slider's listeners as one more "NID_VALUE_CHANGE". A press on the control, Down or
// Return opens the panel; Escape, a second press or the focus leaving the control and its panel
// closes it. Without a panel it only shows its value. UI thread only.
class LComboSlider : public LDropDownControl {
public:
  static constexpr const char16_t *kDropDownPanel = u"dropDownPanel";
  static constexpr const char16_t *kSlider = u"slider";

  LComboSlider(const RCPtr<LControl> &parent, const WString &name);

  // Whether the panel is shown.
  bool IsDroppedDown() override;
  // Shows the panel (kept inside the top control horizontally) or hides it: 0; E_FAIL without a
  // panel.
  BVRESULT ShowDropDown(bool open) override;

  // The slider's value first, then the control's; the value afterwards.
  double SetNormalizedValue(double value) override;
  // The slider follows and the caption shows the mapped value.
  void OnValueChanged() override;
  // The looks of the combo view (0 to 6) over the drop-down control's opening on a press.
  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override;
  // Closed: Down and Return open the panel; open: Escape closes it (0). Other keys 1.
  BVRESULT OnKey(const RCPtr<LKeyParam> &key) override;
  // Escape closes the panel; other keys stop here.
  void OnUnhandledKey(const RCPtr<LKeyParam> &key) override;
  // Binds and hides the panel and follows its slider; E_FAIL when the drop-down control's part
  // failed, else 0.
  BVRESULT Initialize() override;

  // The slider's "NID_VALUE_CHANGE": takes its value, or repeats an unchanged one to the
  // listeners (the end of a drag). 1.
  BVRESULT OnSliderValueChange(const RCPtr<LNotificationDistributor> &sender,
                               const RCPtr<LNotification> &notification);

  // The combo slider's own handler first, then the drop-down control's chain.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

  const RCPtr<LPanel> &GetDropDownPanel() const { return mDropDownPanel; }
  // The panel's slider, looked up each time; null without one.
  RCPtr<LSlider> GetSlider() const;

protected:
  ~LComboSlider() override;

private:
  RCPtr<LNotificationHandler<LComboSlider>> mHandler;
  RCPtr<LPanel> mDropDownPanel;
  int32_t mDecimalPlaces = 0;
};

}  // namespace BV
