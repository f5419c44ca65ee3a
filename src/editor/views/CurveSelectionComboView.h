#pragma once

#include "framework/controls/ComboView.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationHandler.h"

// The velocity-curve picker (skin class "PresetEditor.CurveComboView"): a combo view that shows
// the chosen curve's caption (the entries "ITEM.00" upwards of its own string table) and drops
// down the curve selection view "view". Its value (range 0 .. 127) is the curve counted from 0.
// UI thread only.
class LCurveSelectionComboView : public BV::LComboView {
public:
  LCurveSelectionComboView(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name);

  // The combo view's Initialize, then the caption of curve 1 and the range; 0 or its failure.
  BVRESULT Initialize() override;
  // Hands the value to the view, shows its caption (empty without an entry) and closes.
  void OnValueChanged() override;
  // Closed: Down and Return open (0). Open: Escape and Return close (0). Else 1.
  BVRESULT OnKey(const BV::RCPtr<BV::LKeyParam> &key) override;
  // Keys the open view did not use go to OnKey and stop here.
  void OnUnhandledKey(const BV::RCPtr<BV::LKeyParam> &key) override;

  BVRESULT OnNotification(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                          const BV::RCPtr<BV::LNotification> &notification) override;
  BVRESULT Unsubscribe(const BV::RCPtr<BV::LNotificationDistributor> &distributor, BV::NotificationID id) override;

protected:
  ~LCurveSelectionComboView() override;

private:
  // The string-table caption of a curve counted from 0; empty without an entry.
  BV::WString CaptionOf(int32_t curve);

  BV::RCPtr<BV::LNotificationHandler<LCurveSelectionComboView>> mHandler;
};
