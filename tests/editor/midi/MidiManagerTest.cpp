#include "editor/midi/MidiManager.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editor/midi/SysExProtocol.h"
#include "framework/application/IniFileManager.h"
#include "framework/core/Exception.h"
#include "framework/midi/FakeMidiDeviceLayer.h"
#include "framework/midi/MidiDeviceConnectionStatusChangedNotification.h"
#include "framework/notification/NotificationCenterManager.h"
#include "platform/midi/JackClientOpener.h"
#include "platform/midi/MidiDevices.h"
#include "support/SettingsApplication.h"
#include "support/EngineBytes.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"

namespace BV {
namespace {

using SysEx::Bytes;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kCount = static_cast<uint32_t>(ParamLayout::kParamCount);

using Test::SettingsApplication;

// The fake device layer with a keyboard behind its output: every message written, proven or not,
// is handed to the responder, which may feed answers to the input device.
class KeyboardLayer : public FakeMidiDeviceLayer {
public:
  using Responder = std::function<void(const std::vector<uint8_t> &message)>;
  void SetResponder(Responder responder) {
    std::lock_guard lock(mResponderMutex);
    mResponder = std::move(responder);
  }
  std::unique_ptr<MidiOutputConnection> OpenOutput(const MidiDeviceInfo &device) override {
    std::unique_ptr<MidiOutputConnection> connection = FakeMidiDeviceLayer::OpenOutput(device);
    if (connection)
      ++mOpens;
    return connection ? std::make_unique<Output>(this, std::move(connection)) : nullptr;
  }
  std::unique_ptr<MidiInputConnection> OpenInput(const MidiDeviceInfo &device, MidiReceiveCallback callback) override {
    std::unique_ptr<MidiInputConnection> connection = FakeMidiDeviceLayer::OpenInput(device, std::move(callback));
    if (connection)
      ++mOpens;
    return connection;
  }
  // How many devices were opened, input and output, over the whole test.
  int Opens() const { return mOpens.load(); }
  // How many times the devices were looked up or opened: each port open does.
  int Lookups() const { return mLookups.load(); }
  bool List(MidiDirection direction, std::vector<MidiDeviceInfo> &devices) override {
    ++mLookups;
    return FakeMidiDeviceLayer::List(direction, devices);
  }

private:
  class Output : public MidiOutputConnection {
  public:
    Output(KeyboardLayer *layer, std::unique_ptr<MidiOutputConnection> inner)
        : mLayer(layer), mInner(std::move(inner)) {}
    bool IsAlive() const override { return mInner->IsAlive(); }
    MidiSendOutcome Send(std::span<const uint8_t> message, MidiResend resend) override {
      const MidiSendOutcome outcome = mInner->Send(message, resend);
      if (outcome == MidiSendOutcome::kNotWritten)
        return outcome;
      Responder responder;
      {
        std::lock_guard lock(mLayer->mResponderMutex);
        responder = mLayer->mResponder;
      }
      if (responder)
        responder(std::vector<uint8_t>(message.begin(), message.end()));
      return outcome;
    }

  private:
    KeyboardLayer *mLayer;
    std::unique_ptr<MidiOutputConnection> mInner;
  };

  std::mutex mResponderMutex;
  Responder mResponder;
  std::atomic<int> mLookups{0};
  std::atomic<int> mOpens{0};
};

// A preset reply for the model byte with parameter i set to `byte(i)`.
Bytes Reply(uint8_t modelByte, const std::function<uint8_t(uint32_t)> &byte) {
  Bytes reply = {SysEx::kSysExStart};
  const Bytes header = SysEx::BuildPresetHeader(modelByte);
  reply.insert(reply.end(), header.begin(), header.begin() + 4);
  reply.insert(reply.end(), std::begin(SysEx::kPresetReplyCommand), std::end(SysEx::kPresetReplyCommand));
  for (uint32_t i = 0; i < kCount; ++i)
    reply.push_back(byte(i));
  reply.push_back(SysEx::kSysExEnd);
  return reply;
}

uint8_t Pattern(uint32_t i) { return static_cast<uint8_t>((i * 7 + 3) & 0x7F); }

class MidiManagerTest : public testing::Test {
protected:
  void SetUp() override {
    mEngine = LPresetEditorAppEngine::Create();
    mEngine->Initialize(0);
    mLayer = std::make_shared<KeyboardLayer>();
    Plug("Ferros S Rev2");
  }
  void TearDown() override {
    if (mManager)
      mManager = RCPtr<LMidiManager>();
    mEngine->ReleaseInternalReferences();
    LNotificationCenterManager::GetInstance()->DispatchAll(false);
  }

