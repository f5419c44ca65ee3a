#pragma once

#include <memory>
#include <string>

#include <jack/types.h>

#include "platform/midi/MidiInputReader.h"

namespace BV::Platform {

// Reads a JACK MIDI port through a client of the editor's own, one event at a time.
class JackMidiInput : public MidiInputReader {
 public:
  // Connects the port `sourcePort` (its full name) to a new input `localPort` of a new client;
  // null when the server refuses any step. Returns once the connection carries events.
  static std::unique_ptr<JackMidiInput> Open(const std::string &sourcePort,
                                             const std::string &localPort, Sink sink);
  // Closes the client; once it returns the sink is not called any more.
  ~JackMidiInput() override;
  JackMidiInput(const JackMidiInput &) = delete;
  JackMidiInput &operator=(const JackMidiInput &) = delete;

 private:
  explicit JackMidiInput(Sink sink) : mSink(std::move(sink)) {}
  bool Connect(const std::string &sourcePort, const std::string &localPort);
  static int OnProcess(jack_nframes_t frames, void *self);

  const Sink mSink;
  jack_client_t *mClient = nullptr;
  jack_port_t *mPort = nullptr;
};

}  // namespace BV::Platform
