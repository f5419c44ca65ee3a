#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/midi/JackHostedPort.h"
#include "platform/midi/MidiEventRing.h"
#include "platform/midi/MidiInputReader.h"
#include "platform/midi/WakeWord.h"

namespace BV::Platform {

// Reads a JACK MIDI port through an input port of the process's JACK client (JackProcessClient), one
// event at a time. JACK's real-time thread only copies the events into a ring; a thread of the
// input's own hands them to the sink after each cycle that brought some, since the sink may wait
// and allocate; it sleeps while none come.
class JackMidiInput : public MidiInputReader, public JackHostedPort {
 public:
  // Bytes of events the ring holds: many full cycles of the port, for a sink held up a while.
  static constexpr size_t kRingBytes = 1 << 20;

  // Connects the port `sourcePort` (its full name) to a new input `localPort` of the client; null
  // when the server refuses any step. Returns at once: the connection carries events a few
  // cycles later (JackProcessClient::SettledCycle).
  static std::unique_ptr<JackMidiInput> Open(const std::string &sourcePort,
                                             const std::string &localPort, Sink sink);
  // Unregisters the port; once it returns the sink is not called any more.
  ~JackMidiInput() override;

  // Copies the cycle's events into the ring and wakes the delivering thread when there were any.
  // Runs on JACK's real-time thread: no lock, no allocation; an event the ring has no room for is
  // dropped, and reported by the delivering thread.
  void Process(const JackCycle &cycle) override;

 private:
  JackMidiInput(const std::string &localPort, Sink sink);
  // The delivering thread: hands what the cycles copied to the sink until the input closes.
  void Deliver();

  const std::string mLocalPort;
  const Sink mSink;
  MidiEventRing mRing{kRingBytes};
  WakeWord mArrivals;  // moved on by a cycle that brought events, and by the close
  std::atomic<bool> mClosing{false};
  std::thread mDeliverer;
};

}  // namespace BV::Platform
