#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/midi/JackHostedPort.h"

namespace BV::Platform {

// Writes to a JACK MIDI port through an output port of the process's JACK client (JackDiscovery).
// A message is handed to the next cycle, which writes it whole as one event, and its sender waits
// until the device has had it: a message counts as sent only then, so nothing is left to lose when
// the output closes.
class JackMidiOutput : public JackHostedPort {
 public:
  // Connects a new output `localPort` of the client to the port `destinationPort` (its full name);
  // null when the server refuses any step. Returns at once: the connection carries messages a few
  // cycles later (JackDiscovery::SettledCycle).
  static std::unique_ptr<JackMidiOutput> Open(const std::string &destinationPort,
                                              const std::string &localPort);
  // Unregisters the port.
  ~JackMidiOutput() override;

  // Hands one whole message to the next cycle and waits until a cycle has written it into the
  // port's buffer while the port was connected, and the next cycle has found the port still
  // connected: true then. The port the device reads from is done with the buffer by then,
  // whichever of the two runs first in a cycle (the device's client runs first where it also feeds
  // the editor's client, and reads the buffer only in the next cycle). False when no buffer holds a
  // message this large, the port is not connected in either cycle (the device's port went away or
  // was disconnected), the client closed or its server went away, or `limit` passed first (a
  // server that stopped cycling); a message not written by then never goes out, while one written
  // may still have reached the device. One thread at a time.
  bool Send(std::span<const uint8_t> message, std::chrono::milliseconds limit);

  // Clears the port's buffer and writes the message handed over, if any; notes whether one written
  // in the cycle before has been delivered. Runs on JACK's real-time thread: no lock, no allocation.
  void Process(jack_nframes_t frames) override;

 private:
  // Where the message handed over stands. The sender moves it from Idle to Queued and, once it has
  // its answer or gives up, back to Idle; a cycle moves it from Queued to Taken while it writes,
  // then to Written or Refused, and the next cycle from Written to Delivered or Refused.
  enum State : int { kIdle, kQueued, kTaken, kWritten, kDelivered, kRefused };

  JackMidiOutput() = default;

  std::atomic<int> mState{kIdle};
  std::span<const uint8_t> mMessage;  // the sender's own bytes, read by the cycle that took them
  // The largest event an empty buffer of the port holds, as the last cycle found; 0 before the
  // first.
  std::atomic<size_t> mLargestEvent{0};
};

}  // namespace BV::Platform
