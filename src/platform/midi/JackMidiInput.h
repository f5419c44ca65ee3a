#pragma once

#include <memory>
#include <string>

#include "platform/midi/JackHostedPort.h"
#include "platform/midi/MidiInputReader.h"

namespace BV::Platform {

// Reads a JACK MIDI port through an input port of the process's JACK client (JackDiscovery), one
// event at a time.
class JackMidiInput : public MidiInputReader, public JackHostedPort {
 public:
  // Connects the port `sourcePort` (its full name) to a new input `localPort` of the client; null
  // when the server refuses any step. Returns at once: the connection carries events a few
  // cycles later (JackDiscovery::SettledCycle).
  static std::unique_ptr<JackMidiInput> Open(const std::string &sourcePort,
                                             const std::string &localPort, Sink sink);
  // Unregisters the port; once it returns the sink is not called any more.
  ~JackMidiInput() override;

  void Process(jack_nframes_t frames) override;

 private:
  explicit JackMidiInput(Sink sink) : mSink(std::move(sink)) {}

  const Sink mSink;
};

}  // namespace BV::Platform
