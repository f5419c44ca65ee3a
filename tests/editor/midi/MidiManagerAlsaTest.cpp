// The MIDI manager against the simulated keyboard on the kernel's ALSA sequencer.
#include "editor/midi/MidiManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/notification/NotificationCenterManager.h"
#include "platform/midi/MidiDevices.h"
#include "support/EngineBytes.h"
#include "support/FailingEditorAlsaReads.h"
#include "support/SequencerClient.h"
#include "support/SettingsApplication.h"
#include "support/SimulatedKeyboard.h"

namespace BV {
namespace {

using Test::FailingEditorAlsaReads;
using Test::KeyboardModel;
using Test::KeyboardSystem;
using Test::SequencerClient;
using Test::SettingsApplication;
using Test::SimulatedKeyboard;
using Clock = std::chrono::steady_clock;

class MidiManagerOnAlsa : public testing::Test {
protected:
  void SetUp() override {
    FERROS_SKIP_WITHOUT_ALSA();
    Platform::SetMidiApiChoice(Platform::MidiApiChoice::Alsa);
    mEngine = LPresetEditorAppEngine::Create();
    mEngine->Initialize(0);
    ASSERT_TRUE(mKeyboard.Plug()) << "the keyboard's sequencer client could not be made";
    RCPtr<LRootModuleEngine> engine = mEngine;
    mManager = LMidiManager::Create([engine] { return engine; }, nullptr, mTiming);
    mManager->ResumeStatusPolling();
    ASSERT_TRUE(mManager->IsConnected());
  }
  void TearDown() override {
    mManager = RCPtr<LMidiManager>();
    if (mEngine)
      mEngine->ReleaseInternalReferences();
    LNotificationCenterManager::GetInstance()->DispatchAll(false);
    Platform::SetMidiApiChoice(Platform::MidiApiChoice::Automatic);
  }

