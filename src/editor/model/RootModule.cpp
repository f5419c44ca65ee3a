/*
 * Routes parameter values between the module tree, the value cache, the change callback and the
 * device communication. Outside writes enter through the two-argument SetParamValue, which takes
 * the lock; those that climb the tree arrive at the three-argument one, which caches, reports and
 * sends. Device batches enter through ReceiveParamValues and share the caching step, but are not
 * sent back. Modules and callers use absolute ids while the cache is indexed by the offset from
 * the first id, and CacheDescriptor converts one to the other. Initialize must come before reads
 * and writes, because it supplies the cache, the callback and the numbering.
 */
#include "editor/model/RootModule.h"

#include "editor/model/Device.h"
#include "editor/model/ParamLayout.h"

namespace BV {

namespace Layout = ParamLayout;

RCPtr<LRootModule> LRootModule::Create(bool localMode) {
  RCPtr<LRootModule> root(new LRootModule(localMode));
  root->CreateChildren();
  return root;
}

// The one element must exist before the first report, because ParamValueChanged fills element 0
// without checking the count.
LRootModule::LRootModule(bool localMode) : IRootModule(localMode) { mChanges.SetCount(1); }

LRootModule::~LRootModule() {
  if (!mDeviceCommunication)
    return;
  // Delivery goes off before the disconnect, so that a batch arising meanwhile is not handed to a
  // module that is being destroyed.
  mDeviceCommunication->SetDeliveryEnabled(false);
  mDeviceCommunication->DisconnectDevice();
  // The device communication may outlive this module; it must not deliver to it any more.
  if (mDeviceCommunication->GetReceiver() == this)
    mDeviceCommunication->SetReceiver(nullptr);
}

int32_t LRootModule::Initialize(ParamChangeCallback callback, void *userData, const RCPtr<LParamCache> &cache,
                                const RCPtr<LDeviceCommunicationBase> &deviceCommunication, int32_t firstId) {
  mCallback = callback;
  mUserData = userData;
  mCache = cache;
  mDeviceCommunication = deviceCommunication;
  // The tree is numbered before the defaults are loaded, because the lookup by id relies on the
  // assigned ids.
  SetFirstParamID(nullptr, firstId, 0);
  if (mCache) {
    // The module is asked by absolute id and the cache is filled by offset: with a first id of
    // 100, index 5 stores the default of parameter 105 under 5.
    for (int32_t i = 0; i < Layout::kParamCount; ++i) {
      if (const RCPtr<LParameterizedModule> module = GetModuleByParamID(firstId + i))
        mCache->SetParamValue(ParamDescriptor(i), module->GetParamValueDefault(firstId + i), false);
    }
    mCache->SetNotificationsEnabled(true);
  }
  if (mDeviceCommunication) {
    // The receiver is set before delivery is enabled and communication starts, so the first batch
    // already finds this module, with the defaults in its cache.
    mDeviceCommunication->SetReceiver(this);
    mDeviceCommunication->SetDeliveryEnabled(true);
    mDeviceCommunication->Start();
  }
  return 0;
}

int32_t LRootModule::ConnectDevice(const Variant &device) {
  if (!mDeviceCommunication)
    return E_FAIL;
  // Any earlier connection is dropped first, so a failed attempt ends in local mode and does not
  // fall back to the previous device.
  mDeviceCommunication->DisconnectDevice();
  const int32_t result = mDeviceCommunication->ConnectDevice(device);
  if (result < 0) {
    SetLocalMode(true);
    return result;
  }
  SetLocalMode(false);
  const ParamRange block{GetFirstParamID(), Layout::kParamCount};
  ParamRanges ranges;
  ranges.Set(&block, 1);
  mDeviceCommunication->RequestParamRanges(ranges);
  mDeviceCommunication->RequestParamValuesFor(ParamDescriptor(Layout::kDeviceValueId));
  return result;
}

int32_t LRootModule::StopDeviceDelivery() {
  if (mDeviceCommunication)
    mDeviceCommunication->SetDeliveryEnabled(false);
  return 0;
}

int32_t LRootModule::InvokeChangeCallback(const Array<ParamValue> &changes, int32_t flag) {
  return mCallback ? mCallback(mUserData, changes, flag) : E_FAIL;
}

bool LRootModule::ShouldRequestFromDevice(int32_t /*id*/) const { return false; }

bool LRootModule::IsUncachedParam(int32_t /*id*/) const { return false; }

void LRootModule::CreateChildren() { mDevice = LDevice::Create(); }

int32_t LRootModule::SetParamValue(const ParamDescriptor &descriptor, const Variant &value, bool fromDevice) {
  int32_t result = 0;
  if (IsUncachedParam(descriptor.mId)) {
    if (fromDevice)
      ParamValueChanged(descriptor, value, 2);
  } else {
    result = SetCachedParamValue(descriptor, value);
  }
  if (fromDevice)
    return result;
  // For an editor write this answer replaces the caching result: without a device communication it
  // is E_FAIL, even when the value has just been cached and reported.
  return mDeviceCommunication ? mDeviceCommunication->SetParamValue(descriptor, value) : E_FAIL;
}

Variant LRootModule::GetParamValue(const ParamDescriptor &descriptor) const {
  if (ShouldRequestFromDevice(descriptor.mId) && mDeviceCommunication)
    mDeviceCommunication->RequestParamValuesFor(descriptor);
  return GetCachedParamValue(descriptor);
}

ParamDescriptor LRootModule::CacheDescriptor(const ParamDescriptor &descriptor) const {
  // Unsigned subtraction lets one comparison cover both bounds: with a first id of 100, id 99
  // wraps to 0xFFFFFFFF and id 233 gives 133, and SetCachedParamValue refuses both as not below
  // the count of 133.
  const uint32_t offset = static_cast<uint32_t>(descriptor.mId) - static_cast<uint32_t>(GetFirstParamID());
  // Most reads and writes have no qualifier, which then needs no copy.
  if (descriptor.mQualifier.GetType() == kVariantEmpty)
    return ParamDescriptor(static_cast<int32_t>(offset));
  return ParamDescriptor(static_cast<int32_t>(offset), descriptor.mQualifier);
}

int32_t LRootModule::SetCachedParamValue(const ParamDescriptor &descriptor, const Variant &value) {
  const ParamDescriptor cacheDescriptor = CacheDescriptor(descriptor);
  if (static_cast<uint32_t>(cacheDescriptor.mId) >= static_cast<uint32_t>(Layout::kParamCount))
    return -1;
  if (!mCache)
    return E_FAIL;
  // An empty value counts as success but is neither stored nor reported, so the cached value
  // stays.
  if (value.GetType() == kVariantEmpty)
    return 0;
  // The cache compares in place (1: the value it holds already), so that a write that changes
  // nothing, as most of a program file's are, copies no value.
  if (mCache->SetParamValue(cacheDescriptor, value, true) != 1)
    ParamValueChanged(descriptor, value, 0);
  return 0;
}

Variant LRootModule::GetCachedParamValue(const ParamDescriptor &descriptor) const {
  Variant value;
  if (mCache)
    mCache->GetParamValue(CacheDescriptor(descriptor), value);
  return value;
}

int32_t LRootModule::ParamValueChanged(const ParamDescriptor &descriptor, const Variant &value, int32_t flag) {
  const MutexLock lock(&mLock);
  // The callback gets this shared array by reference. If it writes another value on the same
  // thread, the lock lets it back in here and the element is overwritten, so it must take what it
  // needs first.
  ParamValue &change = mChanges.ElementAt(0);
  change.mId = descriptor.mId;
  change.mQualifier = descriptor.mQualifier;
  change.mValue = value;
  return InvokeChangeCallback(mChanges, flag);
}

int32_t LRootModule::SetParamValue(const ParamDescriptor &descriptor, const Variant &value) {
  const MutexLock lock(&mLock);
  if (descriptor.mId == Layout::kLoopbackId) {
    if (!mDeviceCommunication)
      return E_FAIL;
    return mDeviceCommunication->PostLoopback(value.GetInt64()) ? 0 : 1;
  }
  return IRootModule::SetParamValue(descriptor, value);
}

int32_t LRootModule::GetParamValue(const ParamDescriptor &descriptor, Variant &value) {
  const MutexLock lock(&mLock);
  if (descriptor.mId < 0)
    return mDeviceCommunication ? mDeviceCommunication->GetParamValue(descriptor, value) : E_FAIL;
  return IRootModule::GetParamValue(descriptor, value);
}

int32_t LRootModule::VisitParamValues(const ParamRange &range, const LParamCache::ValueVisitor &visit) {
  const MutexLock lock(&mLock);
  const uint32_t first = static_cast<uint32_t>(range.mFirstId) - static_cast<uint32_t>(GetFirstParamID());
  // Subtracting the offset from the total avoids an overflowing sum: at offset 130 of 133 a count
  // of 3 passes and 4 is refused. An empty range at offset 133 is still accepted.
  if (range.mCount < 0 || first > static_cast<uint32_t>(Layout::kParamCount) ||
      static_cast<uint32_t>(range.mCount) > static_cast<uint32_t>(Layout::kParamCount) - first)
    return -1;
  return mCache ? mCache->VisitParamValues(first, static_cast<uint32_t>(range.mCount), visit) : E_FAIL;
}

void LRootModule::ReceiveParamValues(const ParamValues &values) {
  const MutexLock lock(&mLock);
  for (uint32_t i = 0; i < values.GetListCount(); ++i) {
    Variant value;
    ParamDescriptor descriptor;
    values.GetEntry(i, value, descriptor.mId, descriptor.mQualifier);
    RCPtr<LParameterizedModule> module;
    if (descriptor.mId >= 0) {
      module = GetModuleByParamID(descriptor.mId);
    } else if (Layout::IsModuleSpecialId(descriptor.mId)) {
      module = GetModuleForSpecialParam(descriptor);
    } else if (descriptor.mId == Layout::kAvailabilityId && value.GetBool()) {
      // The module stays null here, so once the tree has been told, the availability entry is also
      // reported below.
      NotifyConnected();
    }
    // An entry without a module is reported with its id and value only; its qualifier is not
    // passed on.
    if (module)
      module->SetParamValueLocal(descriptor, value, true);
    else
      ParamValueChanged(ParamDescriptor(descriptor.mId), value, 0);
  }
}

int32_t LRootModule::Receive2(intptr_t /*a*/, intptr_t /*b*/, intptr_t /*c*/) { return E_FAIL; }

}  // namespace BV
