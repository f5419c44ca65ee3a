#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/midi/MidiDeviceNames.h"

typedef struct _snd_seq snd_seq_t;
typedef struct snd_midi_event snd_midi_event_t;
typedef struct snd_seq_event snd_seq_event_t;

namespace BV::Platform {

// Writes to an ALSA sequencer port through a port of the process's sequencer client
// (AlsaSequencer), subscribed to it. A message counts as sent only when the sequencer has delivered
// it while the subscription stood: to the device's own queue, or to its driver.
class AlsaMidiOutput {
 public:
  // Makes a port `localPort` of the client and subscribes it to the port listed as `listedPort`
  // (AlsaSequencer::ListPorts), found by its address, never by its place in a list; null when the
  // sequencer refuses any step or the port at that address is not the one listed any more
  // (another client's came there since). On the MIDI layer's thread.
  static std::unique_ptr<AlsaMidiOutput> Open(const std::string &listedPort, const std::string &localPort);
  // Removes the port, and its subscription with it. On the MIDI layer's thread.
  ~AlsaMidiOutput();
  AlsaMidiOutput(const AlsaMidiOutput &) = delete;
  AlsaMidiOutput &operator=(const AlsaMidiOutput &) = delete;

  // Whether the subscription stands: the sequencer drops it for good when either port goes, so a
  // device that went and came back, even under its old address, is not connected any more.
  // Called on any thread.
  bool IsConnected() const;
  // Sends one whole message as one event: a short message or a whole SysEx message (F0 ... F7).
  // True only when the subscription stands before and after, and the sequencer delivered the
  // event without an error. False for anything else that is not one whole message, and when the
  // sequencer refuses the event or the device's queue cannot take it: the device never gets it
  // then, unless the subscription ended just after the delivery. One thread at a time.
  bool Send(std::span<const uint8_t> message);

 private:
  AlsaMidiOutput() = default;
  // Puts the message into `event`; false when it is not one whole message.
  bool Encode(std::span<const uint8_t> message, snd_seq_event_t &event);

  snd_seq_t *mSeq = nullptr;  // the process's client
  int mPort = -1;
  AlsaPortAddress mSource{};
  AlsaPortAddress mDestination{};
  snd_midi_event_t *mEncoder = nullptr;
};

}  // namespace BV::Platform
