/*
 * Checks how a colorizer is built from a map of text attributes: which ones are required, how
 * numbers and colours are read, and when a gradient falls back to a solid fill. The attribute
 * tests start from one complete gradient and alter or erase the entries they are about, so a
 * changed result can be traced to them. The last group skips the map and creates colorizers
 * directly, to test when one counts as a gradient.
 */
#include "framework/renderer/Colorizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "support/ScopedLocale.h"

namespace {

using BV::LColorizer;
using BV::RCPtr;
using BV::RGBAColor;
using BV::WString;
using Attributes = std::map<WString, WString>;

// A linear gradient with every attribute it can have.
Attributes FullGradient() {
  // The coordinates differ in form on purpose. " +3e1" has a leading blank, a sign and an exponent
  // and reads as 30. "abc" holds no number and reads as 0, yet it counts as present, so the
  // colorizer remains a gradient.
  return {{u"Name", u"Fade"},
          {u"ColorType", u"LinearGradient"},
          {u"Color", u"0xFF102030"},
          {u"GradientEndColor", u"0x80405060"},
          {u"GradientStartX", u"1.5"},
          {u"GradientStartY", u"-2"},
          {u"GradientEndX", u" +3e1"},
          {u"GradientEndY", u"abc"}};
}

TEST(LColorizer, ReadsAGradientFromItsAttributes) {
  const RCPtr<LColorizer> colorizer = LColorizer::CreateFromAttributes(FullGradient());
  ASSERT_TRUE(colorizer);
  EXPECT_TRUE(colorizer->GetName() == u"Fade");
  EXPECT_TRUE(colorizer->ToString() == u"Fade");
  EXPECT_EQ(colorizer->GetColorType(), LColorizer::kLinearGradient);
  EXPECT_EQ(colorizer->GetColor().GetARGB(), 0xFF102030u);
  EXPECT_EQ(colorizer->GetGradientEndColor().GetARGB(), 0x80405060u);
  EXPECT_EQ(colorizer->GetGradientStartX(), 1.5f);
  EXPECT_EQ(colorizer->GetGradientStartY(), -2.0f);
  EXPECT_EQ(colorizer->GetGradientEndX(), 30.0f);
  EXPECT_EQ(colorizer->GetGradientEndY(), 0.0f) << "a text without a number reads as 0";
  EXPECT_TRUE(colorizer->IsGradient());
}

TEST(LColorizer, ReadsRealsInTheCLocale) {
  // In a locale with a decimal comma, a parser that follows the locale would stop at the point and
  // read "1.5" as 1.
  const BV::Test::ScopedLocale locale(BV::Test::kDecimalCommaLocale);
  // Without that locale the test would pass and prove nothing, so it is skipped instead.
  if (!locale.Active())
    GTEST_SKIP() << "locale " << BV::Test::kDecimalCommaLocale << " is not installed";
  const RCPtr<LColorizer> colorizer = LColorizer::CreateFromAttributes(FullGradient());
  ASSERT_TRUE(colorizer);
  EXPECT_EQ(colorizer->GetGradientStartX(), 1.5f);
}

// The expected value is the number of the colour type: 0 for a solid fill, 1 for a linear and 2
// for a radial gradient.
struct WordCase {
  const char16_t *word;
  int32_t expected;
};

class ColorTypeWord : public testing::TestWithParam<WordCase> {};

TEST_P(ColorTypeWord, NamesTheTypeAndAnyOtherWordIsASolidFill) {
  const auto &[word, expected] = GetParam();
  Attributes attributes = FullGradient();
  // Replaces the word already in the map; all gradient attributes stay present, so only the word
  // decides the type.
  attributes[u"ColorType"] = word;
  const RCPtr<LColorizer> colorizer = LColorizer::CreateFromAttributes(attributes);
  ASSERT_TRUE(colorizer);
  EXPECT_EQ(colorizer->GetColorType(), expected);
}

// The comparison is exact: other case, a trailing blank, a part of a word or an empty text all end
// at 0, and none of them makes the creation fail.
INSTANTIATE_TEST_SUITE_P(Words, ColorTypeWord,
                         testing::Values(WordCase{u"SolidFill", 0}, WordCase{u"LinearGradient", 1},
                                         WordCase{u"RadialGradient", 2}, WordCase{u"lineargradient", 0},
                                         WordCase{u"RadialGradient ", 0}, WordCase{u"Gradient", 0},
                                         WordCase{u"", 0}));

TEST(LColorizer, ASolidFillIgnoresTheGradientAttributes) {
  Attributes attributes = FullGradient();
  attributes[u"ColorType"] = u"SolidFill";
  const RCPtr<LColorizer> colorizer = LColorizer::CreateFromAttributes(attributes);
  ASSERT_TRUE(colorizer);
  // The map still holds an end colour and a start of 1.5, but a solid fill leaves both at their
  // defaults.
  EXPECT_EQ(colorizer->GetGradientEndColor(), RGBAColor{});
  EXPECT_EQ(colorizer->GetGradientStartX(), 0.0f);
  EXPECT_FALSE(colorizer->IsGradient());
}

// Builds a colorizer from the full gradient minus the attribute that the parameter names.
class MissingAttribute : public testing::TestWithParam<const char16_t *> {
protected:
  RCPtr<LColorizer> CreateWithout() {
    Attributes attributes = FullGradient();
    attributes.erase(WString(GetParam()));
    return LColorizer::CreateFromAttributes(attributes);
  }
};

// The two derived classes exist because a parameter list is tied to a suite: one runs with the
// attributes whose absence prevents creation, the other with those whose absence only costs the
// gradient.
class MissingRequiredAttribute : public MissingAttribute {};

TEST_P(MissingRequiredAttribute, GivesNoColorizer) { EXPECT_FALSE(CreateWithout()); }

INSTANTIATE_TEST_SUITE_P(Attributes, MissingRequiredAttribute, testing::Values(u"Name", u"ColorType", u"Color"));

class MissingGradientAttribute : public MissingAttribute {};

// A gradient is read completely or not at all. If only the end's y is missing, the start's x still
// reads as 0 although the map gives 1.5. The name and the main colour are enough for a solid fill.
TEST_P(MissingGradientAttribute, TurnsTheGradientIntoASolidFill) {
  const RCPtr<LColorizer> colorizer = CreateWithout();
  ASSERT_TRUE(colorizer);
  EXPECT_EQ(colorizer->GetColorType(), LColorizer::kSolidFill);
  EXPECT_EQ(colorizer->GetColor().GetARGB(), 0xFF102030u);
  EXPECT_EQ(colorizer->GetGradientEndColor(), RGBAColor{});
  EXPECT_EQ(colorizer->GetGradientStartX(), 0.0f);
  EXPECT_EQ(colorizer->GetGradientEndX(), 0.0f);
  EXPECT_FALSE(colorizer->IsGradient());
}

INSTANTIATE_TEST_SUITE_P(Attributes, MissingGradientAttribute,
                         testing::Values(u"GradientEndColor", u"GradientStartX", u"GradientStartY",
                                         u"GradientEndX", u"GradientEndY"));

TEST(LColorizer, ColourTextStartsFromTransparentBlack) {
  Attributes attributes = FullGradient();
  // The single byte goes into the alpha and the others stay 0. The six digits without a prefix
  // below fill red, green and blue, and there the alpha stays 0.
  attributes[u"Color"] = u"0x80";
  attributes[u"GradientEndColor"] = u"FF8000";
  const RCPtr<LColorizer> colorizer = LColorizer::CreateFromAttributes(attributes);
  ASSERT_TRUE(colorizer);
  EXPECT_EQ(colorizer->GetColor().GetARGB(), 0x80000000u);
  EXPECT_EQ(colorizer->GetGradientEndColor().GetARGB(), 0x00FF8000u);
}

struct GradientCase {
  int32_t colorType;
  uint32_t color;
  uint32_t endColor;
  bool expected;
};

class IsGradient : public testing::TestWithParam<GradientCase> {};

TEST_P(IsGradient, NeedsAGradientTypeAndTwoDifferentColours) {
  const auto &[colorType, color, endColor, expected] = GetParam();
  RGBAColor start;
  RGBAColor end;
  start.SetARGB(color);
  end.SetARGB(endColor);
  // The coordinates are the same for all cases, so the result depends on the type and the colours
  // alone.
  const RCPtr<LColorizer> colorizer = LColorizer::Create(u"c", colorType, start, end, 0, 0, 1, 1);
  EXPECT_EQ(colorizer->IsGradient(), expected);
}

// In the third case the colours differ only in their alpha, 0xFF against 0xFE, and that is enough.
// Equal colours make no gradient even with a gradient type, and type 0 makes none even with
// different colours.
INSTANTIATE_TEST_SUITE_P(Cases, IsGradient,
                         testing::Values(GradientCase{0, 0xFF000000u, 0xFFFFFFFFu, false},
                                         GradientCase{1, 0xFF000000u, 0xFFFFFFFFu, true},
                                         GradientCase{2, 0xFF000000u, 0xFE000000u, true},
                                         GradientCase{1, 0xFF123456u, 0xFF123456u, false},
                                         GradientCase{2, 0x00000000u, 0x00000000u, false}));

}  // namespace
