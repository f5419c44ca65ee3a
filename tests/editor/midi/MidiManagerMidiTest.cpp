#include "editor/midi/MidiManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "editor/midi/SysExProtocol.h"
#include "framework/application/IniFileManager.h"
#include "framework/midi/MidiCaptureNotificationData.h"
#include "framework/midi/MidiComm.h"
#include "framework/notification/NotificationCenterManager.h"
#include "platform/midi/MidiDevices.h"
#include "platform/midi/MidiOutputDevice.h"
#include "support/SettingsApplication.h"
#include "support/EngineBytes.h"
#include "support/EnvironmentNumber.h"
#include "support/MidiDeviceLookup.h"
#include "support/PrivatePipeWireDaemon.h"
#include "support/SimulatedKeyboard.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"

namespace BV {
namespace {

using Test::kCarriedNote;
using Test::KeyboardGetsANote;
using Test::KeyboardModel;
using Test::PrivatePipeWireDaemon;
using Test::ScopedVariable;
using Test::TemporaryFolder;
using Test::PresetReplyFault;
using Test::SendsForSure;
using Test::SimulatedKeyboard;
using Test::WaitUntilConnectionsCarry;
using Clock = std::chrono::steady_clock;

using Test::SettingsApplication;

// `bytes` as the MIDI layer's callers hand a message over.
Array<signed char> AsArray(const std::vector<uint8_t> &bytes) {
  Array<signed char> array;
  array.SetCount(static_cast<uint32_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t *>(array.GetData()));
  return array;
}

class MidiManagerOnJack : public testing::Test {
protected:
  void SetUp() override {
    FERROS_SKIP_WITHOUT_JACK();
    Platform::SetMidiApiChoice(Platform::MidiApiChoice::Jack);
    mEngine = LPresetEditorAppEngine::Create();
    mEngine->Initialize(0);
  }
  void TearDown() override {
    mManager = RCPtr<LMidiManager>();
    if (mEngine)
      mEngine->ReleaseInternalReferences();
    LNotificationCenterManager::GetInstance()->DispatchAll(false);
    Platform::SetMidiApiChoice(Platform::MidiApiChoice::Automatic);
  }

