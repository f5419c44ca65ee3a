/*
 * Routes parameter reads and writes to a root module, announces changed values through the
 * application notification center, and manages the device connection with a polling worker.
 * Initialize must run first: until it has filled the members, reads, writes and device calls fail.
 * A write passes from SetParamValue through StoreParamValue to the root module, while the root
 * module reports changes through ChangeCallback, which posts them. Connection state, device ids
 * and the remote device list are shared by callers and the worker under the engine lock. The
 * worker connects a pending or remembered device and searches for remote ones until a stop is
 * requested. LPresetEditorAppEngine reuses all this but writes whatever the connection state.
 */
#include "editor/model/RootModuleEngine.h"

#include <cstring>

#include "editor/model/DeviceCommunicationInterfaceT.h"
#include "editor/model/ParamLayout.h"
#include "framework/core/Exception.h"
#include "framework/notification/NotificationCenterManager.h"

namespace {

constexpr const char16_t *kStateChangeName = u"NID_PARAM_MODULE_STATE_CHANGE";
constexpr const char16_t *kChangeRequestName = u"NID_PARAM_MODULE_CHANGE_REQ";
constexpr const char16_t *kConnectionStateName = u"NID_DEVICE_CONNECTION_STATE_CHANGE";
constexpr const char16_t *kRemoteDeviceListName = u"NID_REMOTE_DEVICE_LIST_CHANGE";

constexpr int kNormalThreadPriority = 0;
// The device-information record and the offset of its connected flag.
constexpr uint32_t kDeviceInfoSize = 256;
constexpr uint32_t kDeviceInfoConnectedOffset = 252;
// Passed through unchanged to the device-control library's device query.
constexpr int32_t kConnectedCheckMode = 1;

// Posted, never sent at once: subscribers run on the UI thread when it drains the queue.
void Post(const char16_t *name, const BV::RCPtr<BV::LRefCountedObject> &data) {
  // Without an application center the notification is dropped silently.
  if (const BV::RCPtr<BV::LNotificationCenter> center = BV::LNotificationCenterManager::GetApplicationCenter())
    center->Post(BV::LNotification::Create(name, data));
}

// The comparison depends on order: the same two devices listed as A, B and then as B, A count as a
// change.
bool SameDevices(const BV::Array<BV::Variant> &a, const BV::Array<BV::Variant> &b) {
  if (a.GetCount() != b.GetCount())
    return false;
  for (uint32_t i = 0; i < a.GetCount(); ++i) {
    if (!a.ElementAt(i).Equals(b.ElementAt(i)))
      return false;
  }
  return true;
}

// The order of the request list: id as unsigned, then qualifier.
bool DescriptorLess(const BV::ParamDescriptor &a, const BV::ParamDescriptor &b) {
  const uint32_t idA = static_cast<uint32_t>(a.mId);
  const uint32_t idB = static_cast<uint32_t>(b.mId);
  if (idA != idB)
    return idA < idB;
  return a.mQualifier.IsLess(b.mQualifier);
}

}  // namespace

namespace BV {

// The qualifier is not part of the text, so descriptors that differ only in it give the same
// string. Id -1 gives 4294967295.
WString ParamDescriptorIdText(const ParamDescriptor &descriptor) {
  return WString::Format(u"%u", static_cast<unsigned int>(descriptor.mId));
}

}  // namespace BV

namespace {

// The write run that this thread holds, the innermost one when it holds runs of several engines.
thread_local LRootModuleEngine::ValueWriteRun *tWriteRun = nullptr;

}  // namespace

// mConcreteRoot stays null when an overridden CreateRootModule returns another kind of root
// module; connecting then gives E_FAIL and the parameter queries give false.
struct LRootModuleEngine::MemberData {
  LRootModuleEngine *mEngine = nullptr;
  BV::RCPtr<LDeviceCommunicationBase> mDeviceCommunication;
  BV::RCPtr<LParamCache> mCache;
  BV::RCPtr<IRootModule> mRoot;
  // The same root module when it is the system's own, for its connect and device operations.
  BV::RCPtr<BV::LRootModule> mConcreteRoot;
};

