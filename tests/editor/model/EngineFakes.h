/*
 * Provides the helpers with which the engine tests replace the device library, the clock and the
 * sleeps, and capture notifications. FakeCommunication answers from scripted results and logs what
 * it was asked; EngineWith hands it to an engine through the virtual factory method. FastTiming
 * supplies the config with the test's clock and shortened sleeps. Recorder stores notification
 * payloads once DrainQueues has dispatched them. The engine's worker can call the fake and the
 * sleep callback while a test reads their logs, so those logs are guarded by mutexes.
 */
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "editor/model/DeviceCommunicationBase.h"
#include "editor/model/RootModuleEngine.h"
#include "framework/notification/NotificationCenterManager.h"
#include "platform/thread/Clock.h"

namespace EngineTest {

// Drains every notification queue the way the UI thread does at idle time.
inline void DrainQueues() { BV::LNotificationCenterManager::GetInstance()->DispatchAll(false); }

// Keeps what the application center delivers for one notification name.
class Recorder : public BV::LNotificationClient {
public:
  static BV::RCPtr<Recorder> Create(const char16_t *name) {
    BV::RCPtr<Recorder> recorder(new Recorder);
    recorder->Subscribe(BV::LNotificationCenterManager::GetApplicationCenter(), name);
    return recorder;
  }

  // The payload is stored before the callback runs, and the lock is held throughout. A callback
  // that calls Take on the same thread therefore sees the current payload, while other threads
  // wait.
  BVRESULT OnNotification(const BV::RCPtr<BV::LNotificationDistributor> & /*sender*/,
                          const BV::RCPtr<BV::LNotification> &notification) override {
    const std::lock_guard guard(mLock);
    mReceived.push_back(notification->mData);
    if (mOnReceive)
      mOnReceive(notification->mData);
    return S_OK;
  }

  // Leaves the list empty, so each payload is handed out once.
  std::vector<BV::RCPtr<BV::LRefCountedObject>> Take() {
    const std::lock_guard guard(mLock);
    return std::exchange(mReceived, {});
  }

  // Empties the recorder like Take. A payload that is not a holder of T fails the test and is left
  // out, so the result can be shorter than the number of deliveries.
  template <class T>
  std::vector<T> HolderValues() {
    std::vector<T> values;
    for (const auto &data : Take()) {
      const auto holder = BV::RCPtr<BV::LHolder<T>>::DynamicCast(data);
      EXPECT_TRUE(holder);
      if (holder)
        values.push_back(holder->GetValue());
    }
    return values;
  }

  // Assigned without the lock, so set or clear it while no delivery can be running.
  std::function<void(const BV::RCPtr<BV::LRefCountedObject> &)> mOnReceive;

private:
  // Recursive so that mOnReceive can call back into the recorder without deadlocking.
  std::recursive_mutex mLock;
  std::vector<BV::RCPtr<BV::LRefCountedObject>> mReceived;
};

// A device-control library stand-in for the engine's device machinery. Thread-safe: the engine's
// worker calls it too.
class FakeCommunication : public LDeviceCommunicationBase {
public:
  static BV::RCPtr<FakeCommunication> Create() { return BV::RCPtr<FakeCommunication>(new FakeCommunication); }

  int32_t GetInterfaceVersion() const override { return 1; }

