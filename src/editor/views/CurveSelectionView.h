#pragma once

#include "framework/controls/Button.h"
#include "framework/controls/Panel.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationHandler.h"

// The drop-down part of the velocity-curve picker (skin class "PresetEditor.CurveComboView.View"):
// the radio buttons "curve1Button" to "curve8Button". Its value (range 0 .. 127) is the chosen
// curve counted from 0; values of 8 and above select no button. UI thread only.
class LCurveSelectionView : public BV::LPanel {
public:
  static constexpr int32_t kCurveCount = 8;

  LCurveSelectionView(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name);

  // A curve button's "NID_VALUE_CHANGE": a button that turned on makes its index the value; 1.
  virtual BVRESULT OnCurveButtonValueChange(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                                            const BV::RCPtr<BV::LNotification> &notification);

  // Binds and follows the eight buttons (each is required), turns the first on; 0 or the
  // panel's failure.
  BVRESULT Initialize() override;
  // Turns the button of the new value on.
  void OnValueChanged() override;

  BVRESULT OnNotification(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                          const BV::RCPtr<BV::LNotification> &notification) override;
  BVRESULT Unsubscribe(const BV::RCPtr<BV::LNotificationDistributor> &distributor, BV::NotificationID id) override;

  const BV::RCPtrArray<BV::LButton> &GetCurveButtons() const { return mCurveButtons; }

protected:
  ~LCurveSelectionView() override;

private:
  BV::RCPtr<BV::LNotificationHandler<LCurveSelectionView>> mHandler;
  BV::RCPtrArray<BV::LButton> mCurveButtons;
};
