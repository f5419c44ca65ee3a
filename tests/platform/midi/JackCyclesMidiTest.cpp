// The editor on a JACK server of the test's own with short cycles, in jackd's asynchronous mode,
// where the server does not wait for a late client: a send reports success only for a message the
// keyboard got, and an input with nothing to read does not wake its thread every cycle. On a
// PipeWire daemon of the test's own with short cycles: a send reports success only for a message
// the keyboard got, also at once after connecting.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include "platform/midi/JackProcessClient.h"
#include "platform/midi/MidiBackend.h"
#include "platform/midi/MidiDevices.h"
#include "platform/midi/MidiInputDevice.h"
#include "platform/midi/MidiOutputDevice.h"
#include "platform/thread/Clock.h"
#include "support/EnvironmentNumber.h"
#include "support/MidiDeviceLookup.h"
#include "support/MidiReceiver.h"
#include "support/PrivateJackServer.h"
#include "support/PrivatePipeWireDaemon.h"
#include "support/SimulatedKeyboard.h"
#include "support/TestFolders.h"

namespace BV::Platform {
namespace {

using namespace std::chrono_literals;
using Test::Bytes;
using Test::EnvironmentNumber;
using Test::Find;
using Test::kIdentityRequest;
using Test::MidiReceiver;
using Test::PrivateJackServer;
using Test::PrivatePipeWireDaemon;
using Test::ReceivedOnce;
using Test::ScopedVariable;
using Test::SendsForSure;
using Test::SimulatedKeyboard;
using Test::TemporaryFolder;
using Test::TryFor;

constexpr auto kWait = 3s;        // only reached when a message is lost
constexpr unsigned kPeriod = 64;  // frames a cycle: 1.3 ms at 48 kHz

// Distinct SysEx messages the size of a preset dump, told apart by their bytes 2 to 4.
Bytes Dump(unsigned index) {
  Bytes dump(142, static_cast<uint8_t>(index % 0x7F));
  dump[0] = 0xF0;
  dump[1] = 0x7D;  // for non-commercial use: nothing the keyboard answers
  dump[2] = static_cast<uint8_t>(index >> 14 & 0x7F);
  dump[3] = static_cast<uint8_t>(index >> 7 & 0x7F);
  dump[4] = static_cast<uint8_t>(index & 0x7F);
  dump.back() = 0xF7;
  return dump;
}

// Threads that spin on one processor until they are destroyed.
class BusyThreads {
 public:
  BusyThreads(unsigned count, int processor) {
    for (unsigned i = 0; i < count; ++i)
      mThreads.emplace_back([this, processor] {
        PinTo(processor);
        while (!mStop)
          ;
      });
  }
  ~BusyThreads() {
    mStop = true;
    for (std::thread &thread : mThreads)
      thread.join();
  }
  BusyThreads(const BusyThreads &) = delete;
  BusyThreads &operator=(const BusyThreads &) = delete;

  // Keeps the calling thread, and the threads and processes it starts from now on, on `processor`.
  static void PinTo(int processor) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    sched_setaffinity(0, sizeof set, &set);
  }

 private:
  std::atomic<bool> mStop{false};
  std::vector<std::thread> mThreads;
};

// The calling thread's processors, given back when it ends.
class KeptAffinity {
 public:
  KeptAffinity() { sched_getaffinity(0, sizeof mSet, &mSet); }
  ~KeptAffinity() { GiveBack(); }
  // Lets the calling thread run where it could before.
  void GiveBack() const { sched_setaffinity(0, sizeof mSet, &mSet); }
  KeptAffinity(const KeptAffinity &) = delete;
  KeptAffinity &operator=(const KeptAffinity &) = delete;
  // The last processor the thread may run on.
  int Last() const {
    int last = 0;
    for (int processor = 0; processor < CPU_SETSIZE; ++processor)
      if (CPU_ISSET(processor, &mSet))
        last = processor;
    return last;
  }