// The other initializers read mConfig or values already completed by WithDefaults, so mConfig has
// to remain declared before mWorkerThreader in the class.
LRootModuleEngine::LRootModuleEngine(const BV::DeviceConnectionConfig &config)
    : mConfig(config.WithDefaults()),
      mWorkerThreader(BV::WString(), config.mThreaderStopTimeoutMs),
      mRequestIntervalMs(config.mRequestIntervalMs) {}

LRootModuleEngine::~LRootModuleEngine() {
  // The root module was given a raw pointer to this engine, and a caller of GetRootModule may keep
  // it alive for longer, so delivery is stopped while the members still exist.
  if (mMembers && mMembers->mConcreteRoot)
    mMembers->mConcreteRoot->StopDeviceDelivery();
  mMembers.reset();
}

BVRESULT LRootModuleEngine::OnNotification(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                                           const BV::RCPtr<BV::LNotification> &notification) {
  // Until Initialize has finished, notifications are answered with S_OK and not dispatched, so a
  // change request cannot reach a half-built engine.
  if (mHandler && mHandlingEnabled.load())
    return mHandler->Dispatch(sender, notification);
  return S_OK;
}

BVRESULT LRootModuleEngine::Unsubscribe(const BV::RCPtr<BV::LNotificationDistributor> &distributor,
                                        BV::NotificationID id) {
  // An id is the interned name itself.
  if (mHandler)
    mHandler->Unsubscribe(distributor, id);
  return BV::LNotificationClient::Unsubscribe(distributor, id);
}

// The worker is asked to stop first, as its loop uses the connection and holds a reference to the
// engine. The wait is limited by the polling in StopWorker.
BVRESULT LRootModuleEngine::ReleaseInternalReferences() {
  StopWorker();
  Uninitialize();
  UnsubscribeAll();
  return BV::LNotificationClient::ReleaseInternalReferences();
}

int32_t LRootModuleEngine::Initialize(int32_t firstId) {
  mHandler = BV::LNotificationHandler<LRootModuleEngine>::Create(this);
  BV_THROW_IF_FAILED(mHandler->Subscribe(&LRootModuleEngine::OnParamModuleChangeRequest,
                                         BV::LNotificationCenterManager::GetApplicationCenter(), kChangeRequestName),
                     "LRootModuleEngine::Initialize");
  // The members are assembled in a local object and published in one move, so the accessors see
  // either nothing or a complete set.
  auto members = std::make_unique<MemberData>();
  members->mEngine = this;
  // The device communication's own Initialize (which loads the device-control library) is left
  // to whoever wants a device; without it every device operation fails cleanly.
  members->mDeviceCommunication = CreateDeviceCommunication();
  mLocalModeRequest.store(true);
  members->mRoot = CreateRootModule(mLocalModeRequest.load());
  members->mConcreteRoot = BV::RCPtr<BV::LRootModule>::DynamicCast(members->mRoot);
  members->mCache = CreateParamCache();
  mMembers = std::move(members);
  // This comes after the move into mMembers, so that a change reported through ChangeCallback
  // during the call already finds the root module through the accessors.
  if (mMembers->mConcreteRoot)
    mMembers->mConcreteRoot->Initialize(&ChangeCallback, this, mMembers->mCache, mMembers->mDeviceCommunication,
                                        firstId);
  // Enabled only once the root module is ready; the initial values are posted after that.
  mHandlingEnabled.store(true);
  NotifyAllParamValues();
  return 0;
}

int32_t LRootModuleEngine::ChangeCallback(void *engine, const BV::Array<BV::ParamValue> &changes, int32_t /*flag*/) {
  static_cast<LRootModuleEngine *>(engine)->OnParamValuesChanged(changes);
  return 0;
}

BV::RCPtr<IRootModule> LRootModuleEngine::Root() const {
  return mMembers ? mMembers->mRoot : BV::RCPtr<IRootModule>();
}

IRootModule *LRootModuleEngine::BorrowedRoot() const { return mMembers ? mMembers->mRoot.Get() : nullptr; }

BV::RCPtr<BV::LRootModule> LRootModuleEngine::ConcreteRoot() const {
  return mMembers ? mMembers->mConcreteRoot : BV::RCPtr<BV::LRootModule>();
}

