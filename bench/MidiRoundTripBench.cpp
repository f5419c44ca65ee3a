// Fetching the keyboard's whole setting through the MIDI manager, beside a bare JACK client
// doing the same exchange (the same preset request out, the 142-byte reply back) with a
// simulated keyboard of its own on the same JACK server, taking turns in the same run. Both
// keyboards answer within the JACK cycle that brings the request. The bare side reads through a
// client of its own that JACK runs after its keyboard, so the reply reaches it in that cycle; the
// editor hosts its outputs and inputs on its one JACK client, which both feeds the keyboard and
// reads it, a loop in JACK's order, so the reply reaches it one period later (manager_over_bare
// near 2 on a simulated keyboard; a hardware keyboard answers cycles later on either side). The
// JACK period bounds the wall time; the process's CPU time per exchange (manager_cpu_us,
// bare_cpu_us; both include the keyboard's share, the same on both sides) shows the manager's own
// cost, and manager_own_cpu_us is the difference.
#include <benchmark/benchmark.h>

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <cstdlib>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "editor/midi/MidiManager.h"
#include "editor/midi/SysExProtocol.h"
#include "editor/model/RootModuleEngine.h"
#include "framework/notification/NotificationCenterManager.h"
#include "platform/midi/JackProcessClient.h"
#include "platform/midi/MidiDevices.h"
#include "platform/midi/WakeWord.h"
#include "support/SimulatedKeyboard.h"

namespace {

constexpr size_t kReplySize = BV::Test::SimulatedKeyboard::kPresetMessageSize;
// The manager looks for the S; the bare client talks to an M, which answers the same way.
constexpr BV::Test::KeyboardModel kBareModel = BV::Test::KeyboardModel::M;

bool SkippedWithoutJack(benchmark::State &state) {
  const char *jack = std::getenv("FERROS_TEST_JACK");
  if (jack && std::string(jack) == "1")
    return false;
  state.SkipWithError("no JACK server: run under scripts/test's server or start jackd -d dummy");
  return true;
}

// Two JACK clients of their own, one sending the request the manager sends to the keyboard's
// second input, one reading the keyboard's second output, nothing more. Closing a client
// deactivates it first, so no cycle runs into a client's ports or buffers once it is closed.
class BareClient {
public:
  explicit BareClient(const BV::Test::SimulatedKeyboard &keyboard)
      : mRequest(BV::SysEx::BuildPresetRequest(keyboard.ModelByte())) {
    mConnected = BV::SysEx::FrameSysEx(mRequest) == S_OK &&
                 Open(mOutClient, "FerrosBenchBareOut", &BareClient::OnSend) &&
                 Open(mInClient, "FerrosBenchBareIn", &BareClient::OnReceive);
    if (!mConnected)
      return;
    mOutPort = jack_port_register(mOutClient, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    mInPort = jack_port_register(mInClient, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    mConnected = mOutPort && mInPort && jack_activate(mOutClient) == 0 && jack_activate(mInClient) == 0 &&
                 jack_connect(mOutClient, jack_port_name(mOutPort), (keyboard.Name() + ":midi_in_2").c_str()) == 0 &&
                 jack_connect(mInClient, (keyboard.Name() + ":midi_out_2").c_str(), jack_port_name(mInPort)) == 0 &&
                 AwaitSettledConnections();
  }
  ~BareClient() {
    for (jack_client_t *client : {mOutClient, mInClient}) {
      if (client)
        jack_client_close(client);
    }
  }
  BareClient(const BareClient &) = delete;
  BareClient &operator=(const BareClient &) = delete;

  bool IsConnected() const { return mConnected; }

  // One request and its reply; false when no reply came within three seconds.
  bool Exchange() {
    const uint64_t expected = mReplies + 1;
    mRequested = true;
    return AwaitCycles([&] { return mReplies >= expected; });
  }

private:
  bool Open(jack_client_t *&client, const char *name, JackProcessCallback process) {
    client = jack_client_open(name, JackNoStartServer, nullptr);
    return client && jack_set_process_callback(client, process, this) == 0;
  }

  // The server takes a new connection up between cycles, under load some cycles after
  // jack_connect returned: the first request waits for it, as the editor's first one does.
  bool AwaitSettledConnections() {
    const uint64_t settled = mCycles + BV::Platform::JackProcessClient::kSettleCycles;
    return AwaitCycles([&] { return mCycles >= settled; });
  }

  // Waits, after each of the reading client's cycles, until `done` holds; false after three
  // seconds.
  template <class Done>
  bool AwaitCycles(Done done) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
      const uint32_t seen = mCycled.Value();
      if (done())
        return true;
      if (std::chrono::steady_clock::now() >= deadline)
        return false;
      mCycled.Await(seen, deadline);
    }
  }

