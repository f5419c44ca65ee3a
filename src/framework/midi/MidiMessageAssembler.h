#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace BV {

// Turns the raw bytes of one MIDI input into whole messages, however the MIDI system cut or
// joined them: the only place where received bytes become messages. It delivers
// - a short message with its real length (1 to 3 bytes) once its last data byte is in;
// - a SysEx message from F0 to F7, with the time 0, when it is at most the cap long; a longer
//   one is dropped;
// - a real-time byte (F8 to FF) on its own at once, even inside another message, which goes on.
// Any other status byte ends an unfinished message, which is dropped: so a new F0 starts a new
// SysEx message. Data bytes that belong to no message are dropped. Running status is not used.
class MidiMessageAssembler {
public:
  // The longest SysEx message delivered, F0 and F7 included.
  static constexpr uint32_t kMaxSysExLength = 64 * 1024;

  using Sink = std::function<void(std::span<const uint8_t> message, uint32_t timeMs)>;

  explicit MidiMessageAssembler(Sink sink, uint32_t maxSysExLength = kMaxSysExLength);

  // Takes the next bytes of the input, received at `timeMs`, delivering what they complete.
  void Add(std::span<const uint8_t> bytes, uint32_t timeMs);
  // Drops an unfinished message.
  void Reset();

private:
  enum class State { Idle, Short, SysEx };

  // Takes the data bytes at the start of `bytes` for the message under way; returns how many.
  size_t TakeData(std::span<const uint8_t> bytes, uint32_t timeMs);
  void StartShort(uint8_t status, uint32_t timeMs);
  void EndSysEx();
  // Whether the SysEx message can grow by `count` bytes; drops it when not.
  bool SysExHasRoom(size_t count);

  const Sink mSink;
  const uint32_t mMaxSysExLength;
  State mState = State::Idle;
  std::array<uint8_t, 3> mShort{};
  size_t mShortLength = 0;  // bytes of the short message so far
  size_t mShortNeeded = 0;  // its whole length
  std::vector<uint8_t> mSysEx;
};

}  // namespace BV