  // Queued results are used up first, then mConnectResult answers every further call. With {-1}
  // and 0 the attempts give -1, 0, 0 and so on.
  int32_t ConnectDevice(const BV::Variant & /*device*/) override {
    const std::lock_guard guard(mLock);
    ++mConnectCalls;
    int32_t result = mConnectResult;
    if (!mConnectResults.empty()) {
      result = mConnectResults.front();
      mConnectResults.pop_front();
    }
    // As the library does, a connected device is reported connected from then on.
    if (result >= 0)
      mLibraryConnected = true;
    return result;
  }
  int32_t DisconnectDevice() override {
    mLibraryConnected = false;
    return 0;
  }
  int32_t GetDeviceInfo(const BV::Variant & /*device*/, void *info) override {
    // The caller's buffer must hold at least 256 bytes. All are cleared, and byte 252 alone
    // carries the scripted presence flag.
    std::memset(info, 0, 256);
    static_cast<uint8_t *>(info)[252] = mDevicePresent ? 1 : 0;
    return 0;
  }
  bool IsDeviceConnected(int32_t mode, int32_t waitMs) override {
    EXPECT_EQ(mode, 1);
    // Runs without mLock and before the flag is read, so the callback can block on another thread
    // that uses this fake, or change the answer of this very query.
    if (mOnConnectedQuery)
      mOnConnectedQuery();
    mConnectedQueryWait = waitMs;
    return mLibraryConnected;
  }
  int32_t FindRemoteDevices(const BV::Array<BV::Guid> & /*filter*/, BV::Array<BV::Variant> &devices, int32_t waitMs,
                            int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) override {
    EXPECT_EQ(std::vector<int32_t>({a, b, c, d, e}), std::vector<int32_t>({0, 1, 1, 0, 0}));
    const std::lock_guard guard(mLock);
    mSearches.push_back("quick " + std::to_string(waitMs));
    // The current search is already logged, so a size above 1 means it is not the first. This
    // branch replaces the caller's list, while the first-search branch below adds to it.
    if (mQuickSearchFinds >= 0 && mSearches.size() > 1) {
      devices.RemoveAll();
      for (int32_t i = 0; i < mQuickSearchFinds; ++i)
        devices.AddItem(Device(i));
      return 0;
    }
    if (waitMs == 0 && mFirstSearchResult >= 0) {
      for (int32_t i = 0; i < mFirstSearchFinds; ++i)
        devices.AddItem(Device(i));
    }
    // A quick search with a non-zero wait answers 1 and leaves the list untouched, which the
    // discovery test relies on to see no list change from it.
    return waitMs == 0 ? mFirstSearchResult : 1;
  }
  // Adds to whatever the array already holds and does so even when the scripted result is not 0.
  int32_t FindRemoteDevicesOnce(const BV::Array<BV::Guid> & /*filter*/, BV::Array<BV::Variant> &devices) override {
    const std::lock_guard guard(mLock);
    mSearches.push_back("full");
    for (int32_t i = 0; i < mFullSearchFinds; ++i)
      devices.AddItem(Device(i));
    return mFullSearchResult;
  }
  // Logs one list of IDs per call, in the order of the descriptors, so tests can check both the
  // batching and the sorting. Qualifiers are dropped.
  int32_t RequestParamValues(const BV::ParamDescriptors &descriptors) override {
    const std::lock_guard guard(mLock);
    std::vector<int32_t> ids;
    for (uint32_t i = 0; i < descriptors.GetListCount(); ++i) {
      int32_t id = 0;
      BV::Variant qualifier;
      descriptors.GetDescriptor(i, id, qualifier);
      ids.push_back(id);
    }
    mRequests.push_back(ids);
    return 0;
  }

  // Equal numbers give equal variants, so tests can compare devices by value: Device(1) holds 101.
  static BV::Variant Device(int32_t n) {
    BV::Variant device;
    const int32_t id = 100 + n;
    device.SetRaw(6, &id, sizeof id);
    return device;
  }

  std::vector<std::string> Searches() {
    const std::lock_guard guard(mLock);
    return mSearches;
  }
  size_t SearchCount() {
    const std::lock_guard guard(mLock);
    return mSearches.size();
  }
  int32_t ConnectCalls() {
    const std::lock_guard guard(mLock);
    return mConnectCalls;
  }
  // Replaces the queue and the fallback under one lock, so a worker that is connecting sees either
  // the old script or the new one, not a mix.
  void SetConnectResults(std::deque<int32_t> results, int32_t then) {
    const std::lock_guard guard(mLock);
    mConnectResults = std::move(results);
    mConnectResult = then;
  }

