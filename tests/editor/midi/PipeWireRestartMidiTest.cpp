// The PipeWire daemon goes away under the editor and comes back: the editor's MIDI layer, on
// PipeWire's libjack, loses the keyboard with the daemon and finds it again on the new one. The
// daemon is the test's own, in a runtime folder of its own, so that the other tests' one stays.
#include "editor/midi/MidiManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "framework/notification/NotificationCenterManager.h"
#include "support/EngineBytes.h"
#include "support/PrivatePipeWireDaemon.h"
#include "support/SettingsApplication.h"
#include "support/SimulatedKeyboard.h"
#include "support/TestFolders.h"

namespace BV {
namespace {

using Test::KeyboardModel;
using Test::PrivatePipeWireDaemon;
using Test::ScopedVariable;
using Test::SettingsApplication;
using Test::SimulatedKeyboard;
using Test::TemporaryFolder;
using Clock = std::chrono::steady_clock;

class MidiManagerOnPipeWire : public testing::Test {
protected:
  void SetUp() override {
    FERROS_SKIP_WITHOUT_JACK();
    FERROS_SKIP_UNLESS_PIPEWIRE_JACK();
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

  bool WaitUntilConnected(bool connected) {
    const auto start = Clock::now();
    while (mManager->IsConnected() != connected && Clock::now() - start < std::chrono::seconds(10)) {
      LNotificationCenterManager::GetInstance()->DispatchAll(false);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return mManager->IsConnected() == connected;
  }
  // A Get brings the keyboard's setting into the engine.
  void ExpectAGet(SimulatedKeyboard &keyboard, uint8_t seed) {
    SimulatedKeyboard::Parameters parameters;
    for (size_t i = 0; i < parameters.size(); ++i)
      parameters[i] = static_cast<uint8_t>((i * 3 + seed) & 0x7F);
    keyboard.SetParameters(parameters);
    EXPECT_EQ(mManager->GetPresetFromMidiDevice(0), 0);
    EXPECT_EQ(BV::Test::EngineBytes(*mEngine), std::vector<uint8_t>(parameters.begin(), parameters.end()));
  }

  RCPtr<SettingsApplication> mApplication = SettingsApplication::Create();
  RCPtr<LPresetEditorAppEngine> mEngine;
  RCPtr<LMidiManager> mManager;
  LMidiManager::Timing mTiming{300 * Platform::kTimeScale, 3, 50};
};

TEST_F(MidiManagerOnPipeWire, TheKeyboardIsLostWithTheDaemonAndFoundOnTheNextOne) {
  const TemporaryFolder runtime;
  const ScopedVariable folder("PIPEWIRE_RUNTIME_DIR", runtime.Path().c_str());
  const ScopedVariable remote("PIPEWIRE_REMOTE", nullptr);
  SimulatedKeyboard keyboard(KeyboardModel::S);
  {
    PrivatePipeWireDaemon daemon(runtime.Path());
    ASSERT_TRUE(daemon.WaitUntilThere()) << "the PipeWire daemon did not start";
    ASSERT_TRUE(keyboard.Plug());
    RCPtr<LRootModuleEngine> engine = mEngine;
    mManager = LMidiManager::Create([engine] { return engine; }, nullptr, mTiming);
    mManager->ResumeStatusPolling();
    ASSERT_TRUE(mManager->IsConnected());
    ASSERT_NO_FATAL_FAILURE(ExpectAGet(keyboard, 1));
    daemon.Stop();
    EXPECT_TRUE(WaitUntilConnected(false)) << "the keyboard stayed connected after its daemon ended";
    keyboard.Unplug();
  }
  // The same socket, made anew by the next daemon.
  PrivatePipeWireDaemon again(runtime.Path());
  ASSERT_TRUE(again.WaitUntilThere()) << "the PipeWire daemon did not start again";
  ASSERT_TRUE(keyboard.Plug());
  EXPECT_TRUE(WaitUntilConnected(true)) << "the keyboard was not found on the new daemon";
  ASSERT_NO_FATAL_FAILURE(ExpectAGet(keyboard, 2));
  keyboard.Unplug();
  EXPECT_TRUE(WaitUntilConnected(false));
}

}  // namespace
}  // namespace BV