  void CreateManager() {
    RCPtr<LRootModuleEngine> engine = mEngine;
    mManager = LMidiManager::Create([engine] { return engine; }, nullptr, mTiming);
    mManager->ResumeStatusPolling();
  }
  std::vector<uint8_t> EngineBytes() { return BV::Test::EngineBytes(*mEngine); }
  bool WaitUntilConnected(bool connected) {
    const auto start = Clock::now();
    while (mManager->IsConnected() != connected &&
           Clock::now() - start < std::chrono::seconds(10 * Platform::kTimeScale)) {
      LNotificationCenterManager::GetInstance()->DispatchAll(false);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return mManager->IsConnected() == connected;
  }

  RCPtr<SettingsApplication> mApplication = SettingsApplication::Create();
  RCPtr<LPresetEditorAppEngine> mEngine;
  RCPtr<LMidiManager> mManager;
  // Long enough for a JACK round trip on a loaded machine, and in the slower sanitizer builds.
  LMidiManager::Timing mTiming{300 * Platform::kTimeScale, 3, 50};
  // For exchanges that are meant to go unanswered.
  static constexpr LMidiManager::Timing kShortWaits{100, 3, 50};
};

TEST_F(MidiManagerOnJack, GetAndSendTheWholeSetting) {
  SimulatedKeyboard keyboard(KeyboardModel::S);
  ASSERT_TRUE(keyboard.Plug());
  SimulatedKeyboard::Parameters parameters;
  for (size_t i = 0; i < parameters.size(); ++i)
    parameters[i] = static_cast<uint8_t>((i * 5 + 1) & 0x7F);
  keyboard.SetParameters(parameters);
  CreateManager();
  ASSERT_TRUE(mManager->IsConnected());

  EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
  EXPECT_EQ(EngineBytes(), std::vector<uint8_t>(parameters.begin(), parameters.end()));

  // The keyboard forgets its setting; the send must bring the engine's back.
  keyboard.SetParameters(SimulatedKeyboard::Parameters{});
  const std::vector<uint8_t> values = EngineBytes();
  keyboard.ClearReceived();
  EXPECT_EQ(mManager->SendPresetToMidiDevice(0), 142);
  ASSERT_TRUE(keyboard.WaitForReceived(1, std::chrono::seconds(5)));
  const auto parametersNow = keyboard.GetParameters();
  EXPECT_EQ(std::vector<uint8_t>(parametersNow.begin(), parametersNow.end()), values);
}

// A whole-setting dump whose send has returned is on its way to the keyboard: releasing what sent
// it at once, at whichever layer, never loses it.
TEST_F(MidiManagerOnJack, ADumpSentAndReleasedAtOnceArrivesWhole) {
  SimulatedKeyboard keyboard(KeyboardModel::S);
  ASSERT_TRUE(keyboard.Plug());
  SysEx::Bytes dump = SysEx::BuildPresetHeader(keyboard.ModelByte());
  const std::vector<uint8_t> values = EngineBytes();
  dump.insert(dump.end(), values.begin(), values.end());
  ASSERT_EQ(SysEx::FrameSysEx(dump), S_OK);
  ASSERT_EQ(dump.size(), SimulatedKeyboard::kPresetMessageSize);
  const Array<signed char> bytes = AsArray(dump);
  const WString portName = u"MIDIOUT2 (Ferros S Rev2)";
  // Each case opens connections of its own; a note that reaches the keyboard shows them to carry
  // (WaitUntilConnectionsCarry says why a first message may not).
  const Array<signed char> note = AsArray(kCarriedNote);
  const auto untilCarried = [&](const std::function<void()> &send) {
    EXPECT_TRUE(KeyboardGetsANote(keyboard, send)) << "no note crossed the connection just made";
  };

  struct Case {
    const char *released;
    // Sends the dump and releases what sent it; the send's result.
    std::function<int32_t()> sendAndRelease;
  };
  const Case cases[] = {
      {"the output device",
       [&] {
         std::vector<Platform::MidiDeviceInfo> devices;
         Platform::ListMidiDevices(Platform::MidiDirection::Output, devices);
         const auto device = std::find_if(devices.begin(), devices.end(),
                                          [](auto &d) { return d.name == "MIDIOUT2 (Ferros S Rev2)"; });
         auto output = device == devices.end() ? nullptr : Platform::MidiOutputDevice::Open(*device);
         if (!output)
           return E_FAIL;
         WaitUntilConnectionsCarry(*output, keyboard);
         return SendsForSure(*output, dump) ? static_cast<int32_t>(dump.size()) : E_FAIL;
       }},
      {"the render port",
       [&] {
         RCPtr<LMidiCommInterface> comm = LMidiCommInterface::Create();
         RCPtr<LMidiRenderPort> port;
         if (comm->OpenOutputPort(portName, port) != S_OK)
           return E_FAIL;
         untilCarried([&] { comm->Send(RCPtr<LRefCountedObject>(port), note, MidiResend::kOnDoubt); });
         return comm->Send(RCPtr<LRefCountedObject>(port), bytes, MidiResend::kOnDoubt);
       }},
      {"the MIDI manager",
       [&] {
         CreateManager();
         untilCarried([&] { mManager->SendMidiMessage(note); });
         const int32_t result = mManager->SendPresetToMidiDevice(0);
         mManager = RCPtr<LMidiManager>();
         return result;
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.released);
    keyboard.ClearReceived();
    EXPECT_EQ(c.sendAndRelease(), static_cast<int32_t>(dump.size()));
    if (!keyboard.WaitForReceived(1, std::chrono::seconds(3))) {
      ADD_FAILURE() << "the dump was lost";
      continue;
    }
    EXPECT_EQ(keyboard.Received()[0].bytes, dump);
  }
}

TEST_F(MidiManagerOnJack, FaultyKeyboardsGiveNoReplyAndChangeNothing) {
  const PresetReplyFault faults[] = {PresetReplyFault::Silent,     PresetReplyFault::Short,
                                     PresetReplyFault::Long,       PresetReplyFault::OtherMaker,
                                     PresetReplyFault::OtherModel, PresetReplyFault::OtherCommand};
  SimulatedKeyboard keyboard(KeyboardModel::S);
  ASSERT_TRUE(keyboard.Plug());
  mTiming = kShortWaits;
  CreateManager();
  ASSERT_TRUE(mManager->IsConnected());
  const std::vector<uint8_t> before = EngineBytes();
  for (const PresetReplyFault fault : faults) {
    SCOPED_TRACE(static_cast<int>(fault));
    keyboard.SetPresetReplyFault(fault);
    EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), LMidiManager::kNoReply);
    EXPECT_EQ(EngineBytes(), before);
  }
}

TEST_F(MidiManagerOnJack, AReplyLaterThanTheLastWaitIsNotStored) {
  SimulatedKeyboard keyboard(KeyboardModel::S);
  ASSERT_TRUE(keyboard.Plug());
  mTiming = kShortWaits;
  CreateManager();
  ASSERT_TRUE(mManager->IsConnected());
  const std::vector<uint8_t> before = EngineBytes();
  SimulatedKeyboard::Parameters parameters;
  parameters.fill(0x33);
  keyboard.SetParameters(parameters);
  // Every answer comes well after the three tries have ended: each waits 100 ms for the answer
  // after its send, which itself waits for one or two of the server's cycles (about 500 ms in all).
  keyboard.SetReplyDelay(std::chrono::milliseconds(1000));
  EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), LMidiManager::kNoReply);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_EQ(EngineBytes(), before);
}

