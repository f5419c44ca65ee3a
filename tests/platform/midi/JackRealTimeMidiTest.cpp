// The editor's work on JACK's real-time thread never waits: while a keyboard floods the editor's
// input, the editor's process callback neither allocates, frees nor takes a lock, and the
// receiver still gets every event in order.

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
// tInEditorsCycle set, and the allocator and pthread_mutex_lock count their calls on that thread.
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
using Test::SimulatedKeyboard;

constexpr auto kWait = 10s;  // only reached when events are lost

const Bytes kIdentityRequest = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};

// The device `name`, once the server lists it: the ports of a client just opened may take a moment
// to show in the lists of another.
std::optional<MidiDeviceInfo> Find(MidiDirection direction, const std::string &name) {
  const auto deadline = std::chrono::steady_clock::now() + kWait;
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
// on: the receiver gets each event as it was sent, in order, with times that never go back, and
// the editor's process callback never allocated, freed or locked meanwhile.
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
  // The identity exchange shows that both connections carry messages.
  ASSERT_TRUE(output->Send(kIdentityRequest));
  ASSERT_TRUE(receiver.WaitFor(1));
  receiver.Clear();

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
  for (const Bytes &event : sent)
    keyboard.Send(2, event);
  ASSERT_TRUE(receiver.WaitFor(sent.size()));
  output.reset();
  input.reset();

  EXPECT_EQ(receiver.Messages(), sent);
  const std::vector<uint32_t> times = receiver.Times();
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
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
