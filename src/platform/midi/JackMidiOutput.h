#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <jack/ringbuffer.h>

#include "platform/midi/JackHostedPort.h"

namespace BV::Platform {

// Writes to a JACK MIDI port through an output port of the process's JACK client (JackDiscovery).
// Messages wait in a queue of their own until the next cycle writes them to the port, each whole
// as one event.
class JackMidiOutput : public JackHostedPort {
 public:
  // Connects a new output `localPort` of the client to the port `destinationPort` (its full name);
  // null when the server refuses any step. Returns at once: the connection carries messages a few
  // cycles later (JackDiscovery::SettledCycle).
  static std::unique_ptr<JackMidiOutput> Open(const std::string &destinationPort,
                                              const std::string &localPort);
  // Unregisters the port; messages still queued are dropped.
  ~JackMidiOutput() override;

  // Queues one whole message for the next cycle; false when the queue has no room for it. One
  // thread at a time.
  bool Send(std::span<const uint8_t> message);

  // Writes the queued messages that fit in the port's buffer, the rest in the cycles after; a
  // message larger than a whole buffer is dropped. The buffer is cleared first in every cycle.
  void Process(jack_nframes_t frames) override;

 private:
  explicit JackMidiOutput(jack_ringbuffer_t *queue) : mQueue(queue) {}

  // Each message as its length (uint32_t) and its bytes; written by Send, read by Process.
  jack_ringbuffer_t *const mQueue;
};

}  // namespace BV::Platform
