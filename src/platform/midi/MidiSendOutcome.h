#pragma once

namespace BV::Platform {

// What became of a message handed to a MIDI system for one device.
enum class MidiSendOutcome {
  // It never went out: no connection, the MIDI system refused it, or no cycle of a JACK server
  // could carry it before the send's limit. The device does not get it.
  kNotWritten,
  // It was written towards the device, but whether the device read it cannot be known: on JACK a
  // client was late or a cycle was skipped around the write. It may well have arrived.
  kUnproven,
  // It was written and is known to have reached the device.
  kProven,
};

// Whether a send writes a message again when its first write is unproven. Only for messages the
// device may get twice with no harm, as a whole dump that sets every parameter.
enum class MidiResend { kNever, kOnDoubt };

}  // namespace BV::Platform
