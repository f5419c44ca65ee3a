/*
 * Opens a driver library at run time, resolves its entry points by name into function pointers and
 * forwards the operations through Call, which answers -1 for a null pointer. Both constructors
 * count the client before they try to load, so a client without a library is counted too. The
 * destructor counts down first and then decides what happens to the library. The client that
 * brings the count to zero releases and closes its own; an earlier one hands its library to a list
 * that lasts as long as the process.
 */
#include "editor/model/DeviceControlClientInterface.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/RegistryKey.h"
#include "framework/core/VariantEx.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/SpecialFolders.h"

namespace BV {

namespace {

// The clients alive in the process.
std::atomic<int32_t> gClientCount{0};

// Keeps the libraries of clients that were not the last to go loaded until the process ends.
void KeepLoaded(std::unique_ptr<Platform::DynamicLibrary> library) {
  static std::mutex mutex;
  // Never destroyed: the libraries must outlive every thread they may have started.
  static auto *kept = new std::vector<std::unique_ptr<Platform::DynamicLibrary>>;
  // Clients may be destroyed on different threads at once, and the shared vector must not grow
  // from two of them together.
  const std::lock_guard<std::mutex> lock(mutex);
  kept->push_back(std::move(library));
}

// The UTF-8 form of a path; empty when it does not convert completely.
std::string Utf8Path(const WString &path) {
  NString narrow;
  // A partly converted path could name some other file, so the whole result is dropped. Load
  // refuses an empty path, which turns a failed conversion into a client that is not loaded.
  if (Utf16ToUtf8(narrow, path.GetChars(), -1) < 0)
    return {};
  return std::string(narrow.GetChars(), narrow.GetLength());
}

std::string LibraryInProgramFolder() {
  const std::string folder = Platform::GetExecutableFolder();
  // An empty folder must stay empty: joined with "/", it would point at the root of the file
  // system.
  return folder.empty() ? std::string() : folder + "/" + Utf8Path(WString(DeviceControl::kLibraryFileName));
}

// Function is deduced from the member that receives the pointer, so the cast follows the member's
// declared type. Nothing compares that type with the library's real function, so the declarations
// must match the library exactly.
template <class Function>
void LookUp(Platform::DynamicLibrary &library, const char *name, Function &function) {
  function = reinterpret_cast<Function>(library.Symbol(name));
}

}  // namespace

bool DeviceControl::ReadLibraryPath(LRegistryKey &key, WString &path) {
  VariantEx folder;
  VariantEx file;
  if (key.GetValue(WString(kSoftwarePathValue), folder) < 0 || key.GetValue(WString(kLibraryNameValue), file) < 0)
    return false;
  const WString folderText = folder.ToString();
  if (folderText.GetChars()[0] != u'/')
    return false;
  // The folder "/opt/x" and the file "a.so" give "/opt/x/a.so". The caller's path is written only
  // here, so it is unchanged when the answer is false.
  path = folderText + WString(u"/") + file.ToString();
  return true;
}

DeviceControlClientInterface::DeviceControlClientInterface() {
  ++gClientCount;
  Load(LibraryInProgramFolder());
}

DeviceControlClientInterface::DeviceControlClientInterface(const WString &path) {
  ++gClientCount;
  Load(Utf8Path(path));
}

DeviceControlClientInterface::~DeviceControlClientInterface() {
  // Decrement and test are one atomic step, so when several clients go at once just one of them
  // sees zero. It comes before the load test because unloaded clients were counted as well. With
  // two loaded clients, the first takes the count to 1 and keeps its library loaded; the second
  // takes it to 0 and closes.
  const bool last = --gClientCount == 0;
  if (!IsLoaded())
    return;
  if (last) {
    // This pointer leads into the library's code, so the call has to come before Close.
    if (mReleaseAll)
      mReleaseAll();
    mLibrary->Close();
  } else {
    KeepLoaded(std::move(mLibrary));
  }
}

void DeviceControlClientInterface::Load(const std::string &path) {
  auto library = std::make_unique<Platform::DynamicLibrary>();
  // On this early return the member pointers keep their null defaults, and mLibrary stays null
  // too.
  if (path.empty() || !library->Open(path))
    return;
  LookUp(*library, "ZORP_FindDevices", mFindDevices);
  LookUp(*library, "ZORP_FindRemoteDevices", mFindRemoteDevices);
  LookUp(*library, "ZORP_ConnectDevice", mConnectDevice);
  LookUp(*library, "ZORP_RequestParamRanges", mRequestParamRanges);
  LookUp(*library, "ZORP_RequestParamValues", mRequestParamValues);
  LookUp(*library, "ZORP_GetParamRanges", mGetParamRanges);
  LookUp(*library, "ZORP_GetParamValues", mGetParamValues);
  LookUp(*library, "ZORP_GetParamValue", mGetParamValue);
  LookUp(*library, "ZORP_SetParamValue", mSetParamValue);
  LookUp(*library, "ZORP_SetParamValues", mSetParamValues);
  LookUp(*library, "ZORP_DisconnectDevice", mDisconnectDevice);
  LookUp(*library, "ZORP_IsDeviceConnected", mIsDeviceConnected);
  LookUp(*library, "ZORP_GetDeviceInfo", mGetDeviceInfo);
  LookUp(*library, "ZORP_ReleaseAll", mReleaseAll);
  // Set only after a successful open, so IsLoaded tells whether the library opened, not whether
  // every entry point was found.
  mLibrary = std::move(library);
}

bool DeviceControlClientInterface::IsLoaded() const { return mLibrary != nullptr; }

int32_t DeviceControlClientInterface::FindDevices(const Guid *filter, int32_t filterCount, Variant *devices) {
  return Call(mFindDevices, filter, filterCount, devices);
}

int32_t DeviceControlClientInterface::FindRemoteDevices(const Guid *filter, int32_t filterCount, Variant *devices,
                                                        int32_t searchKind, int32_t a, int32_t b, int32_t c,
                                                        int32_t d, int32_t e) {
  return Call(mFindRemoteDevices, filter, filterCount, devices, searchKind, a, b, c, d, e);
}

// Neither the callback nor `user` is stored here, so the caller must keep both valid for as long
// as the library may call back.
int32_t DeviceControlClientInterface::ConnectDevice(const Variant *device, DeviceControl::ValueCallback callback,
                                                    void *user) {
  return Call(mConnectDevice, device, callback, user);
}

int32_t DeviceControlClientInterface::RequestParamRanges(const Variant *device, const Variant *ranges) {
  return Call(mRequestParamRanges, device, ranges);
}

int32_t DeviceControlClientInterface::RequestParamValues(const Variant *device, const Variant *descriptors) {
  return Call(mRequestParamValues, device, descriptors);
}

// The list is a local that ends with this call. The entry point is called directly, so an override
// of RequestParamValues does not see these requests.
int32_t DeviceControlClientInterface::RequestParamValuesFor(const Variant *device, const ParamDescriptor &descriptor) {
  ParamDescriptors descriptors;
  descriptors.Set(&descriptor, 1);
  return Call(mRequestParamValues, device, static_cast<const Variant *>(&descriptors));
}

int32_t DeviceControlClientInterface::GetParamRanges(const Variant *device, intptr_t a, intptr_t b) {
  return Call(mGetParamRanges, device, a, b);
}

int32_t DeviceControlClientInterface::GetParamValues(const Variant *device, intptr_t a, intptr_t b) {
  return Call(mGetParamValues, device, a, b);
}

int32_t DeviceControlClientInterface::GetParamValue(const Variant *device, const ParamDescriptor *descriptor,
                                                    Variant *value) {
  return Call(mGetParamValue, device, descriptor, value);
}

int32_t DeviceControlClientInterface::SetParamValue(const Variant *device, const ParamDescriptor *descriptor,
                                                    const Variant *value) {
  return Call(mSetParamValue, device, descriptor, value);
}

int32_t DeviceControlClientInterface::SetParamValues(const Variant *device, const Variant *values) {
  return Call(mSetParamValues, device, values);
}

// A missing entry point yields -1 and so reads as not connected, as does a positive result.
bool DeviceControlClientInterface::IsDeviceConnected(const Variant *device, int32_t a, int32_t b) {
  return Call(mIsDeviceConnected, device, a, b) == 0;
}

int32_t DeviceControlClientInterface::DisconnectDevice(const Variant *device) {
  return Call(mDisconnectDevice, device);
}

int32_t DeviceControlClientInterface::GetDeviceInfo(const Variant *device, void *info, int32_t reserved) {
  return Call(mGetDeviceInfo, device, info, reserved);
}

}  // namespace BV
