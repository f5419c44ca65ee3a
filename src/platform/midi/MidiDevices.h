#pragma once

#include <string>
#include <vector>

#include "platform/midi/MidiDeviceNames.h"

// The MIDI devices of this computer. Devices come from the ALSA sequencer when it is there,
// otherwise from the JACK server that the loaded libjack reaches when one runs (jackd's libjack:
// the one JACK_DEFAULT_SERVER names; PipeWire's: the PipeWire daemon); with neither there are no
// devices (one line on standard error says so, where the server was looked for, and what the user
// can mend: a sequencer device this user may not open, a PipeWire daemon that jackd's libjack does
// not reach). Every call into the MIDI system runs on the MIDI layer's own thread, and callers
// wait for it a bounded time: a MIDI system that does not answer within it has no devices until it
// answers again (one line on standard error says which). Nothing here throws.
namespace BV::Platform {

enum class MidiApi { None, Alsa, Jack };

// Which MIDI system to use; Automatic prefers the ALSA sequencer. The choice holds for the
// whole process.
enum class MidiApiChoice { Automatic, Alsa, Jack };
void SetMidiApiChoice(MidiApiChoice choice);

// The MIDI system in use now, after the choice: None when the chosen one is not there.
MidiApi CurrentMidiApi();

// Begins, without waiting, what the first listing would otherwise wait for: on JACK, the client's
// open, which takes a few of the server's cycles. A program calls it first thing, so that the
// open goes on while the rest of its start runs.
void PrepareMidiDevices();

// One device, that is one port of a client, as listed.
struct MidiDeviceInfo {
  std::string name;             // the device name (see MidiDeviceNames.h)
  MidiApi api = MidiApi::None;  // the MIDI system it was listed on
  std::string port;             // the port's name on that system, by which it is opened
};

// The devices the editor can read from (input) or write to (output), by index in the order of
// the MIDI system, without the editor's own ports. False when the MIDI system failed in the
// middle; `devices` then holds those listed before. No MIDI system is not a failure.
bool ListMidiDevices(MidiDirection direction, std::vector<MidiDeviceInfo> &devices);

// Tells on standard error, in one line, that the editor connects to none of the devices on `ports`
// (two or more) in `direction`: each matches the name `requested`, and it cannot tell which one is
// meant.
void ReportAmbiguousMidiDevice(MidiDirection direction, const std::string &requested,
                               const std::vector<std::string> &ports);

}  // namespace BV::Platform
