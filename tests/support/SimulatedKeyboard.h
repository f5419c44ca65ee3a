#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <jack/types.h>
#include <unistd.h>

namespace BV::Test {

class AlsaKeyboardClient;

// The three keyboards; the value is the model byte of their SysEx messages.
enum class KeyboardModel : uint8_t { S = 0x56, M = 0x57, L = 0x58 };

// The MIDI system the keyboard is plugged into.
enum class KeyboardSystem { Jack, Alsa };

// How the keyboard answers a preset request, so that tests can exercise a faulty keyboard.
enum class PresetReplyFault {
  None,          // the correct 142-byte reply
  Silent,        // no answer at all (identity requests go unanswered too)
  Short,         // 141 bytes: the last parameter byte is left out
  Long,          // 143 bytes: one parameter byte too many
  OtherMaker,    // the first maker id byte is changed
  OtherModel,    // carries another model's byte
  OtherCommand,  // carries the command bytes of a preset send message (01 01 07)
  Vanish,        // closes its client instead of answering any request (see SetComeBackAfter)
};

// A keyboard on the JACK server that the tests start, or on the ALSA sequencer: a client named like
// the real device ("Ferros S Rev2" and so on) with two MIDI inputs and two outputs (on ALSA two
// ports that do both, as the kernel gives a USB-MIDI device: AlsaKeyboardClient). Its second input
// and output carry the SysEx protocol: it answers the preset request with its 133 parameter bytes,
// stores what a preset send message carries and answers the MIDI identity request. Everything it
// receives, on either input, is recorded for assertions. All members may be called from any
// thread; the JACK process thread and the ALSA client's thread only take the state lock for short
// moments.
class SimulatedKeyboard {
 public:
  static constexpr size_t kParameterCount = 133;
  static constexpr size_t kPresetMessageSize = 142;
  using Parameters = std::array<uint8_t, kParameterCount>;

  // One complete message received on input `port` (1 or 2).
  struct Message {
    int port;
    std::vector<uint8_t> bytes;
  };

  // Created unplugged; Plug() makes it appear on `system`. Its parameters start as byte
  // d = d & 0x7F.
  explicit SimulatedKeyboard(KeyboardModel model = KeyboardModel::S, KeyboardSystem system = KeyboardSystem::Jack);
  ~SimulatedKeyboard();
  SimulatedKeyboard(const SimulatedKeyboard &) = delete;
  SimulatedKeyboard &operator=(const SimulatedKeyboard &) = delete;

  // "Ferros S Rev2", "Ferros M Rev2", "Ferros L Rev2": the client name, which is the device.
  static std::string DeviceName(KeyboardModel model);
  const std::string &Name() const { return mName; }
  uint8_t ModelByte() const { return static_cast<uint8_t>(mModel); }

  // Opens the JACK client under its exact name and activates it; false when no server runs or
  // the name is taken (another keyboard of this model is plugged). On ALSA makes the sequencer
  // client and its ports; false when there is no sequencer. True when already plugged.
  bool Plug();
  // The sequencer's number of the ALSA client while plugged; none otherwise.
  std::optional<int> AlsaClient() const;
  // On ALSA, whether a program has subscribed to port `port` (1 or 2) both ways while plugged: it
  // has connected to the keyboard. False on JACK.
  bool IsSubscribedBothWays(int port) const;
  // Closes the client: its ports disappear from the server. Messages not yet sent are dropped.
  // libjack closes a client only under a lock of the whole process, which the MIDI layer's thread
  // holds while it opens its own client: when that open never comes back (a server that stopped
  // answering), the close cannot finish either, and after the close limit the process aborts,
  // saying so, instead of hanging until the test's time limit.
  void Unplug();
  // How long Unplug waits for the client's close (10 s by default).
  void SetCloseLimit(std::chrono::milliseconds limit);
  bool IsPlugged() const;
  // Waits until the keyboard is plugged (or unplugged) as asked; false on time-out. The time-out
  // given is what a plain build needs: the sanitizer builds stretch it by Platform::kTimeScale, as
  // they do the MIDI layer's own waits.
  bool WaitUntilPlugged(bool plugged, std::chrono::milliseconds timeout) const;

  void SetPresetReplyFault(PresetReplyFault fault);
  // Answers are sent this long after the request arrived (0 by default).
  void SetReplyDelay(std::chrono::milliseconds delay);
  // Answers are cut into this many pieces of nearly equal size, each its own event (1 by default).
  void SetReplyFragments(size_t count);
  // Before every answer the keyboard sends these events on its protocol output, each its own
  // event, as a keyboard does that leaves a message unfinished or mixes in other traffic
  // (none by default).
  void SetReplyPrelude(std::vector<std::vector<uint8_t>> events);
  // After vanishing on a request the keyboard plugs itself in again this much later; without a
  // value (the default) it stays away until Plug() is called.
  void SetComeBackAfter(std::optional<std::chrono::milliseconds> delay);
  // The four software revision bytes of the identity reply (01 00 00 00 by default).
  void SetFirmwareVersion(const std::array<uint8_t, 4> &version);
  // On JACK, every `every`-th cycle of the keyboard's client sleeps `by` before it reads its
  // inputs: a client late in its cycle, as on a loaded machine. 0 (the default) never.
  void SetLateCycles(unsigned every, std::chrono::microseconds by);

