// The MIDI devices on the kernel's ALSA sequencer, against the simulated keyboard as a sequencer
// client: the promises the JACK path keeps, kept on ALSA.
#include "platform/midi/MidiDevices.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <alsa/asoundlib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <time.h>

#include "platform/midi/MidiInputDevice.h"
#include "platform/midi/MidiOutputDevice.h"
#include "support/FailingEditorAlsaReads.h"
#include "support/MidiDeviceLookup.h"
#include "support/MidiReceiver.h"
#include "support/SequencerClient.h"
#include "support/SimulatedKeyboard.h"

namespace BV::Platform {
namespace {

using namespace std::chrono_literals;
using Test::Bytes;
using Test::ExpectBytesAsTheyCome;
using Test::ExpectKeyboardsListedWithoutTheEditorsOwn;
using Test::ExpectLongMessagesFromTwoThreadsArriveWhole;
using Test::ExpectSysExWholeBothWays;
using Test::FailingEditorAlsaReads;
using Test::Find;
using Test::KeyboardModel;
using Test::KeyboardSystem;
using Test::kIdentityRequest;
using Test::MidiReceiver;
using Test::Names;
using Test::PresetRequest;
using Test::SendsForSure;
using Test::SequencerClient;
using Test::SimulatedKeyboard;
using ::testing::Contains;
using ::testing::Not;

constexpr auto kWait = 3s;  // only reached when a message is lost

class MidiDevicesOnAlsa : public ::testing::Test {
 protected:
  void SetUp() override {
    FERROS_SKIP_WITHOUT_ALSA();
    SetMidiApiChoice(MidiApiChoice::Alsa);
    ASSERT_TRUE(mKeyboard.Plug()) << "the keyboard's sequencer client could not be made";
  }
  void TearDown() override { SetMidiApiChoice(MidiApiChoice::Automatic); }

  std::unique_ptr<MidiInputDevice> OpenInput(const std::string &name) {
    auto device = Find(MidiDirection::Input, name);
    return device ? MidiInputDevice::Open(*device, mReceiver.Callback()) : nullptr;
  }
  std::unique_ptr<MidiOutputDevice> OpenOutput(const std::string &name) {
    auto device = Find(MidiDirection::Output, name);
    return device ? MidiOutputDevice::Open(*device) : nullptr;
  }
  // Sends a preset request through `output` and waits for the reply on the input.
  void ExpectAnExchange(MidiOutputDevice &output) {
    const size_t before = mReceiver.Messages().size();
    ASSERT_TRUE(SendsForSure(output, PresetRequest(mKeyboard.ModelByte())));
    ASSERT_TRUE(mReceiver.WaitFor(before + 1));
    EXPECT_EQ(mReceiver.Messages()[before], mKeyboard.PresetReply());
  }

