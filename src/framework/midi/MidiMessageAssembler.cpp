/*
 * Cuts a MIDI byte stream into messages with a three-state machine. Add handles status bytes one
 * by one and passes runs of data bytes to TakeData, which treats them as the state demands. State
 * and buffers outlive a call, so a message may be spread over several. The sink sees a view of a
 * buffer that is reused, so it must copy what it wants to keep.
 */
#include "framework/midi/MidiMessageAssembler.h"

#include <algorithm>
#include <utility>

#include "framework/core/DebugLog.h"
#include "framework/midi/MidiComm.h"

namespace BV {
namespace {

constexpr uint8_t kFirstStatus = 0x80;
constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;
constexpr uint8_t kFirstRealTime = 0xF8;

}  // namespace

MidiMessageAssembler::MidiMessageAssembler(Sink sink, uint32_t maxSysExLength)
    : mSink(std::move(sink)), mMaxSysExLength(maxSysExLength) {}

void MidiMessageAssembler::Add(std::span<const uint8_t> bytes, uint32_t timeMs) {
  for (size_t i = 0; i < bytes.size();) {
    const uint8_t byte = bytes[i];
    if (byte < kFirstStatus) {
      // Always advances: the run holds at least this byte, and an open short message still lacks
      // at least one.
      i += TakeData(bytes.subspan(i), timeMs);
      continue;
    }
    ++i;
    // Tested before the other status bytes and without touching mState, so 90 3C F8 40 delivers F8
    // and then 90 3C 40.
    if (byte >= kFirstRealTime) {
      mSink(std::span(&byte, 1), timeMs);
    } else if (byte == kSysExEnd) {
      EndSysEx();
    } else if (byte == kSysExStart) {
      mState = State::SysEx;
      mSysEx.assign(1, byte);
    } else {
      StartShort(byte, timeMs);
    }
  }
}

void MidiMessageAssembler::Reset() { mState = State::Idle; }

size_t MidiMessageAssembler::TakeData(std::span<const uint8_t> bytes, uint32_t timeMs) {
  const size_t run = static_cast<size_t>(
      std::find_if(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte >= kFirstStatus; }) - bytes.begin());
  if (mState == State::SysEx) {
    if (SysExHasRoom(run))
      mSysEx.insert(mSysEx.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(run));
    return run;
  }
  if (mState != State::Short)
    return run;  // belongs to no message
  // Takes only what the message lacks. After 90, the data 3C 40 3E 40 completes 90 3C 40; Add then
  // offers 3E 40 again, which is dropped in the Idle state.
  const size_t taken = std::min(run, mShortNeeded - mShortLength);
  std::copy_n(bytes.begin(), taken, mShort.begin() + static_cast<ptrdiff_t>(mShortLength));
  mShortLength += taken;
  if (mShortLength == mShortNeeded) {
    mState = State::Idle;
    mSink(std::span(mShort.data(), mShortLength), timeMs);
  }
  return taken;
}

void MidiMessageAssembler::StartShort(uint8_t status, uint32_t timeMs) {
  mShort[0] = status;
  mShortLength = 1;
  // Must not exceed 3, the size of mShort.
  mShortNeeded = static_cast<size_t>(GetShortMessageLength(status));
  if (mShortNeeded > 1) {
    mState = State::Short;
    return;
  }
  mState = State::Idle;
  mSink(std::span(mShort.data(), 1), timeMs);
}

void MidiMessageAssembler::EndSysEx() {
  if (mState != State::SysEx) {
    mState = State::Idle;  // an end without a start, or inside a short message: both dropped
    return;
  }
  // The closing F7 counts too: with a cap of 4, F0 01 02 F7 passes, while F0 01 02 03 F7 is
  // dropped at its last byte.
  if (!SysExHasRoom(1))
    return;
  mSysEx.push_back(kSysExEnd);
  mState = State::Idle;
  mSink(std::span(mSysEx.data(), mSysEx.size()), 0);
}

bool MidiMessageAssembler::SysExHasRoom(size_t count) {
  if (mSysEx.size() + count <= mMaxSysExLength)
    return true;
  DebugLog::Write("BV::MidiMessageAssembler: SysEx message too long, dropped\n");
  // In Idle the rest of the long message is skipped as stray data and its F7 is ignored.
  mState = State::Idle;
  return false;
}

}  // namespace BV
