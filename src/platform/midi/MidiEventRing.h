#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace BV::Platform {

// Hands the bytes of MIDI events from one thread that must never wait (JACK's real-time thread)
// to one that may: a ring of bytes made once, written by one thread and read by one other, with
// no lock and no allocation on either side. Each event keeps its bytes together, in the order
// written. An event that does not fit is dropped and counted.
class MidiEventRing {
 public:
  // Room for `capacity` bytes of events and their bookkeeping (a few bytes each).
  explicit MidiEventRing(size_t capacity);
  MidiEventRing(const MidiEventRing &) = delete;
  MidiEventRing &operator=(const MidiEventRing &) = delete;

  // The writer: copies one event in; false when there is no room for it, and it is counted as
  // dropped instead. Wait-free.
  bool Push(std::span<const uint8_t> event);
  // The reader: hands every event written so far to `sink`, oldest first, freeing its room after
  // each.
  void Drain(const std::function<void(std::span<const uint8_t> event)> &sink);
  // The reader: whether no event waits.
  bool IsEmpty() const;
  // The reader: the events dropped since it last asked.
  uint64_t TakeDropped();

 private:
  using Header = uint32_t;  // an event's length; kSkip marks the end of the ring left unused
  static constexpr Header kSkip = UINT32_MAX;
  static constexpr size_t kAlign = sizeof(Header);
  // The room an event of `length` bytes takes with its header, headers kept aligned.
  static size_t Room(size_t length) { return (sizeof(Header) + length + kAlign - 1) / kAlign * kAlign; }

  const size_t mCapacity;  // a multiple of kAlign
  const std::unique_ptr<uint8_t[]> mBytes;
  // Bytes written and read since the start; the position in the ring is the count modulo
  // mCapacity. Each side moves its own with release, after its bytes, and reads the other's with
  // acquire.
  std::atomic<uint64_t> mWritten{0};
  std::atomic<uint64_t> mRead{0};
  std::atomic<uint64_t> mDropped{0};
};

// Tells on standard error, in one line, that `count` events received on the editor's port `port`
// were dropped, wherever they found no room on their way to the editor.
void ReportLostMidiEvents(uint64_t count, const std::string &port);

}  // namespace BV::Platform