BV::RCPtr<LDeviceCommunicationBase> LRootModuleEngine::Communication() const {
  return mMembers ? mMembers->mDeviceCommunication : BV::RCPtr<LDeviceCommunicationBase>();
}

BV::RCPtr<LParamCache> LRootModuleEngine::CreateParamCache() { return LParamCache::Create(BV::ParamLayout::kParamCount); }

BV::RCPtr<IRootModule> LRootModuleEngine::CreateRootModule(bool localMode) {
  return BV::LRootModule::Create(localMode);
}

BV::RCPtr<LDeviceCommunicationBase> LRootModuleEngine::CreateDeviceCommunication() {
  return LDeviceCommunicationInterfaceT<1>::Create();
}

int32_t LRootModuleEngine::GetFirstParamID() const {
  const BV::RCPtr<IRootModule> root = Root();
  return root ? root->GetFirstParamID() : 0;
}

BV::RCPtr<IRootModule> LRootModuleEngine::GetRootModule() const { return Root(); }

int32_t LRootModuleEngine::SetParamValue(const BV::ParamDescriptor &descriptor, const BV::Variant &value) {
  // The atomic state is read without the engine lock, so a write does not wait while another
  // thread holds that lock to connect.
  if (mConnectionState.load() != kConnected)
    return E_FAIL;
  return StoreParamValue(descriptor, value);
}

// A failed write triggers a fresh look at the connection, either at once or at the end of this
// thread's write run. The root module's own result is returned in both cases.
int32_t LRootModuleEngine::StoreParamValue(const BV::ParamDescriptor &descriptor, const BV::Variant &value) {
  IRootModule *const root = BorrowedRoot();
  if (!root)
    return E_FAIL;
  // The root lock is released before the connection state takes the engine lock.
  const int32_t result = root->SetParamValue(descriptor, value);
  if (result >= 0)
    return result;
  // Runs are chained from the innermost outwards. If this thread opened a run on engine A and then
  // one on engine B, a failed write to A steps past B's run and marks A's.
  ValueWriteRun *run = tWriteRun;
  while (run && &run->mEngine != this)
    run = run->mOuterRun;
  if (run)
    run->mWriteFailed = true;
  else
    UpdateConnectionState();
  return result;
}

// mOuterRun captures the previous run before tWriteRun is replaced. The counted root pointer
// ensures that the module locked here still exists when it is unlocked.
LRootModuleEngine::ValueWriteRun::ValueWriteRun(LRootModuleEngine &engine)
    : mEngine(engine), mRoot(engine.ConcreteRoot()), mOuterRun(tWriteRun) {
  if (mRoot)
    mRoot->LockValues();
  tWriteRun = this;
}

// Runs must end in reverse order of creation and on the thread that made them, because this
// restores the thread's previous run. Unlocking comes before UpdateConnectionState, which takes
// the engine lock.
LRootModuleEngine::ValueWriteRun::~ValueWriteRun() {
  tWriteRun = mOuterRun;
  if (mRoot)
    mRoot->UnlockValues();
  if (mWriteFailed)
    mEngine.UpdateConnectionState();
}

int32_t LRootModuleEngine::GetParamValue(const BV::ParamDescriptor &descriptor, BV::Variant &value) {
  IRootModule *const root = BorrowedRoot();
  return root ? root->GetParamValue(descriptor, value) : E_FAIL;
}

// Elements outside the requested span are kept unless start is negative. With start 3 and a count
// of 4, the array grows to at least 7 elements and 3 to 6 are written. A negative count is treated
// as 0.
int32_t LRootModuleEngine::GetParamValues(const BV::ParamRange &range, BV::Array<BV::ParamValue> &values,
                                          int32_t start) {
  if (start < 0) {
    values.RemoveAll();
    start = 0;
  }
  const uint32_t count = range.mCount > 0 ? static_cast<uint32_t>(range.mCount) : 0;
  const uint32_t end = static_cast<uint32_t>(start) + count;
  if (values.GetCount() < end)
    values.SetCount(end);
  for (uint32_t k = 0; k < count; ++k) {
    const BV::ParamDescriptor descriptor(range.mFirstId + static_cast<int32_t>(k));
    BV::Variant value;
    // The result is not checked: without a root module the element receives its descriptor and a
    // default-constructed value.
    GetParamValue(descriptor, value);
    values.ElementAt(static_cast<uint32_t>(start) + k) = BV::ParamValue(descriptor, value);
  }
  return 0;
}