  SimulatedKeyboard mKeyboard{KeyboardModel::S, KeyboardSystem::Alsa};
  MidiReceiver mReceiver;
};

TEST_F(MidiDevicesOnAlsa, KeyboardPortsAreNamedAsDevicesWithoutTheEditorsOwn) {
  SimulatedKeyboard m(KeyboardModel::M, KeyboardSystem::Alsa), l(KeyboardModel::L, KeyboardSystem::Alsa);
  ASSERT_TRUE(m.Plug());
  ASSERT_TRUE(l.Plug());
  auto output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
  auto input = OpenInput("MIDIIN2 (Ferros S Rev2)");
  ASSERT_TRUE(output && input);

  ExpectKeyboardsListedWithoutTheEditorsOwn();
}

// Get and Send: a request goes out whole, the reply comes back whole, also in pieces; short
// messages keep their lengths both ways, each with its status.
TEST_F(MidiDevicesOnAlsa, MessagesTravelWholeBothWays) {
  auto output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
  auto input = OpenInput("MIDIIN2 (Ferros S Rev2)");
  ASSERT_TRUE(output && input);

  ExpectSysExWholeBothWays(*output, mKeyboard, mReceiver);

  mReceiver.Clear();
  auto first = OpenOutput("Ferros S Rev2");
  auto firstIn = OpenInput("Ferros S Rev2");
  ASSERT_TRUE(first && firstIn);
  const std::vector<Bytes> messages = {{0x90, 0x3C, 0x64}, {0x90, 0x3E, 0x64}, {0xC5, 0x10},      {0xF8},
                                       {0xF2, 0x10, 0x20}, {0xF1, 0x30},       {0xE0, 0x00, 0x40}};
  for (const Bytes &message : messages)
    mKeyboard.Send(1, message);
  ASSERT_TRUE(mReceiver.WaitFor(messages.size()));
  EXPECT_EQ(mReceiver.Messages(), messages);
  mKeyboard.ClearReceived();
  for (const Bytes &message : messages)
    ASSERT_TRUE(SendsForSure(*first, message));
  ASSERT_TRUE(mKeyboard.WaitForReceived(messages.size(), kWait));
  std::vector<Bytes> received;
  for (const auto &message : mKeyboard.Received()) {
    EXPECT_EQ(message.port, 1);
    received.push_back(message.bytes);
  }
  EXPECT_EQ(received, messages);
  EXPECT_FALSE(SendsForSure(*first, {}));
  EXPECT_FALSE(SendsForSure(*first, Bytes{0x90, 0x3C})) << "an unfinished message";
}

TEST_F(MidiDevicesOnAlsa, BytesArriveAsTheyComeEvenInAnUnfinishedSysEx) {
  auto input = OpenInput("MIDIIN2 (Ferros S Rev2)");
  ASSERT_TRUE(input);
  ExpectBytesAsTheyCome(
      mReceiver,
      [&](const Bytes &event) {
        mKeyboard.Send(2, event);
        // A real device is slower by far; unpaced, the sequencer would drop events it cannot queue.
        std::this_thread::sleep_for(1ms);
      },
      mKeyboard.PresetReply());
}

// A send reports success only for a message the keyboard gets: not for one larger than the
// keyboard's queue holds, nor for one sent to a keyboard whose client has just ended. Nothing of a
// refused message arrives later, and a new output to the keyboard works.
TEST_F(MidiDevicesOnAlsa, SendSucceedsOnlyForWhatTheKeyboardGets) {
  Bytes tooLarge(8000, 0x11);  // a client's queue holds about 5,500 bytes
  tooLarge.front() = 0xF0;
  tooLarge.back() = 0xF7;
  struct Case {
    const char *what;
    Bytes message;
    bool unplug;
  };
  const Case cases[] = {{"a message larger than the keyboard's queue holds", tooLarge, false},
                        {"a keyboard whose client ended just before", kIdentityRequest, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
    ASSERT_TRUE(output);
    ASSERT_TRUE(SendsForSure(*output, PresetRequest(mKeyboard.ModelByte())));
    ASSERT_TRUE(mKeyboard.WaitForReceived(1, kWait));
    mKeyboard.ClearReceived();
    if (c.unplug)
      mKeyboard.Unplug();
    EXPECT_FALSE(SendsForSure(*output, c.message));
    ASSERT_TRUE(mKeyboard.Plug());
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(mKeyboard.Received().empty()) << "a refused message arrived";
    output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
    ASSERT_TRUE(output);
    // A client whose queue overflowed loses what it has queued at its next read (the sequencer
    // clears the queue then): a message sent meanwhile may go that way.
    bool arrived = false;
    for (int i = 0; i < 5 && !arrived; ++i) {
      ASSERT_TRUE(SendsForSure(*output, kIdentityRequest));
      arrived = mKeyboard.WaitForReceived(1, 500ms);
    }
    ASSERT_TRUE(arrived);
    EXPECT_EQ(mKeyboard.Received()[0].bytes, kIdentityRequest);
    mKeyboard.ClearReceived();
  }
}

// The keyboard's client ends and is made again under the same number and names, as a keyboard
// plugged in again is: the old connections are dead (the sequencer dropped them with the old
// ports), a send through the old output fails, and new connections work.
TEST_F(MidiDevicesOnAlsa, AKeyboardMadeAgainUnderItsNumberNeedsNewConnections) {
  auto input = OpenInput("MIDIIN2 (Ferros S Rev2)");
  auto output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
  ASSERT_TRUE(input && output);
  EXPECT_TRUE(input->IsAlive());
  EXPECT_TRUE(output->IsAlive());
  ASSERT_NO_FATAL_FAILURE(ExpectAnExchange(*output));

  const std::optional<int> number = mKeyboard.AlsaClient();
  mKeyboard.Unplug();
  EXPECT_FALSE(input->IsAlive());
  EXPECT_FALSE(output->IsAlive());
  ASSERT_TRUE(mKeyboard.Plug());
  ASSERT_EQ(mKeyboard.AlsaClient(), number) << "the sequencer gave the keyboard another number";
  EXPECT_THAT(Names(MidiDirection::Input), Contains("MIDIIN2 (Ferros S Rev2)"));

  EXPECT_FALSE(input->IsAlive());
  EXPECT_FALSE(output->IsAlive());
  mKeyboard.ClearReceived();
  EXPECT_FALSE(SendsForSure(*output, kIdentityRequest));
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(mKeyboard.Received().empty()) << "the old connection still carries messages";

  input = OpenInput("MIDIIN2 (Ferros S Rev2)");
  output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
  ASSERT_TRUE(input && output);
  EXPECT_TRUE(input->IsAlive());
  EXPECT_TRUE(output->IsAlive());
  mReceiver.Clear();
  ASSERT_NO_FATAL_FAILURE(ExpectAnExchange(*output));
}

// Another instrument whose client comes before the keyboard's in the sequencer's order: its ports
// come and go while the editor opens the keyboard's output, yet the keyboard's port listed is the
// one subscribed, never the port before it in the list. At the keyboard's own address the other
// instrument is never taken for the keyboard.
TEST_F(MidiDevicesOnAlsa, OpeningSubscribesTheListedKeyboardWhateverPortsComeAndGo) {
  // Instruments that stand before the keyboard: its client is made again after theirs.
  mKeyboard.Unplug();
  std::vector<std::unique_ptr<SequencerClient>> before;
  before.push_back(std::make_unique<SequencerClient>("Other Synth"));
  ASSERT_TRUE(before.back()->IsOpen());
  SequencerClient &other = *before.back();
  for (;;) {
    ASSERT_TRUE(mKeyboard.Plug());
    if (*mKeyboard.AlsaClient() > other.Client())
      break;
    // A client number freed earlier comes before the other's: fill it.
    mKeyboard.Unplug();
    before.push_back(std::make_unique<SequencerClient>("Filler"));
    ASSERT_LT(before.size(), 64u);
  }
  ASSERT_GE(other.AddPort("Other Synth in 1"), 0);
  // What opening the listed device, the keyboard's second port, and sending through it came to.
  struct Opens {
    int failed = 0;     // the device did not open
    int keyboard = 0;   // the keyboard got the message on its second port
    int elsewhere = 0;  // on its first port, or the other instrument got it
  };
  const auto open = [&](const MidiDeviceInfo &device, Opens &opens) {
    auto output = MidiOutputDevice::Open(device);
    if (!output) {
      ++opens.failed;
      return;
    }
    mKeyboard.ClearReceived();
    other.CountEvents();
    EXPECT_TRUE(SendsForSure(*output, kIdentityRequest));
    if (mKeyboard.WaitForReceived(1, 500ms))
      ++(mKeyboard.Received()[0].port == 2 ? opens.keyboard : opens.elsewhere);
    opens.elsewhere += other.CountEvents(SND_SEQ_EVENT_SYSEX);
  };

  {
    SCOPED_TRACE("a port added before the keyboard's between listing and opening");
    const auto device = Find(MidiDirection::Output, "MIDIOUT2 (Ferros S Rev2)");
    ASSERT_TRUE(device);
    const int added = other.AddPort("Other Synth in 2");
    ASSERT_GE(added, 0);
    Opens opens;
    open(*device, opens);
    EXPECT_EQ(opens.keyboard, 1);
    EXPECT_EQ(opens.elsewhere, 0);
    other.RemovePort(added);
  }
  {
    SCOPED_TRACE("ports coming and going while the editor opens");
    std::atomic<bool> done{false};
    std::thread churn([&] {
      while (!done) {
        const int port = other.AddPort("Other Synth in 3");
        if (port >= 0)
          other.RemovePort(port);
      }
    });
    constexpr int kRounds = 100;
    Opens opens;
    for (int round = 0; round < kRounds; ++round) {
      const auto device = Find(MidiDirection::Output, "MIDIOUT2 (Ferros S Rev2)");
      if (device)
        open(*device, opens);
      else
        ++opens.failed;
    }
    done = true;
    churn.join();
    EXPECT_EQ(opens.failed, 0);
    EXPECT_EQ(opens.keyboard, kRounds);
    EXPECT_EQ(opens.elsewhere, 0) << "another port was subscribed";
  }
  {
    SCOPED_TRACE("another instrument at the keyboard's address");
    const auto device = Find(MidiDirection::Output, "MIDIOUT2 (Ferros S Rev2)");
    const auto inputDevice = Find(MidiDirection::Input, "MIDIIN2 (Ferros S Rev2)");
    ASSERT_TRUE(device && inputDevice);
    const std::optional<int> number = mKeyboard.AlsaClient();
    mKeyboard.Unplug();
    // Client numbers freed earlier come first: filled until the keyboard's is the one given.
    std::unique_ptr<SequencerClient> impostor;
    while (!impostor || impostor->Client() != number) {
      if (impostor)
        before.push_back(std::move(impostor));
      impostor = std::make_unique<SequencerClient>("Impostor");
      ASSERT_TRUE(impostor->IsOpen());
      ASSERT_LT(before.size(), 128u);
    }
    ASSERT_GE(impostor->AddPort("Impostor in 1"), 0);
    ASSERT_GE(impostor->AddPort("Impostor in 2"), 0);
    EXPECT_FALSE(MidiOutputDevice::Open(*device));
    EXPECT_FALSE(MidiInputDevice::Open(*inputDevice, mReceiver.Callback()));
    EXPECT_EQ(impostor->CountEvents(), 0) << "the impostor was subscribed";
  }
}

// Whether `condition` holds within kWait.
bool Eventually(const std::function<bool()> &condition) {
  const auto deadline = std::chrono::steady_clock::now() + kWait * kTimeScale;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// The process's CPU time so far.
std::chrono::nanoseconds CpuTime() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// An input whose reader ended (its sequencer failed it) is dead, so that its owner opens it again,
// and its reader does not spin meanwhile; the input opened again receives.
TEST_F(MidiDevicesOnAlsa, AnInputWhoseReaderEndedIsDead) {
  auto input = OpenInput("MIDIIN2 (Ferros S Rev2)");
  ASSERT_TRUE(input);
  mKeyboard.Send(2, {0x90, 0x40, 0x7F});
  ASSERT_TRUE(mReceiver.WaitFor(1));
  {
    FailingEditorAlsaReads failing;
    mKeyboard.Send(2, {0x90, 0x41, 0x7F});
    Eventually([] { return FailingEditorAlsaReads::Failed() > 0; });
    ASSERT_GT(FailingEditorAlsaReads::Failed(), 0) << "the reader never read";
    EXPECT_TRUE(Eventually([&] { return !input->IsAlive(); }));
    const auto cpu = CpuTime();
    std::this_thread::sleep_for(300ms);
    EXPECT_LT(CpuTime() - cpu, 100ms) << "the ended reader spins";
  }
  mReceiver.Clear();
  input = OpenInput("MIDIIN2 (Ferros S Rev2)");
  ASSERT_TRUE(input);
  EXPECT_TRUE(input->IsAlive());
  mKeyboard.Send(2, {0x90, 0x42, 0x7F});
  ASSERT_TRUE(mReceiver.WaitFor(1));
  EXPECT_EQ(mReceiver.Messages()[0], (Bytes{0x90, 0x42, 0x7F}));
}

// Listing the devices and telling whether connections stand, as the editor's poll does twice a
// second, makes no sequencer clients: every other sequencer program hears of each one.
TEST_F(MidiDevicesOnAlsa, ListingAndLivenessMakeNoClients) {
  auto input = OpenInput("MIDIIN2 (Ferros S Rev2)");
  auto output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
  ASSERT_TRUE(input && output);
  SequencerClient watcher("Watcher");
  ASSERT_TRUE(watcher.WatchAnnouncements());
  for (int pass = 0; pass < 10; ++pass) {
    Names(MidiDirection::Input);
    Names(MidiDirection::Output);
    EXPECT_TRUE(input->IsAlive());
    EXPECT_TRUE(output->IsAlive());
  }
  EXPECT_EQ(watcher.CountEvents(SND_SEQ_EVENT_CLIENT_START), 0);
}

// Two threads send long messages through one output at once: each message arrives whole, never
// mixed with the other thread's. All of them fit in the keyboard's queue together.
TEST_F(MidiDevicesOnAlsa, LongMessagesFromTwoThreadsArriveWhole) {
  auto output = OpenOutput("MIDIOUT2 (Ferros S Rev2)");
  ASSERT_TRUE(output);
  ExpectLongMessagesFromTwoThreadsArriveWhole(*output, mKeyboard, 500);
}

}  // namespace
}  // namespace BV::Platform