  // These three are atomic because tests read or change them without the lock while the worker may
  // be running.
  std::atomic<bool> mDevicePresent{false};
  std::atomic<bool> mLibraryConnected{false};
  std::atomic<int32_t> mConnectedQueryWait{0};
  // The plain fields from here on are not locked when a test sets them, so set them before the
  // engine can start its worker. The default of -1 makes the first search fail.
  int32_t mFirstSearchResult = -1;
  int32_t mFirstSearchFinds = 0;
  int32_t mFullSearchResult = 0;
  int32_t mFullSearchFinds = 0;
  // When not negative, every search after the first finds this many devices and answers 0.
  int32_t mQuickSearchFinds = -1;
  std::vector<std::vector<int32_t>> mRequests;
  std::function<void()> mOnConnectedQuery;

private:
  std::mutex mLock;
  std::deque<int32_t> mConnectResults;
  int32_t mConnectResult = -1;
  int32_t mConnectCalls = 0;
  std::vector<std::string> mSearches;
};

// Short periods and a clock that the test sets; sleeps are real but never longer than 1 ms.
struct FastTiming {
  // The callbacks capture this object, so it must outlive every engine that gets the config.
  BV::DeviceConnectionConfig Config() {
    BV::DeviceConnectionConfig config;
    config.mClock = [this] { return mNow.load(); };
    config.mSleep = [this](uint32_t ms) {
      {
        // The lock is dropped before sleeping, so a test can read the list without waiting for the
        // worker's sleep to end.
        const std::lock_guard guard(mLock);
        mSleeps.push_back(ms);
      }
      BV::Platform::SleepMilliseconds(ms == 0 ? 0 : 1);
    };
    // The two periods differ so that a recorded 9 can be told from a search wait of 7.
    config.mSearchWaitMs = 7;
    config.mPauseMs = 9;
    config.mStopPollCount = 5000;
    return config;
  }

  // Time stands still unless a test changes it; sleeping does not advance it.
  std::atomic<uint32_t> mNow{1000};
  std::mutex mLock;
  std::vector<uint32_t> mSleeps;
};

// Waits up to five seconds for `done`, polling.
inline bool WaitFor(const std::function<bool()> &done) {
  for (int i = 0; i < 5000; ++i) {
    if (done())
      return true;
    BV::Platform::SleepMilliseconds(1);
  }
  // A last check, so a condition met during the final sleep still counts.
  return done();
}

// The plain engine with a device communication of the test's choice.
template <class Base>
class EngineWith : public Base {
public:
  // The engine comes back uninitialized; the caller must call Initialize and later
  // ReleaseInternalReferences.
  static BV::RCPtr<EngineWith> Create(const BV::RCPtr<LDeviceCommunicationBase> &communication,
                                      const BV::DeviceConnectionConfig &config = BV::DeviceConnectionConfig()) {
    return BV::RCPtr<EngineWith>(new EngineWith(communication, config));
  }

  // The hook runs before the base class handles the changes, in the same call and under whatever
  // locks the caller holds.
  void OnParamValuesChanged(const BV::Array<BV::ParamValue> &changes) override {
    if (mOnChange)
      mOnChange();
    Base::OnParamValuesChanged(changes);
  }

  std::function<void()> mOnChange;

protected:
  EngineWith(const BV::RCPtr<LDeviceCommunicationBase> &communication, const BV::DeviceConnectionConfig &config)
      : Base(config), mCommunication(communication) {}
  ~EngineWith() override = default;

  // A null communication falls back to the one the base engine creates. The override cannot be
  // reached from the base constructor, since mCommunication does not exist yet at that point.
  BV::RCPtr<LDeviceCommunicationBase> CreateDeviceCommunication() override {
    return mCommunication ? mCommunication : Base::CreateDeviceCommunication();
  }
private:
  BV::RCPtr<LDeviceCommunicationBase> mCommunication;
};

using PlainEngine = EngineWith<LRootModuleEngine>;
using EditorEngine = EngineWith<BV::LPresetEditorAppEngine>;

}  // namespace EngineTest
