/*
 * Forwards device operations to the library client and answers a few special parameters itself
 * when there is no client. Calls that address the connected device take a copy of its id through
 * Device, which holds the member lock only while copying, and pass the library a pointer to that
 * copy. Loopback writes take another path: they go straight to the receiver and never reach the
 * library. The client has to be set before most operations do anything, and DropClient disconnects
 * the device before letting the client go.
 */
#include "editor/model/DeviceCommunicationBase.h"

#include "editor/model/ParamLayout.h"
#include "framework/core/StringT.h"
#include "platform/thread/Clock.h"

namespace Layout = BV::ParamLayout;
using BV::Array;
using BV::Guid;
using BV::MutexLock;
using BV::ParamDescriptor;
using BV::Variant;

namespace {

// The names the special parameters -9 (maker) and -10 (product) read.
constexpr const char16_t *kNames[] = {u"Oskeva", u"Ferros Rev2 Editor"};

constexpr uint32_t kSearchStepMs = 250;

// An empty filter is passed to the library as a null pointer with a count of 0.
const Guid *FilterData(const Array<Guid> &filter) { return filter.GetCount() != 0 ? filter.GetData() : nullptr; }

int32_t FilterCount(const Array<Guid> &filter) { return static_cast<int32_t>(filter.GetCount()); }

// The items of a list of devices; none for anything else.
void SetFromItems(Array<Variant> &devices, const Variant &list) {
  const uint32_t count = list.GetListCount();
  devices.SetCount(count);
  for (uint32_t i = 0; i < count; ++i)
    list.GetListItem(i, devices.ElementAt(i));
}

// Compares position by position, so the same devices in another order count as a difference.
bool Differ(const Array<Variant> &a, const Array<Variant> &b) {
  if (a.GetCount() != b.GetCount())
    return true;
  for (uint32_t i = 0; i < a.GetCount(); ++i)
    if (!a.ElementAt(i).Equals(b.ElementAt(i)))
      return true;
  return false;
}

}  // namespace

// Any derived part is already gone here, so the virtual DisconnectDevice that DropClient calls is
// this class's own.
LDeviceCommunicationBase::~LDeviceCommunicationBase() {
  DropClient();
  mReceiver.store(nullptr);
}

void LDeviceCommunicationBase::SetReceiver(DeviceCommunicationReceiver *receiver) { mReceiver.store(receiver); }

DeviceCommunicationReceiver *LDeviceCommunicationBase::GetReceiver() const { return mReceiver.load(); }

BVRESULT LDeviceCommunicationBase::Initialize() { return mClient ? 1 : E_FAIL; }

bool LDeviceCommunicationBase::IsAvailable() const { return true; }

// The member lock stays held while the receiver runs, so Synchronize does not return in the middle
// of a loopback delivery.
bool LDeviceCommunicationBase::PostLoopback(int64_t value) {
  DeviceCommunicationReceiver *receiver = GetReceiver();
  if (!receiver)
    return false;
  const MutexLock lock(&mLock);
  const bool available = IsAvailable();
  const uint8_t flag = available ? 1 : 0;
  Variant items[2];
  // SetRaw gets the address and size of the value, so the type code has to match the variable:
  // eight bytes for the integer, one byte for the flag.
  items[0].SetRaw(BV::kVariantInt64, &value, sizeof value);
  items[1].SetRaw(BV::kVariantBool, &flag, sizeof flag);
  Variant loopback;
  loopback.SetList(items, 2);
  BV::ParamValues batch;
  batch.SetSingle(ParamDescriptor(Layout::kLoopbackId), loopback);
  receiver->ReceiveParamValues(batch);
  return available;
}

void LDeviceCommunicationBase::Synchronize() { const MutexLock lock(&mLock); }

void LDeviceCommunicationBase::SetDeliveryEnabled(bool enabled) { mDeliveryEnabled.store(enabled); }

int32_t LDeviceCommunicationBase::FindDevices(const Array<Guid> &filter, Array<Variant> &devices) {
  // Emptied before the client check, so the caller's old list is gone on -1 and E_FAIL too.
  devices.SetCount(0);
  if (!mClient)
    return -1;
  Variant list;
  if (mClient->FindDevices(FilterData(filter), FilterCount(filter), &list) < 0)
    return E_FAIL;
  SetFromItems(devices, list);
  return 0;
}

