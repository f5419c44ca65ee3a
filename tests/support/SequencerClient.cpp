/*
 * Wraps one non-blocking sequencer handle. What reaches its ports, the announcement port included,
 * comes out of one input queue, which TakeEvents empties without waiting for more.
 */
#include "support/SequencerClient.h"

#include <cerrno>

namespace BV::Test {

SequencerClient::SequencerClient(const char *name) {
  if (snd_seq_open(&mSeq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
    mSeq = nullptr;
    return;
  }
  snd_seq_set_client_name(mSeq, name);
}

SequencerClient::~SequencerClient() {
  if (mSeq)
    snd_seq_close(mSeq);
}

int SequencerClient::AddPort(const char *name) {
  return snd_seq_create_simple_port(mSeq, name, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                    SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
}

void SequencerClient::RemovePort(int port) { snd_seq_delete_simple_port(mSeq, port); }

void SequencerClient::TakeEvents(const std::function<void(const snd_seq_event_t &event)> &take) {
  for (;;) {
    snd_seq_event_t *event = nullptr;
    const int result = snd_seq_event_input(mSeq, &event);
    if (result == -ENOSPC)
      continue;  // events were lost; the events go on from here
    // An empty queue gives -EAGAIN on a non-blocking handle, which ends the loop as other errors
    // do.
    if (result < 0)
      return;
    if (event)
      take(*event);
  }
}

// Events of other types are consumed too, so a second count sees only what arrived since.
int SequencerClient::CountEvents(snd_seq_event_type_t type) {
  int count = 0;
  TakeEvents([&](const snd_seq_event_t &event) {
    if (type == SND_SEQ_EVENT_NONE || event.type == type)
      ++count;
  });
  return count;
}

bool SequencerClient::WatchAnnouncements() {
  // Without SUBS_WRITE other clients cannot subscribe to this port; the client connects it itself.
  const int port = snd_seq_create_simple_port(mSeq, "watch", SND_SEQ_PORT_CAP_WRITE, SND_SEQ_PORT_TYPE_APPLICATION);
  return port >= 0 && snd_seq_connect_from(mSeq, port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE) >= 0;
}

}  // namespace BV::Test
