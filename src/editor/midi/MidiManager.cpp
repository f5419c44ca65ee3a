#include "editor/midi/MidiManager.h"

#include <algorithm>
#include <utility>

#include "framework/core/Exception.h"
#include "framework/midi/MidiCaptureNotificationData.h"
#include "framework/midi/MidiDeviceConnectionStatusChangedNotification.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationCenterManager.h"
#include "platform/midi/MidiWaits.h"

namespace BV {

namespace {

// Pauses polling for a scope when it runs, and resumes it at the end only then.
class PollingPause {
public:
  explicit PollingPause(LMidiManager &manager) : mManager(manager), mWasRunning(manager.PauseStatusPolling() == 0) {}
  PollingPause(const PollingPause &) = delete;
  PollingPause &operator=(const PollingPause &) = delete;
  ~PollingPause() {
    if (mWasRunning && !mManager.IsPolling())
      mManager.ResumeStatusPolling();
  }

private:
  LMidiManager &mManager;
  const bool mWasRunning;
};

}  // namespace

LMidiManager::LMidiManager(EngineAccessor engine, std::shared_ptr<MidiDeviceLayer> layer, const Timing &timing)
    : mEngine(std::move(engine)), mLayer(std::move(layer)), mTiming(timing) {}

// The poll thread holds the manager, so it is gone by now (ReleaseInternalReferences).
LMidiManager::~LMidiManager() = default;

RCPtr<LMidiManager> LMidiManager::Create(EngineAccessor engine, std::shared_ptr<MidiDeviceLayer> layer,
                                         const Timing &timing) {
  RCPtr<LMidiManager> manager(new LMidiManager(std::move(engine), std::move(layer), timing));
  manager->Initialize();
  return manager;
}

BVRESULT LMidiManager::Initialize() {
  mHandler = LNotificationHandler<LMidiManager>::Create(this);
  mComm = LMidiCommInterface::Create(mLayer);
  if (!mComm)
    return E_FAIL;
  const RCPtr<LRootModuleEngine> engine = Engine();
  mParamRange = ParamRange{engine ? engine->GetFirstParamID() : 0, kParamCount};
  mChecker = LMidiDeviceStatusChecker::Create(mComm);
  if (!mChecker)
    return E_FAIL;
  const std::vector<WString> inputs = GetInputPortCandidates();
  mChecker->SetInputDevices(inputs);
  mWatchedInput = inputs.empty() ? WString() : inputs.front();
  mChecker->SetOutputDevices(GetOutputPortCandidates());
  mGateEvent = LEvent::Create(true);
  mPollThread = LEventGatedThreader::Create(mGateEvent, RCPtr<LThreadWorker>(this), RCPtr<LRefCountedObject>(), 0);
  // The thread holds the manager as its worker until ReleaseInternalReferences lets it go.
  AdjustSelfReferenceCount(1);
  mPollingRunning = false;
  mHandler->Subscribe(&LMidiManager::OnInputConnectionStatusChanged,
                      LNotificationCenterManager::GetApplicationCenter(), kMidiInputDeviceConnectionStatusChanged);
  Connect();
  return S_OK;
}

void LMidiManager::StopPollThread() {
  if (!mPollThread)
    return;
  AdjustSelfReferenceCount(-1);
  // Destroying the threader ends its loop after the running pass and drops its worker reference.
  mPollThread = RCPtr<LEventGatedThreader>();
}

BVRESULT LMidiManager::ReleaseInternalReferences() {
  RemoveAllClients();
  StopPollThread();
  return LNotificationClient::ReleaseInternalReferences();
}

BVRESULT LMidiManager::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                      const RCPtr<LNotification> &notification) {
  return mHandler ? mHandler->Dispatch(sender, notification) : S_OK;
}

BVRESULT LMidiManager::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mHandler)
    mHandler->Unsubscribe(distributor, id);
  return LNotificationClient::Unsubscribe(distributor, id);
}

WString LMidiManager::GetInputPortName() const { return IsConnected() ? mInputPortName : WString(); }

WString LMidiManager::GetOutputPortName() const { return IsConnected() ? mOutputPortName : WString(); }