  void Plug(const std::string &device) {
    mInputKey = mLayer->AddDevice(MidiDirection::Input, "MIDIIN2 (" + device + ")");
    mOutputKey = mLayer->AddDevice(MidiDirection::Output, "MIDIOUT2 (" + device + ")");
  }
  void CreateManager() {
    RCPtr<LRootModuleEngine> engine = mEngine;
    mManager = LMidiManager::Create([engine] { return engine; }, mLayer, mTiming);
  }
  // The keyboard answers each request it receives with `answers` (one entry per request; an
  // empty entry is no answer).
  void Answer(std::vector<std::vector<Bytes>> answers) {
    auto script = std::make_shared<std::vector<std::vector<Bytes>>>(std::move(answers));
    auto request = std::make_shared<size_t>(0);
    const std::string key = mInputKey;
    KeyboardLayer *layer = mLayer.get();
    mLayer->SetResponder([script, request, key, layer](const std::vector<uint8_t> &) {
      if (*request < script->size())
        for (const Bytes &answer : (*script)[(*request)++])
          layer->Feed(key, answer);
    });
  }
  std::vector<uint8_t> EngineBytes() { return BV::Test::EngineBytes(*mEngine); }
  static std::vector<uint8_t> PatternBytes() {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < kCount; ++i)
      bytes.push_back(Pattern(i));
    return bytes;
  }
  size_t SentCount() { return mLayer->Sent().size(); }

  RCPtr<SettingsApplication> mApplication = SettingsApplication::Create();
  RCPtr<LPresetEditorAppEngine> mEngine;
  std::shared_ptr<KeyboardLayer> mLayer;
  std::string mInputKey;
  std::string mOutputKey;
  // A wait ends as soon as the reply is in, so waits for replies that come can be generous;
  // exchanges meant to go unanswered use the short ones.
  LMidiManager::Timing mTiming{1000, 3, 10};
  static constexpr LMidiManager::Timing kShortWaits{50, 3, 10};
  RCPtr<LMidiManager> mManager;
};

TEST_F(MidiManagerTest, ConnectsToThePortsOfTheConfiguredModel) {
  CreateManager();
  EXPECT_TRUE(mManager->IsConnected());
  EXPECT_EQ(mManager->GetInputPortName(), WString(u"MIDIIN2 (Ferros S Rev2)"));
  EXPECT_EQ(mManager->GetOutputPortName(), WString(u"MIDIOUT2 (Ferros S Rev2)"));
  EXPECT_EQ(mManager->IsDeviceAvailable(WString(), 0, 0), 0);
  const int lookups = mLayer->Lookups();
  EXPECT_EQ(mManager->Connect(), 1);
  EXPECT_EQ(mLayer->Lookups(), lookups);
  EXPECT_EQ(mManager->Disconnect(), S_OK);
  EXPECT_FALSE(mManager->IsConnected());
  EXPECT_EQ(mManager->GetInputPortName(), WString());
  EXPECT_EQ(mManager->Connect(), S_OK);
  EXPECT_TRUE(mManager->IsConnected());
}

// The application releases a manager before it creates the next, which must then find the ports
// free: the last release stops the poll thread and closes the ports.
TEST_F(MidiManagerTest, ReleasingTheManagerClosesItsPorts) {
  CreateManager();
  mManager->ResumeStatusPolling();
  ASSERT_EQ(mLayer->OpenInputCount(), 1);
  mManager = RCPtr<LMidiManager>();
  EXPECT_EQ(mLayer->OpenInputCount(), 0);
  CreateManager();
  EXPECT_TRUE(mManager->IsConnected());
}

TEST_F(MidiManagerTest, AModelChangeSwitchesPortNamesAndModelByte) {
  Plug("Ferros M Rev2");
  mApplication->SetDeviceModel(87);
  CreateManager();
  ASSERT_TRUE(mManager->IsConnected());
  EXPECT_EQ(mManager->GetInputPortName(), WString(u"MIDIIN2 (Ferros M Rev2)"));
  EXPECT_EQ(mManager->GetOutputPortName(), WString(u"MIDIOUT2 (Ferros M Rev2)"));
  Answer({{Reply(0x57, Pattern)}});
  EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
  EXPECT_EQ(EngineBytes(), PatternBytes());
  const auto sent = mLayer->Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second[4], 0x57);
  EXPECT_EQ(mManager->SendPresetToMidiDevice(0), 142);
  EXPECT_EQ(mLayer->Sent().back().second[4], 0x57);
}

