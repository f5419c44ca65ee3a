/*
 * Tests the editor's device communication against a fake driver library, mostly through a real
 * load of that library. FakeDriver opens the library from the test's side, while the communication
 * reaches it through a DeviceControlClientInterface. Calls that arrive in the library go to the
 * lambdas of ScriptTarget, which answer from the global gScript and record their arguments there.
 * Values come back the other way through the callback stored by connectDevice, and end in a
 * BatchReceiver. The fixture must reset the library, set gScript and install the target, in that
 * order, before a test makes a call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor/model/DeviceCommunicationInterfaceT.h"
#include "editor/model/DeviceControlClientInterface.h"
#include "editor/model/ModelFakes.h"
#include "editor/model/fakedriver/FakeDeviceControl.h"
#include "framework/core/RegistryKey.h"
#include "platform/resources/Version.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/Registry.h"
#include "support/TestFolders.h"

namespace {

using BV::Array;
using BV::DeviceControlClientInterface;
using BV::Guid;
using BV::ParamDescriptor;
using BV::ParamDescriptors;
using BV::ParamRange;
using BV::ParamRanges;
using BV::ParamValues;
using BV::RCPtr;
using BV::Variant;
using BV::WString;
using ModelTest::Byte;
using Communication = LDeviceCommunicationInterfaceT<1>;

// FakeDriver and the clients have to open this same path, so that both reach one loaded library
// and the log read by the test is the one the calls wrote.
constexpr const char *kFakePath = FERROS_FAKE_DEVICE_CONTROL;

Variant Int32(int32_t value) {
  Variant v;
  v.SetRaw(BV::kVariantInt32, &value, sizeof value);
  return v;
}

Variant Text(const char *text) {
  Variant v;
  v.SetString(text);
  return v;
}

Variant ListOf(const std::vector<Variant> &items) {
  Variant v;
  v.SetList(items.data(), static_cast<uint32_t>(items.size()));
  return v;
}

// A batch with a single entry, where the id serves as the mark by which a test recognises the
// batch after delivery.
ParamValues Batch(int32_t id, uint8_t byte) {
  ParamValues batch;
  batch.SetSingle(ParamDescriptor(id), Byte(byte));
  return batch;
}

// The status of GetEntry is dropped. The id starts at 0 so that the return value is defined even
// when there is no entry to read, which is why tests use other ids as marks.
int32_t FirstId(const ParamValues &batch) {
  Variant value;
  Variant qualifier;
  int32_t id = 0;
  batch.GetEntry(0, value, id, qualifier);
  return id;
}

// A fake driver library opened by the test, to read its call log and set its behaviour.
class FakeDriver {
public:
  // The library has to be opened before its symbols are looked up. No failure is reported here; a
  // symbol that was not found shows up in IsOpen.
  explicit FakeDriver(const std::string &path) {
    mLibrary.Open(path);
    mSetTarget = reinterpret_cast<FakeSetTargetFunction>(mLibrary.Symbol(kFakeSetTarget));
    mLog = reinterpret_cast<FakeLogFunction>(mLibrary.Symbol(kFakeLog));
    mReset = reinterpret_cast<FakeResetFunction>(mLibrary.Symbol(kFakeReset));
  }

  // The other methods call through these pointers without a check, so a test must see true here
  // first. SetUp asserts it.
  bool IsOpen() const { return mSetTarget && mLog && mReset; }
  std::string Log() const { return mLog(); }
  void Reset() { mReset(); }
  // SetUp passes a temporary, so the address is valid only until the statement with this call
  // ends.
  void SetTarget(const FakeDeviceControlTarget &target) { mSetTarget(&target); }

private:
  BV::Platform::DynamicLibrary mLibrary;
  // The three pointers lead into the code of mLibrary and are usable only while it stays loaded.
  FakeSetTargetFunction mSetTarget = nullptr;
  FakeLogFunction mLog = nullptr;
  FakeResetFunction mReset = nullptr;
};

// What the test's side of the fake library answers and what it saw.
struct Script {
  // Every lambda of ScriptTarget returns this value, so one assignment sets the answer of all
  // later library calls.
  int32_t result = 0;
  std::vector<Variant> devices;
  // The lists that successive remote searches find (the last one repeats).
  std::vector<std::vector<Variant>> remoteLists;
  // Both the number of remote searches made and the index of the list that the next one finds.
  int searches = 0;
  // The numeric arguments of the last remote search, in the order kind, a, b, c, d, e.
  std::vector<int32_t> searchArguments;
  // The device given in the last call that carried one. Tests clear it before a call to prove that
  // this very call passed the device.
  Variant device;
  // Stored with user by connectDevice, so that a test can play the library's part and send values
  // back.
  BV::DeviceControl::ValueCallback callback = nullptr;
  void *user = nullptr;
  // The last list received, shared by the calls that request ranges, request values or set values;
  // each overwrites the one before.
  Variant list;
  // Grows by one id with each single read or write, so it shows the order of the calls as well as
  // their targets.
  std::vector<int32_t> ids;
  // Works in both directions: a single read answers with it and a single write overwrites it.
  Variant value;
  // The plain numbers of the last call that records them, replaced as a whole each time. A pointer
  // is kept as its address.
  std::vector<intptr_t> passed;
};

// The lambdas in ScriptTarget capture nothing, so this global is their only way to the current
// test's script. It must be set whenever the library can be called.
Script *gScript = nullptr;

// Builds the set of functions the fake library forwards to. Each one records what it was given,
// hands out scripted data where the call has an output, and returns the scripted result.
FakeDeviceControlTarget ScriptTarget() {
  FakeDeviceControlTarget target;
  target.findDevices = [](const Guid *, int32_t filterCount, Variant *devices) {
    gScript->passed = {filterCount};
    // The list is filled whatever the result is, so a test can check that the communication
    // discards it when the search fails.
    devices->Assign(ListOf(gScript->devices));
    return gScript->result;
  };
  target.findRemoteDevices = [](const Guid *, int32_t, Variant *devices, int32_t kind, int32_t a, int32_t b,
                                int32_t c, int32_t d, int32_t e) {
    // The script needs at least one remote list, since an empty vector would make this subtraction
    // wrap round.
    const size_t last = gScript->remoteLists.size() - 1;
    // With three lists last is 2, so searches 0, 1, 2 and 3 find lists 0, 1, 2 and 2.
    devices->Assign(ListOf(gScript->remoteLists[std::min<size_t>(static_cast<size_t>(gScript->searches), last)]));
    ++gScript->searches;
    gScript->searchArguments = {kind, a, b, c, d, e};
    return gScript->result;
  };
  target.connectDevice = [](const Variant *device, BV::DeviceControl::ValueCallback callback, void *user) {
    gScript->device = *device;
    gScript->callback = callback;
    gScript->user = user;
    return gScript->result;
  };
  target.requestParamRanges = [](const Variant *device, const Variant *ranges) {
    gScript->device = *device;
    gScript->list = *ranges;
    return gScript->result;
  };
  target.requestParamValues = [](const Variant *device, const Variant *descriptors) {
    gScript->device = *device;
    gScript->list = *descriptors;
    return gScript->result;
  };
  target.getParamRanges = [](const Variant *device, intptr_t a, intptr_t b) {
    gScript->device = *device;
    gScript->passed = {a, b};
    return gScript->result;
  };
  target.getParamValues = [](const Variant *device, intptr_t a, intptr_t b) {
    gScript->device = *device;
    gScript->passed = {a, b};
    return gScript->result;
  };
  target.getParamValue = [](const Variant *device, const ParamDescriptor *descriptor, Variant *value) {
    gScript->device = *device;
    gScript->ids.push_back(descriptor->mId);
    *value = gScript->value;
    return gScript->result;
  };
  target.setParamValue = [](const Variant *device, const ParamDescriptor *descriptor, const Variant *value) {
    gScript->device = *device;
    gScript->ids.push_back(descriptor->mId);
    gScript->value = *value;
    return gScript->result;
  };
  target.setParamValues = [](const Variant *device, const Variant *values) {
    gScript->device = *device;
    gScript->list = *values;
    return gScript->result;
  };
  target.disconnectDevice = [](const Variant *device) {
    gScript->device = *device;
    return gScript->result;
  };
  target.isDeviceConnected = [](const Variant *device, int32_t a, int32_t b) {
    gScript->device = *device;
    gScript->passed = {a, b};
    return gScript->result;
  };
  target.getDeviceInfo = [](const Variant *device, void *info, int32_t reserved) {
    gScript->device = *device;
    // Only the address of the buffer is noted and nothing is written to it, which is enough to
    // show that the caller's own pointer came through.
    gScript->passed = {reinterpret_cast<intptr_t>(info), reserved};
    return gScript->result;
  };
  return target;
}

// Collects the batches handed to it, from any thread.
class BatchReceiver : public DeviceCommunicationReceiver {
public:
  void ReceiveParamValues(const ParamValues &values) override {
    const std::lock_guard<std::mutex> lock(mMutex);
    mBatches.push_back(values);
    mChanged.notify_all();
  }
  int32_t Receive2(intptr_t, intptr_t, intptr_t) override { return E_FAIL; }

  // The ids of the first entries of the batches received, once `count` have come (or after 5 s).
  std::vector<int32_t> WaitFor(size_t count) {
    std::unique_lock<std::mutex> lock(mMutex);
    // The predicate is tested under the lock before any waiting, so batches that came earlier are
    // not missed. After a timeout the ids received so far are returned, and the comparison in the
    // test fails with them instead of hanging.
    mChanged.wait_for(lock, std::chrono::seconds(5), [&] { return mBatches.size() >= count; });
    return Ids();
  }

  // The same, after a short wait for batches that must not come.
  std::vector<int32_t> AfterAWhile() {
    // The sleep comes before the lock is taken; holding it here would block the very delivery this
    // wait is meant to expose.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::lock_guard<std::mutex> lock(mMutex);
    return Ids();
  }

  // Public for tests that read it directly, which needs no lock only when the delivery ran on the
  // test's own thread.
  std::vector<ParamValues> mBatches;

private:
  // The caller must hold mMutex, as WaitFor and AfterAWhile do. Locking here again would lock a
  // mutex the thread already owns.
  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (const ParamValues &batch : mBatches)
      ids.push_back(FirstId(batch));
    return ids;
  }

  std::mutex mMutex;
  std::condition_variable mChanged;
};

// The device communication with a client on a given library and the network searches' pauses
// recorded instead of slept.
class TestCommunication : public Communication {
public:
  static RCPtr<TestCommunication> Create() { return RCPtr<TestCommunication>(new TestCommunication); }

  // Puts a client in place directly, so a test picks the library itself and does not call
  // Initialize.
  void UseLibrary(const char *path) { SetClient(std::make_unique<DeviceControlClientInterface>(WString(path))); }

  std::vector<uint32_t> mPauses;

protected:
  // Nothing sleeps here, so a search with a wait of 1500 ms finishes at once and its pauses can be
  // compared as numbers.
  void Pause(uint32_t ms) override { mPauses.push_back(ms); }
};

class DeviceCommunicationTest : public testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps gtest from running the test body, which would otherwise call
    // through null pointers.
    ASSERT_TRUE(mDriver.IsOpen()) << kFakePath;
    // The library may still hold the log of an earlier test, and many tests compare the whole log.
    mDriver.Reset();
    // Set before the target is installed, so that no forwarded call can find a null script.
    gScript = &mScript;
    mDriver.SetTarget(ScriptTarget());
  }
  void TearDown() override {
    mDriver.Reset();
    // mScript is a member and dies with the fixture, so the global must not keep pointing at it.
    gScript = nullptr;
  }

  FakeDriver mDriver{kFakePath};
  // gtest builds a new fixture for each test, so each starts with a default script: result 0 and
  // empty lists.
  Script mScript;
};

TEST_F(DeviceCommunicationTest, WithoutAClientTheLibraryOperationsAnswerMinusOne) {
  const RCPtr<Communication> communication = Communication::Create();
  Array<Guid> filter;
  Array<Variant> devices;
  devices.AddItem(Int32(1));
  EXPECT_EQ(communication->FindDevices(filter, devices), -1);
  // FindDevices empties the caller's list even when there is no client to ask.
  EXPECT_EQ(devices.GetCount(), 0u);
  devices.AddItem(Int32(1));
  EXPECT_EQ(communication->FindRemoteDevices(filter, devices, 0, 0, 1, 1, 0, 0), -1);
  // FindRemoteDevices, unlike FindDevices, leaves the list alone when there is no client.
  EXPECT_EQ(devices.GetCount(), 1u);
  EXPECT_EQ(communication->FindRemoteDevicesOnce(filter, devices), -1);
  EXPECT_EQ(communication->ConnectDevice(Int32(77)), -1);
  Variant device = Int32(5);
  EXPECT_EQ(communication->GetConnectedDevice(device), -1);
  // The output keeps its old value on failure, which the starting value of 5 makes visible.
  EXPECT_TRUE(device.Equals(Int32(5)));
  EXPECT_FALSE(communication->IsDeviceConnected(1, 500));
  EXPECT_EQ(communication->RequestParamRanges(ParamRanges()), -1);
  EXPECT_EQ(communication->RequestParamValues(ParamDescriptors()), -1);
  EXPECT_EQ(communication->RequestParamValuesFor(ParamDescriptor(3)), -1);
  EXPECT_EQ(communication->GetParamRanges(1, 2), -1);
  EXPECT_EQ(communication->GetParamValues(1, 2), -1);
  EXPECT_EQ(communication->SetParamValues(ParamValues()), -1);
  EXPECT_EQ(communication->DisconnectDevice(), -1);
  uint8_t info[256] = {};
  EXPECT_EQ(communication->GetDeviceInfo(Int32(77), info), -1);
  EXPECT_EQ(communication->GetInterfaceVersion(), 1);
  EXPECT_EQ(communication->ReservedOperation(0), E_FAIL);
  EXPECT_TRUE(mDriver.Log().empty());

  // The base class can make no client.
  EXPECT_EQ(ModelTest::RecordingCommunication::Create()->Initialize(), E_FAIL);
}

// With no client, ids -2, -9 and -10 are still answered by the communication itself. Id -8 gives
// -1, the answer for an absent client, and the ordinary id 5 gives E_FAIL.
TEST_F(DeviceCommunicationTest, SpecialParametersAreAnsweredWithoutALibrary) {
  const RCPtr<Communication> communication = Communication::Create();
  struct Read {
    int32_t id;
    int32_t result;
    Variant value;
  };
  const uint8_t yes = 1;
  Variant available;
  available.SetRaw(BV::kVariantBool, &yes, 1);
  const Read reads[] = {
      {-2, 0, available},
      {-9, 0, Text("Oskeva")},
      {-10, 0, Text("Ferros Rev2 Editor")},
      {-8, -1, Byte(3)},
      {5, E_FAIL, Byte(3)},
  };
  for (const Read &read : reads) {
    // Starts as the value the failing rows expect, so those rows prove that a failed read leaves
    // the output untouched.
    Variant value = Byte(3);
    EXPECT_EQ(communication->GetParamValue(ParamDescriptor(read.id), value), read.result) << read.id;
    EXPECT_TRUE(value.Equals(read.value)) << read.id;
  }
  int32_t index = 9;
  EXPECT_EQ(communication->GetNameIndex(index), 0);
  EXPECT_EQ(index, 0);

  // Id -4 is sent back to the receiver and not to a library, so without a receiver it fails.
  EXPECT_EQ(communication->SetParamValue(ParamDescriptor(-4), Int32(7)), E_FAIL);
  EXPECT_FALSE(communication->PostLoopback(7));
  EXPECT_EQ(communication->SetParamValue(ParamDescriptor(-8), Byte(1)), -1);
  EXPECT_EQ(communication->SetParamValue(ParamDescriptor(5), Byte(1)), E_FAIL);

  BatchReceiver receiver;
  communication->SetReceiver(&receiver);
  EXPECT_EQ(communication->SetParamValue(ParamDescriptor(-4), Int32(7)), 0);
  // Handed over at once, on this thread.
  ASSERT_EQ(receiver.mBatches.size(), 1u);
  // Read without the receiver's lock, since the batch was delivered on this thread.
  const ParamValues &batch = receiver.mBatches[0];
  ASSERT_EQ(batch.GetListCount(), 1u);
  Variant value;
  Variant qualifier;
  int32_t id = 0;
  ASSERT_EQ(batch.GetEntry(0, value, id, qualifier), 0);
  EXPECT_EQ(id, -4);
  EXPECT_EQ(qualifier.GetType(), BV::kVariantEmpty);
  // The number written as a 32-bit 7 comes back widened to 64 bits, as the first item of a pair
  // whose second item is the boolean true.
  const int64_t seven = 7;
  Variant items[2];
  items[0].SetRaw(BV::kVariantInt64, &seven, sizeof seven);
  items[1] = available;
  EXPECT_TRUE(value.Equals(ListOf({items[0], items[1]})));
  // The receiver was declared after the communication and is destroyed first, so the communication
  // must let go of its pointer before that.
  communication->SetReceiver(nullptr);
}

// Building a client on a path that cannot be opened succeeds. Each call then answers -1, or false
// for the connection query, and touches no library.
TEST_F(DeviceCommunicationTest, AMissingLibraryIsNoError) {
  DeviceControlClientInterface client(WString(u"/nonexistent/libDeviceControlClient.so"));
  EXPECT_FALSE(client.IsLoaded());
  Variant device = Int32(1);
  Variant list;
  Variant value;
  const ParamDescriptor descriptor(1);
  EXPECT_EQ(client.FindDevices(nullptr, 0, &list), -1);
  EXPECT_EQ(client.FindRemoteDevices(nullptr, 0, &list, 1, 0, 1, 1, 0, 0), -1);
  EXPECT_EQ(client.ConnectDevice(&device, nullptr, nullptr), -1);
  EXPECT_EQ(client.RequestParamValuesFor(&device, descriptor), -1);
  EXPECT_EQ(client.GetParamValue(&device, &descriptor, &value), -1);
  EXPECT_EQ(client.SetParamValue(&device, &descriptor, &value), -1);
  EXPECT_FALSE(client.IsDeviceConnected(&device, 1, 500));
  EXPECT_EQ(client.DisconnectDevice(&device), -1);
  EXPECT_TRUE(mDriver.Log().empty());
}

TEST_F(DeviceCommunicationTest, TheClientPassesCallsAndResultsThrough) {
  DeviceControlClientInterface client{WString(kFakePath)};
  ASSERT_TRUE(client.IsLoaded());
  const Variant device = Int32(77);
  Variant list;
  uint8_t info[256] = {};

  // A positive result is neither an error nor rounded to 0: the client hands back the library's
  // number as it is.
  mScript.result = 12;
  mScript.devices = {Int32(5)};
  EXPECT_EQ(client.FindDevices(nullptr, 0, &list), 12);
  EXPECT_TRUE(list.Equals(ListOf({Int32(5)})));
  EXPECT_EQ(client.GetParamRanges(&device, 3, 4), 12);
  EXPECT_EQ(mScript.passed, (std::vector<intptr_t>{3, 4}));
  EXPECT_EQ(client.GetDeviceInfo(&device, info, 0), 12);
  EXPECT_EQ(mScript.passed, (std::vector<intptr_t>{reinterpret_cast<intptr_t>(info), 0}));

  mScript.result = -6;
  // The library call behind this takes a list, so the client wraps the one descriptor in a list
  // with a single entry. The log below shows it as RequestParamValues.
  EXPECT_EQ(client.RequestParamValuesFor(&device, ParamDescriptor(-8)), -6);
  ParamDescriptors requested;
  // The script keeps the list as a plain Variant; assigning it to the Variant part lets the
  // entries be read as descriptors.
  static_cast<Variant &>(requested) = mScript.list;
  ASSERT_EQ(requested.GetListCount(), 1u);
  int32_t id = 0;
  Variant qualifier;
  ASSERT_EQ(requested.GetDescriptor(0, id, qualifier), 0);
  EXPECT_EQ(id, -8);
  EXPECT_TRUE(mScript.device.Equals(device));

  // Connected exactly when the library answers 0.
  for (const int32_t answer : {0, 1, -1}) {
    mScript.result = answer;
    EXPECT_EQ(client.IsDeviceConnected(&device, 1, 500), answer == 0) << answer;
    EXPECT_EQ(mScript.passed, (std::vector<intptr_t>{1, 500}));
  }
  // The log holds the names in call order, parted by single spaces, with repeated calls listed
  // each time.
  EXPECT_EQ(mDriver.Log(),
            "FindDevices GetParamRanges GetDeviceInfo RequestParamValues IsDeviceConnected IsDeviceConnected "
            "IsDeviceConnected");
}

TEST_F(DeviceCommunicationTest, OnlyTheLastClientReleasesTheLibrary) {
  auto first = std::make_unique<DeviceControlClientInterface>(WString(kFakePath));
  auto second = std::make_unique<DeviceControlClientInterface>(WString(kFakePath));
  // This client counts as well, although its library did not load. While it lives, second is not
  // the last client, so resetting second releases nothing; when it goes last, it has no library to
  // call.
  auto missing = std::make_unique<DeviceControlClientInterface>(WString(u"/nonexistent/lib.so"));
  first.reset();
  EXPECT_EQ(mDriver.Log(), "");
  second.reset();
  EXPECT_EQ(mDriver.Log(), "");
  missing.reset();
  EXPECT_EQ(mDriver.Log(), "");

  first = std::make_unique<DeviceControlClientInterface>(WString(kFakePath));
  // Now the only client is one with a loaded library, so its end is what calls ReleaseAll.
  first.reset();
  EXPECT_EQ(mDriver.Log(), "ReleaseAll");
}

TEST_F(DeviceCommunicationTest, TheLibraryPathComesFromTheKeysTwoValues) {
  BV::Test::TemporaryFolder folder;
  // Points the user's settings into the temporary folder, and must come before the store's folders
  // are worked out, so the real settings stay untouched.
  BV::Test::ScopedVariable configHome("XDG_CONFIG_HOME", folder.Path().c_str());
  const BV::Platform::RegistryStore store(
      BV::Platform::DefaultRegistryFolders(BV::Platform::VersionRecord::kCompanyName));
  using BV::Platform::RegistryValue;
  // The assertion leaves only this lambda when it fails, so the test goes on to the checks below
  // and reports those too.
  const auto put = [&](const char *key, const char *name, const char *text) {
    ASSERT_EQ(store.WriteValue(BV::Platform::RegistryRoot::CurrentUser, key, name, RegistryValue::FromText(text)),
              BV::Platform::RegistryStatus::Ok);
  };
  put("Good", "SoftwarePath", "/opt/kelvaro");
  put("Good", "DeviceInterfaceLib", "libDriver.so");
  // The bad keys each break one condition: NoFile lacks the library's name, NoFolder lacks the
  // folder, and Relative has both but its folder is not an absolute path.
  put("NoFile", "SoftwarePath", "/opt/kelvaro");
  put("NoFolder", "DeviceInterfaceLib", "libDriver.so");
  put("Relative", "SoftwarePath", "drivers");
  put("Relative", "DeviceInterfaceLib", "libDriver.so");

  const auto read = [](const char16_t *key, WString &path) {
    const RCPtr<BV::LRegistryKey> registryKey =
        BV::LRegistryKey::Create(BV::LRegistryKey::kCurrentUser, WString(key), false);
    return BV::DeviceControl::ReadLibraryPath(*registryKey, path);
  };
  WString path(u"unchanged");
  ASSERT_TRUE(read(u"Good", path));
  EXPECT_TRUE(path == WString(u"/opt/kelvaro/libDriver.so"));
  // The key Missing was never written. The path is set anew in each round, so every case shows for
  // itself that a failed read does not alter the output.
  for (const char16_t *key : {u"NoFile", u"NoFolder", u"Relative", u"Missing"}) {
    path = WString(u"unchanged");
    EXPECT_FALSE(read(key, path));
    EXPECT_TRUE(path == WString(u"unchanged"));
  }
}

TEST_F(DeviceCommunicationTest, InitializeNeverTakesTheLibraryFromTheUser) {
  Variant machineValue;
  // The test redirects only the user's settings. A driver named for the whole machine could be
  // loaded in place of the fake, so the test is skipped then.
  if (BV::LRegistryKey::Create(BV::LRegistryKey::kLocalMachine, WString(BV::DeviceControl::kDriversKeyPath), false)
          ->GetValue(WString(BV::DeviceControl::kSoftwarePathValue), machineValue) == S_OK)
    GTEST_SKIP() << "this machine names a driver library of its own";

  // A user's store that names a copy of the driver library.
  BV::Test::TemporaryFolder folder;
  BV::Test::ScopedVariable configHome("XDG_CONFIG_HOME", folder.Path().c_str());
  const std::string copy = folder / "libUserDriver.so";
  // A copy under another name is loaded as a library of its own with its own log, so calls to it
  // can be told from calls to the fake that mDriver opened.
  std::filesystem::copy_file(kFakePath, copy);
  const BV::Platform::RegistryStore store(
      BV::Platform::DefaultRegistryFolders(BV::Platform::VersionRecord::kCompanyName));
  const std::string key = "Software/Kelvaro/Audio/Drivers";
  using BV::Platform::RegistryValue;
  ASSERT_EQ(store.WriteValue(BV::Platform::RegistryRoot::CurrentUser, key, "SoftwarePath",
                             RegistryValue::FromText(folder.Path())),
            BV::Platform::RegistryStatus::Ok);
  ASSERT_EQ(store.WriteValue(BV::Platform::RegistryRoot::CurrentUser, key, "DeviceInterfaceLib",
                             RegistryValue::FromText("libUserDriver.so")),
            BV::Platform::RegistryStatus::Ok);
  // Opened by the test just to read its log, which must stay empty to the end.
  FakeDriver userDriver(copy);
  ASSERT_TRUE(userDriver.IsOpen());

  const RCPtr<Communication> communication = Communication::Create();
  EXPECT_EQ(communication->Initialize(), 0);
  // A second call finds the client already in place and answers 1 instead of 0.
  EXPECT_EQ(communication->Initialize(), 1);
  Array<Guid> filter;
  Array<Variant> devices;
  mScript.devices = {Int32(1), Int32(2)};
  EXPECT_EQ(communication->FindDevices(filter, devices), 0);
  // The library in the program's folder answered; the user's copy was never called.
  EXPECT_EQ(devices.GetCount(), 2u);
  EXPECT_EQ(mDriver.Log(), "FindDevices");
  EXPECT_EQ(userDriver.Log(), "");
}

TEST_F(DeviceCommunicationTest, SearchesFillTheListFromTheLibrary) {
  const RCPtr<TestCommunication> communication = TestCommunication::Create();
  communication->UseLibrary(kFakePath);
  Array<Guid> filter;
  filter.SetCount(2);
  Array<Variant> devices;
  // An old entry that must be gone afterwards: the search replaces the list and does not append to
  // it.
  devices.AddItem(Int32(9));
  mScript.devices = {Int32(1), Text("two")};
  EXPECT_EQ(communication->FindDevices(filter, devices), 0);
  EXPECT_EQ(mScript.passed, (std::vector<intptr_t>{2}));
  ASSERT_EQ(devices.GetCount(), 2u);
  EXPECT_TRUE(devices.ElementAt(1).Equals(Text("two")));

  // The script still offers two devices, yet a negative result becomes E_FAIL and leaves the list
  // empty.
  mScript.result = -3;
  EXPECT_EQ(communication->FindDevices(filter, devices), E_FAIL);
  EXPECT_EQ(devices.GetCount(), 0u);

  // Results above 0 are passed on unchanged, and the list found with them is kept.
  mScript.result = 4;
  mScript.remoteLists = {{Int32(8)}};
  EXPECT_EQ(communication->FindRemoteDevicesOnce(filter, devices), 4);
  // The single search sends 1 as the kind, where FindRemoteDevices sends 0, and fills in the other
  // five numbers itself.
  EXPECT_EQ(mScript.searchArguments, (std::vector<int32_t>{1, 0, 1, 1, 0, 0}));
  ASSERT_EQ(devices.GetCount(), 1u);
  EXPECT_TRUE(devices.ElementAt(0).Equals(Int32(8)));
}

// FindRemoteDevices compares what it finds with the list the caller passes in. It answers 0 once
// they differ, and 1 when the time runs out without a change.
TEST_F(DeviceCommunicationTest, RemoteSearchesRepeatUntilTheListChanges) {
  const RCPtr<TestCommunication> communication = TestCommunication::Create();
  communication->UseLibrary(kFakePath);
  const Array<Guid> filter;
  struct Case {
    const char *name;
    // The time is spent in pauses of 250 ms with a search before the first and after each one. So
    // 1500 ms gives 6 pauses and 7 searches, and 0 ms gives a single search.
    int32_t waitMs;
    std::vector<std::vector<Variant>> lists;
    int32_t result;
    int searches;
  } cases[] = {
      {"no wait, no change", 0, {{Int32(1)}}, 1, 1},
      {"change on the third search", 1000, {{Int32(1)}, {Int32(1)}, {Int32(1), Int32(2)}}, 0, 3},
      {"change at once", 1500, {std::vector<Variant>()}, 0, 1},
      {"no change in 1500 ms", 1500, {{Int32(1)}}, 1, 7},
  };
  for (const Case &c : cases) {
    // Sets the search count back to 0 as well. gScript stays valid because the object is
    // overwritten in place.
    mScript = Script();
    mScript.remoteLists = c.lists;
    communication->mPauses.clear();
    Array<Variant> devices;
    // The list known before the search. An empty first result therefore counts as a change at
    // once, while a list with the same single device does not.
    devices.AddItem(Int32(1));
    EXPECT_EQ(communication->FindRemoteDevices(filter, devices, c.waitMs, 5, 6, 7, 8, 9), c.result) << c.name;
    EXPECT_EQ(mScript.searches, c.searches) << c.name;
    // There is no pause after the last search: 3 searches leave two entries of 250, and 1 search
    // leaves none.
    EXPECT_EQ(communication->mPauses, std::vector<uint32_t>(static_cast<size_t>(c.searches - 1), 250u)) << c.name;
    EXPECT_EQ(mScript.searchArguments, (std::vector<int32_t>{0, 5, 6, 7, 8, 9})) << c.name;
    // The list the last search found (the script's last list repeats).
    EXPECT_EQ(devices.GetCount(), c.lists[std::min(static_cast<size_t>(c.searches), c.lists.size()) - 1].size())
        << c.name;
  }
  mScript = Script();
  mScript.remoteLists = {std::vector<Variant>()};
  // An error ends the search at once: one call is made although 1000 ms were allowed and the list
  // had not changed.
  mScript.result = -1;
  Array<Variant> devices;
  EXPECT_EQ(communication->FindRemoteDevices(filter, devices, 1000, 0, 1, 1, 0, 0), E_FAIL);
  EXPECT_EQ(mScript.searches, 1);
}

TEST_F(DeviceCommunicationTest, TheConnectedDeviceIsAddressedByEveryCall) {
  const RCPtr<TestCommunication> communication = TestCommunication::Create();
  communication->UseLibrary(kFakePath);
  mScript.result = 3;
  // The device is stored even though the result is 3 and not 0, as the calls below show by still
  // addressing 77.
  EXPECT_EQ(communication->ConnectDevice(Int32(77)), 3);
  EXPECT_TRUE(mScript.device.Equals(Int32(77)));
  // The callback gets only a void pointer, so the address must be that of the Communication base,
  // which is what the casts here produce for comparison.
  EXPECT_EQ(mScript.user, static_cast<void *>(static_cast<Communication *>(communication.Get())));
  EXPECT_NE(mScript.callback, nullptr);

  const ParamRange block{0, 133};
  ParamRanges ranges;
  ranges.Set(&block, 1);
  // Cleared so that the next check can pass only if RequestParamRanges sent the device itself.
  mScript.device = Variant();
  EXPECT_EQ(communication->RequestParamRanges(ranges), 3);
  EXPECT_TRUE(mScript.device.Equals(Int32(77)));
  EXPECT_TRUE(mScript.list.Equals(ranges));

  mScript.value = Text("device side");
  Variant value;
  // Without a client, id -9 is answered by the communication itself; with one, the read goes to
  // the library and its value wins.
  EXPECT_EQ(communication->GetParamValue(ParamDescriptor(-9), value), 3);
  EXPECT_TRUE(value.Equals(Text("device side")));
  EXPECT_EQ(communication->GetParamValueMinus8(value), 3);
  EXPECT_EQ(communication->SetParamValue(ParamDescriptor(12), Byte(4)), 3);
  EXPECT_TRUE(mScript.value.Equals(Byte(4)));
  EXPECT_EQ(communication->SetParamValueMinus8(Byte(5)), 3);
  // Two reads and two writes in call order; the calls ending in Minus8 reach the library as
  // ordinary reads and writes of id -8.
  EXPECT_EQ(mScript.ids, (std::vector<int32_t>{-9, -8, 12, -8}));

  Variant device;
  mScript.result = 0;
  EXPECT_EQ(communication->GetConnectedDevice(device), 0);
  EXPECT_TRUE(device.Equals(Int32(77)));
  // GetConnectedDevice asks the library whether the device is still there before it answers, using
  // these two numbers.
  EXPECT_EQ(mScript.passed, (std::vector<intptr_t>{1, 500}));
  mScript.result = 1;
  // A device is stored but the library does not report it as connected, which gives -3, distinct
  // from the -1 for an absent client.
  EXPECT_EQ(communication->GetConnectedDevice(device), -3);

  // Disconnecting keeps the device stored.
  mScript.result = 0;
  EXPECT_EQ(communication->DisconnectDevice(), 0);
  EXPECT_EQ(communication->GetConnectedDevice(device), 0);
  EXPECT_TRUE(device.Equals(Int32(77)));
}

TEST_F(DeviceCommunicationTest, BatchesFromTheLibraryReachTheReceiverInOrder) {
  // Declared before the communication and so destroyed after it, which keeps the receiver alive
  // for as long as the communication can deliver.
  BatchReceiver receiver;
  const RCPtr<TestCommunication> communication = TestCommunication::Create();
  communication->UseLibrary(kFakePath);
  communication->SetReceiver(&receiver);
  communication->ConnectDevice(Int32(77));
  ASSERT_NE(mScript.callback, nullptr);
  // The join makes each call finish before the next, which fixes the order of arrival. The batch
  // dies when this lambda returns, so batches that wait in the queue must be copies.
  const auto deliver = [&](int32_t id) {
    const ParamValues batch = Batch(id, 1);
    // On a thread of the library's own.
    std::thread([&] { mScript.callback(mScript.user, 0, &batch); }).join();
  };

  communication->SetDeliveryEnabled(true);
  deliver(1);
  EXPECT_EQ(receiver.WaitFor(1), (std::vector<int32_t>{1}));

  // While delivery is off, batches wait in the queue.
  communication->SetDeliveryEnabled(false);
  deliver(2);
  deliver(3);
  EXPECT_EQ(receiver.AfterAWhile(), (std::vector<int32_t>{1}));
  // Batches 2 and 3 were queued first, so 4 has to arrive behind them even though it comes in
  // after delivery is on again.
  communication->SetDeliveryEnabled(true);
  deliver(4);
  EXPECT_EQ(receiver.WaitFor(4), (std::vector<int32_t>{1, 2, 3, 4}));
  communication->SetDeliveryEnabled(false);
}

// Dropping the only reference must disconnect the stored device first and release the library
// afterwards, since the disconnect needs the client.
TEST_F(DeviceCommunicationTest, ReleasingTheCommunicationDisconnectsAndUnloads) {
  RCPtr<TestCommunication> communication = TestCommunication::Create();
  communication->UseLibrary(kFakePath);
  communication->ConnectDevice(Int32(77));
  // Removes the device recorded by ConnectDevice, so the last check proves that the disconnect
  // named the device itself.
  mScript.device = Variant();
  communication.Reset();
  // The log can still be read because mDriver holds the library open on its own. ReleaseAll
  // appears since this was the only client.
  EXPECT_EQ(mDriver.Log(), "ConnectDevice DisconnectDevice ReleaseAll");
  EXPECT_TRUE(mScript.device.Equals(Int32(77)));
}

}  // namespace
