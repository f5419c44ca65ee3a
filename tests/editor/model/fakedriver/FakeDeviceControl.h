#pragma once

#include "editor/model/DeviceControlClientInterface.h"

// The test's side of the fake device-control driver library. The fake records the name of every
// entry point called (without the "ZORP_" prefix, one word per call) and then calls the test's
// function for it, when the test has set one; otherwise it answers 0.
struct FakeDeviceControlTarget {
  BV::DeviceControl::FindDevicesFunction findDevices = nullptr;
  BV::DeviceControl::FindRemoteDevicesFunction findRemoteDevices = nullptr;
  BV::DeviceControl::ConnectDeviceFunction connectDevice = nullptr;
  BV::DeviceControl::RequestParamRangesFunction requestParamRanges = nullptr;
  BV::DeviceControl::RequestParamValuesFunction requestParamValues = nullptr;
  BV::DeviceControl::GetParamRangesFunction getParamRanges = nullptr;
  BV::DeviceControl::GetParamValuesFunction getParamValues = nullptr;
  BV::DeviceControl::GetParamValueFunction getParamValue = nullptr;
  BV::DeviceControl::SetParamValueFunction setParamValue = nullptr;
  BV::DeviceControl::SetParamValuesFunction setParamValues = nullptr;
  BV::DeviceControl::DisconnectDeviceFunction disconnectDevice = nullptr;
  BV::DeviceControl::IsDeviceConnectedFunction isDeviceConnected = nullptr;
  BV::DeviceControl::GetDeviceInfoFunction getDeviceInfo = nullptr;
  BV::DeviceControl::ReleaseAllFunction releaseAll = nullptr;
};

// The fake's own exports, found by name.
using FakeSetTargetFunction = void (*)(const FakeDeviceControlTarget *target);
using FakeLogFunction = const char *(*)();
using FakeResetFunction = void (*)();
inline constexpr const char *kFakeSetTarget = "FakeDeviceControl_SetTarget";
inline constexpr const char *kFakeLog = "FakeDeviceControl_Log";
inline constexpr const char *kFakeReset = "FakeDeviceControl_Reset";