TEST_F(MidiManagerTest, AnUnknownModelNeverConnects) {
  mApplication->SetDeviceModel(90);
  CreateManager();
  EXPECT_FALSE(mManager->IsConnected());
  EXPECT_EQ(mManager->Connect(), E_FAIL);
  EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), LMidiManager::kNoPorts);
  EXPECT_EQ(mManager->SendPresetToMidiDevice(0), -1);
  EXPECT_EQ(mManager->IsDeviceAvailable(WString(), 0, 0), -1);
  EXPECT_EQ(mManager->IsDeviceFirmwareVersionUseable(), E_FAIL);
}

TEST_F(MidiManagerTest, GetStoresAllBytesOfTheReply) {
  CreateManager();
  Answer({{Reply(0x56, Pattern)}});
  EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
  EXPECT_EQ(EngineBytes(), PatternBytes());
  const auto sent = mLayer->Sent();
  ASSERT_EQ(sent.size(), 1u);
  Bytes request = SysEx::BuildPresetRequest(0x56);
  ASSERT_EQ(SysEx::FrameSysEx(request), S_OK);
  EXPECT_EQ(sent[0].second, request);
}

TEST_F(MidiManagerTest, AnswerOnTheSecondTryIsStored) {
  CreateManager();
  Answer({{}, {Reply(0x56, Pattern)}});
  EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
  EXPECT_EQ(SentCount(), 2u);
  EXPECT_EQ(EngineBytes(), PatternBytes());
}

TEST_F(MidiManagerTest, OnlyTheFirstOfTwoRepliesIsStored) {
  CreateManager();
  Answer({{Reply(0x56, Pattern), Reply(0x56, [](uint32_t) { return uint8_t{0x11}; })}});
  EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
  // The second reply may still be on its way; give the delivery thread a moment.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(EngineBytes(), PatternBytes());
}

// Misbehaving keyboards: every case ends in -3 after three requests with the engine unchanged.
TEST_F(MidiManagerTest, MisbehavingKeyboardsLeaveTheEngineUnchanged) {
  struct Case {
    const char *name;
    Bytes answer;
  };
  Bytes shortReply = Reply(0x56, Pattern);
  shortReply.erase(shortReply.begin() + 20);
  Bytes longReply = Reply(0x56, Pattern);
  longReply.insert(longReply.begin() + 20, 0x01);
  Bytes otherMaker = Reply(0x56, Pattern);
  otherMaker[1] ^= 0x01;
  Bytes otherCommand = Reply(0x56, Pattern);
  otherCommand[5] = 0x01;
  const Case cases[] = {
      {"silent", {}},
      {"short", shortReply},
      {"long", longReply},
      {"other maker", otherMaker},
      {"other model", Reply(0x57, Pattern)},
      {"other command", otherCommand},
  };
  mTiming = kShortWaits;
  CreateManager();
  const std::vector<uint8_t> before = EngineBytes();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const size_t sentBefore = SentCount();
    std::vector<Bytes> answer;
    if (!c.answer.empty())
      answer.push_back(c.answer);
    Answer({answer, answer, answer});
    EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), LMidiManager::kNoReply);
    EXPECT_EQ(SentCount() - sentBefore, 3u);
    EXPECT_EQ(EngineBytes(), before);
  }
}

