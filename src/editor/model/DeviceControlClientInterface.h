#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editor/model/ParamValues.h"
#include "framework/core/StringT.h"

namespace BV {

namespace Platform {
class DynamicLibrary;
}

class LRegistryKey;

// A 16-byte interface id, as the driver library filters its device searches by.
struct Guid {
  uint32_t mData1;
  uint16_t mData2;
  uint16_t mData3;
  uint8_t mData4[8];
};
static_assert(sizeof(Guid) == 16);

// The entry points of the device-control driver library. Device ids are Variants; lists are
// Variants of code 16; every function answers a 32-bit signed result, negative for failure.
// The values passed through unchanged belong to the library.
namespace DeviceControl {

// The library calls it with every batch of values (a ParamValues list), on any thread; `user` is
// the pointer given to ConnectDevice, the second argument is not used.
using ValueCallback = void (*)(void *user, int32_t unused, const Variant *values);

using FindDevicesFunction = int32_t (*)(const Guid *filter, int32_t filterCount, Variant *devices);
// `searchKind`: 0 for the repeated search, 1 for the single search.
using FindRemoteDevicesFunction = int32_t (*)(const Guid *filter, int32_t filterCount, Variant *devices,
                                              int32_t searchKind, int32_t a, int32_t b, int32_t c, int32_t d,
                                              int32_t e);
using ConnectDeviceFunction = int32_t (*)(const Variant *device, ValueCallback callback, void *user);
using RequestParamRangesFunction = int32_t (*)(const Variant *device, const Variant *ranges);
using RequestParamValuesFunction = int32_t (*)(const Variant *device, const Variant *descriptors);
using GetParamRangesFunction = int32_t (*)(const Variant *device, intptr_t a, intptr_t b);
using GetParamValuesFunction = int32_t (*)(const Variant *device, intptr_t a, intptr_t b);
using GetParamValueFunction = int32_t (*)(const Variant *device, const ParamDescriptor *descriptor, Variant *value);
using SetParamValueFunction = int32_t (*)(const Variant *device, const ParamDescriptor *descriptor,
                                          const Variant *value);
using SetParamValuesFunction = int32_t (*)(const Variant *device, const Variant *values);
using DisconnectDeviceFunction = int32_t (*)(const Variant *device);
// 0 means connected.
using IsDeviceConnectedFunction = int32_t (*)(const Variant *device, int32_t a, int32_t b);
// `info` is the caller's record; the last argument is 0.
using GetDeviceInfoFunction = int32_t (*)(const Variant *device, void *info, int32_t reserved);
// Called once before the library is unloaded.
using ReleaseAllFunction = int32_t (*)();

// The file name of the library in the program's folder.
inline constexpr const char16_t *kLibraryFileName = u"libDeviceControlClient.so";
// The machine's registry key that names the library, and its two values.
inline constexpr const char16_t *kDriversKeyPath = u"Software\\Kelvaro\\Audio\\Drivers";
inline constexpr const char16_t *kSoftwarePathValue = u"SoftwarePath";
inline constexpr const char16_t *kLibraryNameValue = u"DeviceInterfaceLib";

// The library that the key's values name: the folder "SoftwarePath" joined with the file
// "DeviceInterfaceLib". False when either value is missing or the folder is not an absolute
// path (a relative one would resolve against whatever the working folder happens to be).
bool ReadLibraryPath(LRegistryKey &key, WString &path);

}  // namespace DeviceControl

// The engine's side of the device-control driver library: it loads the library and calls its
// entry points. A library that did not load, or that lacks an entry point, is no error: the
// operations then answer -1 (false for IsDeviceConnected).
//
// Every client loads the library for itself; the process counts its clients, and only the last
// one to go calls the library's ReleaseAll and unloads it. The others leave it loaded, since the
// library's own threads may still run in it.
class DeviceControlClientInterface {
public:
  // Loads libDeviceControlClient.so from the folder of the program's own file.
  DeviceControlClientInterface();
  // Loads the library at `path` (UTF-16).
  explicit DeviceControlClientInterface(const WString &path);
  DeviceControlClientInterface(const DeviceControlClientInterface &) = delete;
  DeviceControlClientInterface &operator=(const DeviceControlClientInterface &) = delete;
  virtual ~DeviceControlClientInterface();

  bool IsLoaded() const;

  virtual int32_t FindDevices(const Guid *filter, int32_t filterCount, Variant *devices);
  virtual int32_t FindRemoteDevices(const Guid *filter, int32_t filterCount, Variant *devices, int32_t searchKind,
                                    int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
  virtual int32_t ConnectDevice(const Variant *device, DeviceControl::ValueCallback callback, void *user);
  virtual int32_t RequestParamRanges(const Variant *device, const Variant *ranges);
  virtual int32_t RequestParamValues(const Variant *device, const Variant *descriptors);
  // Requests one parameter: RequestParamValues with a list of that one descriptor.
  virtual int32_t RequestParamValuesFor(const Variant *device, const ParamDescriptor &descriptor);
  virtual int32_t GetParamRanges(const Variant *device, intptr_t a, intptr_t b);
  virtual int32_t GetParamValues(const Variant *device, intptr_t a, intptr_t b);
  virtual int32_t GetParamValue(const Variant *device, const ParamDescriptor *descriptor, Variant *value);
  virtual int32_t SetParamValue(const Variant *device, const ParamDescriptor *descriptor, const Variant *value);
  virtual int32_t SetParamValues(const Variant *device, const Variant *values);
  // True exactly when the library answers 0.
  virtual bool IsDeviceConnected(const Variant *device, int32_t a, int32_t b);
  virtual int32_t DisconnectDevice(const Variant *device);
  virtual int32_t GetDeviceInfo(const Variant *device, void *info, int32_t reserved);

private:
  // Loads the library at the UTF-8 path (nothing for an empty one) and looks up its entry points.
  void Load(const std::string &path);
  // Calls an entry point that was found; -1 when it was not.
  template <class Function, class... Args>
  static int32_t Call(Function function, Args... args) {
    return function ? function(args...) : -1;
  }

  std::unique_ptr<Platform::DynamicLibrary> mLibrary;
  DeviceControl::FindDevicesFunction mFindDevices = nullptr;
  DeviceControl::FindRemoteDevicesFunction mFindRemoteDevices = nullptr;
  DeviceControl::ConnectDeviceFunction mConnectDevice = nullptr;
  DeviceControl::RequestParamRangesFunction mRequestParamRanges = nullptr;
  DeviceControl::RequestParamValuesFunction mRequestParamValues = nullptr;
  DeviceControl::GetParamRangesFunction mGetParamRanges = nullptr;
  DeviceControl::GetParamValuesFunction mGetParamValues = nullptr;
  DeviceControl::GetParamValueFunction mGetParamValue = nullptr;
  DeviceControl::SetParamValueFunction mSetParamValue = nullptr;
  DeviceControl::SetParamValuesFunction mSetParamValues = nullptr;
  DeviceControl::DisconnectDeviceFunction mDisconnectDevice = nullptr;
  DeviceControl::IsDeviceConnectedFunction mIsDeviceConnected = nullptr;
  DeviceControl::GetDeviceInfoFunction mGetDeviceInfo = nullptr;
  DeviceControl::ReleaseAllFunction mReleaseAll = nullptr;
};

}  // namespace BV
