#include "platform/midi/AlsaMidiOutput.h"

#include <alsa/asoundlib.h>

#include "platform/midi/AlsaSequencer.h"

namespace BV::Platform {
namespace {

// Room for the bytes of any short message.
constexpr size_t kShortMessageBytes = 16;

}  // namespace

std::unique_ptr<AlsaMidiOutput> AlsaMidiOutput::Open(const std::string &listedPort, const std::string &localPort) {
  const auto address = AlsaAddressOfPort(listedPort);
  snd_seq_t *seq = AlsaSequencer::Instance().Client();
  // Another client's port at the address is not subscribed to, not even for a moment.
  if (!address || !seq || AlsaSequencer::PortName(seq, *address) != listedPort)
    return nullptr;
  std::unique_ptr<AlsaMidiOutput> output(new AlsaMidiOutput());
  output->mSeq = seq;
  if (snd_midi_event_new(kShortMessageBytes, &output->mEncoder) < 0) {
    output->mEncoder = nullptr;
    return nullptr;
  }
  // Others may not subscribe to the port: it carries the editor's messages to one device alone.
  output->mPort = snd_seq_create_simple_port(seq, localPort.c_str(), SND_SEQ_PORT_CAP_READ,
                                             SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  if (output->mPort < 0)
    return nullptr;
  output->mSource = {snd_seq_client_id(seq), output->mPort};
  output->mDestination = *address;
  if (snd_seq_connect_to(seq, output->mPort, address->client, address->port) < 0)
    return nullptr;
  // The subscription is to the listed port only if the port there still has the listed names, and
  // the subscription still stands: a port that went away since took it along.
  if (AlsaSequencer::PortName(seq, *address) != listedPort || !output->IsConnected())
    return nullptr;
  return output;
}

AlsaMidiOutput::~AlsaMidiOutput() {
  if (mPort >= 0)
    snd_seq_delete_simple_port(mSeq, mPort);
  if (mEncoder)
    snd_midi_event_free(mEncoder);
}

bool AlsaMidiOutput::IsConnected() const {
  return AlsaSequencer::IsSubscribed(mSeq, mSource, mDestination);
}

bool AlsaMidiOutput::Encode(std::span<const uint8_t> message, snd_seq_event_t &event) {
  snd_seq_ev_clear(&event);
  if (message.empty())
    return false;
  if (message.front() == 0xF0) {
    if (message.size() < 2 || message.back() != 0xF7)
      return false;
    snd_seq_ev_set_sysex(&event, static_cast<unsigned>(message.size()), const_cast<uint8_t *>(message.data()));
    return true;
  }
  snd_midi_event_reset_encode(mEncoder);
  const long used = snd_midi_event_encode(mEncoder, message.data(), static_cast<long>(message.size()), &event);
  return used == static_cast<long>(message.size()) && event.type != SND_SEQ_EVENT_NONE;
}

bool AlsaMidiOutput::Send(std::span<const uint8_t> message) {
  snd_seq_event_t event;
  if (!Encode(message, event))
    return false;
  snd_seq_ev_set_source(&event, mPort);
  snd_seq_ev_set_subs(&event);
  snd_seq_ev_set_direct(&event);
  // Sent to no subscriber at all, the event counts as delivered: only the subscription tells that
  // the device had it.
  return IsConnected() && AlsaSequencer::Instance().Write(event) >= 0 && IsConnected();
}

}  // namespace BV::Platform