int32_t LRootModuleEngine::VisitParamValues(const BV::ParamRange &range, const LParamCache::ValueVisitor &visit) {
  const BV::RCPtr<BV::LRootModule> root = ConcreteRoot();
  return root ? root->VisitParamValues(range, visit) : E_FAIL;
}

int32_t LRootModuleEngine::PostParamValues(const BV::ParamDescriptors &descriptors) {
  const uint32_t count = descriptors.GetListCount();
  if (count == 0)
    return 0;
  BV::Array<BV::ParamValue> values;
  for (uint32_t i = 0; i < count; ++i) {
    BV::ParamValue entry;
    descriptors.GetDescriptor(i, entry.mId, entry.mQualifier);
    // Uncached parameters are left out of the announcement. If nothing else remains, the empty
    // list makes OnParamValuesChanged return without posting.
    if (IsUncachedParam(entry.mId))
      continue;
    GetParamValue(entry, entry.mValue);
    values.AddItem(entry);
  }
  OnParamValuesChanged(values);
  return 0;
}

int32_t LRootModuleEngine::NotifyAllParamValues() {
  return PostParamValues(BV::ParamDescriptors(BV::ParamRange{GetFirstParamID(), BV::ParamLayout::kParamCount}));
}

// Subscribers must handle two kinds of data under the same notification name: one or two changes
// arrive as separate ChangedValue pairs, three or more as a single ChangedValues list.
void LRootModuleEngine::OnParamValuesChanged(const BV::Array<BV::ParamValue> &changes) {
  const uint32_t count = changes.GetCount();
  if (count == 0)
    return;
  if (count <= 2) {
    for (const BV::ParamValue &change : changes)
      Post(kStateChangeName, ChangedValue::Create(change, change.mValue));
    return;
  }
  const BV::RCPtr<ChangedValues> list = ChangedValues::Create();
  list->Set(changes.GetData(), count);
  Post(kStateChangeName, list);
}

BVRESULT LRootModuleEngine::OnParamModuleChangeRequest(const BV::RCPtr<BV::LNotificationDistributor> & /*sender*/,
                                                       const BV::RCPtr<BV::LNotification> &notification) {
  // Data of another type is ignored. The call is virtual, so the editor's engine applies requests
  // without the connection check.
  if (const BV::RCPtr<ChangedValue> request = BV::RCPtr<ChangedValue>::DynamicCast(notification->mData))
    SetParamValue(request->GetKey(), request->GetValue());
  return S_FALSE;
}

bool LRootModuleEngine::ShouldRequestFromDevice(int32_t id) {
  const BV::RCPtr<BV::LRootModule> root = ConcreteRoot();
  return root && root->ShouldRequestFromDevice(id);
}

bool LRootModuleEngine::IsUncachedParam(int32_t id) {
  const BV::RCPtr<BV::LRootModule> root = ConcreteRoot();
  return root && root->IsUncachedParam(id);
}

// Device connection --------------------------------------------------------------------------

int32_t LRootModuleEngine::FindDevices(BV::Array<BV::Variant> &devices) {
  const BV::RCPtr<LDeviceCommunicationBase> communication = Communication();
  return communication ? communication->FindDevices(BV::Array<BV::Guid>(), devices) : E_FAIL;
}

// While discovery is on, the worker maintains the list and this only copies it. Otherwise a search
// with zero wait is made here first.
int32_t LRootModuleEngine::GetRemoteDevices(BV::Array<BV::Variant> &devices) {
  if (!mRemoteDiscoveryEnabled.load()) {
    const BV::RCPtr<LDeviceCommunicationBase> communication = Communication();
    BV::Array<BV::Variant> found;
    const int32_t result =
        communication ? communication->FindRemoteDevices(BV::Array<BV::Guid>(), found, 0, 0, 1, 1, 0, 0) : E_FAIL;
    const BV::MutexLock lock(&mLock);
    // The stored list is replaced before the result is tested, so a failed search does not leave
    // the earlier list in place. The caller's array is untouched in that case.
    mRemoteDevices = found;
    if (result < 0)
      return result;
  }
  const BV::MutexLock lock(&mLock);
  devices = mRemoteDevices;
  return 0;
}