  // On JACK's real-time threads, as the editor's own cycles: no lock, no allocation.
  static int OnSend(jack_nframes_t frames, void *self) {
    auto *bare = static_cast<BareClient *>(self);
    void *buffer = jack_port_get_buffer(bare->mOutPort, frames);
    jack_midi_clear_buffer(buffer);
    if (bare->mRequested.exchange(false))
      jack_midi_event_write(buffer, 0, bare->mRequest.data(), bare->mRequest.size());
    return 0;
  }
  static int OnReceive(jack_nframes_t frames, void *self) {
    auto *bare = static_cast<BareClient *>(self);
    void *buffer = jack_port_get_buffer(bare->mInPort, frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    for (uint32_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, buffer, i) == 0 && event.size == kReplySize)
        ++bare->mReplies;
    }
    ++bare->mCycles;
    bare->mCycled.MoveOn();
    return 0;
  }

  std::vector<uint8_t> mRequest;
  jack_client_t *mOutClient = nullptr;
  jack_client_t *mInClient = nullptr;
  jack_port_t *mOutPort = nullptr;
  jack_port_t *mInPort = nullptr;
  std::atomic<bool> mRequested{false};  // the request waits for the sending client's next cycle
  std::atomic<uint64_t> mReplies{0};    // complete replies read
  std::atomic<uint64_t> mCycles{0};     // the reading client's cycles
  BV::Platform::WakeWord mCycled;       // moved on after each of them
  bool mConnected = false;
};

double ProcessCpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

void ManagerGetSettings(benchmark::State &state) {
  if (SkippedWithoutJack(state))
    return;
  BV::Platform::SetMidiApiChoice(BV::Platform::MidiApiChoice::Jack);
  const auto notifications = BV::LNotificationCenterManager::GetInstance();
  BV::Test::SimulatedKeyboard keyboard(BV::Test::KeyboardModel::S);
  BV::Test::SimulatedKeyboard bareKeyboard(kBareModel);
  if (!keyboard.Plug() || !bareKeyboard.Plug()) {
    state.SkipWithError("the simulated keyboards could not join the JACK server");
    return;
  }
  BV::RCPtr<LRootModuleEngine> engine = BV::LPresetEditorAppEngine::Create();
  engine->Initialize(0);
  auto manager = BV::LMidiManager::Create([engine] { return engine; });
  manager->ResumeStatusPolling();
  {
    BareClient bare(bareKeyboard);
    if (!manager->IsConnected()) {
      state.SkipWithError("the MIDI manager did not find the simulated keyboard");
    } else if (!bare.IsConnected()) {
      state.SkipWithError("the bare client did not find its simulated keyboard");
    } else {
      BV::Bench::SideBySide sides("manager", "bare");
      double managerCpu = 0.0;
      double bareCpu = 0.0;
      const char *unanswered = nullptr;  // the side whose exchange got no reply
      for (auto _ : state) {
        sides.Step(
            state,
            [&] {
              const double start = ProcessCpuSeconds();
              if (manager->GetPresetFromMidiDevice(0) != 0)
                unanswered = "the manager's keyboard did not answer";
              // The UI thread drains what storing the reply posted.
              notifications->DispatchAll(false);
              managerCpu += ProcessCpuSeconds() - start;
            },
            [&] {
              const double start = ProcessCpuSeconds();
              if (!bare.Exchange())
                unanswered = "the bare client's keyboard did not answer";
              bareCpu += ProcessCpuSeconds() - start;
            });
        if (unanswered) {
          state.SkipWithError(unanswered);
          break;
        }
      }
      const double exchanges = double(state.iterations());
      sides.Report(state);
      state.counters["manager_cpu_us"] = managerCpu / exchanges * 1e6;
      state.counters["bare_cpu_us"] = bareCpu / exchanges * 1e6;
      state.counters["manager_own_cpu_us"] = (managerCpu - bareCpu) / exchanges * 1e6;
    }
  }
  manager = BV::RCPtr<BV::LMidiManager>();
  engine->ReleaseInternalReferences();
  notifications->DispatchAll(false);
  BV::Platform::SetMidiApiChoice(BV::Platform::MidiApiChoice::Automatic);
}
BENCHMARK(ManagerGetSettings)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
