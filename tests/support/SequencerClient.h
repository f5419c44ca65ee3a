#pragma once

#include <functional>

#include <alsa/asoundlib.h>

namespace BV::Test {

// A sequencer client of a test's own: another instrument beside the keyboard, whose ports come
// and go as the test asks, or a watcher of the sequencer's announcements.
class SequencerClient {
 public:
  explicit SequencerClient(const char *name);
  ~SequencerClient();
  SequencerClient(const SequencerClient &) = delete;
  SequencerClient &operator=(const SequencerClient &) = delete;

  bool IsOpen() const { return mSeq != nullptr; }
  int Client() const { return mSeq ? snd_seq_client_id(mSeq) : -1; }
  // A port that takes messages, as a synthesizer's does; its number, or -1.
  int AddPort(const char *name);
  void RemovePort(int port);
  // Hands every event that reached the client so far, what came to its ports or the
  // announcements, to `take`, in order.
  void TakeEvents(const std::function<void(const snd_seq_event_t &event)> &take);
  // Takes every event that reached the client so far; how many were of `type` (of any type
  // without one).
  int CountEvents(snd_seq_event_type_t type = SND_SEQ_EVENT_NONE);
  // Hears the sequencer's announcements of clients and ports that come and go, and of
  // subscriptions made and ended.
  bool WatchAnnouncements();

 private:
  snd_seq_t *mSeq = nullptr;
};

}  // namespace BV::Test