// Any previous connection is dropped first. If connecting fails but retry is set and the device
// information reports the device as connected, the id is kept as pending and the worker tries
// again. In the other failure cases the current id ends up empty. The result is that of the first
// attempt, even when a retry is pending.
int32_t LRootModuleEngine::ConnectDevice(const BV::Variant &deviceId, bool retry) {
  // While this is set, the nested DisconnectDevice skips its state update, so switching devices
  // does not announce a disconnection in between, and StopWorkerIfIdle leaves the worker alone.
  mConnectInProgress.store(true);
  DisconnectDevice();
  int32_t result = E_FAIL;
  bool startWorker = false;
  {
    const BV::MutexLock lock(&mLock);
    if (const BV::RCPtr<BV::LRootModule> root = ConcreteRoot())
      result = root->ConnectDevice(deviceId);
    if (result >= 0) {
      mCurrentDeviceId = deviceId;
      startWorker = IsDeviceConnected(deviceId);
    } else if (retry) {
      if (IsDeviceConnected(deviceId)) {
        mConnectPending.store(true);
        mCurrentDeviceId = deviceId;
        startWorker = true;
      }
    } else {
      mCurrentDeviceId.ClearToEmpty();
    }
  }
  // Started outside the engine lock: restarting may wait for a stopping worker, which itself
  // needs the engine lock to finish its step.
  if (startWorker)
    StartWorker();
  // Must be cleared before StopWorkerIfIdle, which returns at once while a connect is in progress.
  mConnectInProgress.store(false);
  UpdateConnectionState();
  StopWorkerIfIdle();
  return result;
}

int32_t LRootModuleEngine::DisconnectDevice() {
  int32_t result = E_FAIL;
  {
    // The ids and the pending flag are cleared under the same lock as the disconnect, so the
    // worker cannot reconnect the old target between the two.
    const BV::MutexLock lock(&mLock);
    mConnectPending.store(false);
    mRememberedDeviceId.ClearToEmpty();
    mCurrentDeviceId.ClearToEmpty();
    if (const BV::RCPtr<LDeviceCommunicationBase> communication = Communication())
      result = communication->DisconnectDevice();
  }
  if (!mConnectInProgress.load()) {
    UpdateConnectionState();
    StopWorkerIfIdle();
  }
  return result;
}

void LRootModuleEngine::GetConnectedDeviceID(BV::Variant &deviceId) {
  const BV::MutexLock lock(&mLock);
  deviceId = mCurrentDeviceId;
}

LRootModuleEngine::DeviceConnectionState LRootModuleEngine::GetConnectionState() {
  // Taking the lock although the state is atomic makes a caller wait for a connect or state change
  // in progress instead of seeing the state from before it.
  const BV::MutexLock lock(&mLock);
  return mConnectionState.load();
}

int32_t LRootModuleEngine::GetDeviceInfo(const BV::Variant &deviceId, void *info) {
  const BV::RCPtr<LDeviceCommunicationBase> communication = Communication();
  return communication ? communication->GetDeviceInfo(deviceId, info) : E_FAIL;
}

// An empty id is answered without asking the device communication. The record is passed without
// its size, so the buffer must have the full 256 bytes; it starts zeroed, so a flag that was not
// filled in reads as not connected.
bool LRootModuleEngine::IsDeviceConnected(const BV::Variant &deviceId) {
  if (deviceId.GetType() == BV::kVariantEmpty)
    return false;
  uint8_t info[kDeviceInfoSize] = {};
  if (GetDeviceInfo(deviceId, info) < 0)
    return false;
  return info[kDeviceInfoConnectedOffset] != 0;
}

bool LRootModuleEngine::IsCurrentDeviceConnected() {
  const BV::MutexLock lock(&mLock);
  return IsDeviceConnected(mCurrentDeviceId);
}

