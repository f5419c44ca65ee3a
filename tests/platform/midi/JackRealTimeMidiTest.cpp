// The editor's work on JACK's real-time thread never waits: while a keyboard floods the editor's
// input and the editor sends to it, beside ports that devices left, the editor's process callback
// neither allocates, frees nor takes a lock, calls into libjack only for buffers, MIDI events and
// frame times, and the receiver still gets every event in order.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <pthread.h>

#include "platform/midi/MidiDeviceNames.h"
#include "platform/midi/MidiDevices.h"
#include "platform/midi/MidiInputDevice.h"
#include "platform/midi/MidiOutputDevice.h"
#include "support/MidiDeviceLookup.h"
#include "support/MidiReceiver.h"
#include "support/SimulatedKeyboard.h"

// The sanitizers bring allocators and lock interceptors of their own, which these would replace.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FERROS_WATCH_REAL_TIME 0
#else
#define FERROS_WATCH_REAL_TIME 1
#endif

#if FERROS_WATCH_REAL_TIME
namespace {

// Set while the editor's JACK client runs its process callback on this thread.
constinit thread_local bool tInEditorsCycle = false;
std::atomic<unsigned> gWaits{0};
std::atomic<const char *> gFirstWait{nullptr};
std::atomic<unsigned> gWatchedCycles{0};

void NoteCall(const char *what) {
  if (tInEditorsCycle && gWaits.fetch_add(1) == 0)
    gFirstWait = what;
}

// The editor's process callback, run with tInEditorsCycle set.
struct WatchedCallback {
  JackProcessCallback callback;
  void *arg;
};

int RunWatched(jack_nframes_t frames, void *watched) {
  const auto *cycle = static_cast<WatchedCallback *>(watched);
  ++gWatchedCycles;
  tInEditorsCycle = true;
  const int result = cycle->callback(frames, cycle->arg);
  tInEditorsCycle = false;
  return result;
}

}  // namespace

// Interposed for the whole test program: the process callback of the editor's client is run with
// tInEditorsCycle set, and the allocator, pthread_mutex_lock and the calls of libjack's that look at
// ports and connections count their calls on that thread: some libjacks lock there (PipeWire's takes
// its client's lock, which its other threads hold while they list ports).
extern "C" {
void *__libc_malloc(size_t size);
void __libc_free(void *pointer);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);

void *malloc(size_t size) {
  NoteCall("malloc");
  return __libc_malloc(size);
}
void free(void *pointer) {
  NoteCall("free");
  __libc_free(pointer);
}
void *calloc(size_t count, size_t size) {
  NoteCall("calloc");
  return __libc_calloc(count, size);
}
void *realloc(void *pointer, size_t size) {
  NoteCall("realloc");
  return __libc_realloc(pointer, size);
}

int pthread_mutex_lock(pthread_mutex_t *mutex) {
  using Lock = int (*)(pthread_mutex_t *);
  static std::atomic<Lock> real{nullptr};
  NoteCall("pthread_mutex_lock");
  Lock lock = real.load(std::memory_order_relaxed);
  if (!lock) {
    lock = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    real.store(lock, std::memory_order_relaxed);
  }
  return lock(mutex);
}

// A call of libjack's that the process callback must not make, counted there, then passed on.
#define FERROS_WATCHED_JACK_CALL(result, name, parameters, arguments)                                  \
  result name parameters {                                                                             \
    NoteCall(#name);                                                                                   \
    static const auto real = reinterpret_cast<result(*) parameters>(dlsym(RTLD_NEXT, #name));          \
    return real arguments;                                                                             \
  }
FERROS_WATCHED_JACK_CALL(int, jack_port_connected, (const jack_port_t *port), (port))
FERROS_WATCHED_JACK_CALL(int, jack_port_connected_to, (const jack_port_t *port, const char *name), (port, name))
FERROS_WATCHED_JACK_CALL(int, jack_port_flags, (const jack_port_t *port), (port))
FERROS_WATCHED_JACK_CALL(const char *, jack_port_name, (const jack_port_t *port), (port))
FERROS_WATCHED_JACK_CALL(const char *, jack_port_short_name, (const jack_port_t *port), (port))
FERROS_WATCHED_JACK_CALL(const char **, jack_port_get_connections, (const jack_port_t *port), (port))
FERROS_WATCHED_JACK_CALL(const char **, jack_port_get_all_connections,
                         (const jack_client_t *client, const jack_port_t *port), (client, port))
FERROS_WATCHED_JACK_CALL(jack_port_t *, jack_port_by_name, (jack_client_t *client, const char *name), (client, name))
FERROS_WATCHED_JACK_CALL(jack_port_t *, jack_port_by_id, (jack_client_t *client, jack_port_id_t id), (client, id))
FERROS_WATCHED_JACK_CALL(const char **, jack_get_ports,
                         (jack_client_t *client, const char *name, const char *type, unsigned long flags),
                         (client, name, type, flags))

int jack_set_process_callback(jack_client_t *client, JackProcessCallback callback, void *arg) {
  using Set = int (*)(jack_client_t *, JackProcessCallback, void *);
  static const auto real = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "jack_set_process_callback"));
  if (jack_get_client_name(client) != BV::Platform::kMidiClientName)
    return real(client, callback, arg);
  // One for each client the editor opens, a handful in the program's life; kept for its callbacks.
  return real(client, &RunWatched, new WatchedCallback{callback, arg});
}
}
#endif