 private:
  cpu_set_t mSet;
};

// The process's threads by their kernel numbers.
std::set<std::string> Threads() {
  std::set<std::string> threads;
  if (DIR *tasks = opendir("/proc/self/task")) {
    while (const dirent *entry = readdir(tasks))
      if (entry->d_name[0] != '.')
        threads.insert(entry->d_name);
    closedir(tasks);
  }
  return threads;
}

// How often the thread `tid` of the process has gone to sleep.
uint64_t Sleeps(const std::string &tid) {
  std::ifstream status("/proc/self/task/" + tid + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("voluntary_ctxt_switches:"))
      return std::stoull(line.substr(line.find(':') + 1));
  return 0;
}

// The editor's connections to the keyboard, made as the editor makes them: the input first, so that
// the keyboard's client runs before the editor's in each cycle. Null where the keyboard is not
// listed or an open failed.
struct KeyboardConnections {
  KeyboardConnections() {
    const auto inputDevice = Find(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)", kWait);
    const auto device = Find(MidiDirection::Output, "MIDIOUT2 (Ferros S Rev2)", kWait);
    if (!inputDevice || !device)
      return;
    input = MidiInputDevice::Open(*inputDevice, receiver.Callback());
    output = MidiOutputDevice::Open(*device);
  }

  MidiReceiver receiver{kWait};
  std::unique_ptr<MidiInputDevice> input;
  std::unique_ptr<MidiOutputDevice> output;
};

// A jackd of the test's own in asynchronous mode with short cycles, beside the keyboard.
class JackCycles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!BV::Test::TestJackServerRunning() || LoadedJackImplementation() != JackImplementation::Jackd)
      return;
    sName = new ScopedVariable("JACK_DEFAULT_SERVER", ("ferros-cycles-" + std::to_string(::getpid())).c_str());
    sServer = new PrivateJackServer(false, kPeriod);
  }
  static void TearDownTestSuite() {
    delete sServer;
    delete sName;
    sServer = nullptr;
    sName = nullptr;
  }
  void SetUp() override {
    FERROS_SKIP_WITHOUT_JACK();
    FERROS_SKIP_UNLESS_JACKD();
    ASSERT_TRUE(sServer->WaitUntilThere()) << "jackd did not start";
    SetMidiApiChoice(MidiApiChoice::Jack);
    ASSERT_TRUE(mKeyboard.Plug());
  }
  void TearDown() override {
    mKeyboard.Unplug();
    SetMidiApiChoice(MidiApiChoice::Automatic);
  }

  static inline ScopedVariable *sName = nullptr;
  static inline PrivateJackServer *sServer = nullptr;
  SimulatedKeyboard mKeyboard;
};

