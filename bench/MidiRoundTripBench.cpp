// Fetching the keyboard's whole setting through the MIDI manager, compared with the bare cost of a
// SysEx message of the same size going out and coming back through RtMidi on the same JACK
// server. The JACK period bounds both; the manager should add little on top of the transport.
#include <benchmark/benchmark.h>

#include <rtmidi/RtMidi.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "editor/midi/MidiManager.h"
#include "editor/model/RootModuleEngine.h"
#include "framework/notification/NotificationCenterManager.h"
#include "platform/midi/MidiDevices.h"
#include "support/SimulatedKeyboard.h"

namespace {

constexpr size_t kMessageSize = BV::Test::SimulatedKeyboard::kPresetMessageSize;

bool SkippedWithoutJack(benchmark::State &state) {
  const char *jack = std::getenv("FERROS_TEST_JACK");
  if (jack && std::string(jack) == "1")
    return false;
  state.SkipWithError("no JACK server: run under scripts/test's server or start jackd -d dummy");
  return true;
}

void ManagerGetSettings(benchmark::State &state) {
  if (SkippedWithoutJack(state))
    return;
  BV::Platform::SetMidiApiChoice(BV::Platform::MidiApiChoice::Jack);
  const auto notifications = BV::LNotificationCenterManager::GetInstance();
  BV::Test::SimulatedKeyboard keyboard(BV::Test::KeyboardModel::S);
  if (!keyboard.Plug()) {
    state.SkipWithError("the simulated keyboard could not join the JACK server");
    return;
  }
  BV::RCPtr<LRootModuleEngine> engine = BV::LPresetEditorAppEngine::Create();
  engine->Initialize(0);
  auto manager = BV::LMidiManager::Create([engine] { return engine; });
  manager->ResumeStatusPolling();
  if (!manager->IsConnected()) {
    state.SkipWithError("the MIDI manager did not find the simulated keyboard");
  } else {
    for (auto _ : state) {
      if (manager->GetPresetFromMidiDevice(0) != 0) {
        state.SkipWithError("the keyboard did not answer");
        break;
      }
      // The UI thread drains what storing the reply posted.
      notifications->DispatchAll(false);
    }
  }
  manager = BV::RCPtr<BV::LMidiManager>();
  engine->ReleaseInternalReferences();
  notifications->DispatchAll(false);
  BV::Platform::SetMidiApiChoice(BV::Platform::MidiApiChoice::Automatic);
}
BENCHMARK(ManagerGetSettings)->Unit(benchmark::kMillisecond)->UseRealTime();

// Counts the messages that came back, for the sending side to wait on.
struct Arrivals {
  std::mutex mutex;
  std::condition_variable changed;
  uint64_t count = 0;
};

// Sends every message it receives straight back, from RtMidi's callback as the keyboard does.
struct Echo {
  RtMidiOut *out;
};

void OnEchoInput(double, std::vector<unsigned char> *message, void *data) {
  try {
    static_cast<Echo *>(data)->out->sendMessage(message);
  } catch (...) {
  }
}

void OnReturned(double, std::vector<unsigned char> *, void *data) {
  try {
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

void RtMidiEcho(benchmark::State &state) {
  if (SkippedWithoutJack(state))
    return;
  try {
    RtMidiOut echoOut(RtMidi::UNIX_JACK, "FerrosBenchEchoOut");
    RtMidiIn echoIn(RtMidi::UNIX_JACK, "FerrosBenchEchoIn");
    Echo echo{&echoOut};
    echoIn.ignoreTypes(false, true, true);
    echoIn.setCallback(OnEchoInput, &echo);
    echoIn.openVirtualPort("in");
    echoOut.openVirtualPort("out");

    Arrivals arrivals;
    RtMidiOut senderOut(RtMidi::UNIX_JACK, "FerrosBenchSenderOut");
    RtMidiIn senderIn(RtMidi::UNIX_JACK, "FerrosBenchSenderIn");
    senderIn.ignoreTypes(false, true, true);
    senderIn.setCallback(OnReturned, &arrivals);
    if (!OpenPortNamed(senderOut, "FerrosBenchEchoIn:in") || !OpenPortNamed(senderIn, "FerrosBenchEchoOut:out")) {
      state.SkipWithError("the echo client's ports are not on the JACK server");
      return;
    }

    std::vector<unsigned char> message(kMessageSize, 0x11);
    message.front() = 0xF0;
    message.back() = 0xF7;
    for (auto _ : state) {
      std::unique_lock<std::mutex> lock(arrivals.mutex);
      const uint64_t expected = arrivals.count + 1;
      lock.unlock();
      senderOut.sendMessage(&message);
      lock.lock();
      if (!arrivals.changed.wait_for(lock, std::chrono::seconds(3), [&] { return arrivals.count >= expected; })) {
        state.SkipWithError("the echo did not come back");
        break;
      }
    }
    senderIn.cancelCallback();
    echoIn.cancelCallback();
  } catch (const RtMidiError &error) {
    state.SkipWithError(error.getMessage().c_str());
  }
}
BENCHMARK(RtMidiEcho)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