BVRESULT LMidiManager::Connect() {
  if (IsConnected())
    return 1;
  if (!mComm)
    return E_FAIL;
  PollingPause pause(*this);
  // The input first: the keyboard's JACK client then runs before the editor's in each cycle, which
  // on PipeWire's JACK is what lets a write to the keyboard be proven (JackMidiOutput::Send).
  for (const WString &name : GetInputPortCandidates())
    if (mComm->OpenInputPort(name, mInputPort) == S_OK && mInputPort) {
      mInputPortName = name;
      break;
    }
  for (const WString &name : GetOutputPortCandidates())
    if (mComm->OpenOutputPort(name, mOutputPort) == S_OK && mOutputPort) {
      mOutputPortName = name;
      break;
    }
  return IsConnected() ? S_OK : E_FAIL;
}

BVRESULT LMidiManager::Disconnect() {
  PollingPause pause(*this);
  mInputPort = RCPtr<LMidiCapturePort>();
  mOutputPort = RCPtr<LMidiRenderPort>();
  return S_OK;
}

BVRESULT LMidiManager::Reconnect() {
  PollingPause pause(*this);
  Disconnect();
  return Connect();
}

BVRESULT LMidiManager::OnInputConnectionStatusChanged(const RCPtr<LNotificationDistributor> &,
                                                      const RCPtr<LNotification> &notification) {
  if (RCPtr<LMidiDeviceConnectionStatusChangedNotification>::DynamicCast(notification->mData))
    Reconnect();
  // Cleared once the reconnect has run: it waited for the poll pass under way, which may have
  // marked the change it posted as a reconnect to come.
  mReconnectPosted = false;
  return 1;
}

BVRESULT LMidiManager::PauseStatusPolling() {
  if (!mPollingRunning)
    return 1;
  if (mPollThread)
    mPollThread->SetTimeout(-1);
  // A pass holds the lock for its whole run and checks nothing once polling is off, so after
  // this no check runs until polling resumes.
  MutexLock lock(&mPollLock);
  mPollingRunning = false;
  return S_OK;
}

BVRESULT LMidiManager::ResumeStatusPolling() {
  if (mPollingRunning)
    return 1;
  mPollingRunning = true;
  if (mPollThread) {
    mPollThread->SetTimeout(mTiming.mPollPeriodMs);
    mGateEvent->Set();
  }
  return S_OK;
}

int32_t LMidiManager::DoWork(const RCPtr<LRefCountedObject> &) {
  ++mPollCount;
  MutexLock lock(&mPollLock);
  if (mPollingRunning && mChecker) {
    const uint32_t posted = mChecker->GetPostedChangeCount();
    const bool inputs = mChecker->CheckInputDevices();
    // A change of the input posted now brings a reconnect of its own: until that has run, another
    // would make the keyboard's connections a second time.
    if (mChecker->GetPostedChangeCount() != posted)
      mReconnectPosted = true;
    const bool outputs = mChecker->CheckOutputDevices();
    // The checks open nothing, so ports that do not work while the keyboard stays listed are made
    // again here: a connect that failed (its MIDI system answered too late), connections that
    // died (the keyboard went and came back while polling paused, or its MIDI system ended them).
    // No change of presence would bring a reconnect. The ports change only while polling is
    // paused, so they can be read here.
    const bool working = IsConnected() && mInputPort->IsAlive() && mOutputPort->IsAlive();
    if (inputs && outputs && !mWatchedInput.IsEmpty() && !working && !mReconnectPosted.exchange(true)) {
      const auto data = LMidiDeviceConnectionStatusChangedNotification::Create(mWatchedInput, 0);
      LNotificationCenterManager::GetApplicationCenter()->Post(
          LNotification::Create(kMidiInputDeviceConnectionStatusChanged, RCPtr<LRefCountedObject>(data)));
    }
  }
  return S_OK;
}

int32_t LMidiManager::SendSysEx(SysEx::Bytes &message, const RCPtr<LMidiRenderPort> &port, MidiResend resend) {
  if (!port || !mComm || Platform::MidiWaits::AreGivenUp())
    return -1;
  const BVRESULT framed = SysEx::FrameSysEx(message);
  if (framed != S_OK)
    return framed;
  Array<signed char> bytes;
  bytes.SetCount(static_cast<uint32_t>(message.size()));
  for (size_t i = 0; i < message.size(); ++i)
    bytes.GetData()[i] = static_cast<signed char>(message[i]);
  PollingPause pause(*this);
  return mComm->Send(RCPtr<LRefCountedObject>(port), bytes, resend);
}

