#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "editor/model/DeviceCommunicationBase.h"
#include "editor/model/DeviceConnectionConfig.h"
#include "editor/model/IRootModule.h"
#include "editor/model/ParamCache.h"
#include "editor/model/ParamValues.h"
#include "editor/model/RootModule.h"
#include "framework/core/Array.h"
#include "framework/core/Holder.h"
#include "framework/core/Mutex.h"
#include "framework/core/Pair.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RetriggerableThreader.h"
#include "framework/core/ThreadWorker.h"
#include "framework/core/Variant.h"
#include "framework/core/Wrapper.h"
#include "framework/notification/NotificationClient.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// The text form of a changed value in a notification: the id as an unsigned decimal number.
WString ParamDescriptorIdText(const ParamDescriptor &descriptor);

}  // namespace BV

// The single access point to the keyboard's parameters. It owns the module tree, the cache of
// current values and the device communication, posts every stored change to the application
// notification center, and connects to devices of the device-control library with a worker
// thread that runs only while a connect or a remote discovery needs it.
//
// Locking: the engine lock guards the connection data; value reads and writes take only the
// root module's lock. The two are never held together.
class LRootModuleEngine : public BV::LNotificationClient, public BV::LThreadWorker {
public:
  // Holds the root module's lock over a run of value writes on the thread that makes it, so that
  // each write, still one SetParamValue, re-enters the lock instead of taking it: a whole setting
  // is written without an acquisition per value. Other threads' reads and writes wait until the
  // run ends. A write that fails inside the run has the connection state updated when the run
  // ends, after the lock is released, as the engine lock is never taken under the root lock.
  // Runs on one engine do not nest.
  class ValueWriteRun {
  public:
    explicit ValueWriteRun(LRootModuleEngine &engine);
    ValueWriteRun(const ValueWriteRun &) = delete;
    ValueWriteRun &operator=(const ValueWriteRun &) = delete;
    ~ValueWriteRun();

  private:
    friend class LRootModuleEngine;

    LRootModuleEngine &mEngine;
    const BV::RCPtr<BV::LRootModule> mRoot;
    ValueWriteRun *const mOuterRun;
    bool mWriteFailed = false;
  };

  enum DeviceConnectionState : int32_t {
    kNotConnected = 0,
    kConnecting = 1,
    kReconnectPending = 2,
    kConnected = 3,
  };

  // Notification data.
  using ChangedValue = BV::LPair<BV::ParamDescriptor, BV::Variant, &BV::ParamDescriptorIdText>;
  using ChangedValues = BV::LWrapper<BV::ParamValues>;
  using ConnectionStateHolder = BV::LHolder<DeviceConnectionState>;
  using DeviceCountHolder = BV::LHolder<unsigned int>;

  BVRESULT OnNotification(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                          const BV::RCPtr<BV::LNotification> &notification) override;
  BVRESULT Unsubscribe(const BV::RCPtr<BV::LNotificationDistributor> &distributor,
                       BV::NotificationID id) override;
  BVRESULT ReleaseInternalReferences() override;

  // Builds the tree, cache and device communication, subscribes the change request and posts
  // all values once. 0; throws when the subscription fails.
  virtual int32_t Initialize(int32_t firstId);
  virtual void Uninitialize() {}
  virtual bool IsAvailable() const { return true; }

  // Values. Results are the root module's (0 stored or unchanged, -1 outside the block) or
  // E_FAIL while not connected.
  virtual int32_t SetParamValue(const BV::ParamDescriptor &descriptor, const BV::Variant &value);
  virtual int32_t GetParamValue(const BV::ParamDescriptor &descriptor, BV::Variant &value);
  virtual int32_t PostParamValues(const BV::ParamDescriptors &descriptors);
  // Fills elements start .. start + count - 1 (a negative start empties the array first); 0.
  virtual int32_t GetParamValues(const BV::ParamRange &range, BV::Array<BV::ParamValue> &values, int32_t start);
  // The values of `range`, as GetParamValue reads them, handed in id order to `visit` without
  // copying them: a whole setting read under one hold of the root module's locks. 0 when all were
  // handed, 1 when a visit stopped the reading, -1 for a range not wholly in the block, E_FAIL
  // before Initialize. `visit` runs under those locks and must not call the engine.
  int32_t VisitParamValues(const BV::ParamRange &range, const LParamCache::ValueVisitor &visit);