  std::vector<uint8_t> EngineBytes() { return BV::Test::EngineBytes(*mEngine); }
  // Gives the keyboard a setting of its own, from `seed`; its bytes.
  std::vector<uint8_t> NewKeyboardSetting(uint8_t seed) {
    SimulatedKeyboard::Parameters parameters;
    for (size_t i = 0; i < parameters.size(); ++i)
      parameters[i] = static_cast<uint8_t>((i * 5 + seed) & 0x7F);
    mKeyboard.SetParameters(parameters);
    return std::vector<uint8_t>(parameters.begin(), parameters.end());
  }
  // Whether `condition` holds within 10 s, with the notifications posted meanwhile handled.
  bool Eventually(const std::function<bool()> &condition) {
    const auto start = Clock::now();
    while (!condition() && Clock::now() - start < std::chrono::seconds(10 * Platform::kTimeScale)) {
      LNotificationCenterManager::GetInstance()->DispatchAll(false);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
  }
  // Whether `passes` more poll passes ran within 10 s, with what they posted handled.
  bool PassesHandled(uint32_t passes) {
    const uint32_t polls = mManager->GetPollCount();
    const bool ran = Eventually([&] { return mManager->GetPollCount() >= polls + passes; });
    LNotificationCenterManager::GetInstance()->DispatchAll(false);
    return ran;
  }
  // Whether a Get fetches the keyboard's setting, once the manager has had its time to connect.
  bool GetWorksAgain(uint8_t seed) {
    const std::vector<uint8_t> setting = NewKeyboardSetting(seed);
    return Eventually([&] { return mManager->GetPresetFromMidiDevice(0) == 0 && EngineBytes() == setting; });
  }

  RCPtr<SettingsApplication> mApplication = SettingsApplication::Create();
  RCPtr<LPresetEditorAppEngine> mEngine;
  RCPtr<LMidiManager> mManager;
  SimulatedKeyboard mKeyboard{KeyboardModel::S, KeyboardSystem::Alsa};
  LMidiManager::Timing mTiming{300 * Platform::kTimeScale, 3, 50};
};

TEST_F(MidiManagerOnAlsa, GetAndSendTheWholeSetting) {
  const std::vector<uint8_t> setting = NewKeyboardSetting(1);
  EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
  EXPECT_EQ(EngineBytes(), setting);

  // The keyboard forgets its setting; the send must bring the engine's back.
  mKeyboard.SetParameters(SimulatedKeyboard::Parameters{});
  mKeyboard.ClearReceived();
  EXPECT_EQ(mManager->SendPresetToMidiDevice(0), 142);
  ASSERT_TRUE(mKeyboard.WaitForReceived(1, std::chrono::seconds(5)));
  const auto now = mKeyboard.GetParameters();
  EXPECT_EQ(std::vector<uint8_t>(now.begin(), now.end()), setting);
}

// The keyboard goes away and comes back: while the poll pauses, as it does during every exchange,
// so that it never sees the keyboard gone (a keyboard plugged in again gets its client number
// back), and while the poll sees it gone. Either way the manager connects again and a Get works,
// and a Send to the keyboard while it is away fails. The pause comes first: what the poll posted
// when it saw the keyboard come and go would connect the manager anew by itself.
TEST_F(MidiManagerOnAlsa, TheKeyboardPluggedInAgainIsConnectedAgain) {
  struct Case {
    const char *what;
    bool pollSeesTheGap;
  };
  uint8_t seed = 10;
  for (const Case c : {Case{"while the poll pauses", false}, Case{"seen by the poll", true}}) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
    const std::optional<int> number = mKeyboard.AlsaClient();
    if (!c.pollSeesTheGap)
      mManager->PauseStatusPolling();
    mKeyboard.Unplug();
    if (c.pollSeesTheGap) {
      EXPECT_TRUE(Eventually([&] { return !mManager->IsConnected(); }));
    } else {
      EXPECT_LT(mManager->SendPresetToMidiDevice(0), 0) << "a send to a keyboard that went away";
    }
    ASSERT_TRUE(mKeyboard.Plug());
    if (!c.pollSeesTheGap) {
      ASSERT_EQ(mKeyboard.AlsaClient(), number) << "the sequencer gave the keyboard another number";
      mManager->ResumeStatusPolling();
    }
    EXPECT_TRUE(GetWorksAgain(++seed));
    mKeyboard.ClearReceived();
    EXPECT_EQ(mManager->SendPresetToMidiDevice(0), 142);
    EXPECT_TRUE(mKeyboard.WaitForReceived(1, std::chrono::seconds(5)));
  }
}

// What the sequencer announced to every program that watches it of the editor's connections to
// the keyboard.
struct Announced {
  int clientStarts = 0;  // of clients other than the keyboard's
  int clientExits = 0;
  int subscriptionsFromKeyboard = 0;  // the editor's input
  int subscriptionsToKeyboard = 0;    // the editor's output
};

Announced TakeAnnounced(SequencerClient &watcher, int keyboard) {
  Announced announced;
  watcher.TakeEvents([&](const snd_seq_event_t &event) {
    if (event.type == SND_SEQ_EVENT_CLIENT_START && event.data.addr.client != keyboard)
      ++announced.clientStarts;
    if (event.type == SND_SEQ_EVENT_CLIENT_EXIT && event.data.addr.client != keyboard)
      ++announced.clientExits;
    if (event.type == SND_SEQ_EVENT_PORT_SUBSCRIBED && event.data.connect.sender.client == keyboard)
      ++announced.subscriptionsFromKeyboard;
    if (event.type == SND_SEQ_EVENT_PORT_SUBSCRIBED && event.data.connect.dest.client == keyboard)
      ++announced.subscriptionsToKeyboard;
  });
  return announced;
}

// A keyboard that appears, to a manager made anew or plugged in again, starts one client of the
// editor's, the input's, and is subscribed once each way: every patchbay and port list shows each
// of them. The poll passes after it add nothing.
TEST_F(MidiManagerOnAlsa, AKeyboardThatAppearsIsSubscribedOnceEachWay) {
  SequencerClient watcher("Watcher");
  ASSERT_TRUE(watcher.WatchAnnouncements());
  // Whether the sequencer announced the end of the editor's input client: it ends a moment after
  // the manager lets it go.
  const auto inputEnded = [&](int keyboard) {
    int exits = 0;
    return Eventually([&] {
      exits += TakeAnnounced(watcher, keyboard).clientExits;
      return exits > 0;
    });
  };
  struct Case {
    const char *what;
    std::function<void()> before;  // not counted
    std::function<void()> appear;
  };
  const Case cases[] = {
      {"a manager made anew",
       [&] {
         mManager = RCPtr<LMidiManager>();
         ASSERT_TRUE(inputEnded(*mKeyboard.AlsaClient()));
       },
       [&] {
         RCPtr<LRootModuleEngine> engine = mEngine;
         mManager = LMidiManager::Create([engine] { return engine; }, nullptr, mTiming);
         mManager->ResumeStatusPolling();
       }},
      {"plugged in again",
       [&] {
         const int keyboard = *mKeyboard.AlsaClient();
         mKeyboard.Unplug();
         ASSERT_TRUE(Eventually([&] { return !mManager->IsConnected(); }));
         // A pass that ran while the keyboard went may have found its connections dead before it
         // saw the keyboard gone: the news of its going then comes after.
         ASSERT_TRUE(PassesHandled(3));
         ASSERT_TRUE(inputEnded(keyboard));
       },
       [&] { ASSERT_TRUE(mKeyboard.Plug()); }},
  };
  uint8_t seed = 30;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(c.before());
    LNotificationCenterManager::GetInstance()->DispatchAll(false);
    watcher.CountEvents();
    ASSERT_NO_FATAL_FAILURE(c.appear());
    EXPECT_TRUE(GetWorksAgain(++seed));
    // Later passes, and what they post, add nothing.
    EXPECT_TRUE(PassesHandled(10));
    const Announced announced = TakeAnnounced(watcher, *mKeyboard.AlsaClient());
    EXPECT_EQ(announced.clientStarts, 1);
    EXPECT_EQ(announced.clientExits, 0);
    EXPECT_EQ(announced.subscriptionsFromKeyboard, 1);
    EXPECT_EQ(announced.subscriptionsToKeyboard, 1);
  }
}

// Two keyboards of the chosen model appear together, between two presence checks, where there was
// none: the editor connects to neither and names both, once each way, although neither check saw
// the name's presence change (it counts as absent while ambiguous).
TEST_F(MidiManagerOnAlsa, TwoKeyboardsThatAppearTogetherAreNamed) {
  mKeyboard.Unplug();
  ASSERT_TRUE(Eventually([&] { return !mManager->IsConnected(); }));
  ASSERT_TRUE(PassesHandled(3));
  SimulatedKeyboard second{KeyboardModel::S, KeyboardSystem::Alsa};
  mManager->PauseStatusPolling();
  testing::internal::CaptureStderr();
  ASSERT_TRUE(mKeyboard.Plug());
  ASSERT_TRUE(second.Plug());
  mManager->ResumeStatusPolling();
  EXPECT_TRUE(PassesHandled(5));
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(mManager->IsConnected());
  for (const char *line : {"MIDI: 2 input devices match \"MIDIIN2 (Ferros S Rev2)\" (ports ",
                           "MIDI: 2 output devices match \"MIDIOUT2 (Ferros S Rev2)\" (ports "}) {
    const size_t at = told.find(line);
    EXPECT_NE(at, std::string::npos) << line << " not in:\n" << told;
    EXPECT_EQ(told.find(line, at + 1), std::string::npos) << line << " told twice:\n" << told;
  }
  second.Unplug();
  EXPECT_TRUE(GetWorksAgain(40));
}

// The reader of the keyboard's input ends (the sequencer failed it): the manager opens the input
// again and a Get works.
TEST_F(MidiManagerOnAlsa, AnInputWhoseReaderEndedIsOpenedAgain) {
  ASSERT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
  {
    FailingEditorAlsaReads failing;
    mKeyboard.Send(2, {0x90, 0x40, 0x7F});
    ASSERT_TRUE(Eventually([] { return FailingEditorAlsaReads::Failed() > 0; })) << "the reader never read";
  }
  EXPECT_TRUE(GetWorksAgain(20));
}

}  // namespace
}  // namespace BV