// A keyboard that answers later than a Get waits: the Get writes its request again and takes the
// first answer, and the answer to the second is still on its way when the user has changed a
// value, sent the setting and gets it again. That answer holds the setting from before the Send
// and is no later Get's: the Get shows what was sent. So also where the late answer came between
// the two Gets, and where it comes during the first Get of the next round.
TEST_F(MidiManagerOnJack, ALateAnswerToAnEarlierGetIsNotTakenByTheNext) {
  const std::chrono::milliseconds wait(200 * Platform::kTimeScale);
  const struct {
    const char *what;
    std::chrono::milliseconds pause;  // between the Send and the second Get
  } cases[] = {
      {"the next Get at once", std::chrono::milliseconds(0)},
      {"the next Get after the late answer came", 2 * wait},
  };
  SimulatedKeyboard keyboard(KeyboardModel::S);
  ASSERT_TRUE(keyboard.Plug());
  mTiming.mReplyWaitMs = static_cast<uint32_t>(wait.count());
  CreateManager();
  ASSERT_TRUE(mManager->IsConnected());
  // A first get, tried again as it may be, shows the connections just made to carry.
  ASSERT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
  keyboard.SetReplyDelay(wait * 13 / 10);
  uint8_t value = 0x10;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedKeyboard::Parameters held;
    held.fill(value++);
    keyboard.SetParameters(held);
    ASSERT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
    ASSERT_EQ(EngineBytes(), std::vector<uint8_t>(held.begin(), held.end()));
    Array<ParamValue> values;
    mEngine->GetParamValues(ParamRange{0, LMidiManager::kParamCount}, values, -1);
    const uint8_t changed = value++;
    values.ElementAt(0).mValue.SetBuffer(&changed, 1);
    mEngine->SetParamValue(values.ElementAt(0), values.ElementAt(0).mValue);
    const std::vector<uint8_t> sent = EngineBytes();
    ASSERT_EQ(mManager->SendPresetToMidiDevice(0), 142);
    std::this_thread::sleep_for(c.pause);
    EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
    EXPECT_EQ(EngineBytes(), sent);
  }
}

// `F0 11` and then `dataBytes` data bytes, in events of 600 bytes, never ended by F7.
std::vector<std::vector<uint8_t>> EndlessSysEx(size_t dataBytes) {
  std::vector<std::vector<uint8_t>> events{{0xF0, 0x11}};
  for (size_t sent = 0; sent < dataBytes; sent += 600)
    events.emplace_back(std::min<size_t>(600, dataBytes - sent), 0x22);
  return events;
}