// What became of each write decides the results: a Get waits for the reply to any request that
// was written, proven or not, and fails at once only when none could be written; a Send of the
// setting, written again on doubt below the manager, is reported sent only when proven.
TEST_F(MidiManagerTest, GetWaitsForEveryWrittenRequestAndSendCountsOnlyProvenDumps) {
  struct Case {
    const char *what;
    MidiSendOutcome outcome;  // of every write
    bool answered;            // whether the keyboard answers the first request that reaches it
    int32_t get;
    size_t requests;  // written by the Get
    int32_t send;
  };
  const Case cases[] = {
      {"written unproven, answered", MidiSendOutcome::kUnproven, true, 0, 1, kMidiSendUnproven},
      {"never written", MidiSendOutcome::kNotWritten, true, LMidiManager::kNoPorts, 0, E_FAIL},
      {"proven, unanswered", MidiSendOutcome::kProven, false, LMidiManager::kNoReply, 3, 142},
  };
  mTiming = kShortWaits;
  mTiming.mReplyWaitMs = 400;
  CreateManager();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> before = EngineBytes();
    mLayer->SetSendOutcome(c.outcome);
    Answer({c.answered ? std::vector<Bytes>{Reply(0x56, Pattern)} : std::vector<Bytes>{}});
    const size_t sentBefore = SentCount();
    const auto start = Clock::now();
    EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), c.get);
    const auto took = Clock::now() - start;
    EXPECT_EQ(SentCount() - sentBefore, c.requests);
    EXPECT_EQ(EngineBytes(), c.get == 0 ? PatternBytes() : before);
    if (c.requests == 0) {
      EXPECT_LT(took, std::chrono::milliseconds(mTiming.mReplyWaitMs)) << "a Get that wrote nothing waited";
    }

    Answer({});
    EXPECT_EQ(mManager->SendPresetToMidiDevice(0), c.send);
  }
  // Only the dump may reach the keyboard twice: a request written again would bring a second reply.
  const auto sent = mLayer->Sent();
  const auto resends = mLayer->Resends();
  ASSERT_EQ(sent.size(), resends.size());
  for (size_t i = 0; i < sent.size(); ++i)
    EXPECT_EQ(resends[i] == MidiResend::kOnDoubt, sent[i].second.size() == 142) << i;
}

// A reply whose delivery was under way when the get gave up reaches the handler late; it must
// not change the engine behind a result that says nothing arrived.
TEST_F(MidiManagerTest, AReplyAfterTheGetGaveUpIsNotStored) {
  mTiming = kShortWaits;
  CreateManager();
  const std::vector<uint8_t> before = EngineBytes();
  Answer({});
  EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), LMidiManager::kNoReply);
  const RCPtr<LMidiCaptureNotificationData> data =
      LMidiCaptureNotificationData::Create(u"MIDIIN2 (Ferros S Rev2)", nullptr);
  data->Append(Reply(0x56, Pattern));
  const RCPtr<LNotificationDistributor> comm(mManager->GetMidiCommInterface());
  mManager->OnMidiDataCaptured(comm, LNotification::Create(kMidiDataCaptured, data));
  EXPECT_EQ(EngineBytes(), before);
}

