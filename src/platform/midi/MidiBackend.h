#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <rtmidi/RtMidi.h>

#include "platform/midi/MidiDevices.h"
#include "platform/midi/MidiThread.h"

// What the device listing and the open devices share: RtMidi and the raw port lists. Everything
// here that calls into a MIDI system runs on the MIDI layer's thread (MidiThread.h), unless it
// says otherwise.
namespace BV::Platform {

// How long a JACK connection made just now may take to carry messages.
inline constexpr std::chrono::milliseconds kJackSettleLimit{1000 * kTimeScale};
// How long a caller waits for a device to open: the MIDI system's answer to the open, after its
// client's own open where that comes first.
inline constexpr std::chrono::milliseconds kMidiOpenLimit = kMidiAnswerLimit + kJackSettleLimit;

// The MIDI system as a user knows it, for messages: "the JACK server \"default\"".
std::string MidiSystemName(MidiApi api);

// Whether the MIDI system `api` is there, found without opening any client: quickly, on any
// thread. RtMidi is only asked once it is: it complains on standard error when its JACK client
// finds no server.
bool IsMidiApiThere(MidiApi api);

// Counts the errors RtMidi reports on one object, in place of throwing them. Registered with
// setErrorCallback on every RtMidi object right after it is made, so that only its constructor
// can throw.
class RtMidiErrors {
 public:
  void Attach(RtMidi &midi) { midi.setErrorCallback(&RtMidiErrors::OnError, this); }
  unsigned Count() const { return mCount; }

 private:
  static void OnError(RtMidiError::Type type, const std::string &message, void *self);
  std::atomic<unsigned> mCount{0};
};

// The raw port names of the MIDI system `api` in `direction`, in its order, the editor's own
// included (RtMidi's names on ALSA, full port names on JACK); false on a failure.
bool ListRawMidiPorts(MidiApi api, MidiDirection direction, std::vector<std::string> &ports);

// Connects `midi` (with `errors` attached, made for the device's MIDI system) to the device's
// port, calling its own end `localPort`; false when the port is not listed any more or RtMidi
// reports an error.
bool OpenRtMidiPort(RtMidi &midi, const RtMidiErrors &errors, const MidiDeviceInfo &device,
                    const std::string &localPort);

// Returns once every JACK connection made so far carries messages (JackDiscovery::SettledCycle),
// the server has gone away or the client was closed, or after kJackSettleLimit. Called on any
// thread: a message sent before would be lost, and so would the keyboard's answer to it.
void WaitForJackConnections();

// Whether `device` is still listed and, on JACK, still connected to the editor's port
// `localPort`. Called on any thread: it asks on the MIDI layer's thread, and a MIDI system that
// does not answer in time has no devices.
bool IsMidiDeviceAlive(const MidiDeviceInfo &device, MidiDirection direction,
                       const std::string &localPort);

// A port name for one of the editor's own connections, unique among all processes, so that
// the connection can be recognised from the other end ("in-<pid>-<n>", "out-<pid>-<n>").
std::string MakeLocalPortName(MidiDirection direction);

}  // namespace BV::Platform