// Whatever the keyboard sends before its reply, a message it never finishes included, the reply
// arrives whole: the get succeeds on its first request, every time.
TEST_F(MidiManagerOnJack, AReplyAfterOtherTrafficIsStoredOnTheFirstTry) {
  const uint8_t maker[] = {FERROS_SYSEX_MAKER_ID};
  const size_t cap = MidiMessageAssembler::kMaxSysExLength;
  const struct {
    const char *what;
    std::vector<std::vector<uint8_t>> prelude;
  } cases[] = {
      {"a cut-off SysEx start", {{0xF0, maker[0], maker[1], maker[2]}}},
      {"a SysEx that never ends, under the cap", EndlessSysEx(60000)},
      {"a SysEx that never ends, over the cap", EndlessSysEx(cap + 5000)},
      {"a note", {{0x90, 0x3C, 0x64}}},
      {"a clock byte", {{0xF8}}},
  };
  SimulatedKeyboard keyboard(KeyboardModel::S);
  ASSERT_TRUE(keyboard.Plug());
  // Long enough for the 70,000 bytes before the reply to cross the JACK server.
  mTiming.mReplyWaitMs = 3000 * Platform::kTimeScale;
  CreateManager();
  ASSERT_TRUE(mManager->IsConnected());
  // A first get, tried again as it may be, shows the connections just made to carry
  // (WaitUntilConnectionsCarry says why a first message may not).
  ASSERT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
  uint8_t seed = 0;
  for (const auto &c : cases) {
    keyboard.SetReplyPrelude(c.prelude);
    for (int get = 0; get < 2; ++get) {
      SCOPED_TRACE(std::string(c.what) + ", get " + std::to_string(get + 1));
      SimulatedKeyboard::Parameters parameters;
      ++seed;
      for (size_t i = 0; i < parameters.size(); ++i)
        parameters[i] = static_cast<uint8_t>((i * 3 + seed) & 0x7F);
      keyboard.SetParameters(parameters);
      keyboard.ClearReceived();
      EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
      EXPECT_EQ(keyboard.Received().size(), 1u) << "requests sent";
      EXPECT_EQ(EngineBytes(), std::vector<uint8_t>(parameters.begin(), parameters.end()));
    }
  }
}

TEST_F(MidiManagerOnJack, TheMModelUsesItsPortsAndModelByte) {
  mApplication->SetDeviceModel(87);
  SimulatedKeyboard keyboard(KeyboardModel::M);
  ASSERT_TRUE(keyboard.Plug());
  CreateManager();
  ASSERT_TRUE(mManager->IsConnected());
  EXPECT_EQ(mManager->GetInputPortName(), WString(u"MIDIIN2 (Ferros M Rev2)"));
  EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
  const auto received = keyboard.Received();
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.front().port, 2);
  EXPECT_EQ(received.front().bytes.at(4), 0x57);
}

TEST_F(MidiManagerOnJack, UnplugAndReplugReconnects) {
  SimulatedKeyboard keyboard(KeyboardModel::S);
  ASSERT_TRUE(keyboard.Plug());
  CreateManager();
  ASSERT_TRUE(mManager->IsConnected());
  keyboard.Unplug();
  EXPECT_TRUE(WaitUntilConnected(false));
  ASSERT_TRUE(keyboard.Plug());
  EXPECT_TRUE(WaitUntilConnected(true));
  EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
}

// Holds up the capture service's delivery thread at the first message it is handed, until released,
// and counts the messages it is handed.
class HeldUpSubscriber : public LNotificationClient {
public:
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &) override {
    ++mCount;
    mReleased.wait();
    return S_OK;
  }
  void LetGo() { mRelease.set_value(); }
  size_t Count() const { return mCount; }

private:
  std::promise<void> mRelease;
  std::shared_future<void> mReleased = mRelease.get_future().share();
  std::atomic<size_t> mCount{0};
};

// How long the flood runs once the waiting messages have filled their room: FERROS_FLOOD_MS, 1 s
// by default.
std::chrono::milliseconds FloodTime() {
  return std::chrono::milliseconds(Test::EnvironmentNumber("FERROS_FLOOD_MS").value_or(1000));
}

