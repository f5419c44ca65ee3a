#include "editor/midi/MidiManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <jack/jack.h>
#include <signal.h>
#include <unistd.h>

#include "framework/notification/NotificationCenterManager.h"
#include "platform/midi/MidiDevices.h"
#include "platform/midi/MidiOutputDevice.h"
#include "platform/midi/MidiThread.h"
#include "support/PrivateJackServer.h"
#include "support/SettingsApplication.h"
#include "support/SimulatedKeyboard.h"
#include "support/TestFolders.h"

namespace BV {
namespace {

using namespace std::chrono_literals;
using Test::PrivateJackServer;
using Test::ScopedVariable;
using Test::SettingsApplication;
using Test::SimulatedKeyboard;

constexpr const char *kKeyboardProtocolInput = "Ferros S Rev2:midi_in_2";

// What the MIDI layer has queued finishes first: libjack does not take a client of the process
// coming or going while another one changes its ports (see SimulatedKeyboard).
void LetTheMidiLayerFinish() {
  Platform::MidiThread::Instance().Run([] {}, Platform::kMidiAnswerLimit, "the MIDI layer");
}

// A JACK client of the test's own, that cuts the connections into a port and makes them again.
class Patchbay {
 public:
  Patchbay() {
    LetTheMidiLayerFinish();
    jack_status_t status;
    mClient = jack_client_open("ferros-patchbay", JackNoStartServer, &status);
  }
  ~Patchbay() {
    LetTheMidiLayerFinish();
    if (mClient)
      jack_client_close(mClient);
  }
  Patchbay(const Patchbay &) = delete;
  Patchbay &operator=(const Patchbay &) = delete;

  bool IsOpen() const { return mClient != nullptr; }
  // One cycle of the server.
  std::chrono::microseconds Period() const {
    return std::chrono::microseconds(1000000ull * jack_get_buffer_size(mClient) / jack_get_sample_rate(mClient));
  }
  // Disconnects every port that feeds `port`.
  void Cut(const std::string &port) {
    jack_port_t *handle = jack_port_by_name(mClient, port.c_str());
    const char **sources = handle ? jack_port_get_all_connections(mClient, handle) : nullptr;
    for (const char **source = sources; source && *source; ++source) {
      mCut.emplace_back(*source, port);
      jack_disconnect(mClient, *source, port.c_str());
    }
    if (sources)
      jack_free(sources);
  }
  // Makes the connections cut again.
  void Restore() {
    for (const auto &[source, destination] : mCut)
      jack_connect(mClient, source.c_str(), destination.c_str());
    mCut.clear();
  }

