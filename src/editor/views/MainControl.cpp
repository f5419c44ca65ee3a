/*
 * Passes parameter values between the engine and the views in both directions without letting them
 * bounce back. An engine report runs from OnNotification through mHandler to
 * OnParamModuleStateChange, which unpacks it, and on to ApplyParamValue, which sets it in the
 * module of that id. A change made in a view enters at ParamValueChanged and goes to the engine.
 * The two directions share mApplying, by which ParamValueChanged recognizes a value that is just
 * being applied.
 */
#include "editor/views/MainControl.h"

#include <cstring>
#include <stdexcept>

#include "editor/model/RootModuleEngine.h"
#include "editor/views/DeviceView.h"
#include "editor/views/PresetEditorServices.h"
#include "framework/core/Exception.h"
#include "framework/notification/NotificationCenterManager.h"

namespace BV {

namespace {

constexpr const char16_t *kParamModuleStateChange = u"NID_PARAM_MODULE_STATE_CHANGE";

// Special parameters that name no value of the views.
bool IsSpecialId(int32_t id) { return id == -2 || id == -4 || id == -8; }

// Looked up for each use and not kept; the result is null without services, so callers test it.
RCPtr<LRootModuleEngine> Engine() {
  IPresetEditorServices *services = GetPresetEditorServices();
  return services ? services->GetEngine() : RCPtr<LRootModuleEngine>();
}

}  // namespace

LMainControl::LMainControl(const RCPtr<LControl> &parent, const WString &name)
    : LControl(parent, name), IRootModule(false) {}

LMainControl::~LMainControl() = default;

BVRESULT LMainControl::Initialize() {
  BVRESULT result = LControl::Initialize();
  if (result >= 0) {
    mHandler = LNotificationHandler<LMainControl>::Create(this);
    if (!mHandler) {
      result = E_FAIL;
    } else {
      mDeviceView = RCPtr<LDeviceView>::DynamicCast(FindChild(u"viewDevice"));
      if (!mDeviceView)
        BV_THROW(std::runtime_error, "Null Pointer : LMainControl couldn't find viewDevice",
                 "BV::LMainControl::Initialize");
      mStatusPanel = RCPtr<LPanel>::DynamicCast(FindChild(u"viewStatus"));
      mDeviceSelectorPanel = RCPtr<LPanel>::DynamicCast(FindChild(u"panelDeviceSelector"));
      BV_THROW_IF_FAILED(mHandler->Subscribe(&LMainControl::OnParamModuleStateChange,
                                             LNotificationCenterManager::GetApplicationCenter(),
                                             kParamModuleStateChange),
                         "BV::LMainControl::Initialize");
      // Needs mDeviceView bound above, since the modules to be numbered are reached through
      // GetDevice(). Without an engine they stay unnumbered.
      if (const RCPtr<LRootModuleEngine> engine = Engine())
        SetFirstParamID(nullptr, engine->GetFirstParamID(), 0);
    }
  }
  // Reached also when the base failed or no handler was made; only a throw above skips it.
  EnableRemoteDiscovery();
  return result;
}

BVRESULT LMainControl::OnBoundsChanging(const RectT<double> &) {
  EnableRemoteDiscovery();
  return 0;
}

void LMainControl::EnableRemoteDiscovery() {
  if (const RCPtr<LRootModuleEngine> engine = Engine())
    engine->EnableRemoteDiscovery(true);
}

int32_t LMainControl::ParamValueChanged(const ParamDescriptor &descriptor, const Variant &value, int32_t) {
  // Id and qualifier must both match. While id 12 is being applied, a change of id 13 that it sets
  // off still reaches the engine.
  if (descriptor.mId == mApplying.mId && descriptor.mQualifier.Equals(mApplying.mQualifier))
    return 0;
  const RCPtr<LRootModuleEngine> engine = Engine();
  return engine ? engine->SetParamValue(descriptor, value) : E_FAIL;
}

RCPtr<IDevice> LMainControl::GetDevice() { return RCPtr<IDevice>(mDeviceView.Get()); }

uint32_t LMainControl::CountRecords(const Variant &list) {
  if (list.GetType() != kVariantList)
    return 0;
  uint32_t size = 0;
  const uint8_t *payload = static_cast<const uint8_t *>(list.GetData(size));
  uint32_t count = 0;
  if (!payload || size <= 4)
    return 0;
  // With 20 bytes holding lengths 8 and 12, the offset goes 0, 8, 20 and the count is 2. A rest of
  // four bytes or less is not read as a record. The 64-bit offset keeps a huge length from
  // wrapping round to an earlier record.
  for (uint64_t offset = 0; offset + 4 < size; ++count) {
    uint32_t length = 0;
    // Copied bytewise because a record may start at an unaligned address.
    std::memcpy(&length, payload + offset, sizeof(length));
    // A record holds at least its own length word; a shorter one would never move on.
    if (length < 4)
      break;
    offset += length;
  }
  return count;
}

BVRESULT LMainControl::OnParamModuleStateChange(const RCPtr<LNotificationDistributor> &,
                                                const RCPtr<LNotification> &notification) {
  // The payload's type tells a single value from a batch; a payload of neither type is ignored.
  if (const auto pair = RCPtr<LRootModuleEngine::ChangedValue>::DynamicCast(notification->mData)) {
    ApplyParamValue(pair->GetKey(), pair->GetValue());
  } else if (const auto list = RCPtr<LRootModuleEngine::ChangedValues>::DynamicCast(notification->mData)) {
    const uint32_t count = CountRecords(*list);
    for (uint32_t index = 0; index < count; ++index) {
      ParamValue entry;
      list->GetEntry(index, entry.mValue, entry.mId, entry.mQualifier);
      ApplyParamValue(entry, entry.mValue);
    }
  }
  return S_FALSE;
}

int32_t LMainControl::ApplyParamValue(const ParamDescriptor &descriptor, const Variant &value) {
  // Must be set before the module is touched: a panel that reports the new value during
  // SetParamValueLocal comes back into ParamValueChanged, which drops it as an echo.
  mApplying = descriptor;
  if (!IsSpecialId(descriptor.mId) && value.GetType() != kVariantEmpty)
    if (const RCPtr<LParameterizedModule> module = GetModuleByParamID(descriptor.mId))
      module->SetParamValueLocal(descriptor, value, true);
  // Clears the mark on the skipped paths too; left set, it would swallow the user's next change of
  // this parameter.
  mApplying = ParamDescriptor();
  return 0;
}

BVRESULT LMainControl::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                      const RCPtr<LNotification> &notification) {
  if (mHandler) {
    const BVRESULT result = mHandler->Dispatch(sender, notification);
    // S_OK lets the base see the notification as well; the S_FALSE of OnParamModuleStateChange
    // ends it here.
    if (result != S_OK)
      return result;
  }
  return LControl::OnNotification(sender, notification);
}

BVRESULT LMainControl::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mHandler)
    mHandler->Unsubscribe(distributor, id);
  return LControl::Unsubscribe(distributor, id);
}

}  // namespace BV
