/*
 * Carries MIDI events from JACK's real-time thread to a sink that may block. Process pushes each
 * cycle's events into mRing and moves mArrivals on; Deliver, on its own thread, drains the ring
 * into the sink and sleeps on mArrivals when it is empty.
 */
#include "platform/midi/JackMidiInput.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include "platform/midi/JackProcessClient.h"

namespace BV::Platform {

std::unique_ptr<JackMidiInput> JackMidiInput::Open(const std::string &sourcePort,
                                                   const std::string &localPort, Sink sink) {
  std::unique_ptr<JackMidiInput> input(new JackMidiInput(localPort, std::move(sink)));
  if (!JackProcessClient::Instance().HostPort(*input, localPort, JackPortIsInput, sourcePort))
    return nullptr;
  return input;
}

// The thread starts here, before the port is hosted; mDeliverer is declared last, so the members
// Deliver uses are already built.
JackMidiInput::JackMidiInput(const std::string &localPort, Sink sink)
    : mLocalPort(localPort), mSink(std::move(sink)), mDeliverer(&JackMidiInput::Deliver, this) {}

JackMidiInput::~JackMidiInput() {
  // Unhosting comes first, so that no cycle pushes any more; mClosing is set before MoveOn, so
  // that the woken thread sees it.
  JackProcessClient::Instance().UnhostPort(*this);
  mClosing = true;
  mArrivals.MoveOn();
  mDeliverer.join();
}

void JackMidiInput::Process(const JackCycle &cycle) {
  void *buffer = jack_port_get_buffer(Port(), cycle.frames);
  const uint32_t count = jack_midi_get_event_count(buffer);
  for (uint32_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    if (jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0)
      mRing.Push(std::span<const uint8_t>(event.buffer, event.size));
  }
  if (count != 0)
    mArrivals.MoveOn();
}

void JackMidiInput::Deliver() {
  try {
    for (;;) {
      // Read before the flag and the ring are checked: a MoveOn that comes after those checks then
      // makes `seen` outdated and is not missed.
      const uint32_t seen = mArrivals.Value();
      if (mClosing)
        return;
      if (mRing.IsEmpty()) {
        mArrivals.Await(seen);
        continue;
      }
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
