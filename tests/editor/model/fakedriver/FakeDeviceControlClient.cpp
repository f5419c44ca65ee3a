// A stand-in for the device-control driver library: it exports the fourteen entry points,
// records each call and lets the test decide what each one does.
#include <cstdint>
#include <mutex>
#include <string>
#include <type_traits>

#include "FakeDeviceControl.h"

namespace {

// Guards gLog, gLogCopy and gTarget; each function below that touches them holds it. It is not
// recursive, so it must never be held while a function supplied by the test runs, as that function
// may itself call an export.
std::mutex gMutex;
std::string gLog;
// The text that FakeDeviceControl_Log hands out a pointer into. It is kept apart from gLog so that
// calls recorded later, which may reallocate gLog, leave the returned pointer valid.
std::string gLogCopy;
// A copy of the test's functions, not a pointer to the test's own struct, so that struct need not
// outlive the call that set it.
FakeDeviceControlTarget gTarget;

// Records the call, then returns the test's function for it (null when it set none).
template <class Function>
Function Record(const char *name, Function FakeDeviceControlTarget::*member) {
  const std::lock_guard<std::mutex> lock(gMutex);
  // Names are joined by single spaces with none in front: FindDevices followed by ConnectDevice
  // gives "FindDevices ConnectDevice".
  gLog += gLog.empty() ? name : std::string(" ") + name;
  // The function is copied out while the lock is still held, so a concurrent
  // FakeDeviceControl_SetTarget cannot change it halfway through the read.
  return gTarget.*member;
}

// The common body of the exports. Arguments are passed by value, so pointers reach the test's
// function unchanged and what it writes through them is seen by the caller. With no function set
// the result is 0 and the outputs stay untouched.
template <class Function, class... Args>
int32_t Handle(const char *name, Function FakeDeviceControlTarget::*member, Args... args) {
  // Record has released gMutex by the time it returns, so the function on the next line runs
  // unlocked and may call exports or change the target without deadlocking.
  const Function function = Record(name, member);
  return function ? function(args...) : 0;
}

}  // namespace

extern "C" {

// Replaces the whole set at once: a member left null in the new target falls back to returning 0,
// even if the previous target had set it. A null target clears them all. The log is kept.
void FakeDeviceControl_SetTarget(const FakeDeviceControlTarget *target) {
  const std::lock_guard<std::mutex> lock(gMutex);
  gTarget = target ? *target : FakeDeviceControlTarget();
}

// The returned pointer is good until the next call of this function, which overwrites the copy. A
// test that compares two states of the log must copy the first into a string of its own.
const char *FakeDeviceControl_Log() {
  const std::lock_guard<std::mutex> lock(gMutex);
  gLogCopy = gLog;
  return gLogCopy.c_str();
}

// Drops both the calls and the functions, so neither carries over into the next test. gLogCopy is
// left alone, so a pointer handed out earlier still reads the old text.
void FakeDeviceControl_Reset() {
  const std::lock_guard<std::mutex> lock(gMutex);
  gLog.clear();
  gTarget = FakeDeviceControlTarget();
}

// The log gets the name without the ZORP_ prefix, here and in the exports below.
int32_t ZORP_FindDevices(const BV::Guid *filter, int32_t filterCount, BV::Variant *devices) {
  return Handle("FindDevices", &FakeDeviceControlTarget::findDevices, filter, filterCount, devices);
}

int32_t ZORP_FindRemoteDevices(const BV::Guid *filter, int32_t filterCount, BV::Variant *devices, int32_t searchKind,
                               int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  return Handle("FindRemoteDevices", &FakeDeviceControlTarget::findRemoteDevices, filter, filterCount, devices,
                searchKind, a, b, c, d, e);
}

// The callback and user pointer are only passed on, not stored. A test that wants to deliver
// values later has to keep them in its own function.
int32_t ZORP_ConnectDevice(const BV::Variant *device, BV::DeviceControl::ValueCallback callback, void *user) {
  return Handle("ConnectDevice", &FakeDeviceControlTarget::connectDevice, device, callback, user);
}

int32_t ZORP_RequestParamRanges(const BV::Variant *device, const BV::Variant *ranges) {
  return Handle("RequestParamRanges", &FakeDeviceControlTarget::requestParamRanges, device, ranges);
}

int32_t ZORP_RequestParamValues(const BV::Variant *device, const BV::Variant *descriptors) {
  return Handle("RequestParamValues", &FakeDeviceControlTarget::requestParamValues, device, descriptors);
}

int32_t ZORP_GetParamRanges(const BV::Variant *device, intptr_t a, intptr_t b) {
  return Handle("GetParamRanges", &FakeDeviceControlTarget::getParamRanges, device, a, b);
}

int32_t ZORP_GetParamValues(const BV::Variant *device, intptr_t a, intptr_t b) {
  return Handle("GetParamValues", &FakeDeviceControlTarget::getParamValues, device, a, b);
}

int32_t ZORP_GetParamValue(const BV::Variant *device, const BV::ParamDescriptor *descriptor, BV::Variant *value) {
  return Handle("GetParamValue", &FakeDeviceControlTarget::getParamValue, device, descriptor, value);
}

int32_t ZORP_SetParamValue(const BV::Variant *device, const BV::ParamDescriptor *descriptor,
                           const BV::Variant *value) {
  return Handle("SetParamValue", &FakeDeviceControlTarget::setParamValue, device, descriptor, value);
}

int32_t ZORP_SetParamValues(const BV::Variant *device, const BV::Variant *values) {
  return Handle("SetParamValues", &FakeDeviceControlTarget::setParamValues, device, values);
}

int32_t ZORP_DisconnectDevice(const BV::Variant *device) {
  return Handle("DisconnectDevice", &FakeDeviceControlTarget::disconnectDevice, device);
}

int32_t ZORP_IsDeviceConnected(const BV::Variant *device, int32_t a, int32_t b) {
  return Handle("IsDeviceConnected", &FakeDeviceControlTarget::isDeviceConnected, device, a, b);
}

int32_t ZORP_GetDeviceInfo(const BV::Variant *device, void *info, int32_t reserved) {
  return Handle("GetDeviceInfo", &FakeDeviceControlTarget::getDeviceInfo, device, info, reserved);
}

int32_t ZORP_ReleaseAll() { return Handle("ReleaseAll", &FakeDeviceControlTarget::releaseAll); }

}  // extern "C"