// Derives the state afresh, in order of precedence: an actual connection, a pending connect, then
// automatic reconnection. A notification is posted only when the state changes, and under the
// lock, so notifications are queued in the order of the changes.
void LRootModuleEngine::UpdateConnectionState() {
  const BV::MutexLock lock(&mLock);
  const DeviceConnectionState old = mConnectionState.load();
  const BV::RCPtr<LDeviceCommunicationBase> communication = Communication();
  DeviceConnectionState next = kNotConnected;
  if (communication && communication->IsDeviceConnected(kConnectedCheckMode, mConfig.mConnectedCheckWaitMs)) {
    next = kConnected;
  } else if (mConnectPending.load()) {
    next = kConnecting;
  } else if (mAutoReconnect.load() && IsDeviceConnected(mCurrentDeviceId)) {
    // The id is remembered only on leaving kConnected. For example, state 3 with a failed check,
    // auto reconnect on and the device still reported as connected stores the id and gives state
    // 2; later calls stay at 2 as long as the id is remembered.
    if (old == kConnected)
      mRememberedDeviceId = mCurrentDeviceId;
    next = mRememberedDeviceId.GetType() != BV::kVariantEmpty ? kReconnectPending : kNotConnected;
  }
  if (next == old)
    return;
  mConnectionState.store(next);
  PostConnectionState(next);
}

void LRootModuleEngine::PostConnectionState(DeviceConnectionState state) {
  Post(kConnectionStateName, ConnectionStateHolder::Create(state));
}

// The first search runs once per engine and decides whether discovery can be used. Its result is
// kept, so later calls return it without searching again. The devices it finds are not stored; the
// worker's searches supply the list.
int32_t LRootModuleEngine::EnableRemoteDiscovery(bool on) {
  if (on == mRemoteDiscoveryEnabled.load())
    return 0;
  mRemoteDiscoveryEnabled.store(on);
  if (!on) {
    StopWorkerIfIdle();
    return 0;
  }
  if (!mFirstRemoteSearchDone.load()) {
    const BV::RCPtr<LDeviceCommunicationBase> communication = Communication();
    BV::Array<BV::Variant> found;
    mFirstRemoteSearchResult.store(
        communication ? communication->FindRemoteDevices(BV::Array<BV::Guid>(), found, 0, 0, 1, 1, 0, 0) : E_FAIL);
    // Set after the result, so that a thread that sees the flag also sees the result.
    mFirstRemoteSearchDone.store(true);
  }
  const int32_t result = mFirstRemoteSearchResult.load();
  if (result < 0)
    mRemoteDiscoveryEnabled.store(false);
  else
    StartWorker();
  return result;
}

void LRootModuleEngine::SetAutoReconnect(bool on) {
  if (on) {
    mAutoReconnect.store(true);
    return;
  }
  // The exchange returns the previous setting, so switching off twice does nothing the second
  // time.
  if (!mAutoReconnect.exchange(false))
    return;
  if (IsWorkerRunning()) {
    const BV::MutexLock lock(&mLock);
    // With the id emptied, a worker still in kReconnectPending finds no target in
    // ConnectPendingTarget.
    mRememberedDeviceId.ClearToEmpty();
  }
}

// Adds the descriptor to a sorted list without duplicates and sends the whole list when connected
// and the interval has passed. S_FALSE means recorded but not sent.
int32_t LRootModuleEngine::RequestParamValue(const BV::ParamDescriptor &descriptor) {
  uint32_t low = 0;
  uint32_t high = mRequestList.GetCount();
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (DescriptorLess(mRequestList.ElementAt(middle), descriptor))
      low = middle + 1;
    else
      high = middle;
  }
  // The search stops at the first entry not less than the descriptor. With ids 3, 7 and 9, a
  // request for 7 stops at index 1 and overwrites that entry, while 8 stops at index 2 and is
  // inserted before 9.
  if (low < mRequestList.GetCount() && !DescriptorLess(descriptor, mRequestList.ElementAt(low)))
    mRequestList.ElementAt(low) = descriptor;
  else
    mRequestList.InsertItem(low, descriptor);

  if (mConnectionState.load() != kConnected)
    return S_FALSE;
  const uint32_t now = mConfig.mClock();
  // Unsigned subtraction stays correct when the clock wraps: from 4294967291 to 5 is 10 elapsed.
  // The elapsed time must exceed the interval, so with 50 a request after exactly 50 still waits.
  if (now - mLastRequestTime <= static_cast<uint32_t>(mRequestIntervalMs.load()))
    return S_FALSE;
  // Recorded before sending, so a failed request also starts a new interval.
  mLastRequestTime = now;
  BV::ParamDescriptors requests;
  requests.Set(mRequestList.GetData(), mRequestList.GetCount());
  const BV::RCPtr<LDeviceCommunicationBase> communication = Communication();
  const int32_t result = communication ? communication->RequestParamValues(requests) : E_FAIL;
  return result < 0 ? result : 0;
}