// The keyboard floods the editor's input with notes while a subscriber holds the delivery up:
// the messages waiting for the delivery keep to their bound, the rest is dropped, and a Get after
// the flood brings the keyboard's setting.
TEST_F(MidiManagerOnJack, AFloodTakesBoundedMemoryAndAGetAfterItWorks) {
  SimulatedKeyboard keyboard(KeyboardModel::S);
  ASSERT_TRUE(keyboard.Plug());
  const SimulatedKeyboard::Parameters parameters = keyboard.GetParameters();
  const std::vector<uint8_t> expected(parameters.begin(), parameters.end());
  CreateManager();
  ASSERT_TRUE(mManager->IsConnected());
  ASSERT_NE(EngineBytes(), expected);
  const auto comm = RCPtr<LMidiComm>::DynamicCast(mManager->GetMidiCommInterface());
  ASSERT_TRUE(comm);
  RCPtr<HeldUpSubscriber> held(new HeldUpSubscriber);
  held->Subscribe(RCPtr<LNotificationDistributor>(comm), kMidiDataCaptured);

  const std::vector<uint8_t> note = {0x90, 0x3C, 0x64};
  const auto sample = LMidiCaptureNotificationData::Create(u"", nullptr);
  sample->Append(note);
  // Full once another note finds no room. How soon the flood fills the room depends on how fast
  // the build takes the events in: a sanitizer build takes them several times slower.
  const size_t full = LMidiComm::kMaxQueuedBytes - LMidiComm::Cost(*sample) + 1;
  keyboard.StartFlood(2, note);
  size_t most = 0;
  const auto limit = Clock::now() + std::chrono::seconds(10 * Platform::kTimeScale);
  for (auto end = limit; Clock::now() < end;) {
    most = std::max(most, comm->GetQueuedBytes());
    if (end == limit && most >= full)
      end = Clock::now() + FloodTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const uint64_t flooded = keyboard.StopFlood();
  held->LetGo();
  EXPECT_GE(most, full) << "the flood never filled the room of the waiting messages";
  EXPECT_LE(most, LMidiComm::kMaxQueuedBytes);

  EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
  EXPECT_EQ(EngineBytes(), expected);
  // The flood's messages that were kept, and the exchange's answer.
  EXPECT_LT(held->Count(), flooded);
  held->UnsubscribeAll();
}

// The PipeWire daemon goes away under the editor and comes back: on PipeWire's libjack the MIDI
// layer loses the keyboard with the daemon and finds it again on the next one, where a Get works.
// The daemon is the test's own, in a runtime folder of its own, so that the other tests' one stays.
TEST_F(MidiManagerOnJack, OnPipeWireTheKeyboardIsLostWithTheDaemonAndFoundOnTheNextOne) {
  FERROS_SKIP_UNLESS_PIPEWIRE_JACK();
  const TemporaryFolder runtime;
  const ScopedVariable folder("PIPEWIRE_RUNTIME_DIR", runtime.Path().c_str());
  const ScopedVariable remote("PIPEWIRE_REMOTE", nullptr);
  SimulatedKeyboard keyboard(KeyboardModel::S);
  const auto expectAGet = [&](uint8_t seed) {
    SimulatedKeyboard::Parameters parameters;
    for (size_t i = 0; i < parameters.size(); ++i)
      parameters[i] = static_cast<uint8_t>((i * 3 + seed) & 0x7F);
    keyboard.SetParameters(parameters);
    EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
    EXPECT_EQ(EngineBytes(), std::vector<uint8_t>(parameters.begin(), parameters.end()));
  };
  {
    PrivatePipeWireDaemon daemon(runtime.Path());
    ASSERT_TRUE(daemon.WaitUntilThere()) << "the PipeWire daemon did not start";
    ASSERT_TRUE(keyboard.Plug());
    CreateManager();
    ASSERT_TRUE(mManager->IsConnected());
    expectAGet(1);
    daemon.Stop();
    EXPECT_TRUE(WaitUntilConnected(false)) << "the keyboard stayed connected after its daemon ended";
    keyboard.Unplug();
  }
  // The same socket, made anew by the next daemon.
  PrivatePipeWireDaemon again(runtime.Path());
  ASSERT_TRUE(again.WaitUntilThere()) << "the PipeWire daemon did not start again";
  ASSERT_TRUE(keyboard.Plug());
  EXPECT_TRUE(WaitUntilConnected(true)) << "the keyboard was not found on the next daemon";
  expectAGet(2);
  keyboard.Unplug();
  EXPECT_TRUE(WaitUntilConnected(false));
}

}  // namespace
}  // namespace BV
