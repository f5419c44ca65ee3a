#include "platform/midi/MidiDevices.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/midi/JackClientOpener.h"
#include "platform/midi/JackProcessClient.h"
#include "platform/midi/MidiBackend.h"
#include "platform/midi/MidiInputDevice.h"
#include "platform/midi/MidiOutputDevice.h"
#include "platform/midi/MidiWaits.h"
#include "support/MidiDeviceLookup.h"
#include "support/MidiReceiver.h"
#include "support/PrivateJackServer.h"
#include "support/SimulatedKeyboard.h"
#include "support/TestFolders.h"

namespace BV::Platform {
namespace {

using namespace std::chrono_literals;
using Test::Asks;
using Test::Bytes;
using Test::ExpectBytesAsTheyCome;
using Test::ExpectKeyboardsListedWithoutTheEditorsOwn;
using Test::ExpectLongMessagesFromTwoThreadsArriveWhole;
using Test::ExpectSysExWholeBothWays;
using Test::Find;
using Test::KeyboardModel;
using Test::kIdentityRequest;
using Test::MidiReceiver;
using Test::OpenListed;
using Test::PresetReplyFault;
using Test::PresetRequest;
using Test::PrivateJackServer;
using Test::ScopedVariable;
using Test::ReceivedOnce;
using Test::SendsForSure;
using Test::SimulatedKeyboard;
using Test::TryFor;
using Test::WaitUntilConnectionsCarry;

constexpr auto kWait = 3s;  // only reached when a message is lost

// Whether the device `name` has left the list of `direction` within kWait: PipeWire's daemon tells
// the editor's client of a keyboard's leaving a moment later.
bool LeavesTheList(MidiDirection direction, const std::string &name) {
  return TryFor(kWait, [&] { return !Find(direction, name); });
}

class MidiDevicesOnJack : public ::testing::Test {
 protected:
  void SetUp() override {
    FERROS_SKIP_WITHOUT_JACK();
    SetMidiApiChoice(MidiApiChoice::Jack);
    ASSERT_TRUE(mKeyboard.Plug()) << "the keyboard's JACK client could not be opened";
  }
  void TearDown() override { SetMidiApiChoice(MidiApiChoice::Automatic); }

  // Every test opens a keyboard it has plugged, which on PipeWire may show a moment later.
  std::unique_ptr<MidiInputDevice> OpenInput(const std::string &name) {
    return OpenListed(MidiDirection::Input, name, kWait,
                      [&](const MidiDeviceInfo &device) { return MidiInputDevice::Open(device, mReceiver.Callback()); });
  }
  std::unique_ptr<MidiOutputDevice> OpenOutput(const std::string &name) {
    return OpenListed(MidiDirection::Output, name, kWait,
                      [](const MidiDeviceInfo &device) { return MidiOutputDevice::Open(device); });
  }

  SimulatedKeyboard mKeyboard;
  MidiReceiver mReceiver;
};

TEST_F(MidiDevicesOnJack, KeyboardPortsAreNamedAsDevicesWithoutTheEditorsOwn) {
  SimulatedKeyboard m(KeyboardModel::M), l(KeyboardModel::L);
  ASSERT_TRUE(m.Plug());
  ASSERT_TRUE(l.Plug());
  // The editor's own connections must not show up: an open output is a readable JACK port.
  auto output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
  auto input = OpenInput("MIDIIN2 (Ferros S Rev2)");
  ASSERT_TRUE(output && input);

  ExpectKeyboardsListedWithoutTheEditorsOwn();
}

TEST_F(MidiDevicesOnJack, SysExTravelsWholeBothWays) {
  auto input = OpenInput("MIDIIN2 (Ferros S Rev2)");
  auto output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
  ASSERT_TRUE(output && input);
  WaitUntilConnectionsCarry(*output, mKeyboard, &mReceiver);

  ExpectSysExWholeBothWays(*output, mKeyboard, mReceiver);
}

// Opening an output does not wait for the new connection to carry messages (a presence check
// opens and closes at once); the first message waits instead, so one sent at once still arrives.
TEST_F(MidiDevicesOnJack, AMessageSentAtOnceAfterOpeningArrives) {
  const auto input = OpenInput("MIDIIN2 (Ferros S Rev2)");  // see ALateKeyboardGetsEveryMessageReportedSent
  ASSERT_TRUE(input);
  for (int round = 0; round < 3; ++round) {
    auto output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
    ASSERT_TRUE(output);
    const Bytes request = PresetRequest(mKeyboard.ModelByte());
    mKeyboard.ClearReceived();
    ASSERT_TRUE(SendsForSure(*output, request));
    ASSERT_TRUE(mKeyboard.WaitForReceived(1, kWait)) << "round " << round;
    EXPECT_EQ(ReceivedOnce(mKeyboard), std::vector<Bytes>{request}) << "round " << round;
  }
}

TEST_F(MidiDevicesOnJack, BytesArriveAsTheyComeEvenInAnUnfinishedSysEx) {
  auto input = OpenInput("MIDIIN2 (Ferros S Rev2)");
  ASSERT_TRUE(input);
  // What the keyboard sends before the new connection carries events is lost, as from a real one.
  WaitForJackConnections();
  ExpectBytesAsTheyCome(mReceiver, [&](const Bytes &event) { mKeyboard.Send(2, event); },
                        mKeyboard.PresetReply());
}

TEST_F(MidiDevicesOnJack, ShortMessagesKeepTheirLengths) {
  auto input = OpenInput("Ferros S Rev2");
  auto output = OpenOutput("Ferros S Rev2");
  ASSERT_TRUE(output && input);
  const std::vector<Bytes> messages = {{0x90, 0x3C, 0x64}, {0xC5, 0x10}, {0xF8},
                                       {0xF2, 0x10, 0x20}, {0xF1, 0x30}, {0xE0, 0x00, 0x40}};

  // What the keyboard sends before the new connection carries events is lost, as from a real one.
  WaitForJackConnections();
  for (const Bytes &message : messages)
    mKeyboard.Send(1, message);
  ASSERT_TRUE(mReceiver.WaitFor(messages.size()));
  EXPECT_EQ(mReceiver.Messages(), messages);
  const auto times = mReceiver.Times();
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));