// The exports have exactly the types the client looks them up as.
static_assert(std::is_same_v<decltype(&ZORP_FindDevices), BV::DeviceControl::FindDevicesFunction>);
// Looking a symbol up by name yields an untyped address, so a parameter that differs would
// otherwise go unnoticed until a call went wrong at run time. Each check compares the full
// signature and turns a mismatch into a build error.
static_assert(std::is_same_v<decltype(&ZORP_FindRemoteDevices), BV::DeviceControl::FindRemoteDevicesFunction>);
static_assert(std::is_same_v<decltype(&ZORP_ConnectDevice), BV::DeviceControl::ConnectDeviceFunction>);
static_assert(std::is_same_v<decltype(&ZORP_RequestParamRanges), BV::DeviceControl::RequestParamRangesFunction>);
static_assert(std::is_same_v<decltype(&ZORP_RequestParamValues), BV::DeviceControl::RequestParamValuesFunction>);
static_assert(std::is_same_v<decltype(&ZORP_GetParamRanges), BV::DeviceControl::GetParamRangesFunction>);
static_assert(std::is_same_v<decltype(&ZORP_GetParamValues), BV::DeviceControl::GetParamValuesFunction>);
static_assert(std::is_same_v<decltype(&ZORP_GetParamValue), BV::DeviceControl::GetParamValueFunction>);
static_assert(std::is_same_v<decltype(&ZORP_SetParamValue), BV::DeviceControl::SetParamValueFunction>);
static_assert(std::is_same_v<decltype(&ZORP_SetParamValues), BV::DeviceControl::SetParamValuesFunction>);
static_assert(std::is_same_v<decltype(&ZORP_DisconnectDevice), BV::DeviceControl::DisconnectDeviceFunction>);
static_assert(std::is_same_v<decltype(&ZORP_IsDeviceConnected), BV::DeviceControl::IsDeviceConnectedFunction>);
static_assert(std::is_same_v<decltype(&ZORP_GetDeviceInfo), BV::DeviceControl::GetDeviceInfoFunction>);
static_assert(std::is_same_v<decltype(&ZORP_ReleaseAll), BV::DeviceControl::ReleaseAllFunction>);
