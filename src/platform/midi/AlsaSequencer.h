#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/midi/MidiDeviceNames.h"

typedef struct _snd_seq snd_seq_t;
typedef struct snd_seq_event snd_seq_event_t;

namespace BV::Platform {

// The process's one client of the ALSA sequencer: it lists the ports the editor can read from and
// write to, and hosts the editor's own output ports (AlsaMidiOutput). It is made at its first use
// and kept for the rest of the process (the kernel ends it with the process): listing the ports
// and telling whether connections stand, which the editor does twice a second, make no clients of
// their own, since the sequencer tells every other sequencer program (a patchbay, a sequencer's
// port list) of each client that comes and goes.
// Client and ListPorts run on the MIDI layer's thread; Write and the static queries on any thread:
// they are calls into the kernel that never wait for another program.
class AlsaSequencer {
 public:
  static AlsaSequencer &Instance();
  AlsaSequencer(const AlsaSequencer &) = delete;
  AlsaSequencer &operator=(const AlsaSequencer &) = delete;

  // The client, made if it is not yet; null when the sequencer refuses it (it is tried again at
  // the next call).
  snd_seq_t *Client();
  // The names of the MIDI ports that the editor can read from (input) or write to (output),
  // clients and ports in the sequencer's order, as "<client>:<port> <c>:<p>" (client name, port
  // name, client number, port number); false when the client cannot be made.
  bool ListPorts(MidiDirection direction, std::vector<std::string> &ports);
  // Writes `event` straight to the sequencer, which delivers it at once, to the port it names or
  // to the source port's subscribers; the sequencer's result, negative when it refused the event
  // or a receiver could not take it. Writes take turns: the library builds a long event in one
  // buffer of the client. Only once Client() has made the client.
  int Write(snd_seq_event_t &event);

  // The name, as ListPorts gives it, of the port at `address` now, asked through `seq`; none when
  // there is no such port.
  static std::optional<std::string> PortName(snd_seq_t *seq, const AlsaPortAddress &address);
  // Whether the port `sender` is subscribed to the port `dest`, asked through `seq`.
  static bool IsSubscribed(snd_seq_t *seq, const AlsaPortAddress &sender, const AlsaPortAddress &dest);

 private:
  AlsaSequencer() = default;
  ~AlsaSequencer() = default;

  std::atomic<snd_seq_t *> mSeq{nullptr};
  std::mutex mWriteMutex;
};

}  // namespace BV::Platform
