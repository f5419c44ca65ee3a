#include "platform/midi/JackMidiOutput.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include "platform/midi/JackDiscovery.h"

namespace BV::Platform {
namespace {

// Room for far more than the editor sends between two cycles: its largest message is a preset of
// under 150 bytes, sent one at a time.
constexpr size_t kQueueBytes = 16384;

}  // namespace

std::unique_ptr<JackMidiOutput> JackMidiOutput::Open(const std::string &destinationPort,
                                                     const std::string &localPort) {
  jack_ringbuffer_t *queue = jack_ringbuffer_create(kQueueBytes);
  if (!queue)
    return nullptr;
  std::unique_ptr<JackMidiOutput> output(new JackMidiOutput(queue));
  if (!JackDiscovery::Instance().HostPort(*output, localPort, JackPortIsOutput, destinationPort))
    return nullptr;
  return output;
}

JackMidiOutput::~JackMidiOutput() {
  JackDiscovery::Instance().UnhostPort(*this);
  jack_ringbuffer_free(mQueue);
}

bool JackMidiOutput::Send(std::span<const uint8_t> message) {
  const uint32_t length = static_cast<uint32_t>(message.size());
  if (length != message.size() || jack_ringbuffer_write_space(mQueue) < sizeof length + length)
    return false;
  // The reader takes a message only once all of it is there.
  jack_ringbuffer_write(mQueue, reinterpret_cast<const char *>(&length), sizeof length);
  jack_ringbuffer_write(mQueue, reinterpret_cast<const char *>(message.data()), length);
  return true;
}

void JackMidiOutput::Process(jack_nframes_t frames) {
  void *buffer = jack_port_get_buffer(Port(), frames);
  jack_midi_clear_buffer(buffer);
  uint32_t length;
  while (jack_ringbuffer_peek(mQueue, reinterpret_cast<char *>(&length), sizeof length) == sizeof length &&
         jack_ringbuffer_read_space(mQueue) >= sizeof length + length) {
    jack_midi_data_t *event = jack_midi_event_reserve(buffer, 0, length);
    if (!event && jack_midi_get_event_count(buffer) > 0)
      return;  // the buffer is full for this cycle
    jack_ringbuffer_read_advance(mQueue, sizeof length);
    if (event)
      jack_ringbuffer_read(mQueue, reinterpret_cast<char *>(event), length);
    else
      jack_ringbuffer_read_advance(mQueue, length);  // not even an empty buffer holds it
  }
}

}  // namespace BV::Platform