  for (const Bytes &message : messages)
    ASSERT_TRUE(SendsForSure(*output, message));
  ASSERT_TRUE(mKeyboard.WaitForReceived(messages.size(), kWait));
  for (const auto &message : mKeyboard.Received())
    EXPECT_EQ(message.port, 1);
  EXPECT_EQ(ReceivedOnce(mKeyboard), messages);
  EXPECT_FALSE(SendsForSure(*output, {}));
}

TEST_F(MidiDevicesOnJack, VanishedKeyboardLeavesTheListAndComesBack) {
  auto input = OpenInput("MIDIIN2 (Ferros S Rev2)");
  auto output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
  ASSERT_TRUE(input && output);
  EXPECT_TRUE(input->IsAlive());
  EXPECT_TRUE(output->IsAlive());

  mKeyboard.Unplug();
  // PipeWire's daemon tells the editor's client of the keyboard's leaving a moment later.
  const auto deadline = std::chrono::steady_clock::now() + kWait * kTimeScale;
  while (input->IsAlive() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(LeavesTheList(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)"));
  EXPECT_TRUE(LeavesTheList(MidiDirection::Output, "Ferros S Rev2"));
  EXPECT_FALSE(input->IsAlive());
  EXPECT_FALSE(output->IsAlive());

  ASSERT_TRUE(mKeyboard.Plug());
  EXPECT_TRUE(Find(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)", kWait));
  EXPECT_TRUE(Find(MidiDirection::Output, "MIDIOUT2 (Ferros S Rev2)", kWait));
  // The old connections do not come back with the keyboard, once they are past the cycles a new
  // connection is given to show (PipeWire's graph may not run while it takes the keyboard back);
  // new ones work.
  WaitForJackConnections();
  EXPECT_FALSE(input->IsAlive());
  EXPECT_FALSE(output->IsAlive());
  input = OpenInput("MIDIIN2 (Ferros S Rev2)");
  output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
  ASSERT_TRUE(input && output);
  EXPECT_TRUE(input->IsAlive());
  ASSERT_TRUE(SendsForSure(*output, PresetRequest(mKeyboard.ModelByte())));
  ASSERT_TRUE(mReceiver.WaitFor(1));
  EXPECT_EQ(mReceiver.Messages()[0], mKeyboard.PresetReply());
}

// The editor's own ports on the JACK server, listed through a client of the test's own: the ports
// whose names MakeLocalPortName gave in this process.
std::vector<std::string> OwnJackPorts() {
  jack_status_t status;
  jack_client_t *client = jack_client_open("ferros-port-lister", JackNoStartServer, &status);
  if (!client) {
    ADD_FAILURE() << "the test's JACK client could not be opened";
    return {};
  }
  const std::string pid = std::to_string(::getpid());
  std::vector<std::string> own;
  if (const char **ports = jack_get_ports(client, nullptr, nullptr, 0)) {
    for (const char **port = ports; *port; ++port) {
      const std::string name(*port);
      if (name.find(":in-" + pid + "-") != std::string::npos || name.find(":out-" + pid + "-") != std::string::npos)
        own.push_back(name);
    }
    jack_free(ports);
  }
  jack_client_close(client);
  return own;
}

// Devices close on the MIDI layer's thread without waiting; a listing runs there after them.
void WaitForClosesQueued() {
  std::vector<MidiDeviceInfo> devices;
  ListMidiDevices(MidiDirection::Input, devices);
}

// Counts the JACK clients the MIDI layer opens, opening them with libjack.
class CountedJackOpens {
 public:
  CountedJackOpens() {
    SetJackClientOpener([count = mCount](const char *name) {
      ++*count;
      jack_status_t status;
      return jack_client_open(name, JackNoStartServer, &status);
    });
  }
  ~CountedJackOpens() { SetJackClientOpener(nullptr); }
  CountedJackOpens(const CountedJackOpens &) = delete;
  CountedJackOpens &operator=(const CountedJackOpens &) = delete;
  int Count() const { return *mCount; }

 private:
  std::shared_ptr<std::atomic<int>> mCount = std::make_shared<std::atomic<int>>(0);
};

// Every open device is a port of the process's one JACK client: opening and closing devices opens
// no client of its own (the one client is opened at the first listing, unless an earlier test in
// this process opened it already), and a closed device's port, unconnected, serves the next device
// of its direction: the client never takes a port away while it runs (libjack crashed on that).
TEST_F(MidiDevicesOnJack, OpensAndClosesInARowUseOneClientAndReuseItsPorts) {
  CountedJackOpens opens;
  const Bytes request = PresetRequest(mKeyboard.ModelByte());
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    auto input = OpenInput("MIDIIN2 (Ferros S Rev2)");
    auto output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
    ASSERT_TRUE(output && input);
    EXPECT_TRUE(output->IsAlive());
    EXPECT_TRUE(input->IsAlive());
    EXPECT_EQ(OwnJackPorts().size(), 2u);
    WaitUntilConnectionsCarry(*output, mKeyboard, &mReceiver);
    ASSERT_TRUE(SendsForSure(*output, request));
    // A late copy of the note that showed the connections to carry may come first.
    ASSERT_TRUE(mReceiver.WaitForMessage(mKeyboard.PresetReply()))
        << "the keyboard received the request " << std::ranges::count(ReceivedOnce(mKeyboard), request)
        << " times; " << mReceiver.Messages().size() << " messages came back, none of them its reply";
  }
  WaitForClosesQueued();
  EXPECT_EQ(OwnJackPorts().size(), 2u);
  EXPECT_LE(opens.Count(), 1);
}

// A device closed while messages flow through it: no event reaches its receiver after the close,
// the ports opened after it carry on, and an output closed right after its sends has delivered
// every message it reported sent.
TEST_F(MidiDevicesOnJack, DevicesClosedWhileMessagesFlow) {
  // Stopped and joined however the test ends.
  std::jthread keyboard([&](std::stop_token stop) {
    for (uint8_t note = 0; !stop.stop_requested(); note = (note + 1) & 0x7F) {
      mKeyboard.Send(2, {0x90, note, 0x40});
      std::this_thread::sleep_for(200us);
    }
  });
  auto output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
  ASSERT_TRUE(output);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    MidiReceiver receiver;
    auto input = MidiInputDevice::Open(*Find(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)"), receiver.Callback());
    ASSERT_TRUE(input);
    EXPECT_TRUE(receiver.WaitFor(3));
    // An output closed at once after its messages, beside the input.
    mKeyboard.ClearReceived();
    auto closing = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
    ASSERT_TRUE(closing);
    std::vector<Bytes> sent;
    for (uint8_t message = 0; message < 4; ++message) {
      sent.push_back({0xB0, 0x07, static_cast<uint8_t>(round * 4 + message)});
      ASSERT_TRUE(SendsForSure(*closing, sent.back()));
    }
    closing.reset();
    input.reset();
    const size_t received = receiver.Messages().size();
    ASSERT_TRUE(mKeyboard.WaitForReceived(sent.size(), kWait)) << "an output closed with messages sent lost them";
    EXPECT_EQ(ReceivedOnce(mKeyboard), sent);
    std::this_thread::sleep_for(150ms);  // a few of the server's cycles
    EXPECT_EQ(receiver.Messages().size(), received) << "an event arrived after the input closed";
  }
  keyboard.request_stop();
  keyboard.join();
  mKeyboard.ClearReceived();
  ASSERT_TRUE(SendsForSure(*output, kIdentityRequest));
  ASSERT_TRUE(mKeyboard.WaitForReceived(1, kWait));
  EXPECT_EQ(mKeyboard.Received().back().bytes, kIdentityRequest);
  WaitForClosesQueued();
  // The output open, and the ports of the input and the output closed, for the next devices.
  EXPECT_EQ(OwnJackPorts().size(), 3u);
}

// The largest event a JACK MIDI port's buffer can be asked for: the whole buffer, which holds
// its own bookkeeping too.
size_t JackMidiBufferSize() {
  jack_status_t status;
  jack_client_t *client = jack_client_open("ferros-buffer-size", JackNoStartServer, &status);
  if (!client)
    return 0;
  const size_t size = jack_port_type_get_buffer_size(client, JACK_DEFAULT_MIDI_TYPE);
  jack_client_close(client);
  return size;
}

// A send reports success only for a message the keyboard gets: not for one that no port buffer
// holds, nor for one sent to a keyboard that has just gone. Nothing of a refused message arrives
// later.
TEST_F(MidiDevicesOnJack, SendSucceedsOnlyForWhatTheKeyboardGets) {
  const size_t bufferSize = JackMidiBufferSize();
  ASSERT_GT(bufferSize, 0u);
  Bytes tooLarge(bufferSize, 0x11);
  tooLarge.front() = 0xF0;
  tooLarge.back() = 0xF7;
  struct Case {
    const char *what;
    Bytes message;
    bool unplug;
  };
  const Case cases[] = {{"a message larger than a port buffer", tooLarge, false},
                        {"a keyboard unplugged just before", kIdentityRequest, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
    ASSERT_TRUE(output);
    ASSERT_TRUE(SendsForSure(*output, PresetRequest(mKeyboard.ModelByte())));  // the connection carries messages
    ASSERT_TRUE(mKeyboard.WaitForReceived(1, kWait));
    mKeyboard.ClearReceived();
    if (c.unplug)
      mKeyboard.Unplug();
    EXPECT_FALSE(SendsForSure(*output, c.message));
    ASSERT_TRUE(mKeyboard.Plug());
    output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
    ASSERT_TRUE(output);
    ASSERT_TRUE(SendsForSure(*output, kIdentityRequest));
    ASSERT_TRUE(mKeyboard.WaitForReceived(1, kWait));
    EXPECT_EQ(ReceivedOnce(mKeyboard), std::vector<Bytes>{kIdentityRequest});
    mKeyboard.ClearReceived();
  }
}

// Two threads send long messages through one output at once: each message arrives whole, never
// mixed with the other thread's.
TEST_F(MidiDevicesOnJack, LongMessagesFromTwoThreadsArriveWhole) {
  const auto input = OpenInput("MIDIIN2 (Ferros S Rev2)");  // see ALateKeyboardGetsEveryMessageReportedSent
  auto output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
  ASSERT_TRUE(input && output);
  WaitUntilConnectionsCarry(*output, mKeyboard);
  ExpectLongMessagesFromTwoThreadsArriveWhole(*output, mKeyboard, 2000);
}

// The keyboard's client late by more than a cycle every few cycles: every message reported sent
// through connections made as the editor makes them, the keyboard's input first, arrived. The
// input makes the keyboard's client run before the editor's in each cycle. On PipeWire's JACK a
// client that runs after the writer and is late gets no xrun reported, and the writer's next cycle
// clears the write before it was read: through an output connected first, a third of these
// messages reported sent never arrived.
TEST_F(MidiDevicesOnJack, ALateKeyboardGetsEveryMessageReportedSent) {
  auto input = OpenInput("MIDIIN2 (Ferros S Rev2)");
  auto output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
  ASSERT_TRUE(input && output);
  WaitUntilConnectionsCarry(*output, mKeyboard);
  // Longer than a cycle of either server the tests run on (jackd's 43 ms, PipeWire's 21 ms).
  mKeyboard.SetLateCycles(5, 50ms);
  std::vector<Bytes> reported;
  for (uint8_t value = 0; value < 40; ++value) {
    const Bytes message = {0xB0, 0x07, value};
    if (SendsForSure(*output, message))
      reported.push_back(message);
  }
  mKeyboard.SetLateCycles(0, 0ms);
  ASSERT_FALSE(reported.empty()) << "no message was reported sent";
  const auto missing = [&] {
    const std::vector<Bytes> received = ReceivedOnce(mKeyboard);
    return std::ranges::count_if(reported, [&](const Bytes &message) {
      return std::ranges::find(received, message) == received.end();
    });
  };
  TryFor(kWait, [&] { return missing() == 0; });
  EXPECT_EQ(missing(), 0) << "of " << reported.size() << " messages reported sent";
}

// Once the program is to end, the waits for the keyboard and the server give up; an input still
// open goes on handing over what comes, and its thread sleeps between cycles as before.
TEST_F(MidiDevicesOnJack, AnInputDeliversAndSleepsAfterTheWaitsAreGivenUp) {
  auto input = OpenInput("MIDIIN2 (Ferros S Rev2)");
  ASSERT_TRUE(input);
  JackProcessClient &jack = JackProcessClient::Instance();
  jack.WaitForCycle(jack.SettledCycle(), kWait);
  MidiWaits::GiveUp();

  const auto cpuTime = [] {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  };
  const auto before = cpuTime();
  std::this_thread::sleep_for(500ms);
  // A thread that does not sleep takes a good part of this even on a busy machine.
  EXPECT_LT(cpuTime() - before, 100ms);

  mKeyboard.Send(2, {0x90, 0x40, 0x7F});
  ASSERT_TRUE(mReceiver.WaitFor(1));
  EXPECT_EQ(mReceiver.Messages()[0], (Bytes{0x90, 0x40, 0x7F}));
}

// The server goes away with devices open and another of the same name takes its place: the old
// devices are not alive any more and close without touching the client of the old server, while
// devices opened on the new one work.
TEST(MidiDevicesOnRestartedJack, OldDevicesAreGoneAndNewOnesWork) {
  FERROS_SKIP_WITHOUT_JACK();
  FERROS_SKIP_UNLESS_JACKD();
  const std::string name = "ferros-restart-" + std::to_string(::getpid());
  std::optional<ScopedVariable> server(std::in_place, "JACK_DEFAULT_SERVER", name.c_str());
  SetMidiApiChoice(MidiApiChoice::Jack);
  struct Devices {
    MidiReceiver receiver;
    std::unique_ptr<MidiInputDevice> input;
    std::unique_ptr<MidiOutputDevice> output;
    void Open() {
      const auto in = Find(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)");
      const auto out = Find(MidiDirection::Output, "MIDIOUT2 (Ferros S Rev2)");
      ASSERT_TRUE(in && out);
      input = MidiInputDevice::Open(*in, receiver.Callback());
      output = MidiOutputDevice::Open(*out);
      ASSERT_TRUE(input && output);
    }
    void ExpectAnExchange(SimulatedKeyboard &keyboard) {
      const size_t before = receiver.Messages().size();
      ASSERT_TRUE(Asks(*output, PresetRequest(keyboard.ModelByte())));
      ASSERT_TRUE(receiver.WaitFor(before + 1));
      EXPECT_EQ(receiver.Messages()[before], keyboard.PresetReply());
    }
  };
  SimulatedKeyboard keyboard;
  Devices old, fresh;
  {
    PrivateJackServer first;
    ASSERT_TRUE(first.WaitUntilThere()) << "jackd did not start";
    ASSERT_TRUE(keyboard.Plug());
    ASSERT_NO_FATAL_FAILURE(old.Open());
    ASSERT_NO_FATAL_FAILURE(old.ExpectAnExchange(keyboard));
    first.Stop();
    keyboard.Unplug();
    EXPECT_FALSE(old.input->IsAlive());
    EXPECT_FALSE(old.output->IsAlive());
  }
  PrivateJackServer second;
  ASSERT_TRUE(second.WaitUntilThere()) << "jackd did not start again";
  ASSERT_TRUE(keyboard.Plug());
  ASSERT_NO_FATAL_FAILURE(fresh.Open());
  EXPECT_FALSE(old.input->IsAlive());
  EXPECT_FALSE(old.output->IsAlive());
  keyboard.ClearReceived();
  // A port that went with its server takes nothing, and says so without waiting for cycles that
  // cannot come.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(SendsForSure(*old.output, kIdentityRequest));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kJackSettleLimit);
  ASSERT_NO_FATAL_FAILURE(fresh.ExpectAnExchange(keyboard));
  EXPECT_EQ(ReceivedOnce(keyboard).size(), 1u);
  EXPECT_EQ(old.receiver.Messages().size(), 1u);

  // The old devices' ports went with the old server; closing them leaves the new ones as they are.
  old.input.reset();
  old.output.reset();
  WaitForClosesQueued();
  EXPECT_EQ(OwnJackPorts().size(), 2u);
  EXPECT_TRUE(fresh.input->IsAlive());
  EXPECT_TRUE(fresh.output->IsAlive());
  ASSERT_NO_FATAL_FAILURE(fresh.ExpectAnExchange(keyboard));
  fresh.input.reset();
  fresh.output.reset();
  keyboard.Unplug();
  // The process's client leaves the server before it ends: it closes at a listing on another one.
  server.reset();
  WaitForClosesQueued();
  SetMidiApiChoice(MidiApiChoice::Automatic);
}

// A program prepares the MIDI layer first thing: on a JACK server its client opens then, on the
// MIDI layer's thread and without a listing, and the first listing finds it open.
TEST(MidiDevicesOnPrivateJack, APreparedClientOpensAheadOfTheFirstListing) {
  FERROS_SKIP_WITHOUT_JACK();
  FERROS_SKIP_UNLESS_JACKD();
  const std::string name = "ferros-ahead-" + std::to_string(::getpid());
  std::optional<ScopedVariable> server(std::in_place, "JACK_DEFAULT_SERVER", name.c_str());
  SetMidiApiChoice(MidiApiChoice::Jack);
  {
    PrivateJackServer jack;
    ASSERT_TRUE(jack.WaitUntilThere()) << "jackd did not start";
    CountedJackOpens opens;
    PrepareMidiDevices();
    const auto deadline = std::chrono::steady_clock::now() + 10s * kTimeScale;
    while (opens.Count() == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(5ms);
    EXPECT_EQ(opens.Count(), 1) << "the client did not open ahead";
    std::vector<MidiDeviceInfo> devices;
    EXPECT_TRUE(ListMidiDevices(MidiDirection::Input, devices));
    EXPECT_EQ(opens.Count(), 1) << "the listing opened a client of its own";
  }
  // Without a server nothing is opened, and nothing waits.
  CountedJackOpens opens;
  PrepareMidiDevices();
  WaitForClosesQueued();
  EXPECT_EQ(opens.Count(), 0);
  // The process's client leaves the server before it ends: it closes at a listing on another one.
  server.reset();
  WaitForClosesQueued();
  SetMidiApiChoice(MidiApiChoice::Automatic);
}

// Opens the output to the keyboard's protocol port and sends the identity request through it; null,
// with a failure, unless the keyboard got it.
std::unique_ptr<MidiOutputDevice> OpenWorkingOutput(SimulatedKeyboard &keyboard) {
  const auto device = Find(MidiDirection::Output, "MIDIOUT2 (Ferros S Rev2)");
  auto output = device ? MidiOutputDevice::Open(*device) : nullptr;
  if (!output || !SendsForSure(*output, kIdentityRequest) || !keyboard.WaitForReceived(1, kWait)) {
    ADD_FAILURE() << "the keyboard's output does not carry messages";
    return nullptr;
  }
  return output;
}

// A server of the test's own that stops cycling (SIGSTOP) while a message waits for its cycle: the
// send fails within its limit, and the message does not go out once the server runs again.
TEST(MidiDevicesOnPrivateJack, ASendToAStoppedServerFailsWithinItsLimit) {
  FERROS_SKIP_WITHOUT_JACK();
  FERROS_SKIP_UNLESS_JACKD();
  const std::string name = "ferros-stopped-" + std::to_string(::getpid());
  std::optional<ScopedVariable> server(std::in_place, "JACK_DEFAULT_SERVER", name.c_str());
  SetMidiApiChoice(MidiApiChoice::Jack);
  constexpr auto kLimit = 300ms;
  {
    PrivateJackServer jack;
    ASSERT_TRUE(jack.WaitUntilThere()) << "jackd did not start";
    SimulatedKeyboard keyboard;
    ASSERT_TRUE(keyboard.Plug());
    auto output = OpenWorkingOutput(keyboard);
    ASSERT_TRUE(output);
    keyboard.ClearReceived();
    // Only the send to the stopped server is held to the short limit.
    MidiOutputDevice::SetSendLimit(kLimit);

    jack.Signal(SIGSTOP);
    const auto start = std::chrono::steady_clock::now();
    const bool sent = SendsForSure(*output, PresetRequest(keyboard.ModelByte()));
    const auto took = std::chrono::steady_clock::now() - start;
    jack.Signal(SIGCONT);
    EXPECT_FALSE(sent);
    EXPECT_GE(took, kLimit);
    EXPECT_LT(took, kLimit + kJackSettleLimit);

    // The server cycles again: only what is sent now arrives. jackd tells of the stall (an xrun)
    // only a moment after it cycles again, and a message written before that news came counts as
    // not sent, since whether the keyboard read it is not known: a second try goes out.
    MidiOutputDevice::SetSendLimit(kMidiSendLimit);
    bool sentNow = false;
    for (int attempt = 0; attempt < 3 && !sentNow; ++attempt)
      sentNow = SendsForSure(*output, kIdentityRequest);
    ASSERT_TRUE(sentNow);
    ASSERT_TRUE(keyboard.WaitForReceived(1, kWait));
    for (const auto &message : keyboard.Received())
      EXPECT_EQ(message.bytes, kIdentityRequest);
    output.reset();
    keyboard.Unplug();
  }
  MidiOutputDevice::SetSendLimit(kMidiSendLimit);
  server.reset();
  WaitForClosesQueued();
  SetMidiApiChoice(MidiApiChoice::Automatic);
}

// A device just opened is alive although the server's graph shows its new connection only from a
// later cycle on: here the server stops cycling right after the open, so the connection cannot
// show yet.
TEST(MidiDevicesOnPrivateJack, AnOpenedDeviceIsAliveBeforeItsConnectionShows) {
  FERROS_SKIP_WITHOUT_JACK();
  FERROS_SKIP_UNLESS_JACKD();
  const std::string name = "ferros-fresh-" + std::to_string(::getpid());
  std::optional<ScopedVariable> server(std::in_place, "JACK_DEFAULT_SERVER", name.c_str());
  SetMidiApiChoice(MidiApiChoice::Jack);
  {
    PrivateJackServer jack;
    ASSERT_TRUE(jack.WaitUntilThere()) << "jackd did not start";
    SimulatedKeyboard keyboard;
    ASSERT_TRUE(keyboard.Plug());
    MidiReceiver receiver;
    for (const MidiDirection direction : {MidiDirection::Input, MidiDirection::Output}) {
      SCOPED_TRACE(direction == MidiDirection::Input ? "input" : "output");
      const auto device =
          Find(direction, direction == MidiDirection::Input ? "MIDIIN2 (Ferros S Rev2)" : "MIDIOUT2 (Ferros S Rev2)");
      ASSERT_TRUE(device);
      std::unique_ptr<MidiInputDevice> input;
      std::unique_ptr<MidiOutputDevice> output;
      if (direction == MidiDirection::Input)
        input = MidiInputDevice::Open(*device, receiver.Callback());
      else
        output = MidiOutputDevice::Open(*device);
      ASSERT_TRUE(input || output);
      const auto alive = [&] { return input ? input->IsAlive() : output->IsAlive(); };
      jack.Signal(SIGSTOP);
      EXPECT_TRUE(alive());
      jack.Signal(SIGCONT);
      EXPECT_TRUE(alive());
    }
    keyboard.Unplug();
  }
  server.reset();
  WaitForClosesQueued();
  SetMidiApiChoice(MidiApiChoice::Automatic);
}

// Opens the JACK clients the MIDI layer asks for with libjack, unless told to refuse them; counts
// the asks.
class RefusingJackOpens {
 public:
  RefusingJackOpens() {
    SetJackClientOpener([state = mState](const char *name) -> jack_client_t * {
      ++state->asked;
      if (state->refusals > 0) {
        --state->refusals;
        return nullptr;
      }
      jack_status_t status;
      return jack_client_open(name, JackNoStartServer, &status);
    });
  }
  ~RefusingJackOpens() { SetJackClientOpener(nullptr); }
  RefusingJackOpens(const RefusingJackOpens &) = delete;
  RefusingJackOpens &operator=(const RefusingJackOpens &) = delete;
  void Refuse(int count) { mState->refusals = count; }
  int Asked() const { return mState->asked; }

 private:
  struct State {
    std::atomic<int> refusals{0};
    std::atomic<int> asked{0};
  };
  std::shared_ptr<State> mState = std::make_shared<State>();
};

// A refused open of the JACK client counts as no server only for a while: after one refusal the
// next listing tries again and finds the keyboard; while the server keeps refusing, the tries are
// spaced out, and once it takes the client the keyboard is back within a second or so.
TEST(MidiDevicesOnPrivateJack, ARefusedClientOpenIsTriedAgain) {
  FERROS_SKIP_WITHOUT_JACK();
  FERROS_SKIP_UNLESS_JACKD();
  const std::string name = "ferros-refused-" + std::to_string(::getpid());
  std::optional<ScopedVariable> server(std::in_place, "JACK_DEFAULT_SERVER", name.c_str());
  SetMidiApiChoice(MidiApiChoice::Jack);
  const auto listed = [] { return Find(MidiDirection::Output, "MIDIOUT2 (Ferros S Rev2)").has_value(); };
  struct Case {
    const char *what;
    int refusals;
  };
  // Each case on a server of its own, under the same name, so that the process's client opens anew.
  for (const Case c : {Case{"refused once", 1}, Case{"refused for a while", 1000}}) {
    SCOPED_TRACE(c.what);
    PrivateJackServer jack;
    ASSERT_TRUE(jack.WaitUntilThere()) << "jackd did not start";
    SimulatedKeyboard keyboard;
    ASSERT_TRUE(keyboard.Plug());
    RefusingJackOpens opens;
    opens.Refuse(c.refusals);
    EXPECT_FALSE(listed());
    EXPECT_EQ(opens.Asked(), 1);
    if (c.refusals == 1) {
      EXPECT_TRUE(listed()) << "the next listing did not try again";
    } else {
      // Listings every 10 ms for 600 ms, as a busy program makes them: a few opens, not sixty.
      const auto start = std::chrono::steady_clock::now();
      while (std::chrono::steady_clock::now() - start < 600ms) {
        EXPECT_FALSE(listed());
        std::this_thread::sleep_for(10ms);
      }
      EXPECT_GE(opens.Asked(), 2) << "never tried again";
      EXPECT_LE(opens.Asked(), 6) << "the opens are not spaced";
      opens.Refuse(0);
      const auto accepting = std::chrono::steady_clock::now();
      while (!listed() && std::chrono::steady_clock::now() - accepting < 5s)
        std::this_thread::sleep_for(10ms);
      EXPECT_LT(std::chrono::steady_clock::now() - accepting, 3s) << "the keyboard came back late";
    }
    // The keyboard found takes messages.
    auto output = OpenWorkingOutput(keyboard);
    ASSERT_TRUE(output);
    // libjack keeps what it knows of a server while the process has a client of it: the process's
    // client leaves this one (when the output finds it gone) before the next takes its name.
    keyboard.Unplug();
    jack.Stop();
    EXPECT_FALSE(output->IsAlive());
  }
  // The process's client leaves the server before it ends: it closes at a listing on another one.
  server.reset();
  WaitForClosesQueued();
  SetMidiApiChoice(MidiApiChoice::Automatic);
}

// A JACK server's request socket that takes connections and never answers, as a wedged jackd does.
class SilentJackServer {
 public:
  explicit SilentJackServer(const std::string &name)
      : mPath("/dev/shm/jack_" + name + "_" + std::to_string(::geteuid()) + "_0"),
        mSocket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    mPath.copy(address.sun_path, sizeof address.sun_path - 1);
    // Connections wait in the backlog, never taken.
    mListening = ::bind(mSocket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
                 ::listen(mSocket, 16) == 0;
  }
  ~SilentJackServer() {
    ::close(mSocket);
    ::unlink(mPath.c_str());
  }
  SilentJackServer(const SilentJackServer &) = delete;
  SilentJackServer &operator=(const SilentJackServer &) = delete;
  bool IsListening() const { return mListening; }

 private:
  const std::string mPath;
  const int mSocket;
  bool mListening = false;
};

// Whatever state the process's JACK client is in, the process ends: here its client's open never comes
// back, held before libjack or inside it by a server that takes the connection and never answers.
TEST(MidiDevicesOnSilentJack, TheProcessEndsWhileTheClientsOpenNeverComesBack) {
  FERROS_SKIP_UNLESS_JACKD();
  for (const bool insideLibjack : {false, true}) {
    SCOPED_TRACE(insideLibjack ? "inside libjack" : "before libjack");
    const std::string name = "ferros-silent-" + std::to_string(::getpid());
    const SilentJackServer silent(name);
    ASSERT_TRUE(silent.IsListening());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (!insideLibjack)
        SetJackClientOpener([](const char *) -> jack_client_t * {
          for (;;)
            std::this_thread::sleep_for(1h);
        });
      ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
      SetMidiApiChoice(MidiApiChoice::Jack);
      std::vector<MidiDeviceInfo> devices;
      ListMidiDevices(MidiDirection::Input, devices);
      std::exit(devices.empty() ? 0 : 1);
    }
    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + 4 * kMidiAnswerLimit;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
    if (ended == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << "the process did not end";
      continue;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// A server that never answers keeps the MIDI layer's client open inside libjack, and libjack then
// lets no other client of the process close: the simulated keyboard's unplug ends the process
// within its limit and says why, instead of hanging the test until its time limit with nothing said.
TEST(SimulatedKeyboardBesideASilentServer, AnUnplugThatCannotCloseEndsTheProcessSayingWhy) {
  FERROS_SKIP_WITHOUT_JACK();
  FERROS_SKIP_UNLESS_JACKD();
  // The servers are made before the child forks and ended by this process, since the child aborts:
  // the keyboard's client dies with it on a server of the test's own.
  const std::string keyboardServer = "ferros-beside-" + std::to_string(::getpid());
  std::optional<ScopedVariable> server(std::in_place, "JACK_DEFAULT_SERVER", keyboardServer.c_str());
  PrivateJackServer jack;
  ASSERT_TRUE(jack.WaitUntilThere()) << "jackd did not start";
  const std::string name = "ferros-silent-" + std::to_string(::getpid());
  const SilentJackServer silent(name);
  ASSERT_TRUE(silent.IsListening());
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_DEATH(
      {
        SimulatedKeyboard keyboard;
        if (!keyboard.Plug())
          std::_Exit(0);
        ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
        SetMidiApiChoice(MidiApiChoice::Jack);
        std::vector<MidiDeviceInfo> devices;
        ListMidiDevices(MidiDirection::Input, devices);
        keyboard.SetCloseLimit(300ms);
        keyboard.Unplug();
        std::_Exit(0);
      },
      "did not close within 300 ms");
}

// The simulated keyboard itself, as the editor's side sees it over the MIDI layer.
class SimulatedKeyboardOnJack : public MidiDevicesOnJack {
 protected:
  void SetUp() override {
    MidiDevicesOnJack::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    mInput = OpenInput("MIDIIN2 (Ferros S Rev2)");
    mOutput = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
    ASSERT_TRUE(mOutput && mInput);
    WaitUntilConnectionsCarry(*mOutput, mKeyboard, &mReceiver);
  }

  // Sends a preset request and returns the one answer.
  Bytes Exchange(const Bytes &request) {
    const size_t before = mReceiver.Messages().size();
    EXPECT_TRUE(Asks(*mOutput, request));
    if (!mReceiver.WaitFor(before + 1))
      return {};
    return mReceiver.Messages()[before];
  }

  std::unique_ptr<MidiOutputDevice> mOutput;
  std::unique_ptr<MidiInputDevice> mInput;
};

TEST_F(SimulatedKeyboardOnJack, RepliesWithTheFaultAsked) {
  const Bytes good = mKeyboard.PresetReply();
  ASSERT_EQ(good.size(), 142u);
  struct Case {
    PresetReplyFault fault;
    Bytes expected;
  };
  Bytes shorter = good, longer = good, maker = good, model = good, command = good;
  shorter.erase(shorter.end() - 2);
  longer.insert(longer.end() - 1, good[140]);
  maker[1] = (good[1] + 1) & 0x7F;
  model[4] = 0x57;
  command[5] = 0x01;
  const Case cases[] = {
      {PresetReplyFault::None, good},        {PresetReplyFault::Short, shorter},
      {PresetReplyFault::Long, longer},      {PresetReplyFault::OtherMaker, maker},
      {PresetReplyFault::OtherModel, model}, {PresetReplyFault::OtherCommand, command}};
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    mKeyboard.SetPresetReplyFault(c.fault);
    EXPECT_EQ(Exchange(PresetRequest(mKeyboard.ModelByte())), c.expected);
  }
}

TEST_F(SimulatedKeyboardOnJack, SilentKeyboardAnswersNothing) {
  mKeyboard.SetPresetReplyFault(PresetReplyFault::Silent);
  ASSERT_TRUE(SendsForSure(*mOutput, PresetRequest(mKeyboard.ModelByte())));
  ASSERT_TRUE(SendsForSure(*mOutput, kIdentityRequest));
  ASSERT_TRUE(mKeyboard.WaitForReceived(2, kWait));
  // Answers go out in the order of the requests: had it answered those, they would come first.
  mKeyboard.SetPresetReplyFault(PresetReplyFault::None);
  EXPECT_EQ(Exchange(kIdentityRequest), mKeyboard.IdentityReply());
  EXPECT_EQ(mReceiver.Messages().size(), 1u);
}

TEST_F(SimulatedKeyboardOnJack, AnswersIdentityRequestWithItsFirmwareVersion) {
  mKeyboard.SetFirmwareVersion({0x02, 0x01, 0x00, 0x05});
  const uint8_t maker[] = {FERROS_SYSEX_MAKER_ID};
  EXPECT_EQ(Exchange(kIdentityRequest),
            (Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x02, maker[0], maker[1], maker[2], 0x01, 0x00, 0x56,
                   0x00, 0x02, 0x01, 0x00, 0x05, 0xF7}));
}

TEST_F(SimulatedKeyboardOnJack, StoresAPresetSendMessageForItsModelOnly) {
  const uint8_t maker[] = {FERROS_SYSEX_MAKER_ID};
  SimulatedKeyboard::Parameters parameters;
  for (size_t d = 0; d < parameters.size(); ++d)
    parameters[d] = static_cast<uint8_t>(127 - d % 100);
  auto message = [&](uint8_t model) {
    Bytes bytes{0xF0, maker[0], maker[1], maker[2], model, 0x01, 0x01, 0x07};
    bytes.resize(8 + parameters.size());
    std::copy(parameters.begin(), parameters.end(), bytes.begin() + 8);
    bytes.push_back(0xF7);
    return bytes;
  };
  const auto before = mKeyboard.GetParameters();
  ASSERT_TRUE(SendsForSure(*mOutput, message(0x57)));
  ASSERT_TRUE(mKeyboard.WaitForReceived(1, kWait));
  EXPECT_EQ(mKeyboard.GetParameters(), before);

  ASSERT_TRUE(SendsForSure(*mOutput, message(mKeyboard.ModelByte())));
  ASSERT_TRUE(mKeyboard.WaitForReceived(2, kWait));
  EXPECT_EQ(mKeyboard.GetParameters(), parameters);
  const Bytes reply = Exchange(PresetRequest(mKeyboard.ModelByte()));
  ASSERT_EQ(reply.size(), 142u);
  EXPECT_TRUE(std::equal(parameters.begin(), parameters.end(), reply.begin() + 8));
}

TEST_F(SimulatedKeyboardOnJack, RepliesAfterTheDelayAsked) {
  mKeyboard.SetReplyDelay(150ms);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Exchange(PresetRequest(mKeyboard.ModelByte())).size(), 142u);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
}

TEST_F(SimulatedKeyboardOnJack, VanishesOnARequestAndComesBack) {
  mKeyboard.SetPresetReplyFault(PresetReplyFault::Vanish);
  // Gone as soon as it has read the request, the keyboard may be gone before the send's next cycle
  // sees it still connected: the send may report a failure then. That it vanished shows it read it.
  SendsForSure(*mOutput, PresetRequest(mKeyboard.ModelByte()));
  ASSERT_TRUE(mKeyboard.WaitUntilPlugged(false, kWait));
  EXPECT_TRUE(LeavesTheList(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)"));
  EXPECT_TRUE(mReceiver.Messages().empty());

  // Back by itself after the time asked; the old connections are gone with it.
  mKeyboard.SetComeBackAfter(300ms);
  ASSERT_TRUE(mKeyboard.Plug());
  mOutput = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
  ASSERT_TRUE(mOutput);
  SendsForSure(*mOutput, PresetRequest(mKeyboard.ModelByte()));
  ASSERT_TRUE(mKeyboard.WaitUntilPlugged(false, kWait));
  ASSERT_TRUE(mKeyboard.WaitUntilPlugged(true, kWait));
  EXPECT_TRUE(Find(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)", kWait));
  EXPECT_FALSE(mOutput->IsAlive());
}

}  // namespace
}  // namespace BV::Platform
