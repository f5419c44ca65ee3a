#include "platform/midi/JackMidiInput.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include "platform/midi/JackDiscovery.h"

namespace BV::Platform {

std::unique_ptr<JackMidiInput> JackMidiInput::Open(const std::string &sourcePort,
                                                   const std::string &localPort, Sink sink) {
  std::unique_ptr<JackMidiInput> input(new JackMidiInput(std::move(sink)));
  if (!JackDiscovery::Instance().HostPort(*input, localPort, JackPortIsInput, sourcePort))
    return nullptr;
  return input;
}

JackMidiInput::~JackMidiInput() {
  JackDiscovery::Instance().UnhostPort(*this);
}

void JackMidiInput::Process(jack_nframes_t frames) {
  try {
    void *buffer = jack_port_get_buffer(Port(), frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    for (uint32_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0)
        mSink(std::span<const uint8_t>(event.buffer, event.size));
    }
  } catch (...) {
    // Nothing may leave JACK's thread; the receiver reports its own failures.
  }
}

}  // namespace BV::Platform