// The keyboard answers in order. A Get that wrote its request again and took the first answer
// leaves the second owed. When that answer still comes, late as the first, during a later Get
// that follows a Send, it settles the debt and is not taken: it holds the setting from before the
// Send. What is owed is forgotten once a whole Get's wait has passed, and when an answer comes
// at once: the owed request was lost, and the later Get takes that answer on its first request.
TEST_F(MidiManagerTest, AnAnswerOwedToAnEarlierGetIsNotTakenByALaterOne) {
  const Bytes before = Reply(0x56, [](uint32_t) { return uint8_t{0x11}; });
  const Bytes after = Reply(0x56, [](uint32_t) { return uint8_t{0x22}; });
  struct Case {
    const char *what;
    std::chrono::milliseconds pause;      // between the Send and the second Get
    std::vector<std::vector<Bytes>> get;  // the answers to the second Get's requests
    size_t requests;                      // that it writes
  };
  mTiming = kShortWaits;
  const std::chrono::milliseconds wait(mTiming.mReplyWaitMs);
  const Case cases[] = {
      {"the owed answer comes late", wait, {{before, after}}, 1},
      {"the owed answer never comes", wait * mTiming.mTries + std::chrono::milliseconds(50), {{after}}, 1},
      {"the owed request was lost", std::chrono::milliseconds(0), {{after}}, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CreateManager();
    Answer({{}, {before}});
    ASSERT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
    ASSERT_EQ(EngineBytes(), std::vector<uint8_t>(kCount, 0x11));
    ASSERT_EQ(mManager->SendPresetToMidiDevice(0), 142);
    std::this_thread::sleep_for(c.pause);
    Answer(c.get);
    const size_t sentBefore = SentCount();
    EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
    EXPECT_EQ(SentCount() - sentBefore, c.requests);
    EXPECT_EQ(EngineBytes(), std::vector<uint8_t>(kCount, 0x22));
  }
}

TEST_F(MidiManagerTest, SendDeliversTheEnginesSetting) {
  CreateManager();
  const std::vector<uint8_t> values = EngineBytes();
  EXPECT_EQ(mManager->SendPresetToMidiDevice(0), 142);
  const auto sent = mLayer->Sent();
  ASSERT_EQ(sent.size(), 1u);
  Bytes expected = SysEx::BuildPresetHeader(0x56);
  expected.insert(expected.end(), values.begin(), values.end());
  ASSERT_EQ(SysEx::FrameSysEx(expected), S_OK);
  EXPECT_EQ(sent[0].first, mOutputKey);
  EXPECT_EQ(sent[0].second, expected);
}

TEST_F(MidiManagerTest, PauseAndResumeAnswerOneWhenNothingChanges) {
  CreateManager();
  EXPECT_EQ(mManager->PauseStatusPolling(), 1);
  EXPECT_EQ(mManager->ResumeStatusPolling(), S_OK);
  EXPECT_EQ(mManager->ResumeStatusPolling(), 1);
  EXPECT_EQ(mManager->PauseStatusPolling(), S_OK);
  EXPECT_FALSE(mManager->IsPolling());
}

// A poll pass may reopen the ports, destroying a connection in use: none may run while a message
// is on its way, whether in an exchange or sent on its own.
TEST_F(MidiManagerTest, NoPresenceCheckRunsWhileSending) {
  Array<signed char> note;
  for (const uint8_t byte : {0x90, 0x3C, 0x64})
    note.AddItem(static_cast<signed char>(byte));
  const struct {
    const char *what;
    std::function<int32_t(LMidiManager &)> send;
    int32_t result;
  } cases[] = {
      {"getting the setting", [](LMidiManager &manager) { return manager.GetPresetFromMidiDevice(0); }, 0},
      {"a message of its own", [&](LMidiManager &manager) { return manager.SendMidiMessage(note); }, 3},
  };
  CreateManager();
  mManager->ResumeStatusPolling();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t polls = mManager->GetPollCount();
    const auto start = Clock::now();
    while (mManager->GetPollCount() < polls + 3 && Clock::now() - start < std::chrono::seconds(5))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(mManager->GetPollCount(), polls + 3);
    // Each presence check looks the watched ports up; none may happen during the send.
    std::atomic<int> lookupsDuringSend{-1};
    std::atomic<bool> polling{true};
    const std::string key = mInputKey;
    KeyboardLayer *layer = mLayer.get();
    LMidiManager *manager = mManager.Get();
    mLayer->SetResponder([&, key, layer, manager](const std::vector<uint8_t> &) {
      polling = manager->IsPolling();
      // Several poll periods pass while the message is on its way.
      const int lookupsAtStart = layer->Lookups();
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      lookupsDuringSend = layer->Lookups() - lookupsAtStart;
      layer->Feed(key, Reply(0x56, Pattern));
    });
    EXPECT_EQ(c.send(*mManager), c.result);
    EXPECT_FALSE(polling);
    EXPECT_EQ(lookupsDuringSend, 0);
    EXPECT_TRUE(mManager->IsPolling());
    mLayer->SetResponder(nullptr);
  }
}