// Many distinct dumps are sent, as the editor sends a whole setting (written again on doubt), while
// the keyboard's client is late now and then: every dump reported sent arrived, and few that
// arrived are reported failed. A late client is one that sleeps past its cycle, or one that shares
// its processor with busy threads.
TEST_F(JackCycles, EveryDumpReportedSentArrivedAndFewThatArrivedAreReportedFailed) {
  struct Case {
    const char *what;
    unsigned lateEvery;  // the keyboard sleeps every so many cycles; 0 never
    unsigned busyThreads;
  };
  const Case cases[] = {{"a keyboard late every few cycles", 20, 0}, {"busy threads beside the keyboard", 0, 2}};
  const unsigned sends = EnvironmentNumber("FERROS_SEND_TRUTH_SENDS").value_or(300);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    KeptAffinity affinity;
    std::optional<BusyThreads> busy;
    if (c.busyThreads != 0) {
      // The keyboard's client starts its threads anew, where this one runs.
      mKeyboard.Unplug();
      BusyThreads::PinTo(affinity.Last());
      busy.emplace(c.busyThreads, affinity.Last());
      ASSERT_TRUE(mKeyboard.Plug());
    }
    KeyboardConnections connections;
    ASSERT_TRUE(connections.input && connections.output);
    MidiOutputDevice &output = *connections.output;
    // The connection carries messages once one has come through; sends that fail meanwhile count
    // nowhere.
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (!(SendsForSure(output, kIdentityRequest) && mKeyboard.WaitForReceived(1, 100ms)))
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the keyboard's output does not carry messages";
    // A send that never finds calm cycles fails; a sanitizer build, many times slower, finds fewer
    // of them in that time.
    MidiOutputDevice::SetSendLimit(100ms * kTimeScale);
    mKeyboard.SetLateCycles(c.lateEvery, 2ms);
    mKeyboard.ClearReceived();

    std::vector<bool> reported(sends);
    for (unsigned i = 0; i < sends; ++i)
      reported[i] = SendsForSure(output, Dump(i));
    mKeyboard.SetLateCycles(0, 0ms);
    const size_t reportedCount = static_cast<size_t>(std::count(reported.begin(), reported.end(), true));
    // A dump written again may arrive twice, so as many messages as dumps reported sent can have
    // come while the last of those is still on its way: the wait is for each of them.
    std::map<Bytes, unsigned> arrivals;
    const auto countMissing = [&] {
      arrivals.clear();
      for (const SimulatedKeyboard::Message &message : mKeyboard.Received())
        ++arrivals[message.bytes];
      unsigned count = 0;
      for (unsigned i = 0; i < sends; ++i)
        count += reported[i] && arrivals[Dump(i)] == 0;
      return count;
    };
    TryFor(kWait, [&] { return countMissing() == 0; });
    unsigned missing = 0, failedButArrived = 0, twice = 0;
    for (unsigned i = 0; i < sends; ++i) {
      const unsigned arrived = arrivals[Dump(i)];
      missing += reported[i] && arrived == 0;
      failedButArrived += !reported[i] && arrived > 0;
      twice += arrived > 1;
    }
    if (std::getenv("FERROS_SEND_TRUTH_SENDS"))  // a trial run tells what it found
      std::printf("%s: %zu of %u reported sent, %u of these missing; %u reported failed that arrived; %u dumps "
                  "arrived twice\n",
                  c.what, reportedCount, sends, missing, failedButArrived, twice);
    EXPECT_EQ(missing, 0u) << "of " << reportedCount << " dumps reported sent";
    // A write whose reading is in doubt is made again in a later cycle: only a dump whose every
    // write was in doubt is reported failed. With a single write about one in eight was.
    EXPECT_LE(failedButArrived, sends / 20) << "dumps reported failed that the keyboard got";
    MidiOutputDevice::SetSendLimit(kMidiSendLimit);
  }
}

// A keyboard unplugged while its cycles run late: libjack ends the cycle thread as the client
// closes, while it sleeps in a late cycle, and the process goes on.
TEST_F(JackCycles, AKeyboardUnpluggedInALateCycleEndsItsThreadInOrder) {
  mKeyboard.SetLateCycles(1, 20ms);
  std::this_thread::sleep_for(50ms);
  mKeyboard.Unplug();
  mKeyboard.SetLateCycles(0, 0ms);
  EXPECT_TRUE(mKeyboard.Plug());
}

// An open input that nothing is sent to: its thread, which hands events over, sleeps through the
// server's cycles once it has handed over what came.
TEST_F(JackCycles, AnIdleInputsThreadSleepsThroughTheCycles) {
  const auto device = Find(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)", kWait);
  ASSERT_TRUE(device);
  MidiReceiver receiver(100ms);  // a note not there by then is lost
  const std::set<std::string> before = Threads();
  auto input = MidiInputDevice::Open(*device, receiver.Callback());
  ASSERT_TRUE(input);
  std::vector<std::string> started;
  std::ranges::set_difference(Threads(), before, std::back_inserter(started));
  ASSERT_EQ(started.size(), 1u) << "the input's thread is not told apart";

  // In asynchronous mode the server begins the next cycle without waiting for a late client: the
  // keyboard's next cycle may then clear the note it wrote before the editor's client has read it.
  // Notes go until one has come through.
  const Bytes note = {0x90, 0x40, 0x7F};
  const auto deadline = std::chrono::steady_clock::now() + kWait * kTimeScale;
  do {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no note of the keyboard's came through";
    mKeyboard.Send(2, note);
  } while (!receiver.WaitFor(1));
  EXPECT_EQ(receiver.Messages()[0], note);
  // A few cycles on, every note the keyboard was given is written, and has come through or is lost.
  JackProcessClient &jack = JackProcessClient::Instance();
  jack.WaitForCycle(jack.Cycles() + JackProcessClient::kSettleCycles, kWait);

  constexpr uint64_t kCycles = 300;
  const uint64_t sleeps = Sleeps(started[0]);
  jack.WaitForCycle(jack.Cycles() + kCycles, kWait);
  EXPECT_LT(Sleeps(started[0]) - sleeps, 3u) << "woken in " << kCycles << " cycles with nothing to hand over";
}

