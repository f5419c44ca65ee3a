#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/midi/JackHostedPort.h"
#include "platform/midi/MidiSendOutcome.h"

namespace BV::Platform {

// Writes to a JACK MIDI port through an output port of the process's JACK client (JackProcessClient).
// A message is handed to the next cycle, which writes it whole as one event, and its sender waits
// until the write is proven or cannot be, so nothing is left to lose when the output closes.
class JackMidiOutput : public JackHostedPort {
 public:
  // Connects a new output `localPort` of the client to the port `destinationPort` (its full name);
  // null when the server refuses any step. Returns at once: the connection carries messages a few
  // cycles later (JackProcessClient::SettledCycle).
  static std::unique_ptr<JackMidiOutput> Open(const std::string &destinationPort,
                                              const std::string &localPort);
  // Unregisters the port.
  ~JackMidiOutput() override;

  // Hands one whole message to the cycles, which write it once, and waits until the write is known to
  // have reached the device or cannot be: kProven, kUnproven or kNotWritten (see MidiSendOutcome). It
  // is handed over only once every connection made so far carries messages
  // (JackProcessClient::WaitUntilSettled). A cycle that follows the one before exactly writes it into
  // the port's buffer while the connection stands, and the next cycle clears it again; the device's
  // client reads it in one of the two, whichever of the clients runs first in a cycle (the device's
  // runs first where it also feeds the editor's client). It has read it unless a client was late: so
  // the write is proven only when the next cycle follows the write's exactly, with the connection
  // standing all along, no xrun is reported until the MIDI layer's thread has then found the
  // connection in the graph, and the connection shows there. Anything else after the write leaves it
  // unproven. On PipeWire's libjack a device's client that runs after this one and is late gets no
  // xrun reported, and this client's next cycle may clear the write before it was read: there the
  // proof holds only where the device's client runs first, which an input from the device connected
  // before the output brings. Not written: a message no buffer holds, a connection lost before the
  // write, the client closed or its server gone, or `limit` passed before the connections carried or
  // a cycle could carry it (a server that stopped cycling, or never cycled on time). One thread at a
  // time.
  MidiSendOutcome Send(std::span<const uint8_t> message, std::chrono::milliseconds limit);

  // Clears the port's buffer and writes the message handed over, if any; notes whether one written
  // in the cycle before has been read. Runs on JACK's real-time thread: no lock, no allocation.
  void Process(const JackCycle &cycle) override;

 private:
  // Where the message handed over stands. The sender moves it from Idle to Queued and, once it has
  // its answer or gives up, back to Idle; a cycle moves it from Queued to Taken while it writes,
  // then to Written or Refused (not written), and the next cycle from Written to Followed or
  // Doubted (written, but not known to have been read).
  enum State : int { kIdle, kQueued, kTaken, kWritten, kFollowed, kDoubted, kRefused };
  // The cycles in a row that must have followed each other exactly for a write (JackCycle::calm).
  static constexpr uint64_t kCalmBeforeWrite = 2;
  // What a buffer needs besides an event as large as jack_midi_max_event_size says it holds:
  // PipeWire's libjack keeps bookkeeping of its own there, and refuses such an event.
  static constexpr size_t kBufferBookkeeping = 64;

  JackMidiOutput(const std::string &destinationPort, const std::string &localPort);
  // Whether the device's client has read what the cycle before wrote, as `cycle` begins.
  bool HasBeenRead(const JackCycle &cycle) const;
  // Whether the server's graph shows the port connected to the device's, as the MIDI layer's
  // thread finds it (JackProcessClient::IsConnectedTo); false when that thread does not answer.
  bool ShowsConnection() const;

  const std::string mDestinationPort;  // the device's port
  const std::string mLocalPort;        // the short name of the client's own port
  std::atomic<int> mState{kIdle};
  std::span<const uint8_t> mMessage;  // the sender's own bytes, read by the cycle that took them
  // The cycle that wrote the message and the losses of the connection by then; read by the sender
  // once the state is Followed.
  JackCycle mWritten;
  uint32_t mLossesAtWrite = 0;
  // The largest event an empty buffer of the port holds, as the last cycle found; 0 before the
  // first.
  std::atomic<size_t> mLargestEvent{0};
};

}  // namespace BV::Platform
