#include "platform/midi/JackMidiOutput.h"

#include <cstring>
#include <thread>

#include <jack/jack.h>
#include <jack/midiport.h>

#include "platform/midi/JackProcessClient.h"
#include "platform/midi/MidiBackend.h"

namespace BV::Platform {

std::unique_ptr<JackMidiOutput> JackMidiOutput::Open(const std::string &destinationPort,
                                                     const std::string &localPort) {
  std::unique_ptr<JackMidiOutput> output(new JackMidiOutput(destinationPort, localPort));
  if (!JackProcessClient::Instance().HostPort(*output, localPort, JackPortIsOutput, destinationPort))
    return nullptr;
  return output;
}

JackMidiOutput::JackMidiOutput(const std::string &destinationPort, const std::string &localPort)
    : mDestinationPort(destinationPort), mLocalPort(localPort) {}

JackMidiOutput::~JackMidiOutput() {
  JackProcessClient::Instance().UnhostPort(*this);
}

MidiSendOutcome JackMidiOutput::Send(std::span<const uint8_t> message, std::chrono::milliseconds limit) {
  const size_t largest = mLargestEvent;
  if (message.empty() || (largest != 0 && message.size() > largest))
    return MidiSendOutcome::kNotWritten;
  JackProcessClient &client = JackProcessClient::Instance();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // A new connection does not carry messages at once; neither does the new input that is to read
  // the answer, and the device's client runs first in a cycle (which the proof below needs) only
  // once that input's connection is taken up. Nothing is written before: it would be lost, and its
  // write could look proven. Opening a device only to see that it is there waits for nothing.
  if (!client.WaitUntilSettled(deadline))
    return MidiSendOutcome::kNotWritten;
  // The graph may show the port's connection before the server's notice of it comes.
  if (LinkNow() == Link::kAwaited)
    ShowsConnection();
  mMessage = message;
  mState.store(kQueued, std::memory_order_release);
  client.WaitInCycles(*this, [&] { return mState.load(std::memory_order_acquire) >= kFollowed; }, deadline);
  // Take the message back unless a cycle has it; one that has it is done with it within the cycle.
  int queued = kQueued;
  if (!mState.compare_exchange_strong(queued, kIdle)) {
    while (mState.load(std::memory_order_acquire) == kTaken)
      std::this_thread::yield();
  }
  switch (mState.exchange(kIdle)) {
    case kFollowed: break;
    // Written, and the cycle after it never came in time or did not follow it exactly.
    case kWritten:
    case kDoubted: return MidiSendOutcome::kUnproven;
    default: return MidiSendOutcome::kNotWritten;
  }
  // The server reports a client that was late in the cycle after the write only from its own
  // threads, a moment later; by the time the MIDI layer's thread has looked at the graph that
  // report has come.
  const bool proven = ShowsConnection() && client.Xruns() == mWritten.xruns;
  return proven ? MidiSendOutcome::kProven : MidiSendOutcome::kUnproven;
}

bool JackMidiOutput::ShowsConnection() const {
  const auto connected = CallOnMidiThread<bool>(
      [this] { return JackProcessClient::Instance().IsConnectedTo(mDestinationPort, mLocalPort); }, kMidiAnswerLimit,
      MidiSystemName(MidiApi::Jack));
  return connected.value_or(false);
}

void JackMidiOutput::Process(const JackCycle &cycle) {
  void *buffer = jack_port_get_buffer(Port(), cycle.frames);
  // What a cycle wrote is read in that cycle or the next, never again.
  jack_midi_clear_buffer(buffer);
  const size_t room = jack_midi_max_event_size(buffer);
  mLargestEvent.store(room > kBufferBookkeeping ? room - kBufferBookkeeping : 0, std::memory_order_relaxed);
  const int state = mState.load(std::memory_order_acquire);
  if (state == kWritten) {
    int written = kWritten;
    mState.compare_exchange_strong(written, HasBeenRead(cycle) ? kFollowed : kDoubted, std::memory_order_release);
    return;
  }
  if (state != kQueued)
    return;
  const Link link = LinkNow();
  if (link == Link::kLost) {
    int queued = kQueued;
    mState.compare_exchange_strong(queued, kRefused, std::memory_order_release);
    return;
  }
  // Written only into a cycle that follows the one before exactly: a write into a late cycle may
  // come after the reader's.
  if (link != Link::kStanding || cycle.calm < kCalmBeforeWrite)
    return;
  int queued = kQueued;
  if (!mState.compare_exchange_strong(queued, kTaken, std::memory_order_acquire))
    return;
  jack_midi_data_t *event = jack_midi_event_reserve(buffer, 0, mMessage.size());
  if (event) {
    std::memcpy(event, mMessage.data(), mMessage.size());
    mWritten = cycle;
    mLossesAtWrite = Losses();
  }
  mState.store(event ? kWritten : kRefused, std::memory_order_release);
}

bool JackMidiOutput::HasBeenRead(const JackCycle &cycle) const {
  // The device's client reads in the cycle of the write, after this client, or in the next, before
  // it. A client late in either makes the server report an xrun, or makes this cycle late.
  return mWritten.IsFollowedBy(cycle) && LinkNow() == Link::kStanding && Losses() == mLossesAtWrite;
}

}  // namespace BV::Platform