// Without a client the caller's list stays as it was. Otherwise each successful search overwrites
// it, so on return it holds the latest result, changed or not.
int32_t LDeviceCommunicationBase::FindRemoteDevices(const Array<Guid> &filter, Array<Variant> &devices,
                                                    int32_t waitMs, int32_t a, int32_t b, int32_t c, int32_t d,
                                                    int32_t e) {
  if (!mClient)
    return -1;
  Array<Variant> before;
  // A copy is needed because `devices` is both the list to compare with and the output that each
  // search replaces.
  before.Assign(devices);
  // Only the pauses are counted, not the time the searches take. With waitMs 600, searches run at
  // counts 0, 250, 500 and 750, and the last one ends the wait with 1; with waitMs 0 there is a
  // single search. The 64-bit counter cannot overflow even for the largest waitMs.
  for (int64_t waited = 0;; waited += kSearchStepMs) {
    Variant list;
    if (mClient->FindRemoteDevices(FilterData(filter), FilterCount(filter), &list, 0, a, b, c, d, e) < 0)
      return E_FAIL;
    SetFromItems(devices, list);
    if (Differ(devices, before))
      return 0;
    // Tested after the search, so at least one search is made even for a zero or negative wait.
    if (waited >= waitMs)
      return 1;
    Pause(kSearchStepMs);
  }
}

int32_t LDeviceCommunicationBase::FindRemoteDevicesOnce(const Array<Guid> &filter, Array<Variant> &devices) {
  if (!mClient)
    return -1;
  Variant list;
  const int32_t result = mClient->FindRemoteDevices(FilterData(filter), FilterCount(filter), &list, 1, 0, 1, 1, 0, 0);
  // The list is replaced whatever the result, so a caller has to look at the result before relying
  // on it.
  SetFromItems(devices, list);
  return result;
}

int32_t LDeviceCommunicationBase::ConnectDevice(const Variant & /*device*/) { return -1; }

int32_t LDeviceCommunicationBase::RequestParamRanges(const BV::ParamRanges &ranges) {
  if (!mClient)
    return -1;
  // The local copy keeps the id valid for the whole library call, even if another thread stores a
  // new device meanwhile. The operations below do the same.
  const Variant device = Device();
  return mClient->RequestParamRanges(&device, &ranges);
}

int32_t LDeviceCommunicationBase::RequestParamValues(const BV::ParamDescriptors &descriptors) {
  if (!mClient)
    return -1;
  const Variant device = Device();
  return mClient->RequestParamValues(&device, &descriptors);
}

int32_t LDeviceCommunicationBase::RequestParamValuesFor(const ParamDescriptor &descriptor) {
  if (!mClient)
    return -1;
  const Variant device = Device();
  return mClient->RequestParamValuesFor(&device, descriptor);
}

int32_t LDeviceCommunicationBase::GetParamRanges(intptr_t a, intptr_t b) {
  if (!mClient)
    return -1;
  const Variant device = Device();
  return mClient->GetParamRanges(&device, a, b);
}

int32_t LDeviceCommunicationBase::GetParamValues(intptr_t a, intptr_t b) {
  if (!mClient)
    return -1;
  const Variant device = Device();
  return mClient->GetParamValues(&device, a, b);
}

int32_t LDeviceCommunicationBase::GetParamValue(const ParamDescriptor &descriptor, Variant &value) {
  // With a client even the availability and the names come from the library; the switch below
  // serves only the state without one.
  if (mClient) {
    const Variant device = Device();
    return mClient->GetParamValue(&device, &descriptor, &value);
  }
  int32_t nameIndex = 0;
  GetNameIndex(nameIndex);
  switch (descriptor.mId) {
  case Layout::kAvailabilityId: {
    const uint8_t available = IsAvailable() ? 1 : 0;
    value.SetRaw(BV::kVariantBool, &available, sizeof available);
    return 0;
  }
  case Layout::kMakerNameId:
  case Layout::kProductNameId: {
    // The product's name follows the maker's in kNames: with nameIndex 0 the maker reads entry 0
    // and the product entry 1. An override of GetNameIndex has to leave room for that second
    // entry.
    const int32_t index = nameIndex + (descriptor.mId == Layout::kProductNameId ? 1 : 0);
    value.SetString(BV::WString(kNames[index]).ToNarrowString().GetChars());
    return 0;
  }
  case Layout::kDeviceValueId:
    // There is no client at this point, so this gives -1 rather than the E_FAIL of unknown ids.
    return GetParamValueMinus8(value);
  default:
    return E_FAIL;
  }
}

