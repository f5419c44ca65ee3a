// Fetching the keyboard's whole setting through the MIDI manager, beside a bare RtMidi client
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

#include <rtmidi/RtMidi.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "editor/midi/MidiManager.h"
#include "editor/midi/SysExProtocol.h"
#include "editor/model/RootModuleEngine.h"
#include "framework/notification/NotificationCenterManager.h"
#include "platform/midi/MidiDevices.h"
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

// Counts the complete replies that came back, for the sending side to wait on.
struct Arrivals {
  std::mutex mutex;
  std::condition_variable changed;
  uint64_t count = 0;
};

void OnReply(double, std::vector<unsigned char> *message, void *data) {
  try {
    if (message->size() != kReplySize)
      return;
    auto *arrivals = static_cast<Arrivals *>(data);
    {
      std::lock_guard<std::mutex> lock(arrivals->mutex);
      ++arrivals->count;
    }
    arrivals->changed.notify_one();
  } catch (...) {
  }
}

// Opens the port of `midi` whose name contains `name`; false when there is none.
bool OpenPortNamed(RtMidi &midi, const std::string &name) {
  for (unsigned int i = 0; i < midi.getPortCount(); ++i) {
    if (midi.getPortName(i).find(name) != std::string::npos) {
      midi.openPort(i);
      return true;
    }
  }
  return false;
}

// A JACK client of its own connected to the keyboard's protocol ports, sending the request the
// manager sends and waiting for the reply, nothing more.
class BareClient {
public:
  explicit BareClient(const BV::Test::SimulatedKeyboard &keyboard)
      : mOut(RtMidi::UNIX_JACK, "FerrosBenchBareOut"), mIn(RtMidi::UNIX_JACK, "FerrosBenchBareIn") {
    mIn.ignoreTypes(false, true, true);
    mIn.setCallback(OnReply, &mArrivals);
    mConnected = OpenPortNamed(mOut, keyboard.Name() + ":midi_in_2") && OpenPortNamed(mIn, keyboard.Name() + ":midi_out_2");
    mRequest = BV::SysEx::BuildPresetRequest(keyboard.ModelByte());
    mConnected = mConnected && BV::SysEx::FrameSysEx(mRequest) == S_OK;
  }
  ~BareClient() { mIn.cancelCallback(); }

  bool IsConnected() const { return mConnected; }

  // One request and its reply; false when no reply came within three seconds.
  bool Exchange() {
    std::unique_lock<std::mutex> lock(mArrivals.mutex);
    const uint64_t expected = mArrivals.count + 1;
    lock.unlock();
    mOut.sendMessage(mRequest.data(), mRequest.size());
    lock.lock();
    return mArrivals.changed.wait_for(lock, std::chrono::seconds(3), [&] { return mArrivals.count >= expected; });
  }

private:
  RtMidiOut mOut;
  RtMidiIn mIn;
  Arrivals mArrivals;
  std::vector<uint8_t> mRequest;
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
  try {
    BareClient bare(bareKeyboard);
    if (!manager->IsConnected()) {
      state.SkipWithError("the MIDI manager did not find the simulated keyboard");
    } else if (!bare.IsConnected()) {
      state.SkipWithError("the bare client did not find its simulated keyboard");
    } else {
      BV::Bench::SideBySide sides("manager", "bare");
      double managerCpu = 0.0;
      double bareCpu = 0.0;
      bool answered = true;
      for (auto _ : state) {
        sides.Step(
            state,
            [&] {
              const double start = ProcessCpuSeconds();
              answered &= manager->GetPresetFromMidiDevice(0) == 0;
              // The UI thread drains what storing the reply posted.
              notifications->DispatchAll(false);
              managerCpu += ProcessCpuSeconds() - start;
            },
            [&] {
              const double start = ProcessCpuSeconds();
              answered &= bare.Exchange();
              bareCpu += ProcessCpuSeconds() - start;
            });
        if (!answered) {
          state.SkipWithError("a keyboard did not answer");
          break;
        }
      }
      const double exchanges = double(state.iterations());
      sides.Report(state);
      state.counters["manager_cpu_us"] = managerCpu / exchanges * 1e6;
      state.counters["bare_cpu_us"] = bareCpu / exchanges * 1e6;
      state.counters["manager_own_cpu_us"] = (managerCpu - bareCpu) / exchanges * 1e6;
    }
  } catch (const RtMidiError &error) {
    state.SkipWithError(error.getMessage().c_str());
  }
  manager = BV::RCPtr<BV::LMidiManager>();
  engine->ReleaseInternalReferences();
  notifications->DispatchAll(false);
  BV::Platform::SetMidiApiChoice(BV::Platform::MidiApiChoice::Automatic);
}
BENCHMARK(ManagerGetSettings)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