TEST_F(MidiManagerTest, UnplugAndReplugReconnects) {
  CreateManager();
  mManager->ResumeStatusPolling();
  const auto waitFor = [&](bool connected) {
    const auto start = Clock::now();
    while (mManager->IsConnected() != connected && Clock::now() - start < std::chrono::seconds(5)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      LNotificationCenterManager::GetInstance()->DispatchAll(false);
    }
    return mManager->IsConnected() == connected;
  };
  mLayer->RemoveDevice(MidiDirection::Input, mInputKey);
  mLayer->RemoveDevice(MidiDirection::Output, mOutputKey);
  EXPECT_TRUE(waitFor(false));
  Plug("Ferros S Rev2");
  EXPECT_TRUE(waitFor(true));
}

// The keyboard comes, but the manager's connect finds its output busy for a moment (a MIDI system
// that answered too late): the following poll passes connect it, although its presence does not
// change again.
TEST_F(MidiManagerTest, AConnectThatFailedWhileTheKeyboardStaysIsTriedAgain) {
  class BusyOnceLayer : public KeyboardLayer {
  public:
    explicit BusyOnceLayer(std::thread::id busyOn) : mBusyOn(busyOn) {}
    std::unique_ptr<MidiOutputConnection> OpenOutput(const MidiDeviceInfo &device) override {
      if (std::this_thread::get_id() == mBusyOn && !mRefused.exchange(true))
        return nullptr;
      return KeyboardLayer::OpenOutput(device);
    }

  private:
    const std::thread::id mBusyOn;
    std::atomic<bool> mRefused{false};
  };
  // The test's thread drains the notification queue: it runs the reconnect, as the UI thread does.
  mLayer = std::make_shared<BusyOnceLayer>(std::this_thread::get_id());
  mTiming.mPollPeriodMs = 5;
  CreateManager();
  ASSERT_FALSE(mManager->IsConnected());
  mManager->ResumeStatusPolling();
  Plug("Ferros S Rev2");
  const auto start = Clock::now();
  while (!mManager->IsConnected() && Clock::now() - start < std::chrono::seconds(2)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    LNotificationCenterManager::GetInstance()->DispatchAll(false);
  }
  EXPECT_TRUE(mManager->IsConnected()) << "the keyboard never came";
}

// A reconnect (the keyboard's input came or went, or the computer woke) makes the two ports anew
// once each: no poll pass opens them between their release and the new open.
TEST_F(MidiManagerTest, AReconnectOpensEachPortOnce) {
  mTiming.mPollPeriodMs = 1;  // a poll pass is ready to run at any moment
  CreateManager();
  mManager->ResumeStatusPolling();
  const RCPtr<LNotification> changed = LNotification::Create(
      kMidiInputDeviceConnectionStatusChanged,
      RCPtr<LRefCountedObject>(LMidiDeviceConnectionStatusChangedNotification::Create(u"MIDIIN2 (Ferros S Rev2)", 0)));
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    const int before = mLayer->Opens();
    mManager->OnInputConnectionStatusChanged(RCPtr<LNotificationDistributor>(), changed);
    EXPECT_EQ(mLayer->Opens() - before, 2);
    EXPECT_TRUE(mManager->IsConnected());
    EXPECT_TRUE(mManager->IsPolling());
  }
}