int32_t LDeviceCommunicationBase::SetParamValue(const ParamDescriptor &descriptor, const Variant &value) {
  // Tested before the client so that a loopback works with or without one.
  if (descriptor.mId == Layout::kLoopbackId) {
    // PostLoopback returns false both without a receiver and when unavailable; this check keeps
    // the two apart, as E_FAIL and 1.
    if (!GetReceiver())
      return E_FAIL;
    return PostLoopback(value.GetInt64()) ? 0 : 1;
  }
  if (mClient) {
    const Variant device = Device();
    return mClient->SetParamValue(&device, &descriptor, &value);
  }
  return descriptor.mId == Layout::kDeviceValueId ? SetParamValueMinus8(value) : E_FAIL;
}

int32_t LDeviceCommunicationBase::SetParamValues(const BV::ParamValues &values) {
  if (!mClient)
    return -1;
  const Variant device = Device();
  return mClient->SetParamValues(&device, &values);
}

bool LDeviceCommunicationBase::IsDeviceConnected(int32_t a, int32_t b) {
  if (!mClient)
    return false;
  const Variant device = Device();
  return mClient->IsDeviceConnected(&device, a, b);
}

int32_t LDeviceCommunicationBase::GetConnectedDevice(Variant &device) {
  if (!mClient)
    return -1;
  // The caller gets the stored id even when the result is -3.
  device = Device();
  return IsDeviceConnected(1, 500) ? 0 : -3;
}

int32_t LDeviceCommunicationBase::DisconnectDevice() {
  if (!mClient)
    return -1;
  const Variant device = Device();
  return mClient->DisconnectDevice(&device);
}

int32_t LDeviceCommunicationBase::GetDeviceInfo(const Variant &device, void *info) {
  return mClient ? mClient->GetDeviceInfo(&device, info, 0) : -1;
}

int32_t LDeviceCommunicationBase::GetParamValueMinus8(Variant &value) {
  if (!mClient)
    return -1;
  const Variant device = Device();
  const ParamDescriptor descriptor(Layout::kDeviceValueId);
  return mClient->GetParamValue(&device, &descriptor, &value);
}

int32_t LDeviceCommunicationBase::SetParamValueMinus8(const Variant &value) {
  if (!mClient)
    return -1;
  const Variant device = Device();
  const ParamDescriptor descriptor(Layout::kDeviceValueId);
  return mClient->SetParamValue(&device, &descriptor, &value);
}

int32_t LDeviceCommunicationBase::GetNameIndex(int32_t &index) const {
  index = 0;
  return 0;
}

// Replacing a client destroys the old one without disconnecting its device; DropClient is the way
// to do both.
void LDeviceCommunicationBase::SetClient(std::unique_ptr<BV::DeviceControlClientInterface> client) {
  mClient = std::move(client);
}

void LDeviceCommunicationBase::DropClient() {
  if (!mClient)
    return;
  // Has to come before the reset, since disconnecting goes through the client. Its result is
  // ignored, so the client is dropped even if the library reports a failure.
  DisconnectDevice();
  mClient.reset();
}

void LDeviceCommunicationBase::StoreDevice(const Variant &device) {
  const MutexLock lock(&mLock);
  mDevice = device;
}

Variant LDeviceCommunicationBase::Device() const {
  const MutexLock lock(&mLock);
  return mDevice;
}

// Virtual, so a derived class can replace the sleep between searches.
void LDeviceCommunicationBase::Pause(uint32_t ms) { BV::Platform::SleepMilliseconds(ms); }