bool LRootModuleEngine::IsWorkerRunning() { return mWorkerThreader.IsBusy(); }

// Returns S_FALSE when a worker is already running and not being stopped, and E_FAIL when a
// stopping one does not finish in time. Do not call it with the engine lock held, since it may
// wait for a worker that needs that lock.
int32_t LRootModuleEngine::StartWorker() {
  if (IsWorkerRunning()) {
    if (!mStopRequested.load())
      return S_FALSE;
    if (!StopWorker())
      return E_FAIL;
  }
  // Must precede the trigger, or the new loop would see the old request and end at once.
  mStopRequested.store(false);
  const BVRESULT result = mWorkerThreader.TriggerWithoutEvent(BV::RCPtr<BV::LThreadWorker>(this),
                                                              BV::RCPtr<BV::LRefCountedObject>(), kNormalThreadPriority);
  return result < 0 ? result : 0;
}

// Waits by polling for a limited time: a count of 50 with 10 ms sleeps gives up after about 500
// ms. False means that the worker is still running, with the stop request left in force.
bool LRootModuleEngine::StopWorker() {
  if (IsWorkerRunning()) {
    mStopRequested.store(true);
    for (uint32_t poll = 0; poll < mConfig.mStopPollCount && IsWorkerRunning(); ++poll)
      mConfig.mSleep(mConfig.mStopPollMs);
  }
  return !IsWorkerRunning();
}

// Only requests the stop and does not wait, so it does not block its caller. Remote discovery or a
// connect in progress keeps the worker running.
void LRootModuleEngine::StopWorkerIfIdle() {
  if (!IsWorkerRunning() || mStopRequested.load() || mRemoteDiscoveryEnabled.load() || mConnectInProgress.load())
    return;
  const DeviceConnectionState state = mConnectionState.load();
  // The pending states 1 and 2 still need the worker. In the editor's engine
  // IsCurrentDeviceConnected is false, so kConnected also counts as idle there.
  if (state == kNotConnected || (state == kConnected && !IsCurrentDeviceConnected()))
    mStopRequested.store(true);
}

int32_t LRootModuleEngine::DoWork(const BV::RCPtr<BV::LRefCountedObject> & /*parameters*/) { return DoWork(); }

// Each pass refreshes the connection, tries a pending target and then pauses or searches. The stop
// flag is checked between passes, so a stop takes effect after the current step. Without an
// application center the loop is skipped.
int32_t LRootModuleEngine::DoWork() {
  // The running job holds the engine; counting that as the engine's own reference lets
  // ReleaseInternalReferences see it.
  AdjustSelfReferenceCount(+1);
  if (BV::LNotificationCenterManager::GetApplicationCenter()) {
    int32_t searchCount = 0;
    bool fullSearch = false;
    while (!mStopRequested.load()) {
      if (IsCurrentDeviceConnected()) {
        UpdateConnectionState();
        ConnectPendingTarget();
      }
      if (!mRemoteDiscoveryEnabled.load())
        mConfig.mSleep(mConfig.mPauseMs);
      else
        SearchOnce(searchCount, fullSearch);
    }
  }
  // Balances the increment at the start; an early return added above would leave the count too
  // high.
  AdjustSelfReferenceCount(-1);
  return 0;
}

