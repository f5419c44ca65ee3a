#include "platform/midi/JackMidiInput.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include "platform/midi/JackClientOpener.h"
#include "platform/midi/MidiBackend.h"
#include "platform/midi/MidiDeviceNames.h"

namespace BV::Platform {

std::unique_ptr<JackMidiInput> JackMidiInput::Open(const std::string &sourcePort,
                                                   const std::string &localPort, Sink sink) {
  std::unique_ptr<JackMidiInput> input(new JackMidiInput(std::move(sink)));
  if (!input->Connect(sourcePort, localPort))
    return nullptr;
  WaitForNewJackConnection();
  return input;
}

JackMidiInput::~JackMidiInput() {
  if (mClient)
    jack_client_close(mClient);  // deactivates first: no process callback runs after this
}

bool JackMidiInput::Connect(const std::string &sourcePort, const std::string &localPort) {
  const std::string name(kMidiClientName);
  mClient = OpenJackClient(name.c_str());
  if (!mClient)
    return false;
  mPort =
      jack_port_register(mClient, localPort.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  return mPort && jack_set_process_callback(mClient, &JackMidiInput::OnProcess, this) == 0 &&
         jack_activate(mClient) == 0 &&
         jack_connect(mClient, sourcePort.c_str(), jack_port_name(mPort)) == 0;
}

int JackMidiInput::OnProcess(jack_nframes_t frames, void *self) {
  try {
    auto *input = static_cast<JackMidiInput *>(self);
    void *buffer = jack_port_get_buffer(input->mPort, frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    for (uint32_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0)
        input->mSink(std::span<const uint8_t>(event.buffer, event.size));
    }
  } catch (...) {
    // Nothing may leave JACK's thread; the receiver reports its own failures.
  }
  return 0;
}

}  // namespace BV::Platform
