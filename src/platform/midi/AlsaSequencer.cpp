/*
 * Opens one ALSA sequencer client on demand and asks everything through it: the port listing, the
 * name at an address and whether a subscription stands. Client() keeps the handle in mSeq, and
 * Write uses that handle as it finds it, so a Client() call has to succeed first. ListPorts and
 * PortName build their names with the same helper, so a name listed earlier can be compared with
 * what stands at an address now.
 */
#include "platform/midi/AlsaSequencer.h"

#include <alsa/asoundlib.h>

namespace BV::Platform {
namespace {

// A port of the kind a MIDI device or a MIDI program offers, that can be subscribed to in the
// direction `capabilities` names.
bool IsMidiPort(const snd_seq_port_info_t *port, unsigned capabilities) {
  const unsigned kinds = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_SYNTH | SND_SEQ_PORT_TYPE_APPLICATION;
  // One of the kinds is enough, but every bit of `capabilities` has to be there: a port that can
  // be written to but not subscribed to is left out.
  return (snd_seq_port_info_get_type(port) & kinds) != 0 &&
         (snd_seq_port_info_get_capability(port) & capabilities) == capabilities;
}

// Client "Synth" with number 20 and its port "Out" with number 0 give "Synth:Out 20:0". The
// numbers at the end tell apart ports whose names are the same.
std::string PortNameOf(snd_seq_client_info_t *client, const snd_seq_port_info_t *port) {
  std::string name = snd_seq_client_info_get_name(client);
  name += ':';
  name += snd_seq_port_info_get_name(port);
  name += ' ';
  name += std::to_string(snd_seq_port_info_get_client(port));
  name += ':';
  name += std::to_string(snd_seq_port_info_get_port(port));
  return name;
}

}  // namespace

AlsaSequencer &AlsaSequencer::Instance() {
  // Never destroyed: an output closed on the MIDI layer's thread at the process's end still
  // removes its port here.
  static AlsaSequencer *const instance = new AlsaSequencer();
  return *instance;
}

snd_seq_t *AlsaSequencer::Client() {
  if (snd_seq_t *seq = mSeq)
    return seq;
  snd_seq_t *seq = nullptr;
  // Non-blocking, so that a write the sequencer cannot take at once comes back as an error instead
  // of holding up the caller.
  if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0)
    return nullptr;
  const std::string name(kMidiClientName);
  snd_seq_set_client_name(seq, name.c_str());
  // Stored only after the name is set, so that a thread that reads mSeq finds a finished client.
  mSeq = seq;
  return seq;
}

bool AlsaSequencer::ListPorts(MidiDirection direction, std::vector<std::string> &ports) {
  snd_seq_t *seq = Client();
  if (!seq)
    return false;
  // The editor reads from the ports that others may subscribe to for reading.
  const unsigned capabilities = direction == MidiDirection::Input
                                    ? SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ
                                    : SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
  snd_seq_client_info_t *client;
  snd_seq_port_info_t *port;
  snd_seq_client_info_alloca(&client);
  snd_seq_port_info_alloca(&port);
  // The query looks for the next number after the one held, so -1 makes it begin with client 0.
  // The port number below is put back to -1 for each client for the same reason.
  snd_seq_client_info_set_client(client, -1);
  while (snd_seq_query_next_client(seq, client) >= 0) {
    const int number = snd_seq_client_info_get_client(client);
    if (number == SND_SEQ_CLIENT_SYSTEM)
      continue;  // the sequencer's own timer and announcements
    snd_seq_port_info_set_client(port, number);
    snd_seq_port_info_set_port(port, -1);
    while (snd_seq_query_next_port(seq, port) >= 0) {
      if (IsMidiPort(port, capabilities))
        ports.push_back(PortNameOf(client, port));
    }
  }
  return true;
}

int AlsaSequencer::Write(snd_seq_event_t &event) {
  std::lock_guard lock(mWriteMutex);
  return snd_seq_event_output_direct(mSeq, &event);
}

std::optional<std::string> AlsaSequencer::PortName(snd_seq_t *seq, const AlsaPortAddress &address) {
  snd_seq_client_info_t *client;
  snd_seq_port_info_t *port;
  snd_seq_client_info_alloca(&client);
  snd_seq_port_info_alloca(&port);
  // The name takes parts from both records, so a missing client or a missing port gives none.
  if (snd_seq_get_any_client_info(seq, address.client, client) < 0 ||
      snd_seq_get_any_port_info(seq, address.client, address.port, port) < 0)
    return std::nullopt;
  return PortNameOf(client, port);
}

bool AlsaSequencer::IsSubscribed(snd_seq_t *seq, const AlsaPortAddress &sender, const AlsaPortAddress &dest) {
  snd_seq_port_subscribe_t *subscription;
  snd_seq_port_subscribe_alloca(&subscription);
  const snd_seq_addr_t from{static_cast<unsigned char>(sender.client), static_cast<unsigned char>(sender.port)};
  const snd_seq_addr_t to{static_cast<unsigned char>(dest.client), static_cast<unsigned char>(dest.port)};
  snd_seq_port_subscribe_set_sender(subscription, &from);
  snd_seq_port_subscribe_set_dest(subscription, &to);
  // The lookup is for this exact pair in this direction; any error counts as not subscribed.
  return snd_seq_get_port_subscription(seq, subscription) == 0;
}

}  // namespace BV::Platform
