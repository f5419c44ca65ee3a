#include "framework/renderer/RGBAColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>

namespace BV {

void PrintTo(const RGBAColor &c, std::ostream *os) {
  *os << "(r " << c.r << ", g " << c.g << ", b " << c.b << ", a " << c.a << ")";
}

}  // namespace BV

namespace {

using BV::RGBAColor;

// A byte as a channel, the way the colour scales it.
float Ch(uint32_t byte) { return static_cast<float>(byte) * 0.003921569f; }

// A colour whose channels no parse can produce by accident, so that kept channels show.
constexpr RGBAColor kStart{0.1f, 0.2f, 0.3f, 0.4f};

TEST(RGBAColor, ByteScaleMapsTheEndsToZeroAndOne) {
  EXPECT_FLOAT_EQ(Ch(255), 1.0f);
  EXPECT_NEAR(Ch(128), 0.50196f, 1e-5f);
  EXPECT_EQ(Ch(0), 0.0f);
}

struct ParseCase {
  const char *text;
  RGBAColor expected;
};

class RGBAColorParse : public testing::TestWithParam<ParseCase> {};

TEST_P(RGBAColorParse, SetsTheChannelsItsLengthNames) {
  const auto &[text, expected] = GetParam();
  RGBAColor color = kStart;
  EXPECT_EQ(&color.Parse(text), &color);
  EXPECT_EQ(color, expected) << '"' << text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RGBAColorParse,
    testing::Values(
        // Two digits: alpha only; six: red, green, blue; eight: all four.
        ParseCase{"0x80", {0.1f, 0.2f, 0.3f, Ch(0x80)}},
        ParseCase{"80", {0.1f, 0.2f, 0.3f, Ch(0x80)}},
        ParseCase{"FF8000", {Ch(255), Ch(128), 0.0f, 0.4f}},
        ParseCase{"0Xff8000", {Ch(255), Ch(128), 0.0f, 0.4f}},
        ParseCase{"0x80FF1020", {Ch(0xFF), Ch(0x10), Ch(0x20), Ch(0x80)}},
        ParseCase{"80ff1020", {Ch(0xFF), Ch(0x10), Ch(0x20), Ch(0x80)}},
        // Other lengths change nothing; only one prefix is skipped.
        ParseCase{"", kStart}, ParseCase{"0x", kStart}, ParseCase{"123", kStart},
        ParseCase{"0x1234567", kStart}, ParseCase{"123456789", kStart}, ParseCase{"0x0x80", kStart},
        // Reading stops at the first non-digit and keeps what it read: none read is 0. A blank
        // or a sign is not skipped.
        ParseCase{"zz", {0.1f, 0.2f, 0.3f, 0.0f}}, ParseCase{"-1", {0.1f, 0.2f, 0.3f, 0.0f}},
        ParseCase{"0x 1", {0.1f, 0.2f, 0.3f, 0.0f}}, ParseCase{"F+", {0.1f, 0.2f, 0.3f, Ch(0x0F)}},
        ParseCase{"FF80 0", {0.0f, Ch(0xFF), Ch(0x80), 0.4f}},
        ParseCase{"GGGGGGGG", {0.0f, 0.0f, 0.0f, 0.0f}}));

TEST(RGBAColor, ParseOfNullChangesNothing) {
  RGBAColor color = kStart;
  EXPECT_EQ(&color.Parse(nullptr), &color);
  EXPECT_EQ(color, kStart);
}

struct PackCase {
  RGBAColor color;
  uint32_t expected;
};

class RGBAColorPack : public testing::TestWithParam<PackCase> {};

TEST_P(RGBAColorPack, RoundsHalvesAwayFromZeroAndClamps) {
  const auto &[color, expected] = GetParam();
  EXPECT_EQ(color.GetARGB(), expected) << testing::PrintToString(color);
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Colors, RGBAColorPack,
    testing::Values(PackCase{{1.0f, 0.5f, 0.0f, 1.0f}, 0xFFFF8000u},
                    PackCase{{2.0f, -1.0f, 0.0f, 1.0f}, 0xFFFF0000u},
                    // 127.5 goes up, 126.99 to 127, -0.48 to 0.
                    PackCase{{0.5f, 0.498f, -0.0019f, 0.0f}, 0x00807F00u},
                    // 255.26 and 255.77 end at 255; 0.77 goes to 1, 0.26 to 0.
                    PackCase{{1.001f, 1.003f, 0.003f, 0.001f}, 0x00FFFF01u},
                    PackCase{{kInf, -kInf, kNaN, 1e30f}, 0xFFFF0000u},
                    PackCase{{0.0f, 0.0f, 0.0f, -1e30f}, 0x00000000u}));

TEST(RGBAColor, EveryByteOfEveryChannelSurvivesSetAndGet) {
  RGBAColor color;
  for (uint32_t shift = 0; shift < 32; shift += 8) {
    for (uint32_t byte = 0; byte < 256; ++byte) {
      // The other channels hold their own distinct bytes.
      const uint32_t others = 0x5A3C1E78u & ~(0xFFu << shift);
      const uint32_t argb = others | byte << shift;
      color.SetARGB(argb);
      ASSERT_EQ(color.GetARGB(), argb) << std::hex << argb;
    }
  }
  std::mt19937 random(12345);
  for (int i = 0; i < 100000; ++i) {
    const uint32_t argb = random();
    color.SetARGB(argb);
    ASSERT_EQ(color.GetARGB(), argb) << std::hex << argb;
  }
}

TEST(RGBAColor, SetARGBPlacesTheBytes) {
  RGBAColor color;
  color.SetARGB(0x80FF1020u);
  EXPECT_EQ(color, (RGBAColor{Ch(0xFF), Ch(0x10), Ch(0x20), Ch(0x80)}));
}

TEST(RGBAColor, ColoursWithANaNChannelAreUnequal) {
  const RGBAColor nan{kNaN, 0.0f, 0.0f, 1.0f};
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(kStart == kStart);
  EXPECT_FALSE(kStart == (RGBAColor{0.1f, 0.2f, 0.3f, 0.5f}));
}

}  // namespace
