#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/midi/MidiDevices.h"
#include "platform/midi/MidiThread.h"

// What the device listing and the open devices share: the raw port lists. Everything here that
// calls into a MIDI system runs on the MIDI layer's thread (MidiThread.h), unless it says
// otherwise.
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

// The raw port names of the MIDI system `api` in `direction`, in its order, the editor's own
// included ("<client>:<port> <c>:<p>" on ALSA, full port names on JACK); false on a failure.
bool ListRawMidiPorts(MidiApi api, MidiDirection direction, std::vector<std::string> &ports);

// Returns once every JACK connection made so far carries messages (JackProcessClient::SettledCycle),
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