int32_t LMidiManager::SendIdentityRequest(const RCPtr<LMidiRenderPort> &port) {
  if (!port)
    return E_FAIL;
  SysEx::Bytes request = SysEx::BuildIdentityRequest();
  return SendSysEx(request, port);
}

int32_t LMidiManager::SendPresetToMidiDevice(int32_t) {
  const RCPtr<LRootModuleEngine> engine = Engine();
  if (!mOutputPort || !mComm)
    return -1;
  if (!engine)
    return E_FAIL;
  Array<ParamValue> values;
  engine->GetParamValues(mParamRange, values, -1);
  SysEx::Bytes body;
  const BVRESULT built = SysEx::BuildPresetSendBody(values, SysEx::GetModelByte(), body);
  if (built != S_OK)
    return built;
  return SendSysEx(body, mOutputPort, MidiResend::kOnDoubt);
}

BVRESULT LMidiManager::SubscribeReplyHandler() {
  return mHandler->Subscribe(&LMidiManager::OnMidiDataCaptured, mComm, kMidiDataCaptured);
}

BVRESULT LMidiManager::UnsubscribeReplyHandler() {
  const BVRESULT result = LNotificationClient::Unsubscribe(mComm, NotificationNameToID(kMidiDataCaptured));
  return mHandler->Unsubscribe(mComm, kMidiDataCaptured) ? result : E_FAIL;
}

void LMidiManager::SetAcceptingReplies(bool accepting) {
  MutexLock lock(&mReplyLock);
  mAcceptingReplies = accepting;
}

uint32_t LMidiManager::WaitForReply(TrafficLight &reply) const {
  Platform::Event *const events[] = {reply.GetHandle(), &Platform::MidiWaits::GivenUp()};
  return Platform::Event::WaitAny(events, mTiming.mReplyWaitMs);
}

void LMidiManager::NoteOwedReply() {
  MutexLock lock(&mReplyLock);
  mOwedReplies.push_back(OwedReply{mGets, std::chrono::steady_clock::now()});
}

void LMidiManager::ForgetOwedReply() {
  MutexLock lock(&mReplyLock);
  if (!mOwedReplies.empty() && mOwedReplies.back().get == mGets)
    mOwedReplies.pop_back();
}

bool LMidiManager::SettleOwedReply() {
  const std::chrono::milliseconds wait(mTiming.mReplyWaitMs);
  const auto awaited = wait * std::max(mTiming.mTries, 1);
  const auto now = std::chrono::steady_clock::now();
  // Past its time; or an earlier Get's, asked so lately that a late answer to it would come after
  // this one, which therefore answers a later request: the keyboard answers in order, so it was
  // never read.
  const auto forgotten = [&](const OwedReply &owed) {
    return now - owed.written >= awaited || (owed.get != mGets && now - owed.written < wait / 2);
  };
  while (!mOwedReplies.empty() && forgotten(mOwedReplies.front()))
    mOwedReplies.pop_front();
  if (mOwedReplies.empty())
    return false;
  const bool own = mOwedReplies.front().get == mGets;
  mOwedReplies.pop_front();
  return own;
}

int32_t LMidiManager::Exchange(const SysEx::Bytes &request, TrafficLight &reply, int32_t noReply,
                               bool stopOnSendFailure, bool owesPresetReply) {
  int32_t result = noReply;
  bool written = false;
  for (int32_t attempt = 0; attempt < mTiming.mTries; ++attempt) {
    SysEx::Bytes message = request;
    if (owesPresetReply)
      NoteOwedReply();
    const int32_t sent = SendSysEx(message, mOutputPort);
    if (sent < 0 && sent != kMidiSendUnproven) {
      if (owesPresetReply)
        ForgetOwedReply();
      if (!written)
        result = -1;
      if (stopOnSendFailure)
        break;
      continue;
    }
    written = true;
    if (reply.IsSignaled() || WaitForReply(reply) == kWaitSignalled)
      return 0;
    result = noReply;
    if (Platform::MidiWaits::AreGivenUp())
      break;
  }
  return result;
}