  // Devices.
  virtual int32_t RequestParamValue(const BV::ParamDescriptor &descriptor);
  virtual void SetRequestInterval(int32_t ms) { mRequestIntervalMs.store(ms); }
  virtual int32_t GetRequestInterval() const { return mRequestIntervalMs.load(); }
  virtual int32_t FindDevices(BV::Array<BV::Variant> &devices);
  virtual int32_t GetRemoteDevices(BV::Array<BV::Variant> &devices);
  virtual int32_t ConnectDevice(const BV::Variant &deviceId, bool retry);
  virtual int32_t DisconnectDevice();
  virtual void GetConnectedDeviceID(BV::Variant &deviceId);
  virtual DeviceConnectionState GetConnectionState();
  virtual int32_t GetDeviceInfo(const BV::Variant &deviceId, void *info);
  virtual int32_t EnableRemoteDiscovery(bool on);
  virtual void SetAutoReconnect(bool on);
  virtual bool ShouldRequestFromDevice(int32_t id);
  virtual bool IsUncachedParam(int32_t id);
  virtual int32_t NotifyAllParamValues();

  virtual bool IsDeviceConnected(const BV::Variant &deviceId);
  virtual bool IsCurrentDeviceConnected();
  virtual void UpdateConnectionState();
  virtual int32_t StartWorker();
  virtual void StopWorkerIfIdle();
  virtual bool StopWorker();

  int32_t GetFirstParamID() const;
  BV::RCPtr<IRootModule> GetRootModule() const;
  BVRESULT OnParamModuleChangeRequest(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                                      const BV::RCPtr<BV::LNotification> &notification);
  // The worker loop, on the threader's thread.
  int32_t DoWork();
  int32_t DoWork(const BV::RCPtr<BV::LRefCountedObject> &parameters) override;

  bool IsWorkerRunning();

protected:
  explicit LRootModuleEngine(const BV::DeviceConnectionConfig &config = BV::DeviceConnectionConfig());
  ~LRootModuleEngine() override;

  virtual BV::RCPtr<LParamCache> CreateParamCache();
  virtual BV::RCPtr<IRootModule> CreateRootModule(bool localMode);
  virtual BV::RCPtr<LDeviceCommunicationBase> CreateDeviceCommunication();
  virtual void OnParamValuesChanged(const BV::Array<BV::ParamValue> &changes);

  // The write itself, without the connection-state check.
  int32_t StoreParamValue(const BV::ParamDescriptor &descriptor, const BV::Variant &value);
  // Stored without the engine lock or a notification (the preset engine's start in state 3).
  void SetConnectionStateDirectly(DeviceConnectionState state) { mConnectionState.store(state); }

private:
  struct MemberData;

  static int32_t ChangeCallback(void *engine, const BV::Array<BV::ParamValue> &changes, int32_t flag);
  BV::RCPtr<IRootModule> Root() const;
  // The root module without a counted reference, for the value paths, which run once for every
  // value: the members are set once by Initialize and go only with the engine.
  IRootModule *BorrowedRoot() const;
  BV::RCPtr<BV::LRootModule> ConcreteRoot() const;
  BV::RCPtr<LDeviceCommunicationBase> Communication() const;
  void PostConnectionState(DeviceConnectionState state);
  void ConnectPendingTarget();
  void SearchOnce(int32_t &searchCount, bool &fullSearch);
  void ReplaceRemoteDevices(const BV::Array<BV::Variant> &devices, bool onlyIfChanged);

  const BV::DeviceConnectionConfig mConfig;
  BV::RCPtr<BV::LNotificationHandler<LRootModuleEngine>> mHandler;
  std::atomic<bool> mHandlingEnabled{false};
  std::atomic<bool> mLocalModeRequest{false};
  std::atomic<bool> mStopRequested{true};
  std::atomic<bool> mConnectPending{false};
  std::atomic<bool> mAutoReconnect{false};
  std::atomic<bool> mRemoteDiscoveryEnabled{false};
  std::atomic<bool> mFirstRemoteSearchDone{false};
  std::atomic<bool> mConnectInProgress{false};
  std::atomic<int32_t> mFirstRemoteSearchResult{0};
  std::atomic<DeviceConnectionState> mConnectionState{kNotConnected};
  BV::Array<BV::Variant> mRemoteDevices;
  BV::Variant mCurrentDeviceId;
  BV::RetriggerableThreader mWorkerThreader;
  BV::Variant mRememberedDeviceId;
  mutable BV::Mutex mLock;
  BV::Array<BV::ParamDescriptor> mRequestList;
  std::atomic<int32_t> mRequestIntervalMs;
  uint32_t mLastRequestTime = 0;
  std::unique_ptr<MemberData> mMembers;
};

namespace BV {

// The engine of the editor: connected from the start, it works without any device and accepts
// every edit whatever the connection state.
class LPresetEditorAppEngine : public LRootModuleEngine {
public:
  static RCPtr<LPresetEditorAppEngine> Create(const DeviceConnectionConfig &config = DeviceConnectionConfig());

  int32_t Initialize(int32_t firstId) override;
  int32_t SetParamValue(const ParamDescriptor &descriptor, const Variant &value) override;
  bool IsCurrentDeviceConnected() override { return false; }

protected:
  explicit LPresetEditorAppEngine(const DeviceConnectionConfig &config) : LRootModuleEngine(config) {}
  ~LPresetEditorAppEngine() override = default;
};

}  // namespace BV
