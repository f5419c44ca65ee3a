/*
 * Checks a buffer of one byte per pixel: its pitch, its copy of the source, its null answers
 * outside its bytes, and what a change of height keeps.
 */
#include "framework/renderer/fonts/PixelBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace {

using BV::LPixelBuffer;

TEST(LPixelBuffer, WithoutSourceRoundsThePitchUpAndStartsZero) {
  const auto buffer = LPixelBuffer::Create(10, 3, 0);
  EXPECT_EQ(buffer->GetWidth(), 10);
  EXPECT_EQ(buffer->GetHeight(), 3);
  // A pitch of 0 leaves the choice to the buffer. The loop runs to 16, not 10, so the padding is
  // checked too.
  EXPECT_EQ(buffer->GetPitch(), 16);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 16; ++x)
      ASSERT_EQ(*buffer->GetPixelPointer(x, y), 0);
}

TEST(LPixelBuffer, CopiesItsSourceAndAnswersOnlyInsideItsBytes) {
  std::vector<uint8_t> source(12);
  std::iota(source.begin(), source.end(), uint8_t{1});
  const auto buffer = LPixelBuffer::Create(3, 3, 4, source.data());
  EXPECT_EQ(buffer->GetPitch(), 4);
  // Row 1 starts at byte 4, so (2, 1) is byte 6, which holds 7.
  EXPECT_EQ(*buffer->GetPixelPointer(2, 1), 7);
  EXPECT_EQ(buffer->GetPixelAddress(3, 2), buffer->GetPixelPointer(3, 2));
  // Column 3 lies beyond the width but within the pitch: byte 11 of 12 still has an address, while
  // (0, 3) would be byte 12.
  EXPECT_EQ(*buffer->GetPixelPointer(3, 2), 12);
  EXPECT_EQ(buffer->GetPixelPointer(0, 3), nullptr);
  EXPECT_EQ(buffer->GetPixelPointer(-1, 0), nullptr);
}

TEST(LPixelBuffer, SetHeightKeepsTheRowsAndZeroesTheNewOnes) {
  std::vector<uint8_t> source(16, 0xAB);
  const auto buffer = LPixelBuffer::Create(16, 1, 16, source.data());
  ASSERT_EQ(buffer->SetHeight(3), S_OK);
  EXPECT_EQ(buffer->GetHeight(), 3);
  EXPECT_EQ(*buffer->GetPixelPointer(15, 0), 0xAB);
  EXPECT_EQ(*buffer->GetPixelPointer(0, 1), 0);
  EXPECT_EQ(*buffer->GetPixelPointer(15, 2), 0);
  ASSERT_EQ(buffer->SetHeight(0), S_OK);
  EXPECT_EQ(buffer->GetPixelPointer(0, 0), nullptr);
}

}  // namespace