 private:
  jack_client_t *mClient = nullptr;
  std::vector<std::pair<std::string, std::string>> mCut;
};

// What befalls the keyboard while the MIDI manager sends it its setting.
enum class Mishap { PortDisconnected, ClientEnded, ServerStopped };

// Connects `manager` to the keyboard again, once the server lists its ports: those of a client just
// opened may take a moment to show in the lists of another.
bool Reconnect(LMidiManager &manager) {
  const auto deadline = std::chrono::steady_clock::now() + 10s * Platform::kTimeScale;
  while (manager.Reconnect() != S_OK && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  return manager.IsConnected();
}

size_t DumpsReceived(const SimulatedKeyboard &keyboard) {
  size_t dumps = 0;
  for (const SimulatedKeyboard::Message &message : keyboard.Received())
    dumps += message.port == 2 && message.bytes.size() == SimulatedKeyboard::kPresetMessageSize;
  return dumps;
}

constexpr auto kSendLimit = 300ms;

// The MIDI manager, with its input open, sends the whole setting again and again while, in turn,
// the keyboard's port is disconnected, the keyboard's client ends, or the server `jack` stops for
// longer than a send waits; each strikes a little more than a cycle after a dump arrived, when the
// next dump stands written in the editor's port but not yet read. After each, the sends reported
// sent must not outnumber the dumps the keyboard received.
void SendThroughMishaps(const PrivateJackServer &jack) {
  constexpr int kTrials = 4;
  const Mishap mishaps[] = {Mishap::PortDisconnected, Mishap::ClientEnded, Mishap::ServerStopped};
  const char *const mishapNames[] = {"the keyboard's port disconnected", "the keyboard's client ended",
                                     "the server stopped"};
  RCPtr<SettingsApplication> application = SettingsApplication::Create();
  SimulatedKeyboard keyboard;
  ASSERT_TRUE(keyboard.Plug());
  Patchbay patchbay;
  ASSERT_TRUE(patchbay.IsOpen());
  RCPtr<LPresetEditorAppEngine> engine = LPresetEditorAppEngine::Create();
  engine->Initialize(0);
  RCPtr<LRootModuleEngine> root = engine;
  RCPtr<LMidiManager> manager =
      LMidiManager::Create([root] { return root; }, nullptr, LMidiManager::Timing{300 * Platform::kTimeScale, 3, 50});
  ASSERT_TRUE(manager->IsConnected() || Reconnect(*manager));
  const auto send = [&] {
    return manager->SendPresetToMidiDevice(0) == static_cast<int32_t>(SimulatedKeyboard::kPresetMessageSize);
  };
  for (size_t m = 0; m < std::size(mishaps); ++m) {
    for (int trial = 0; trial < kTrials; ++trial) {
      SCOPED_TRACE(std::string(mishapNames[m]) + ", trial " + std::to_string(trial));
      keyboard.ClearReceived();
      size_t sent = 0;
      std::atomic<bool> struck{false};
      std::thread striker([&] {
        // The dump after the first one is written a cycle after the first was read, and read a
        // cycle later: strike in between, at a point that moves with each trial.
        keyboard.WaitForReceived(1, 5s);
        std::this_thread::sleep_for(patchbay.Period() * (12 + 2 * trial) / 10);
        switch (mishaps[m]) {
          case Mishap::PortDisconnected: patchbay.Cut(kKeyboardProtocolInput); break;
          case Mishap::ClientEnded: keyboard.Unplug(); break;
          case Mishap::ServerStopped:
            jack.Signal(SIGSTOP);
            std::this_thread::sleep_for(kSendLimit * 3 / 2);
            jack.Signal(SIGCONT);
            break;
        }
        struck = true;
      });
      for (int after = 0; after < 2;) {
        sent += send();
        after += struck;
      }
      striker.join();
      if (mishaps[m] == Mishap::PortDisconnected)
        patchbay.Restore();
      if (mishaps[m] == Mishap::ClientEnded) {
        ASSERT_TRUE(keyboard.Plug());
        ASSERT_TRUE(Reconnect(*manager));
      }
      // One dump that gets through: the keyboard reads in order, so every dump before it has
      // arrived by then, or never will.
      bool through = false;
      for (int tries = 0; tries < 20 && !through; ++tries)
        through = send();
      ASSERT_TRUE(through) << "no send got through after the mishap";
      ++sent;
      keyboard.WaitForReceived(sent, 1s);
      EXPECT_LE(sent, DumpsReceived(keyboard));
    }
  }
  manager = RCPtr<LMidiManager>();
  engine->ReleaseInternalReferences();
  LNotificationCenterManager::GetInstance()->DispatchAll(false);
}

// Starts a server of the test's own, synchronous or not, and sends through the mishaps there.
void SendThroughMishapsOnAServer(bool synchronous) {
  const std::string name = std::string(synchronous ? "ferros-sync-" : "ferros-async-") + std::to_string(::getpid());
  std::optional<ScopedVariable> serverName(std::in_place, "JACK_DEFAULT_SERVER", name.c_str());
  Platform::SetMidiApiChoice(Platform::MidiApiChoice::Jack);
  Platform::MidiOutputDevice::SetSendLimit(kSendLimit);
  {
    PrivateJackServer jack(synchronous);
    ASSERT_TRUE(jack.WaitUntilThere()) << "jackd did not start";
    SendThroughMishaps(jack);
  }
  Platform::MidiOutputDevice::SetSendLimit(Platform::kMidiSendLimit);
  // The process's client leaves the server before it ends: it closes at a listing on another one.
  serverName.reset();
  std::vector<Platform::MidiDeviceInfo> devices;
  Platform::ListMidiDevices(Platform::MidiDirection::Input, devices);
  Platform::SetMidiApiChoice(Platform::MidiApiChoice::Automatic);
}

// Sends reported sent never outnumber the dumps the keyboard received, whatever befalls it during
// the sends (SendThroughMishaps), on a server in synchronous mode as the tests' one...
TEST(MidiManagerSendCount, SendsReportedSentNeverOutnumberTheDumpsReceived) {
  FERROS_SKIP_WITHOUT_JACK();
  FERROS_SKIP_UNLESS_JACKD();
  SendThroughMishapsOnAServer(true);
}

// ... and in asynchronous mode, jackd's default, where the server does not wait for its clients.
TEST(MidiManagerSendCount, OnAnAsynchronousServerToo) {
  FERROS_SKIP_WITHOUT_JACK();
  FERROS_SKIP_UNLESS_JACKD();
  SendThroughMishapsOnAServer(false);
}

}  // namespace
}  // namespace BV