  Parameters GetParameters() const;
  void SetParameters(const Parameters &parameters);
  // The correct preset reply for the current parameters.
  std::vector<uint8_t> PresetReply() const;
  // The identity reply it sends: F0 7E 7F 06 02, the maker id, family 01 00, member (model
  // byte) 00, the firmware version, F7.
  std::vector<uint8_t> IdentityReply() const;

  // Sends `bytes` as one event on output `port` (1 or 2): on JACK in the next process cycle.
  void Send(int port, std::vector<uint8_t> bytes);

  // Floods output `port` (1 or 2) with copies of `event`, filling each cycle's buffer, up to
  // kCycleBudget, after the messages due in it, until StopFlood (JACK only). A flood already under
  // way is replaced.
  void StartFlood(int port, std::vector<uint8_t> event);
  // Ends the flood; how many of its events were sent.
  uint64_t StopFlood();

  std::vector<Message> Received() const;
  // Waits until at least `count` messages have been received since the last ClearReceived(); the
  // time-out stretches as WaitUntilPlugged's does.
  bool WaitForReceived(size_t count, std::chrono::milliseconds timeout) const;
  void ClearReceived();

 private:
  struct Outgoing {
    std::chrono::steady_clock::time_point due;
    int port;
    std::vector<uint8_t> bytes;
  };

  static int OnProcess(jack_nframes_t frames, void *self);
  void Process(jack_nframes_t frames);
  void ReadInput(int port, jack_nframes_t frames);
  void WriteOutput(jack_nframes_t frames);
  // Takes in one event that input `port` received: a SysEx in pieces is put together.
  void ReceiveEvent(int port, std::vector<uint8_t> bytes);  // with mStateMutex held
  bool PlugAlsa();  // with mClientMutex held
  // Sends what is due through `send`; when the next is due. On the ALSA client's thread.
  std::optional<std::chrono::steady_clock::time_point> SendDue(
      const std::function<bool(int port, std::span<const uint8_t> bytes)> &send);
  void OnMessage(int port, std::vector<uint8_t> bytes);    // with mStateMutex held
  void HandleProtocol(const std::vector<uint8_t> &bytes);  // with mStateMutex held
  void ScheduleReply(std::vector<uint8_t> bytes);          // with mStateMutex held
  std::vector<uint8_t> FaultyPresetReply() const;          // with mStateMutex held
  void RunVanisher();
  void CloseClient();  // with mClientMutex held

  const KeyboardModel mModel;
  const KeyboardSystem mSystem;
  const std::string mName;

  // Plugging and unplugging; never held together with mStateMutex while calling into JACK.
  mutable std::mutex mClientMutex;
  jack_client_t *mClient = nullptr;
  // What one cycle carries on each output at most, counting each event's bytes and kEventOverhead
  // (a cycle's first event always goes): half of what PipeWire's libjack carries.
  static constexpr size_t kCycleBudget = 16384;
  static constexpr size_t kEventOverhead = 24;
  std::chrono::milliseconds mCloseLimit;
  std::array<jack_port_t *, 2> mInputs{};
  std::array<jack_port_t *, 2> mOutputs{};
  std::unique_ptr<AlsaKeyboardClient> mAlsa;

  mutable std::mutex mStateMutex;
  mutable std::condition_variable mChanged;
  bool mPlugged = false;
  Parameters mParameters{};
  PresetReplyFault mFault = PresetReplyFault::None;
  std::chrono::milliseconds mReplyDelay{0};
  size_t mReplyFragments = 1;
  std::vector<std::vector<uint8_t>> mReplyPrelude;
  // Read by the JACK process thread.
  std::atomic<unsigned> mLateEvery{0};
  std::atomic<int64_t> mLateByMicroseconds{0};
  unsigned mCycle = 0;  // the process thread's own
  std::optional<std::chrono::milliseconds> mComeBackAfter;
  std::array<uint8_t, 4> mFirmwareVersion{0x01, 0x00, 0x00, 0x00};
  std::vector<Message> mReceived;
  std::deque<Outgoing> mOutgoing;
  std::array<std::vector<uint8_t>, 2> mPendingSysEx;  // per input: a SysEx still missing its F7
  int mFloodPort = 0;
  std::vector<uint8_t> mFloodEvent;  // empty while there is no flood
  uint64_t mFlooded = 0;
  bool mVanishRequested = false;
  bool mStopping = false;

  std::thread mVanisher;  // closes (and re-opens) the client when asked to vanish
};

}  // namespace BV::Test

namespace BV::Test {

// True when the JACK server that scripts/test starts is there for the tests labelled midi.
inline bool TestJackServerRunning() {
  const char *jack = std::getenv("FERROS_TEST_JACK");
  return jack && std::string(jack) == "1";
}

// Skips the current test, with the reason, when there is no test JACK server.
#define FERROS_SKIP_WITHOUT_JACK()                                                                    \
  if (!::BV::Test::TestJackServerRunning())                                                           \
  GTEST_SKIP() << "needs the JACK server that scripts/test starts (FERROS_TEST_JACK=1)"

// Skips the current test, with the reason, when this machine has no ALSA sequencer the test may
// use (scripts/test runs the tests labelled alsa in a virtual machine that has one).
#define FERROS_SKIP_WITHOUT_ALSA()                                                                    \
  if (::access("/dev/snd/seq", R_OK | W_OK) != 0)                                                     \
  GTEST_SKIP() << "needs the ALSA sequencer (/dev/snd/seq), which this machine does not have"

}  // namespace BV::Test