// The lock is held from choosing the target until the state is stored, so DisconnectDevice cannot
// clear the ids midway. A failed attempt changes nothing, and the next pass of the worker can try
// again.
void LRootModuleEngine::ConnectPendingTarget() {
  const BV::MutexLock lock(&mLock);
  const DeviceConnectionState state = mConnectionState.load();
  BV::Variant target;
  if (state == kConnecting)
    target = mCurrentDeviceId;
  else if (state == kReconnectPending)
    target = mRememberedDeviceId;
  if (target.GetType() == BV::kVariantEmpty)
    return;
  const BV::RCPtr<BV::LRootModule> root = ConcreteRoot();
  if (!root || root->ConnectDevice(target) < 0)
    return;
  // The request that led here is consumed, so a later UpdateConnectionState does not fall back to
  // the pending state because of it.
  if (state == kReconnectPending)
    mRememberedDeviceId.ClearToEmpty();
  else
    mConnectPending.store(false);
  mConnectionState.store(kConnected);
  PostConnectionState(kConnected);
}

// The counters live in DoWork and carry over between passes. With mQuickSearchesPerFullSearch at
// 3, three quick searches raise searchCount to 3, and the fourth pass does a full search and
// resets it to 0.
void LRootModuleEngine::SearchOnce(int32_t &searchCount, bool &fullSearch) {
  const BV::RCPtr<LDeviceCommunicationBase> communication = Communication();
  if (!communication) {
    mConfig.mSleep(mConfig.mPauseMs);
    return;
  }
  BV::Array<BV::Variant> found;
  if (fullSearch || searchCount >= mConfig.mQuickSearchesPerFullSearch) {
    searchCount = 0;
    const int32_t result = communication->FindRemoteDevicesOnce(BV::Array<BV::Guid>(), found);
    if (mStopRequested.load())
      return;
    if (result >= 0) {
      // A result of 1 makes the next pass a full search too; other successful results return to
      // quick ones. A failure leaves the flag as it was.
      fullSearch = result == 1;
      ReplaceRemoteDevices(found, true);
    }
    mConfig.mSleep(mConfig.mPauseMs);
    return;
  }
  ++searchCount;
  {
    // The list is copied so that the lock is not held during the wait, when GetRemoteDevices may
    // be called.
    const BV::MutexLock lock(&mLock);
    found = mRemoteDevices;
  }
  // Answers 0 as soon as the devices differ from the list passed in, 1 when the wait ends.
  const int32_t result = communication->FindRemoteDevices(BV::Array<BV::Guid>(), found,
                                                          static_cast<int32_t>(mConfig.mSearchWaitMs), 0, 1, 1, 0, 0);
  // A result of 0 already means that the list differs, so no comparison is requested, unlike after
  // a full search.
  if (!mStopRequested.load() && result == 0)
    ReplaceRemoteDevices(found, false);
}

void LRootModuleEngine::ReplaceRemoteDevices(const BV::Array<BV::Variant> &devices, bool onlyIfChanged) {
  const BV::MutexLock lock(&mLock);
  if (onlyIfChanged && SameDevices(devices, mRemoteDevices))
    return;
  mRemoteDevices = devices;
  // Only the number of devices is sent; a subscriber gets the list itself from GetRemoteDevices.
  Post(kRemoteDeviceListName, DeviceCountHolder::Create(devices.GetCount()));
}

// The editor's engine -----------------------------------------------------------------------

namespace BV {

RCPtr<LPresetEditorAppEngine> LPresetEditorAppEngine::Create(const DeviceConnectionConfig &config) {
  return RCPtr<LPresetEditorAppEngine>(new LPresetEditorAppEngine(config));
}

int32_t LPresetEditorAppEngine::Initialize(int32_t firstId) {
  const int32_t result = LRootModuleEngine::Initialize(firstId);
  // Set after the base initialization and without a notification, so subscribers are not told of
  // this first state. If the base throws, the state stays kNotConnected.
  SetConnectionStateDirectly(kConnected);
  return result;
}

int32_t LPresetEditorAppEngine::SetParamValue(const ParamDescriptor &descriptor, const Variant &value) {
  // Leaves out the state check because state 3 may not last: a failed write runs
  // UpdateConnectionState, which can fall back to kNotConnected when there is no device, and later
  // edits must still be stored.
  return StoreParamValue(descriptor, value);
}

}  // namespace BV
