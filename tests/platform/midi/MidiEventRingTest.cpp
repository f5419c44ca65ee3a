#include "platform/midi/MidiEventRing.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace BV::Platform {
namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> DrainAll(MidiEventRing &ring) {
  std::vector<Bytes> events;
  ring.Drain([&](std::span<const uint8_t> event) { events.emplace_back(event.begin(), event.end()); });
  return events;
}

// Events go in and come out whole and in order, also across the ring's end; what does not fit is
// dropped and counted, and the room it left is used again once read.
TEST(MidiEventRing, KeepsEventsWholeAndInOrderAndCountsWhatDoesNotFit) {
  struct Case {
    const char *what;
    std::vector<Bytes> first;  // pushed and drained before `events`
    std::vector<Bytes> events;
    std::vector<Bytes> kept;
    uint64_t dropped;
  };
  const Bytes note = {0x90, 0x3C, 0x40};
  const Bytes piece(20, 0x22);  // 24 bytes with its header
  const Case cases[] = {
      {"short events", {}, {note, {0xF8}, note}, {note, {0xF8}, note}, 0},
      {"an event that fills the ring", {}, {Bytes(60, 0x11)}, {Bytes(60, 0x11)}, 0},
      {"an event larger than the ring", {}, {note, Bytes(61, 0x11), note}, {note, note}, 1},
      {"events past the room left", {}, {piece, piece, piece, note}, {piece, piece, note}, 1},
      {"an event that would cross the ring's end", {piece, piece}, {piece, note}, {piece, note}, 0},
      {"an event that does not fit before the end, nor after it", {piece, piece}, {note, Bytes(50, 0x11)}, {note}, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    MidiEventRing ring(64);
    for (const Bytes &event : c.first)
      ASSERT_TRUE(ring.Push(event));
    DrainAll(ring);
    for (const Bytes &event : c.events)
      ring.Push(event);
    EXPECT_FALSE(ring.IsEmpty());
    EXPECT_EQ(DrainAll(ring), c.kept);
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(ring.TakeDropped(), c.dropped);
    EXPECT_EQ(ring.TakeDropped(), 0u);
    // The room is free again: an event of half the ring fits wherever the ring stands.
    EXPECT_TRUE(ring.Push(Bytes(28, 0x33)));
  }
}

// One thread writes while another reads: every event arrives once, whole and in order, or is
// counted as dropped.
TEST(MidiEventRing, HandsEventsFromOneThreadToAnother) {
  MidiEventRing ring(256);
  constexpr uint32_t kEvents = 200000;
  const auto event = [](uint32_t index) { return Bytes(index % 37 + 1, static_cast<uint8_t>(index % 251)); };
  std::atomic<bool> done{false};
  uint64_t refused = 0;
  std::thread writer([&] {
    for (uint32_t index = 0; index < kEvents; ++index) {
      Bytes bytes = event(index);
      bytes.push_back(static_cast<uint8_t>(index >> 24));
      bytes.push_back(static_cast<uint8_t>(index >> 16));
      bytes.push_back(static_cast<uint8_t>(index >> 8));
      bytes.push_back(static_cast<uint8_t>(index));
      while (!ring.Push(bytes)) {
        ++refused;
        std::this_thread::yield();
      }
    }
    done = true;
  });
  uint32_t next = 0;
  bool inOrder = true;
  while (!done || !ring.IsEmpty()) {
    ring.Drain([&](std::span<const uint8_t> bytes) {
      const size_t size = bytes.size();
      const uint32_t index = size < 4 ? UINT32_MAX
                                      : uint32_t{bytes[size - 4]} << 24 | uint32_t{bytes[size - 3]} << 16 |
                                            uint32_t{bytes[size - 2]} << 8 | bytes[size - 1];
      Bytes expected = event(next);
      inOrder = inOrder && index == next && Bytes(bytes.begin(), bytes.end() - 4) == expected;
      ++next;
    });
  }
  writer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(next, kEvents);
  EXPECT_EQ(ring.TakeDropped(), refused);
}

}  // namespace
}  // namespace BV::Platform
