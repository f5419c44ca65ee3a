#pragma once

#include <cstdint>

#include "editor/model/IRootModule.h"
#include "editor/model/ParamValues.h"
#include "framework/controlbase/Control.h"
#include "framework/controls/Panel.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/Variant.h"
#include "framework/notification/NotificationHandler.h"

class LDeviceView;

namespace BV {

// The editor's root view and the bridge between the parameter engine and the views. It is the
// root of the views' own module tree: the device view below it hands out the edit panels as the
// keyboard's modules, so each panel learns its parameter ids from the engine's first id. A value
// the user changes reaches the engine through ParamValueChanged; a value the engine reports
// ("NID_PARAM_MODULE_STATE_CHANGE" on the application center, delivered at idle time) reaches
// its panel through ApplyParamValue. UI thread only.
class LMainControl : public LControl, public IRootModule {
public:
  LMainControl(const RCPtr<LControl> &parent, const WString &name);

  // Binds "viewDevice" (required; throws without it), "viewStatus" and "panelDeviceSelector"
  // (optional), subscribes the engine's reports, numbers the views' modules from the engine's
  // first id and switches the engine's remote discovery on. The base's result, or E_FAIL when no
  // handler could be made.
  BVRESULT Initialize() override;
  // A new skin for the running control: switches remote discovery on again and keeps the
  // window's rectangle. 0.
  BVRESULT OnBoundsChanging(const RectT<double> &rect) override;

  // A value the user changed in a view goes to the engine, unless it is the echo of the value
  // being applied. 0, or the engine's result.
  int32_t ParamValueChanged(const ParamDescriptor &descriptor, const Variant &value, int32_t flag) override;
  // The device view's device face; null while none is bound.
  RCPtr<IDevice> GetDevice() override;
  RCPtr<LDeviceView> GetDeviceView() const { return mDeviceView; }

  // "NID_PARAM_MODULE_STATE_CHANGE": one changed value (a pair) or a batch (a wrapped value
  // list), each applied in order. 1.
  BVRESULT OnParamModuleStateChange(const RCPtr<LNotificationDistributor> &sender,
                                    const RCPtr<LNotification> &notification);
  // Shows one engine value in the panel of its id; special ids (-2, -4, -8), empty values and
  // ids no panel handles change nothing. 0.
  int32_t ApplyParamValue(const ParamDescriptor &descriptor, const Variant &value);

  // The number of records in a batch's payload: each record starts with its own 32-bit length.
  // Counting stops at a length below 4, which cannot belong to a record.
  static uint32_t CountRecords(const Variant &list);

  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  ~LMainControl() override;

private:
  void EnableRemoteDiscovery();

  RCPtr<LNotificationHandler<LMainControl>> mHandler;
  // The engine value being pushed into the views; id -1 while none is.
  ParamDescriptor mApplying;
  RCPtr<LDeviceView> mDeviceView;
  RCPtr<LPanel> mStatusPanel;
  RCPtr<LPanel> mDeviceSelectorPanel;
};

}  // namespace BV