// A PipeWire daemon of the test's own whose graph runs in short cycles, as a musician's low-latency
// setting has it, on a processor that busy threads share with it: on a loaded machine its links
// take their time to carry. The clients run elsewhere, as fast as they can.
class PipeWireCycles : public ::testing::Test {
 protected:
  void SetUp() override {
    FERROS_SKIP_WITHOUT_JACK();
    FERROS_SKIP_UNLESS_PIPEWIRE_JACK();
    mDaemon.emplace(mRuntime.Path());
    BusyThreads::PinTo(mAffinity.Last());
    mBusy.emplace(6, mAffinity.Last());
    ASSERT_TRUE(mDaemon->WaitUntilThere()) << "the PipeWire daemon did not start";
    ASSERT_TRUE(mDaemon->ForceQuantum(kPeriod)) << "pw-metadata could not set the quantum";
    SetMidiApiChoice(MidiApiChoice::Jack);
  }
  void TearDown() override { SetMidiApiChoice(MidiApiChoice::Automatic); }

  const TemporaryFolder mRuntime;
  const ScopedVariable mFolder{"PIPEWIRE_RUNTIME_DIR", mRuntime.Path().c_str()};
  const ScopedVariable mRemote{"PIPEWIRE_REMOTE", nullptr};
  const KeptAffinity mAffinity;
  std::optional<BusyThreads> mBusy;
  std::optional<PrivatePipeWireDaemon> mDaemon;
};

// The keyboard is plugged in, the editor connects to it and sends distinct dumps at once, as after
// a replug or the daemon's restart: PipeWire's libjack shows a new link before its daemon has made
// it carry, and every dump reported sent must still have arrived.
TEST_F(PipeWireCycles, EveryDumpSentAtOnceAfterAConnectThatIsReportedSentArrived) {
  const unsigned connects = EnvironmentNumber("FERROS_CONNECT_TRIALS").value_or(20);
  constexpr unsigned kSends = 30;
  SimulatedKeyboard keyboard;
  unsigned reported = 0;
  std::vector<std::string> lost;  // the dumps reported sent that never came, as "connect.send"
  for (unsigned connect = 0; connect < connects; ++connect) {
    ASSERT_TRUE(keyboard.Plug());
    KeyboardConnections connections;
    ASSERT_TRUE(connections.input && connections.output);
    std::vector<unsigned> sent;  // by their place among the connect's sends
    for (unsigned i = 0; i < kSends; ++i)
      if (SendsForSure(*connections.output, Dump(connect * kSends + i)))
        sent.push_back(i);
    reported += static_cast<unsigned>(sent.size());
    const auto missing = [&] {
      const std::vector<Bytes> received = ReceivedOnce(keyboard);
      std::vector<unsigned> which;
      for (unsigned i : sent)
        if (std::ranges::find(received, Dump(connect * kSends + i)) == received.end())
          which.push_back(i);
      return which;
    };
    TryFor(kWait, [&] { return missing().empty(); });
    for (unsigned i : missing())
      lost.push_back(std::to_string(connect) + "." + std::to_string(i));
    keyboard.Unplug();
  }
  if (std::getenv("FERROS_CONNECT_TRIALS"))  // a trial run tells what it found
    std::printf("%u of %u reported sent, %zu of these missing\n", reported, connects * kSends, lost.size());
  EXPECT_EQ(lost, std::vector<std::string>{}) << "of " << reported << " dumps reported sent, as connect.send";
  EXPECT_GT(reported, 0u) << "no dump was reported sent";
}

}  // namespace
}  // namespace BV::Platform
