#include "platform/midi/JackMidiOutput.h"

#include <cstring>
#include <thread>

#include <jack/jack.h>
#include <jack/midiport.h>

#include "platform/midi/JackDiscovery.h"

namespace BV::Platform {

std::unique_ptr<JackMidiOutput> JackMidiOutput::Open(const std::string &destinationPort,
                                                     const std::string &localPort) {
  std::unique_ptr<JackMidiOutput> output(new JackMidiOutput());
  if (!JackDiscovery::Instance().HostPort(*output, localPort, JackPortIsOutput, destinationPort))
    return nullptr;
  return output;
}

JackMidiOutput::~JackMidiOutput() {
  JackDiscovery::Instance().UnhostPort(*this);
}

bool JackMidiOutput::Send(std::span<const uint8_t> message, std::chrono::milliseconds limit) {
  const size_t largest = mLargestEvent;
  if (message.empty() || (largest != 0 && message.size() > largest))
    return false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  mMessage = message;
  mState.store(kQueued, std::memory_order_release);
  JackDiscovery::Instance().WaitInCycles(
      *this, [&] { return mState.load(std::memory_order_acquire) >= kDelivered; }, deadline);
  // Take the message back unless a cycle has it; one that has it is done with it within the cycle.
  int queued = kQueued;
  if (!mState.compare_exchange_strong(queued, kIdle)) {
    while (mState.load(std::memory_order_acquire) == kTaken)
      std::this_thread::yield();
  }
  return mState.exchange(kIdle) == kDelivered;
}

void JackMidiOutput::Process(jack_nframes_t frames) {
  void *buffer = jack_port_get_buffer(Port(), frames);
  jack_midi_clear_buffer(buffer);
  mLargestEvent.store(jack_midi_max_event_size(buffer), std::memory_order_relaxed);
  const int state = mState.load(std::memory_order_acquire);
  if (state != kWritten && state != kQueued)
    return;
  // Only a connected port passes its buffer on; the editor connects its port to the device alone.
  const bool connected = jack_port_connected(Port()) > 0;
  // The device's client may read what the cycle before wrote only in this one, before this client
  // runs (it does when it also feeds the editor): the message reached it only if the connection
  // still stands.
  int written = kWritten;
  if (mState.compare_exchange_strong(written, connected ? kDelivered : kRefused, std::memory_order_release))
    return;
  int queued = kQueued;
  if (!mState.compare_exchange_strong(queued, kTaken, std::memory_order_acquire))
    return;
  jack_midi_data_t *event = connected ? jack_midi_event_reserve(buffer, 0, mMessage.size()) : nullptr;
  if (event)
    std::memcpy(event, mMessage.data(), mMessage.size());
  mState.store(event ? kWritten : kRefused, std::memory_order_release);
}

}  // namespace BV::Platform
