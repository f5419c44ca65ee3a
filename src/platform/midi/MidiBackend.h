#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/midi/JackServerPresence.h"
#include "platform/midi/MidiDevices.h"
#include "platform/midi/MidiThread.h"

// What the device listing and the open devices share: the MIDI systems' presence, what keeps them
// away, and the raw port lists. Everything here that calls into a MIDI system runs on the MIDI
// layer's thread (MidiThread.h), unless it says otherwise.
namespace BV::Platform {

// How long a JACK connection made just now may take to carry messages.
inline constexpr std::chrono::milliseconds kJackSettleLimit{1000 * kTimeScale};
// How long a caller waits for a device to open: the MIDI system's answer to the open, after its
// client's own open where that comes first.
inline constexpr std::chrono::milliseconds kMidiOpenLimit = kMidiAnswerLimit + kJackSettleLimit;

// The MIDI system as a user knows it, for messages: "the JACK server \"default\"" (jackd's
// libjack), "PipeWire's JACK server" (PipeWire's).
std::string MidiSystemName(MidiApi api);

// Whether the MIDI system `api` is there, found without opening any client: quickly, on any
// thread.
bool IsMidiApiThere(MidiApi api);

// The ALSA sequencer's device, which libasound opens.
inline constexpr char kAlsaSequencerDevice[] = "/dev/snd/seq";

// A device file that is there but that this user may not open for reading and writing.
struct DeviceRefusal {
  std::string owner;  // the file's owner, by name (its number when it has none)
  std::string group;  // the file's group, likewise
  mode_t mode = 0;    // its permission bits
  // Whether joining its group lets this user in (JoiningGroupLetsIn).
  bool joinGroup = false;
};

// Why this user may not open the device file `path` for reading and writing; none when it is not
// there or may be opened.
std::optional<DeviceRefusal> FindDeviceRefusal(const std::string &path);

// Whether joining the group of a file with `status` lets the user `uid`, whose process is in
// `groups`, read and write it: the group may, and the user is neither its owner (whose own bits
// count then) nor in the group already.
bool JoiningGroupLetsIn(const struct stat &status, uid_t uid, const std::vector<gid_t> &groups);

// What keeps the chosen MIDI system away, as far as the user can mend it.
struct MissingMidi {
  MidiApiChoice choice = MidiApiChoice::Automatic;
  // Why this user may not open the ALSA sequencer's device, when it is there.
  std::optional<DeviceRefusal> alsaRefusal{};
  JackImplementation jack = JackImplementation::Jackd;  // the loaded libjack
  std::string jackServer{};  // the JACK server named (jackd's libjack)
  std::string jackSocket{};  // where the server's socket was looked for; empty when nowhere
  // The socket of a PipeWire daemon that runs while jackd's libjack is loaded, which never reaches
  // it; empty when there is none.
  std::string pipeWireSocket{};
};

// What keeps `choice` away now. Only with JACK among the choice does it look whether a PipeWire
// daemon runs.
MissingMidi FindMissingMidi(MidiApiChoice choice);

// The line on standard error that says why there are no MIDI devices, and how to mend it.
std::string MissingMidiLine(const MissingMidi &missing);

// The raw port names of the MIDI system `api` in `direction`, in its order, the editor's own
// included ("<client>:<port> <c>:<p>" on ALSA, full port names on JACK); false on a failure.
bool ListRawMidiPorts(MidiApi api, MidiDirection direction, std::vector<std::string> &ports);

// Returns once every JACK connection made so far carries messages (JackProcessClient::WaitUntilSettled),
// the server has gone away or the client was closed, or after kJackSettleLimit. Called on any
// thread: a message sent before would be lost, and so would the keyboard's answer to it.
void WaitForJackConnections();

// Whether the JACK device `device` is still there and connected to the editor's port
// `localPort`. Called on any thread: it asks on the MIDI layer's thread, and a MIDI system that
// does not answer in time has no devices. (An ALSA device's connection tells by itself.)
bool IsMidiDeviceAlive(const MidiDeviceInfo &device, const std::string &localPort);

// A port name for one of the editor's own connections, unique among all processes, so that
// the connection can be recognised from the other end ("in-<pid>-<n>", "out-<pid>-<n>").
std::string MakeLocalPortName(MidiDirection direction);

}  // namespace BV::Platform
