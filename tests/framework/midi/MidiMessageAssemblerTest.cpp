/*
 * Checks that MidiMessageAssembler turns a stream of bytes into whole MIDI messages, however the
 * stream is divided between calls of Add. Deliver feeds a stream in pieces and collects what the
 * callback is given, and the table test runs it with many divisions of the same bytes. Two more
 * tests cover the times given to messages and the effect of Reset between calls.
 */
#include "framework/midi/MidiMessageAssembler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Messages = std::vector<Bytes>;

// A cap just above the 142-byte reply keeps the over-long cases short enough to cut everywhere.
constexpr uint32_t kCap = 160;

// Lets a stream be put together from parts, such as a fragment followed by a complete reply.
Bytes Join(const std::vector<Bytes> &parts) {
  Bytes joined;
  for (const Bytes &part : parts)
    joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// A SysEx message of `length` bytes in all.
Bytes SysEx(size_t length, uint8_t data) {
  // The length includes the start and end bytes, so it must be at least 2; SysEx(160, 0x22) has
  // 158 data bytes.
  Bytes message(length, data);
  message.front() = 0xF0;
  message.back() = 0xF7;
  return message;
}

// What the assembler delivers for `stream` handed over in the pieces that start at `cuts`.
Messages Deliver(const Bytes &stream, const std::vector<size_t> &cuts) {
  Messages delivered;
  // The callback copies the bytes, because a span owns nothing and the messages are compared after
  // the assembler has gone.
  BV::MidiMessageAssembler assembler(
      [&](std::span<const uint8_t> message, uint32_t) { delivered.emplace_back(message.begin(), message.end()); },
      kCap);
  // The cuts must rise and begin with 0, or leading bytes would be left out. A piece ends where
  // the next begins, the last at the end of the stream: {0, 4} gives bytes 0 to 3 and then the
  // rest.
  for (size_t i = 0; i < cuts.size(); ++i) {
    const size_t end = i + 1 < cuts.size() ? cuts[i + 1] : stream.size();
    assembler.Add(std::span(stream).subspan(cuts[i], end - cuts[i]), 0);
  }
  return delivered;
}

// Every stream gives the same messages in one piece, byte by byte, and cut in two at every place.
TEST(MidiMessageAssembler, GivesTheSameMessagesHoweverTheBytesAreCut) {
  // 8 bytes of header, 133 of data and the end byte make 142, below the cap of 160.
  const Bytes reply = Join({{0xF0, 0x00, 0x7F, 0x7F, 0x56, 0x03, 0x01, 0x07}, Bytes(133, 0x2A), {0xF7}});
  // A message of exactly 160 bytes is delivered and one of 161 is dropped whole. Real-time bytes
  // come out at once, ahead of the message they interrupt. Data bytes after a finished message are
  // dropped and do not repeat its status, as the last case shows with 0x11 and 0x12.
  const struct {
    const char *what;
    Bytes stream;
    Messages delivered;
  } cases[] = {
      {"a cut-off SysEx start before a reply", Join({{0xF0, 0x00, 0x7F, 0x7F}, reply}), {reply}},
      {"a SysEx that never ends before a reply", Join({{0xF0, 0x11}, Bytes(300, 0x22), reply}), {reply}},
      {"a SysEx over the cap, then one at it", Join({SysEx(kCap + 1, 0x11), SysEx(kCap, 0x22)}), {SysEx(kCap, 0x22)}},
      {"a SysEx that never ends over the cap, then a short one",
       Join({{0xF0}, Bytes(kCap * 3, 0x11), {0xF0, 0x01, 0xF7}}),
       {{0xF0, 0x01, 0xF7}}},
      {"short messages of every length",
       {0x90, 0x3C, 0x64, 0xC5, 0x10, 0xF1, 0x23, 0xF2, 0x01, 0x02, 0xF6, 0xE0, 0x00, 0x40},
       {{0x90, 0x3C, 0x64}, {0xC5, 0x10}, {0xF1, 0x23}, {0xF2, 0x01, 0x02}, {0xF6}, {0xE0, 0x00, 0x40}}},
      {"real-time bytes inside a SysEx and a short message",
       {0xF0, 0x01, 0xF8, 0x02, 0xFE, 0xF7, 0x90, 0xF8, 0x3C, 0x64},
       {{0xF8}, {0xFE}, {0xF0, 0x01, 0x02, 0xF7}, {0xF8}, {0x90, 0x3C, 0x64}}},
      {"a status ends an unfinished SysEx", {0xF0, 0x01, 0x90, 0x3C, 0x64, 0x02, 0xF7}, {{0x90, 0x3C, 0x64}}},
      {"a status ends an unfinished short message", {0x90, 0x3C, 0xC5, 0x10, 0xB0, 0xF7, 0x07}, {{0xC5, 0x10}}},
      {"bytes that belong to no message", {0x01, 0x02, 0xF7, 0xC5, 0x10, 0x11, 0x12}, {{0xC5, 0x10}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Deliver(c.stream, {0}), c.delivered) << "in one piece";
    std::vector<size_t> everyByte;
    for (size_t i = 0; i < c.stream.size(); ++i)
      everyByte.push_back(i);
    EXPECT_EQ(Deliver(c.stream, everyByte), c.delivered) << "byte by byte";
    // Starts at 1 because a cut at 0 would only put an empty piece first.
    for (size_t cut = 1; cut < c.stream.size(); ++cut)
      EXPECT_EQ(Deliver(c.stream, {0, cut}), c.delivered) << "cut at " << cut;
  }
}

// The note begins at 5 but ends at 7 and carries 7. The real-time byte inside the SysEx carries 9,
// and the SysEx that ends in the same call carries 0.
TEST(MidiMessageAssembler, SysExCarriesTimeZeroAndShortMessagesTheTimeTheyEnd) {
  std::vector<uint32_t> times;
  BV::MidiMessageAssembler assembler([&](std::span<const uint8_t>, uint32_t timeMs) { times.push_back(timeMs); });
  assembler.Add(Bytes{0x90, 0x3C}, 5);
  assembler.Add(Bytes{0x64, 0xF0, 0x01}, 7);
  assembler.Add(Bytes{0xF8, 0xF7}, 9);
  EXPECT_EQ(times, (std::vector<uint32_t>{7, 9, 0}));
}

// If Reset kept anything, the second Add would complete the SysEx and the third the note. After
// it, those bytes have no start to belong to and are dropped.
TEST(MidiMessageAssembler, ResetDropsTheUnfinishedMessage) {
  Messages delivered;
  BV::MidiMessageAssembler assembler(
      [&](std::span<const uint8_t> message, uint32_t) { delivered.emplace_back(message.begin(), message.end()); });
  assembler.Add(Bytes{0xF0, 0x01}, 0);
  assembler.Reset();
  assembler.Add(Bytes{0x02, 0xF7, 0x90}, 0);
  assembler.Reset();
  assembler.Add(Bytes{0x3C, 0x64}, 0);
  EXPECT_TRUE(delivered.empty());
}

}  // namespace