// A keyboard that appears is opened once, one connection each way, however its presence comes to
// light: at the manager's start, through the poll when it is plugged in or plugged in again, and
// when it was plugged in again while the poll paused (its old connections are dead then). Poll
// passes that run before the reconnect the appearance brings open nothing of their own. On the
// ALSA sequencer every open shows in every patchbay.
TEST_F(MidiManagerTest, AKeyboardThatAppearsIsOpenedOnceEachWay) {
  const auto unplug = [this] {
    mLayer->RemoveDevice(MidiDirection::Input, mInputKey);
    mLayer->RemoveDevice(MidiDirection::Output, mOutputKey);
  };
  const auto start = [this] {
    CreateManager();
    mManager->ResumeStatusPolling();
  };
  // Whether `condition` holds within 5 s, with the notifications posted meanwhile handled.
  const auto eventually = [](const std::function<bool()> &condition) {
    const auto begin = Clock::now();
    while (!condition() && Clock::now() - begin < std::chrono::seconds(5)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      LNotificationCenterManager::GetInstance()->DispatchAll(false);
    }
    return condition();
  };
  // Whether `passes` more poll passes ran within 5 s, with nothing handled meanwhile.
  const auto passesRun = [this](uint32_t passes) {
    const uint32_t polls = mManager->GetPollCount();
    const auto begin = Clock::now();
    while (mManager->GetPollCount() < polls + passes && Clock::now() - begin < std::chrono::seconds(5))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return mManager->GetPollCount() >= polls + passes;
  };
  // Whether `passes` more poll passes ran within 5 s, with what they posted handled.
  const auto passesHandled = [&](uint32_t passes) {
    const uint32_t polls = mManager->GetPollCount();
    const bool ran = eventually([&] { return mManager->GetPollCount() >= polls + passes; });
    LNotificationCenterManager::GetInstance()->DispatchAll(false);
    return ran;
  };
  struct Case {
    const char *what;
    std::function<void()> before;  // not counted
    std::function<void()> appear;
  };
  const Case cases[] = {
      {"at the start", [] {}, start},
      {"plugged in", [&] { unplug(); start(); }, [this] { Plug("Ferros S Rev2"); }},
      {"plugged in again",
       [&] {
         start();
         unplug();
         ASSERT_TRUE(eventually([this] { return !mManager->IsConnected(); }));
         // A pass that ran while the keyboard went may have found its connections dead before it
         // saw the keyboard gone: the news of its going then comes after.
         ASSERT_TRUE(passesHandled(3));
       },
       [this] { Plug("Ferros S Rev2"); }},
      {"plugged in again while the poll paused",
       [&] {
         start();
         mManager->PauseStatusPolling();
         unplug();
         Plug("Ferros S Rev2");
       },
       [this] { mManager->ResumeStatusPolling(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    mManager = RCPtr<LMidiManager>();
    LNotificationCenterManager::GetInstance()->DispatchAll(false);
    mLayer = std::make_shared<KeyboardLayer>();
    Plug("Ferros S Rev2");
    ASSERT_NO_FATAL_FAILURE(c.before());
    const int before = mLayer->Opens();
    c.appear();
    // Passes run before the reconnect the appearance brings is handled, as on a busy UI thread.
    ASSERT_TRUE(passesRun(3));
    EXPECT_TRUE(eventually([&] { return mManager->IsConnected() && mLayer->Opens() - before >= 2; }));
    // Later passes, and what they post, open nothing more.
    EXPECT_TRUE(passesHandled(5));
    EXPECT_EQ(mLayer->Opens() - before, 2);
    Answer({{Reply(0x56, Pattern)}});
    EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), 0) << "the connections made do not work";
  }
}

TEST_F(MidiManagerTest, FirmwareCheckWithoutIdentityRuleGivesNoUsableAnswer) {
  mTiming = kShortWaits;
  CreateManager();
  EXPECT_EQ(mManager->IsDeviceFirmwareVersionUseable(), -2);
  const auto sent = mLayer->Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].second, SysEx::BuildIdentityRequest());
  EXPECT_EQ(mManager->RequestNonPresetParameterFromDevice(WString(), 0), S_OK);
}

