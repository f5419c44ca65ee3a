#pragma once

#include <array>
#include <memory>
#include <string>
#include <thread>

#include "platform/midi/MidiInputReader.h"

typedef struct _snd_seq snd_seq_t;
typedef struct snd_midi_event snd_midi_event_t;

namespace BV::Platform {

// Reads an ALSA sequencer port through a client of the editor's own, on a thread of its own, one
// event at a time: a SysEx event's bytes as the sequencer carries them (it cuts long messages
// into pieces), any other MIDI event as its bytes with their status.
class AlsaMidiInput : public MidiInputReader {
 public:
  // Subscribes a new port `localPort` of a new sequencer client to the port at `client`:`port`;
  // null when the sequencer refuses any step.
  static std::unique_ptr<AlsaMidiInput> Open(int client, int port, const std::string &localPort,
                                             Sink sink);
  // Stops the thread and closes the client; once it returns the sink is not called any more.
  ~AlsaMidiInput() override;
  AlsaMidiInput(const AlsaMidiInput &) = delete;
  AlsaMidiInput &operator=(const AlsaMidiInput &) = delete;

 private:
  explicit AlsaMidiInput(Sink sink) : mSink(std::move(sink)) {}
  bool Connect(int client, int port, const std::string &localPort);
  void Run();
  // Hands over every event waiting in the client's input.
  void ReadEvents();

  const Sink mSink;
  snd_seq_t *mSeq = nullptr;
  snd_midi_event_t *mDecoder = nullptr;
  std::array<int, 2> mStopPipe{-1, -1};  // a byte written to it ends the thread
  std::thread mThread;
};

}  // namespace BV::Platform
