#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/midi/MidiDeviceNames.h"
#include "platform/midi/MidiInputReader.h"

typedef struct _snd_seq snd_seq_t;
typedef struct snd_midi_event snd_midi_event_t;

namespace BV::Platform {

// Reads an ALSA sequencer port through a client of the editor's own, on a thread of its own, one
// event at a time: a SysEx event's bytes as the sequencer carries them (it cuts long messages
// into pieces), any other MIDI event as its bytes with their status.
class AlsaMidiInput : public MidiInputReader {
 public:
  // Subscribes a new port `localPort` of a new sequencer client to the port listed as `listedPort`
  // (AlsaSequencer::ListPorts), found by its address, never by its place in a list; null when the
  // sequencer refuses any step or the port at that address is not the one listed any more.
  static std::unique_ptr<AlsaMidiInput> Open(const std::string &listedPort, const std::string &localPort, Sink sink);
  // Stops the thread and closes the client; once it returns the sink is not called any more.
  ~AlsaMidiInput() override;
  AlsaMidiInput(const AlsaMidiInput &) = delete;
  AlsaMidiInput &operator=(const AlsaMidiInput &) = delete;

  // Whether the input still reads the port: its thread runs, and the subscription stands (the
  // sequencer drops it for good when either port goes, so a device that went and came back, even
  // under its old address, is not connected any more). Called on any thread.
  bool IsConnected() const;

 private:
  explicit AlsaMidiInput(Sink sink) : mSink(std::move(sink)) {}
  bool Connect(const std::string &listedPort, const std::string &localPort);
  void Run();
  // Hands over every event waiting in the client's input; false when the sequencer failed the
  // read, which it then fails for good.
  bool ReadEvents();

  const Sink mSink;
  snd_seq_t *mSeq = nullptr;
  snd_midi_event_t *mDecoder = nullptr;
  AlsaPortAddress mSource{};
  AlsaPortAddress mOwn{};
  std::array<int, 2> mStopPipe{-1, -1};  // a byte written to it ends the thread
  std::atomic<bool> mEnded{false};       // set when the thread has stopped reading, whatever ended it
  std::thread mThread;
};

}  // namespace BV::Platform
