#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>

typedef struct _snd_seq snd_seq_t;
typedef struct snd_midi_event snd_midi_event_t;

namespace BV::Test {

// A client of the ALSA sequencer that stands in for a USB-MIDI keyboard: a client named like the
// device with ports that both read and write, as the kernel gives a USB-MIDI device ("<device>
// MIDI 1", "<device> MIDI 2"), and a thread of its own that hands over every event the ports
// receive and sends what is due. What its ports receive waits in the client's queue of the
// sequencer's default size until the thread reads it.
class AlsaKeyboardClient {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  // The bytes of one event received on port `port` (from 1): a SysEx event's bytes as the
  // sequencer carries them, any other MIDI event as its bytes with their status.
  using Receive = std::function<void(int port, std::span<const uint8_t> bytes)>;
  // Sends `bytes` as one event on port `port` (from 1) to its subscribers; false when the sequencer
  // does not take it now (a reader's queue is full).
  using Sender = std::function<bool(int port, std::span<const uint8_t> bytes)>;
  // Sends, through the sender, what is due; when the next is due, none when nothing waits.
  using Pump = std::function<std::optional<TimePoint>(const Sender &send)>;

  static constexpr int kPorts = 2;

  // Makes the client and its ports and starts its thread; null when the sequencer refuses any
  // step. `receive` and `pump` run on the client's thread.
  static std::unique_ptr<AlsaKeyboardClient> Open(const std::string &device, Receive receive, Pump pump);
  // Stops the thread and closes the client: its ports go with it.
  ~AlsaKeyboardClient();
  AlsaKeyboardClient(const AlsaKeyboardClient &) = delete;
  AlsaKeyboardClient &operator=(const AlsaKeyboardClient &) = delete;

  // The client's number on the sequencer.
  int Client() const { return mClient; }
  // Has the thread call the pump again. Called on any thread.
  void Wake();
  // Whether another client has subscribed to port `port` (from 1) both ways, reading what it sends
  // and writing to it, as a program does once it has connected to the device. Called on any
  // thread: the query touches none of the client's event buffers.
  bool IsSubscribedBothWays(int port) const;

 private:
  AlsaKeyboardClient(Receive receive, Pump pump) : mReceive(std::move(receive)), mPump(std::move(pump)) {}
  bool Make(const std::string &device);
  void Run();
  void ReadEvents();
  bool SendEvent(int port, std::span<const uint8_t> bytes);

  const Receive mReceive;
  const Pump mPump;
  snd_seq_t *mSeq = nullptr;
  snd_midi_event_t *mCoder = nullptr;
  int mClient = -1;
  std::array<int, kPorts> mPorts{};
  std::array<int, 2> mWakePipe{-1, -1};
  std::atomic<bool> mStopping{false};
  std::thread mThread;
};

}  // namespace BV::Test
