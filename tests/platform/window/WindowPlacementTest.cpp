/*
 * Checks the byte form of a window placement and the filter that turns dropped URIs into local
 * paths. The placement tests begin with the bytes of ToBytes, read them back unchanged or alter
 * their count or content, and see whether FromBytes accepts the result. The frame fills the last
 * sixteen bytes as four little-endian edges, while the placement itself holds a position and a
 * size.
 */
#include "platform/window/WindowPlacement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/window/FileDropTarget.h"

namespace {

using BV::Platform::FileDropTarget;
using BV::Platform::WindowPlacement;

TEST(WindowPlacement, IsAFortyFourByteRecordThatReadsBack) {
  WindowPlacement placement;
  placement.showCommand = BV::Platform::kShowMaximized;
  placement.normalFrame = {-20, 30, 640, 480};
  const auto bytes = placement.ToBytes();
  ASSERT_EQ(bytes.size(), 44u);
  // The first four bytes hold the record's own length, 44, and bytes 8 to 11 the show command, 3
  // for maximized.
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12)),
            (std::vector<uint8_t>{44, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}));
  // Right and bottom are stored, not the size.
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 28, bytes.end())),
            (std::vector<uint8_t>{0xEC, 0xFF, 0xFF, 0xFF, 30, 0, 0, 0, 0x6C, 0x02, 0, 0, 0xFE, 0x01, 0, 0}));

  const auto read = WindowPlacement::FromBytes(bytes);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->showCommand, placement.showCommand);
  EXPECT_EQ(read->normalFrame.x, -20);
  EXPECT_EQ(read->normalFrame.y, 30);
  EXPECT_EQ(read->normalFrame.width, 640);
  EXPECT_EQ(read->normalFrame.height, 480);
  EXPECT_EQ(read->minimizedPosition, placement.minimizedPosition);
}

TEST(WindowPlacement, RefusesRecordsOfAnotherSize) {
  const auto bytes = WindowPlacement{}.ToBytes();
  EXPECT_FALSE(WindowPlacement::FromBytes(std::span(bytes).first(43)).has_value());
  std::vector<uint8_t> longer(bytes.begin(), bytes.end());
  longer.push_back(0);
  EXPECT_FALSE(WindowPlacement::FromBytes(longer).has_value());
  auto wrongLength = bytes;
  // The record still has 44 bytes, but its length field now says 40: both must agree.
  wrongLength[0] = 40;
  EXPECT_FALSE(WindowPlacement::FromBytes(wrongLength).has_value());
}

// A frame that runs backwards, has no size or a size no int can hold is a damaged record.
TEST(WindowPlacement, RefusesFramesWithoutASoundSize) {
  struct Case {
    const char *what;
    int32_t left, top, right, bottom;
    bool sound;
  };
  // The largest sound width is -1 - INT32_MIN = 2147483647, exactly INT32_MAX. The overflowing row
  // would need 4294967295.
  const Case cases[] = {
      {"an ordinary frame", 10, 20, 650, 500, true},
      {"a frame off the screen's origin", -300, -200, -100, -50, true},
      {"the largest frame an int holds", INT32_MIN, 0, -1, INT32_MAX, true},
      {"sizes that overflow", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, false},
      {"right before left", 500, 20, 100, 500, false},
      {"bottom above top", 10, 500, 650, 20, false},
      {"no width", 10, 20, 10, 500, false},
      {"no height", 10, 20, 650, 20, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = WindowPlacement{}.ToBytes();
    const int32_t frame[] = {c.left, c.top, c.right, c.bottom};
    // Writes each edge low byte first from byte 28 on: a right edge of 650 = 0x028A puts 0x8A in
    // byte 36 and 0x02 in byte 37.
    for (size_t i = 0; i < 4; ++i)
      for (size_t b = 0; b < 4; ++b) bytes[28 + 4 * i + b] = uint8_t(uint32_t(frame[i]) >> (8 * b));
    const auto read = WindowPlacement::FromBytes(bytes);
    ASSERT_EQ(read.has_value(), c.sound);
    if (!read) continue;
    EXPECT_EQ(read->normalFrame.x, c.left);
    EXPECT_EQ(read->normalFrame.y, c.top);
    EXPECT_EQ(int64_t(read->normalFrame.width), int64_t(c.right) - c.left);
    EXPECT_EQ(int64_t(read->normalFrame.height), int64_t(c.bottom) - c.top);
  }
}

TEST(FileDropTarget, TakesLocalFilesOnly) {
  const std::string longName(600, 'x');
  const std::string longUri = "file:///tmp/" + longName;
  // The null pointer ends the list. A host of localhost counts as this machine, another host does
  // not, and the long name shows that paths are not cut short.
  const char *uris[] = {"file:///tmp/a%20b.txt", "http://example.org/c.txt", "file://localhost/home/d.kvzp",
                        "file://elsewhere.example/e.txt", "not a uri", longUri.c_str(), nullptr};
  EXPECT_EQ(FileDropTarget::LocalPaths(uris),
            (std::vector<std::string>{"/tmp/a b.txt", "/home/d.kvzp", "/tmp/" + longName}));
  EXPECT_TRUE(FileDropTarget::LocalPaths(nullptr).empty());
}

}  // namespace
