// A JACK server that ends while the editor's client takes in another client's arrival. libjack
// takes its lock of the process's clients while its notification thread connects to a newcomer,
// and jack_client_close cancels that thread wherever it is: a close in that moment leaves the lock
// held for good, and JACK unusable in the process until it ends. The editor closes its client of
// an ended server only once that thread has ended on its own.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "platform/midi/MidiDevices.h"
#include "platform/midi/MidiInputDevice.h"
#include "platform/midi/MidiThread.h"
#include "platform/thread/Clock.h"
#include "support/MidiReceiver.h"
#include "support/PrivateJackServer.h"
#include "support/SimulatedKeyboard.h"
#include "support/TestFolders.h"

namespace {

// The end of the name of the shared memory that a client's notification thread opens when the
// client to hold back arrives; none while nothing is held.
std::atomic<const char *> gHeldName{nullptr};
std::atomic<bool> gHeldEntered{false};
std::atomic<bool> gHeldReleased{false};

}  // namespace

// Interposed for the whole test program: libjack connects to a newcomer's wake-up word, under its
// lock of the process's clients, by opening the word's shared memory by name. An open of the held
// name waits until released (or 10 s), polling, so that the thread can be cancelled meanwhile.
extern "C" int shm_open(const char *name, int flags, mode_t mode) {
  using Open = int (*)(const char *, int, mode_t);
  static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "shm_open"));
  const char *held = gHeldName;
  if (held && std::string_view(name).ends_with(held)) {
    gHeldEntered = true;
    for (int i = 0; i < 2000 && !gHeldReleased; ++i) {
      const timespec pause{0, 5'000'000};
      nanosleep(&pause, nullptr);
    }
  }
  return real(name, flags, mode);
}

namespace BV::Platform {
namespace {

using namespace std::chrono_literals;
using BV::Test::MidiReceiver;
using BV::Test::PrivateJackServer;
using BV::Test::ScopedVariable;

constexpr std::chrono::milliseconds kWait{10000 * kTimeScale};

// Starts one of JACK's example programs, quiet; -1 when it cannot.
pid_t StartProgram(std::initializer_list<const char *> arguments) {
  std::vector<char *> argv;
  for (const char *argument : arguments)
    argv.push_back(const_cast<char *>(argument));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&quiet, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid;
  const bool started = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&quiet);
  return started ? pid : -1;
}

// A JACK MIDI client of another process, named `name`, with one MIDI output ("<name>:out").
class SequencerProcess {
 public:
  explicit SequencerProcess(const char *name) : mPid(StartProgram({"jack_midiseq", name, "48000", "0", "60", "100"})) {}
  ~SequencerProcess() {
    if (mPid <= 0)
      return;
    ::kill(mPid, SIGTERM);
    ::waitpid(mPid, nullptr, 0);
  }
  SequencerProcess(const SequencerProcess &) = delete;
  SequencerProcess &operator=(const SequencerProcess &) = delete;

 private:
  pid_t mPid;
};

bool Eventually(const std::function<bool()> &condition) {
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The input device of the port `port`, once listed; none when it is not.
std::optional<MidiDeviceInfo> Listed(const std::string &port) {
  std::vector<MidiDeviceInfo> devices;
  ListMidiDevices(MidiDirection::Input, devices);
  const auto found = std::find_if(devices.begin(), devices.end(), [&](const MidiDeviceInfo &d) { return d.port == port; });
  return found == devices.end() ? std::nullopt : std::optional(*found);
}

// Waits until the server JACK_DEFAULT_SERVER names takes clients, asking from another process:
// one of this process's would wait for libjack's lock of the process's clients.
bool AnotherProcessJoins() {
  const pid_t pid = StartProgram({"jack_wait", "-w", "-t", "10"});
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The server ends while the editor's client connects to a newcomer, and a new one of the same name
// comes: once the old client has let go of the old server, the MIDI layer answers again and lists
// the new server's ports.
TEST(MidiDevicesOnEndingJack, AServerThatEndsWhileAClientArrivesLeavesJackUsable) {
  FERROS_SKIP_WITHOUT_JACK();
  FERROS_SKIP_UNLESS_JACKD();
  const std::string server = "ferros-ending-" + std::to_string(::getpid());
  ScopedVariable variable("JACK_DEFAULT_SERVER", server.c_str());
  ScopedVariable noStart("JACK_NO_START_SERVER", "1");  // the helper programs join, never start one
  SetMidiApiChoice(MidiApiChoice::Jack);
  static const std::string held = "_" + server + "_ferros-joiner";  // read by libjack's threads to the end
  {
    PrivateJackServer jack;
    ASSERT_TRUE(jack.WaitUntilThere()) << "jackd did not start";
    std::vector<MidiDeviceInfo> devices;
    ListMidiDevices(MidiDirection::Input, devices);  // the editor's client is open
    gHeldName = held.c_str();
    SequencerProcess joiner("ferros-joiner");
    ASSERT_TRUE(Eventually([] { return gHeldEntered.load(); })) << "the newcomer was never announced";
    // Stopped while its clients live: jackd, as it ends, writes to every client, and dies of a
    // second write to one that ended before it could give its place in JACK's registry back.
    jack.Stop();
  }
  PrivateJackServer again;
  ASSERT_TRUE(AnotherProcessJoins()) << "jackd did not start again";
  // The editor finds a new server and closes its client of the old one, while the notice is held.
  std::vector<MidiDeviceInfo> devices;
  ListMidiDevices(MidiDirection::Input, devices);
  gHeldReleased = true;
  EXPECT_TRUE(Eventually([] { return MidiThread::Instance().Run([] {}, 100ms, "the MIDI layer"); }))
      << "the MIDI layer never answered again";
  // The new server's clients are heard: the sequencer's note comes in once a second.
  SequencerProcess sequencer("ferros-seq");
  std::optional<MidiDeviceInfo> device;
  ASSERT_TRUE(Eventually([&] { return (device = Listed("ferros-seq:out")).has_value(); }))
      << "the new server's ports are not listed";
  // JACK lists a client's ports before the client is active, and connects them only after.
  MidiReceiver receiver(kWait);
  std::unique_ptr<MidiInputDevice> input;
  ASSERT_TRUE(Eventually([&] { return (input = MidiInputDevice::Open(*device, receiver.Callback())) != nullptr; }));
  EXPECT_TRUE(receiver.WaitFor(1)) << "nothing came from the new server";
  again.Stop();  // while the sequencer lives
  gHeldName = nullptr;
  SetMidiApiChoice(MidiApiChoice::Automatic);
}

}  // namespace
}  // namespace BV::Platform