namespace BV::Platform {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using Test::ReceivedOnce;
using Test::SendsForSure;
using Test::SimulatedKeyboard;
using Test::WaitUntilConnectionsCarry;

constexpr auto kWait = 10s;  // only reached when events are lost

// The device `name`, once the server lists it: the ports of a client just opened may take a moment
// to show in the lists of another.
std::optional<MidiDeviceInfo> Find(MidiDirection direction, const std::string &name) {
  const auto deadline = std::chrono::steady_clock::now() + kWait * kTimeScale;
  do {
    std::vector<MidiDeviceInfo> devices;
    ListMidiDevices(direction, devices);
    for (const MidiDeviceInfo &device : devices)
      if (device.name == name)
        return device;
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

// The keyboard plays notes, then sends a 60 kB SysEx message in pieces of uneven size, then plays
// on, while the editor sends messages to it and ports that devices left wait idle: the receiver
// gets each event as it was sent, in order, with times that never go back, every send arrives, and
// the editor's process callback never allocated, freed, locked or looked at connections meanwhile.
TEST(JackRealTime, AFloodOfEventsNeverWaitsOnTheProcessThread) {
  FERROS_SKIP_WITHOUT_JACK();
  SetMidiApiChoice(MidiApiChoice::Jack);
  SimulatedKeyboard keyboard;
  ASSERT_TRUE(keyboard.Plug());
  BV::Test::MidiReceiver receiver(kWait);
  const auto inputDevice = Find(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)");
  const auto outputDevice = Find(MidiDirection::Output, "MIDIOUT2 (Ferros S Rev2)");
  ASSERT_TRUE(inputDevice && outputDevice);
  auto input = MidiInputDevice::Open(*inputDevice, receiver.Callback());
  auto output = MidiOutputDevice::Open(*outputDevice);
  ASSERT_TRUE(input && output);
  WaitUntilConnectionsCarry(*output, keyboard, &receiver);
  // Devices opened and closed again leave their ports, idle, to the next ones.
  ASSERT_TRUE(MidiInputDevice::Open(*inputDevice, [](std::span<const uint8_t>, uint32_t) {}));
  ASSERT_TRUE(MidiOutputDevice::Open(*outputDevice));

  std::vector<Bytes> sent;
  for (int note = 0; note < 1500; ++note)
    sent.push_back({static_cast<uint8_t>(note % 2 ? 0x80 : 0x90), static_cast<uint8_t>(note % 128), 0x40});
  Bytes sysEx(60000);
  for (size_t i = 0; i < sysEx.size(); ++i)
    sysEx[i] = static_cast<uint8_t>(i % 0x7F);
  sysEx.front() = 0xF0;
  sysEx.back() = 0xF7;
  for (size_t start = 0, piece = 1; start < sysEx.size(); start += piece, piece = piece * 7 % 1999 + 1) {
    const size_t end = std::min(sysEx.size(), start + piece);
    sent.emplace_back(sysEx.begin() + static_cast<std::ptrdiff_t>(start), sysEx.begin() + static_cast<std::ptrdiff_t>(end));
  }
  for (int note = 0; note < 1500; ++note)
    sent.push_back({0x90, static_cast<uint8_t>(note % 128), static_cast<uint8_t>(note % 127 + 1)});

#if FERROS_WATCH_REAL_TIME
  gWaits = 0;
  gFirstWait = nullptr;
  gWatchedCycles = 0;
#endif
  // Messages the keyboard takes in without an answer.
  std::vector<Bytes> sends;
  for (uint8_t index = 0; index < 10; ++index)
    sends.push_back({0xF0, 0x7D, index, 0xF7});
  keyboard.ClearReceived();
  std::thread sender([&] {
    for (const Bytes &message : sends)
      EXPECT_TRUE(SendsForSure(*output, message));
  });
  for (const Bytes &event : sent)
    keyboard.Send(2, event);
  sender.join();
  ASSERT_TRUE(receiver.WaitFor(sent.size()));
  ASSERT_TRUE(keyboard.WaitForReceived(sends.size(), kWait));
  output.reset();
  input.reset();

  EXPECT_EQ(receiver.Messages(), sent);
  const std::vector<uint32_t> times = receiver.Times();
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  EXPECT_EQ(ReceivedOnce(keyboard), sends);
#if FERROS_WATCH_REAL_TIME
  EXPECT_GT(gWatchedCycles, 0u) << "the editor's process callback was not watched";
  const char *first = gFirstWait;
  EXPECT_EQ(gWaits, 0u) << "the editor's process callback called " << (first ? first : "?") << " first";
#endif
  keyboard.Unplug();
  SetMidiApiChoice(MidiApiChoice::Automatic);
}

}  // namespace
}  // namespace BV::Platform