int32_t LMidiManager::GetPresetFromMidiDevice(int32_t) {
  if (!mInputPort || !mOutputPort)
    return kNoPorts;
  PollingPause pause(*this);
  const SysEx::Bytes request = SysEx::BuildPresetRequest(SysEx::GetModelByte());
  BV_THROW_IF_FAILED(SubscribeReplyHandler(), "BV::LMidiManager::GetPresetFromMidiDevice");
  mPresetReplyEvent.Reset();
  {
    MutexLock lock(&mReplyLock);
    ++mGets;
    mAcceptingReplies = true;
  }
  int32_t result = Exchange(request, mPresetReplyEvent, kNoReply, true, true);
  // Once replies are shut out, no reply can reach the engine any more; one stored just before
  // the deadline still counts, so the result never hides a change of the engine.
  SetAcceptingReplies(false);
  if (result == kNoReply && mPresetReplyEvent.IsSignaled())
    result = 0;
  BV_THROW_IF_FAILED(UnsubscribeReplyHandler(), "BV::LMidiManager::GetPresetFromMidiDevice");
  return result;
}

BVRESULT LMidiManager::OnMidiDataCaptured(const RCPtr<LNotificationDistributor> &sender,
                                          const RCPtr<LNotification> &notification) {
  const auto data = RCPtr<LMidiCaptureNotificationData>::DynamicCast(notification->mData);
  if (!data || sender.Get() != static_cast<LNotificationDistributor *>(mComm.Get()))
    return 1;
  const auto *bytes = reinterpret_cast<const uint8_t *>(data->mBytes.GetData());
  const std::vector<uint8_t> message(bytes, bytes + data->mBytes.GetCount());
  MutexLock lock(&mReplyLock);
  if (!SysEx::IsValidPresetReply(message, SysEx::GetModelByte()))
    return 1;
  // Settled whether or not it is taken: a second answer to a request this Get wrote twice is no
  // later Get's either.
  const bool own = SettleOwedReply();
  if (!own || !mAcceptingReplies || mPresetReplyEvent.IsSignaled())
    return 1;
  StoreReply(message);
  mPresetReplyEvent.Set();
  return 1;
}

void LMidiManager::StoreReply(std::span<const uint8_t> reply) {
  const RCPtr<LRootModuleEngine> engine = Engine();
  if (!engine)
    return;
  Array<ParamValue> values;
  engine->GetParamValues(mParamRange, values, -1);
  if (SysEx::UnpackPresetReply(reply, values) != S_OK)
    return;
  for (uint32_t i = 0; i < values.GetCount(); ++i)
    engine->SetParamValue(values.ElementAt(i), values.ElementAt(i).mValue);
}

int32_t LMidiManager::RequestNonPresetParameterFromDevice(const WString &, int32_t) {
  if (!IsConnected())
    return E_FAIL;
  PollingPause pause(*this);
  BV_THROW_IF_FAILED(SubscribeReplyHandler(), "BV::LMidiManager::RequestNonPresetParameterFromDevice");
  BV_THROW_IF_FAILED(UnsubscribeReplyHandler(), "BV::LMidiManager::RequestNonPresetParameterFromDevice");
  return S_OK;
}

int32_t LMidiManager::IsDeviceFirmwareVersionUseable() {
  if (!IsConnected())
    return E_FAIL;
  BV_THROW_IF_FAILED(SubscribeReplyHandler(), "BV::LMidiManager::IsDeviceFirmwareVersionUseable");
  mIdentityReplyEvent.Reset();
  // No identity reply is recognised yet, so the event stays clear and the check answers -2.
  const int32_t result = Exchange(SysEx::BuildIdentityRequest(), mIdentityReplyEvent, -2, false, false);
  BV_THROW_IF_FAILED(UnsubscribeReplyHandler(), "BV::LMidiManager::IsDeviceFirmwareVersionUseable");
  return result;
}

int32_t LMidiManager::SendMidiMessage(const IArray<signed char> &bytes) {
  if (!mChecker || !mComm)
    return -1;
  // A poll pass may reopen the output port, destroying the connection a send is using.
  PollingPause pause(*this);
  {
    // Another thread's call runs the same checks; the lock keeps them from overlapping.
    MutexLock lock(&mPollLock);
    if (!mChecker->CheckOutputDevices())
      return -1;
  }
  return mComm->Send(RCPtr<LRefCountedObject>(mOutputPort), bytes);
}

}  // namespace BV
