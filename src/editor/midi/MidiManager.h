#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "editor/midi/SysExProtocol.h"
#include "editor/model/ParamValues.h"
#include "editor/model/RootModuleEngine.h"
#include "framework/core/Array.h"
#include "framework/core/Event.h"
#include "framework/core/EventGatedThreader.h"
#include "framework/core/Mutex.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"
#include "framework/core/ThreadWorker.h"
#include "framework/core/TrafficLight.h"
#include "framework/midi/MidiCapturePort.h"
#include "framework/midi/MidiCommInterface.h"
#include "framework/midi/MidiDeviceLayer.h"
#include "framework/midi/MidiDeviceStatusChecker.h"
#include "framework/midi/MidiRenderPort.h"
#include "framework/notification/NotificationClient.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationHandler.h"
#include "platform/thread/Clock.h"

namespace BV {

// The waits of the MIDI manager; tests shorten them.
struct MidiManagerTiming {
  uint32_t mReplyWaitMs = 1000 * Platform::kTimeScale;  // for each try of an exchange
  int32_t mTries = 3;
  int32_t mPollPeriodMs = 500;
};

// Connects the editor to the keyboard: holds its protocol ports for the configured model, fetches
// the whole setting into the engine, sends the engine's setting back, and reconnects when the
// keyboard's input port comes or goes. A poll thread checks the ports' presence while polling
// runs; every exchange with the keyboard pauses it.
class LMidiManager : public LNotificationClient, public LNotificationDistributor, public LThreadWorker {
public:
  // Supplies the engine at every access; null while there is none.
  using EngineAccessor = std::function<RCPtr<LRootModuleEngine>()>;

  using Timing = MidiManagerTiming;

  // Results of GetPresetFromMidiDevice besides 0.
  static constexpr int32_t kNoPorts = -1;
  static constexpr int32_t kNoReply = -3;
  static constexpr int32_t kParamCount = static_cast<int32_t>(ParamLayout::kParamCount);

  // A new, initialised manager. `layer` is the MIDI system (the platform's by default).
  static RCPtr<LMidiManager> Create(EngineAccessor engine, std::shared_ptr<MidiDeviceLayer> layer = nullptr,
                                    const Timing &timing = Timing());

  // Sends the engine's setting: the bytes sent (142) once the keyboard is known to have them, -1
  // without output port or once the program is to end, or the failure of building or sending the
  // message (kMidiSendUnproven when no write of it could be proven). A write whose arrival cannot
  // be proven is made again: the dump sets every parameter, so a second copy changes nothing. The
  // argument is ignored.
  virtual int32_t SendPresetToMidiDevice(int32_t);
  // Fetches the keyboard's setting into the engine: 0, kNoPorts (also when the request could not be
  // written at all) or kNoReply. A request written whose arrival cannot be proven is waited on as
  // any other: the reply proves it arrived. The argument is ignored. Throws when the reply handler cannot be
  // subscribed or unsubscribed.
  virtual int32_t GetPresetFromMidiDevice(int32_t);
  virtual int32_t IsDeviceAvailable(const WString &, int32_t, int32_t) { return IsConnected() ? 0 : -1; }
  virtual int32_t RequestNonPresetParameterFromDevice(const WString &, int32_t);
  // Sends any message through the output port after checking that the watched outputs are
  // present (-1 when one is not), with polling paused like every exchange.
  virtual int32_t SendMidiMessage(const IArray<signed char> &bytes);
  virtual BVRESULT Initialize();
  // 0 usable, -1 the request could not be sent, -2 no usable answer, E_FAIL not connected.
  virtual int32_t IsDeviceFirmwareVersionUseable();
  virtual BVRESULT NotImplemented(int32_t) { return E_NOTIMPL; }
  virtual bool IsConnected() const { return mInputPort && mOutputPort; }
  // 1 when connected already, 0 when connected now, else E_FAIL.
  virtual BVRESULT Connect();
  virtual BVRESULT Disconnect();
  // Disconnect, then Connect, with polling paused across both, so that no poll pass opens the
  // ports between their release and the new open: each is made anew once. Connect's result.
  BVRESULT Reconnect();
  virtual RCPtr<LMidiCommInterface> GetMidiCommInterface() const { return mComm; }
  virtual WString GetInputPortName() const;
  virtual WString GetOutputPortName() const;
  virtual void SetParamRange(const ParamRange &range) { mParamRange = range; }
  virtual int32_t SendIdentityRequest(const RCPtr<LMidiRenderPort> &port);

  // 1 when polling does not run, else 0 once no poll pass runs any more.
  BVRESULT PauseStatusPolling();
  // 1 when polling runs already, else 0.
  BVRESULT ResumeStatusPolling();
  bool IsPolling() const { return mPollingRunning.load(); }
  uint32_t GetPollCount() const { return mPollCount.load(); }

  static int32_t GetDeviceModel() { return SysEx::GetDeviceModel(); }
  static std::vector<WString> GetInputPortCandidates() { return SysEx::GetInputPortCandidates(GetDeviceModel()); }
  static std::vector<WString> GetOutputPortCandidates() { return SysEx::GetOutputPortCandidates(GetDeviceModel()); }