// A unix socket file with nobody listening at it, as a JACK server leaves behind when it is killed.
class LeftSocket {
public:
  explicit LeftSocket(std::string path) : mPath(std::move(path)) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    mPath.copy(address.sun_path, sizeof(address.sun_path) - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0) << mPath;
    ::close(fd);
  }
  ~LeftSocket() { ::unlink(mPath.c_str()); }
  LeftSocket(const LeftSocket &) = delete;
  LeftSocket &operator=(const LeftSocket &) = delete;

private:
  std::string mPath;
};

// The manager on the platform's own MIDI layer with JACK chosen, where every JACK client open is
// counted and refused, as by a server that is not there.
class MidiManagerWithoutJackServer : public testing::Test {
protected:
  void SetUp() override {
    mEngine = LPresetEditorAppEngine::Create();
    mEngine->Initialize(0);
    Platform::SetJackClientOpener([this](const char *) {
      ++mOpens;
      return nullptr;
    });
    Platform::SetMidiApiChoice(Platform::MidiApiChoice::Jack);
  }
  void TearDown() override {
    Platform::SetMidiApiChoice(Platform::MidiApiChoice::Automatic);
    Platform::SetJackClientOpener(nullptr);
    mEngine->ReleaseInternalReferences();
    LNotificationCenterManager::GetInstance()->DispatchAll(false);
  }

  // The client opens of as many poll passes as a minute holds, made at a short period.
  int OpensInAMinuteOfPolling() {
    mOpens = 0;
    const RCPtr<LRootModuleEngine> engine = mEngine;
    RCPtr<LMidiManager> manager = LMidiManager::Create([engine] { return engine; }, nullptr, {1000, 3, 1});
    manager->ResumeStatusPolling();
    const uint32_t pollsPerMinute = 60000 / static_cast<uint32_t>(LMidiManager::Timing().mPollPeriodMs);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (manager->GetPollCount() < pollsPerMinute && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(manager->GetPollCount(), pollsPerMinute);
    manager = RCPtr<LMidiManager>();
    return mOpens;
  }

  RCPtr<SettingsApplication> mApplication = SettingsApplication::Create();
  RCPtr<LPresetEditorAppEngine> mEngine;
  std::atomic<int> mOpens{0};
};

// Each JACK client open takes libjack's per-user lock, which an editor killed at that moment would
// leave held for every JACK program of the user: polling without a server opens no client, and a
// socket left behind by a server that ended (one of the user's, or one open to every user) is
// tried once, not at every poll.
TEST_F(MidiManagerWithoutJackServer, AMinuteOfPollingOpensNoClient) {
  const struct {
    const char *what;
    bool leftSocket;
    bool promiscuous;
    int opens;
  } cases[] = {{"no server", false, false, 0},
               {"a socket left by a server that ended", true, false, 1},
               {"a socket left by a server open to every user", true, true, 1}};
  int round = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string server = "ferros-absent-" + std::to_string(::getpid()) + "-" + std::to_string(++round);
    const BV::Test::ScopedVariable jack("JACK_DEFAULT_SERVER", server.c_str());
    const BV::Test::ScopedVariable promiscuous("JACK_PROMISCUOUS_SERVER", c.promiscuous ? "1" : nullptr);
    std::optional<LeftSocket> socket;
    if (c.leftSocket)
      socket.emplace("/dev/shm/jack_" + server + "_" + (c.promiscuous ? "" : std::to_string(::geteuid()) + "_") + "0");
    EXPECT_EQ(OpensInAMinuteOfPolling(), c.opens);
  }
}

}  // namespace
}  // namespace BV
