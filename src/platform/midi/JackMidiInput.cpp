#include "platform/midi/JackMidiInput.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include "platform/midi/JackDiscovery.h"

namespace BV::Platform {

std::unique_ptr<JackMidiInput> JackMidiInput::Open(const std::string &sourcePort,
                                                   const std::string &localPort, Sink sink) {
  std::unique_ptr<JackMidiInput> input(new JackMidiInput(localPort, std::move(sink)));
  if (!JackDiscovery::Instance().HostPort(*input, localPort, JackPortIsInput, sourcePort))
    return nullptr;
  return input;
}

JackMidiInput::JackMidiInput(const std::string &localPort, Sink sink)
    : mLocalPort(localPort), mSink(std::move(sink)), mDeliverer(&JackMidiInput::Deliver, this) {}

JackMidiInput::~JackMidiInput() {
  JackDiscovery &discovery = JackDiscovery::Instance();
  discovery.UnhostPort(*this);
  mClosing = true;
  discovery.Wake();
  mDeliverer.join();
}

void JackMidiInput::Process(jack_nframes_t frames) {
  void *buffer = jack_port_get_buffer(Port(), frames);
  const uint32_t count = jack_midi_get_event_count(buffer);
  for (uint32_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    if (jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0)
      mRing.Push(std::span<const uint8_t>(event.buffer, event.size));
  }
}

void JackMidiInput::Deliver() {
  JackDiscovery &discovery = JackDiscovery::Instance();
  try {
    for (;;) {
      discovery.WaitAfterCycles([this] { return mClosing || !mRing.IsEmpty(); });
      if (mClosing)
        return;
      mRing.Drain([this](std::span<const uint8_t> event) {
        try {
          mSink(event);
        } catch (...) {
          // The receiver reports its own failures; the events after this one still go to it.
        }
      });
      if (const uint64_t dropped = mRing.TakeDropped())
        ReportLostMidiEvents(dropped, mLocalPort);
    }
  } catch (...) {
    // Nothing may leave the thread; input ends.
  }
}

}  // namespace BV::Platform