  BVRESULT OnMidiDataCaptured(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  BVRESULT OnInputConnectionStatusChanged(const RCPtr<LNotificationDistributor> &sender,
                                          const RCPtr<LNotification> &notification);

  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;
  BVRESULT ReleaseInternalReferences() override;
  // One poll pass, on the poll thread.
  int32_t DoWork(const RCPtr<LRefCountedObject> &parameters) override;

protected:
  LMidiManager(EngineAccessor engine, std::shared_ptr<MidiDeviceLayer> layer, const Timing &timing);
  ~LMidiManager() override;

private:
  RCPtr<LRootModuleEngine> Engine() const { return mEngine ? mEngine() : RCPtr<LRootModuleEngine>(); }
  // Frames the message in place and sends it through `port`, written again on doubt as `resend`
  // allows, with polling paused around the send.
  int32_t SendSysEx(SysEx::Bytes &message, const RCPtr<LMidiRenderPort> &port,
                    MidiResend resend = MidiResend::kNever);
  // Sends `request` up to the configured number of tries until `reply` is set: 0 when it is.
  // A request written, proven or not, is waited on; one that could not be written at all gives -1
  // (ending the tries when `stopOnSendFailure`) unless an earlier one was written; else `noReply`.
  // Once the program is to end (Platform::MidiWaits), no send starts and a wait for the reply ends
  // at once. Each request written owes a reply (mOwedReplies) where `owesPresetReply`.
  int32_t Exchange(const SysEx::Bytes &request, TrafficLight &reply, int32_t noReply, bool stopOnSendFailure,
                   bool owesPresetReply);
  // Notes that the running Get is about to write a preset request, whose reply is owed from then
  // on: the keyboard may answer before the write is known to be made. Undone by ForgetOwedReply
  // where the request was not written after all.
  void NoteOwedReply();
  void ForgetOwedReply();
  // Lets a preset reply that came settle the reply owed longest, once those whose time is past
  // are forgotten: whether that was one of the running Get's own.
  bool SettleOwedReply();
  // Waits for `reply` up to the configured time, or until the MIDI waits are given up;
  // kWaitSignalled when the reply came.
  uint32_t WaitForReply(TrafficLight &reply) const;
  // Stores an accepted preset reply in the engine.
  void StoreReply(std::span<const uint8_t> reply);
  BVRESULT SubscribeReplyHandler();
  BVRESULT UnsubscribeReplyHandler();
  // Lets replies in or shuts them out; shutting waits for a reply being stored to finish.
  void SetAcceptingReplies(bool accepting);
  void StopPollThread();

  const EngineAccessor mEngine;
  const std::shared_ptr<MidiDeviceLayer> mLayer;
  const Timing mTiming;

  RCPtr<LNotificationHandler<LMidiManager>> mHandler;
  RCPtr<LMidiCommInterface> mComm;
  TrafficLight mPresetReplyEvent;
  TrafficLight mIdentityReplyEvent;
  RCPtr<LMidiRenderPort> mOutputPort;
  RCPtr<LMidiCapturePort> mInputPort;
  WString mInputPortName;
  WString mOutputPortName;
  RCPtr<LMidiDeviceStatusChecker> mChecker;
  RCPtr<LEventGatedThreader> mPollThread;
  RCPtr<LEvent> mGateEvent;
  std::atomic<bool> mPollingRunning{false};
  std::atomic<uint32_t> mPollCount{0};
  WString mWatchedInput;  // the input port the checker watches; empty for an unknown model
  // Whether a poll pass has asked for a reconnect that has not run yet.
  std::atomic<bool> mReconnectPosted{false};
  ParamRange mParamRange;

  // Held by a poll pass for its whole run and by the port checks of other threads, so a pause
  // that has taken it knows no check runs and none will start.
  Mutex mPollLock;
  // Held while a reply is stored and while an exchange ends, so a reply that arrives after the
  // exchange gave up never reaches the engine.
  Mutex mReplyLock;
  bool mAcceptingReplies = false;
  // A preset request written whose reply has not come yet.
  struct OwedReply {
    uint64_t get;  // the Get that wrote it (mGets)
    std::chrono::steady_clock::time_point written;
  };
  // The preset requests written whose replies have not come, oldest first. The keyboard answers in
  // order, so each reply that comes settles the oldest: one to a request of an earlier Get (written
  // again after the wait, its first answer late) is never taken as a later Get's, which may follow
  // a Send and would show a setting the keyboard no longer holds. A reply is awaited for as long as
  // a whole Get waits. A Get writes again only when its request got no answer for a whole reply
  // wait: the keyboard is late, or that request was lost. A late keyboard's answer to the request
  // left owed comes late too, so an answer that comes less than half a wait after it was written
  // answers a later request, and the one left owed was lost (under ThreadSanitizer PipeWire's JACK
  // loses the first message over a new connection). Guarded by mReplyLock.
  std::deque<OwedReply> mOwedReplies;
  uint64_t mGets = 0;  // the Gets begun; guarded by mReplyLock
};

}  // namespace BV
