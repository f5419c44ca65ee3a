/*
 * Checks how MIDI device listing and opening behave when no MIDI server can be reached. The
 * fixture's members point JACK and PipeWire at names made from the process id, then SetUp picks
 * JACK, so the environment is in place before a test body asks for the current API. The tests then
 * compare the complete text on stderr or the results of listing and opening. One test puts a real
 * listening socket where PipeWire's would be, and another goes back to the automatic choice.
 */
#include "platform/midi/MidiDevices.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/midi/MidiInputDevice.h"
#include "platform/midi/JackProcessClient.h"
#include "platform/midi/MidiOutputDevice.h"
#include "support/TestFolders.h"

namespace BV::Platform {
namespace {

// Without a MIDI system: JACK is chosen and names a server that does not exist, on jackd's libjack
// and on PipeWire's.
class MidiWithoutServer : public ::testing::Test {
 protected:
  void SetUp() override { SetMidiApiChoice(MidiApiChoice::Jack); }
  void TearDown() override { SetMidiApiChoice(MidiApiChoice::Automatic); }

  // Members initialise in declaration order, so each string must stay above the variable that
  // takes its c_str(). With process id 4242 the server is "ferros-absent-4242" and the remote
  // "/nonexistent/ferros-absent-4242".
  const std::string mServerName = "ferros-absent-" + std::to_string(getpid());
  const BV::Test::ScopedVariable mServer{"JACK_DEFAULT_SERVER", mServerName.c_str()};
  const std::string mRemote = "/nonexistent/" + mServerName;
  const BV::Test::ScopedVariable mPipeWireRemote{"PIPEWIRE_REMOTE", mRemote.c_str()};
};

TEST_F(MidiWithoutServer, ListsNoDevicesAndSaysWhyOnce) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(CurrentMidiApi(), MidiApi::None);
  for (MidiDirection direction :
       {MidiDirection::Input, MidiDirection::Output, MidiDirection::Input}) {
    // The stale entry shows that listing empties the vector it is given; an untouched vector would
    // fail the check below.
    std::vector<MidiDeviceInfo> devices{{"stale", MidiApi::Jack, "x:y"}};
    EXPECT_TRUE(ListMidiDevices(direction, devices));
    EXPECT_TRUE(devices.empty());
  }
  // The capture spans the API query and all three listings, so comparing the whole text also fails
  // if the line is printed twice.
  const std::string said = testing::internal::GetCapturedStderr();
  // It says where it looked.
  if (LoadedJackImplementation() == JackImplementation::PipeWire) {
    EXPECT_EQ(said, "MIDI: no PipeWire daemon runs for PipeWire's JACK (looked for its socket " + mRemote +
                        "); no MIDI devices\n");
  } else {
    EXPECT_EQ(said, "MIDI: no JACK server \"" + mServerName + "\" runs (looked for its socket /dev/shm/jack_" +
                        mServerName + "_" + std::to_string(geteuid()) + "_0); no MIDI devices\n");
  }
}

// A PipeWire daemon's socket as a look at it finds it: it takes connections.
class ListeningSocket {
 public:
  explicit ListeningSocket(const std::string &path) : mSocket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy() writes no terminator; the zeroed address and the byte held back supply it. A path too
    // long for sun_path is cut short.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    // If socket() failed, bind() fails on the descriptor -1 and mListening stays false, which the
    // test asserts on before going further.
    mListening = ::bind(mSocket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
                 ::listen(mSocket, 4) == 0;
  }
  ~ListeningSocket() { ::close(mSocket); }
  // A copy would close the same descriptor a second time.
  ListeningSocket(const ListeningSocket &) = delete;
  ListeningSocket &operator=(const ListeningSocket &) = delete;
  bool IsListening() const { return mListening; }

 private:
  int mSocket;
  bool mListening = false;
};

// Started without pw-jack where PipeWire's daemon runs, the editor finds no jackd: the line says to
// start it with pw-jack.
TEST_F(MidiWithoutServer, APipeWireDaemonThatJackdsLibjackCannotReachIsNamed) {
  if (LoadedJackImplementation() != JackImplementation::Jackd)
    GTEST_SKIP() << "PipeWire's libjack reaches the daemon";
  const BV::Test::TemporaryFolder folder;
  const std::string daemon = folder / "pipewire-0";
  // Declared after the folder, so it is closed before the folder object is destroyed.
  const ListeningSocket socket(daemon);
  ASSERT_TRUE(socket.IsListening());
  const BV::Test::ScopedVariable remote("PIPEWIRE_REMOTE", daemon.c_str());
  testing::internal::CaptureStderr();
  EXPECT_EQ(CurrentMidiApi(), MidiApi::None);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "MIDI: no JACK server \"" + mServerName + "\" runs (looked for its socket /dev/shm/jack_" + mServerName +
                "_" + std::to_string(geteuid()) + "_0), but a PipeWire daemon runs (" + daemon +
                "): start the editor with pw-jack to reach it; no MIDI devices\n");
}

TEST_F(MidiWithoutServer, OpeningFails) {
  const MidiDeviceInfo gone{"MIDIIN2 (Ferros S Rev2)", MidiApi::Jack, "Ferros S Rev2:midi_out_2"};
  EXPECT_FALSE(MidiInputDevice::Open(gone, [](std::span<const uint8_t>, uint32_t) {}));
  EXPECT_FALSE(MidiOutputDevice::Open(gone));
  // Same kind of device, but with no API to open it through; both directions must refuse this too.
  const MidiDeviceInfo unlisted{"Ferros S Rev2", MidiApi::None, "Ferros S Rev2:midi_out_1"};
  EXPECT_FALSE(MidiInputDevice::Open(unlisted, [](std::span<const uint8_t>, uint32_t) {}));
  EXPECT_FALSE(MidiOutputDevice::Open(unlisted));
}

TEST_F(MidiWithoutServer, AutomaticChoiceFindsNothingWithoutAlsaSequencer) {
  if (access("/dev/snd/seq", F_OK) == 0)
    GTEST_SKIP() << "this computer has an ALSA sequencer";
  SetMidiApiChoice(MidiApiChoice::Automatic);
  EXPECT_EQ(CurrentMidiApi(), MidiApi::None);
  std::vector<MidiDeviceInfo> devices;
  // Finding no devices still counts as a successful listing: true with an empty vector.
  EXPECT_TRUE(ListMidiDevices(MidiDirection::Input, devices));
  EXPECT_TRUE(devices.empty());
}

}  // namespace
}  // namespace BV::Platform
