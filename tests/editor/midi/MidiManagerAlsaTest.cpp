// The MIDI manager against the simulated keyboard on the kernel's ALSA sequencer.
#include "editor/midi/MidiManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "framework/notification/NotificationCenterManager.h"
#include "platform/midi/MidiDevices.h"
#include "support/EngineBytes.h"
#include "support/FailingEditorAlsaReads.h"
#include "support/SettingsApplication.h"
#include "support/SimulatedKeyboard.h"

namespace BV {
namespace {

using Test::FailingEditorAlsaReads;
using Test::KeyboardModel;
using Test::KeyboardSystem;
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
    while (!condition() && Clock::now() - start < std::chrono::seconds(10)) {
      LNotificationCenterManager::GetInstance()->DispatchAll(false);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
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
