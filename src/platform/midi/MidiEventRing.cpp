/*
 * Passes variable-length records from one writer to one reader through a byte ring, each a length
 * header followed by its bytes. Push publishes a record by storing the written count last; Drain
 * walks from the read count up to it, giving room back record by record.
 */
#include "platform/midi/MidiEventRing.h"

#include <cstdio>
#include <cstring>

namespace BV::Platform {

// Rounded up to whole headers, 10 to 12, so even the last offset has room for a skip mark.
MidiEventRing::MidiEventRing(size_t capacity)
    : mCapacity((capacity + kAlign - 1) / kAlign * kAlign), mBytes(new uint8_t[mCapacity]) {}

bool MidiEventRing::Push(std::span<const uint8_t> event) {
  const size_t room = Room(event.size());
  uint64_t written = mWritten.load(std::memory_order_relaxed);
  const uint64_t read = mRead.load(std::memory_order_acquire);
  size_t offset = written % mCapacity;
  // An event never wraps around the ring's end: its bytes stay one piece for the reader.
  const size_t skip = room > mCapacity - offset ? mCapacity - offset : 0;
  // With capacity 16 and offset 12, a 3-byte event takes 8: the last 4 bytes are skipped, so 12
  // must be free.
  if (event.size() >= kSkip || written + skip + room - read > mCapacity) {
    mDropped.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  if (skip != 0) {
    std::memcpy(&mBytes[offset], &kSkip, sizeof kSkip);
    written += skip;
    offset = 0;
  }
  const Header length = static_cast<Header>(event.size());
  std::memcpy(&mBytes[offset], &length, sizeof length);
  if (!event.empty())
    std::memcpy(&mBytes[offset + sizeof length], event.data(), event.size());
  // One store publishes the skip mark and the event together.
  mWritten.store(written + room, std::memory_order_release);
  return true;
}

void MidiEventRing::Drain(const std::function<void(std::span<const uint8_t> event)> &sink) {
  uint64_t read = mRead.load(std::memory_order_relaxed);
  const uint64_t written = mWritten.load(std::memory_order_acquire);
  while (read != written) {
    const size_t offset = read % mCapacity;
    Header length;
    std::memcpy(&length, &mBytes[offset], sizeof length);
    if (length == kSkip) {
      read += mCapacity - offset;
    } else {
      sink(std::span<const uint8_t>(&mBytes[offset + sizeof length], length));
      read += Room(length);
    }
    // Only after the sink returns: its span points into the ring, and the writer may now overwrite
    // those bytes.
    mRead.store(read, std::memory_order_release);
  }
}

bool MidiEventRing::IsEmpty() const {
  return mRead.load(std::memory_order_relaxed) == mWritten.load(std::memory_order_acquire);
}

uint64_t MidiEventRing::TakeDropped() {
  return mDropped.exchange(0, std::memory_order_relaxed);
}

void ReportLostMidiEvents(uint64_t count, const std::string &port) {
  const std::string line = "MIDI: " + std::to_string(count) + " events to the editor's port \"" + port +
                           "\" were lost: they came faster than the editor took them\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace BV::Platform
