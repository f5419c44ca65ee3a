/*
 * Checks how a family name resolves to an installed font and how a font's size and unit become a
 * line height in pixels. Constructors report failure through GetLastStatus, so the tests read that
 * before or beside the metrics. The family names expected here tie the tests to a system where
 * Liberation Sans or DejaVu Sans is what the lookup finds.
 */
#include "platform/draw/Font.h"

#include <gtest/gtest.h>

namespace BV::Platform {
namespace {

TEST(FontTest, ArialResolvesToItsMetricTwinWithArialsMetrics) {
  FontFamily arial(u"Arial");
  EXPECT_EQ(arial.GetLastStatus(), Status::Ok);
  for (int style : {0, 1, 2, 3}) {
    SCOPED_TRACE(style);
    EXPECT_EQ(arial.GetFamilyName(style), u"Liberation Sans");
    // Arial's own design metrics, which Liberation Sans shares.
    EXPECT_EQ(arial.GetEmHeight(style), 2048);
    EXPECT_EQ(arial.GetCellAscent(style), 1854);
    EXPECT_EQ(arial.GetCellDescent(style), 434);
    EXPECT_EQ(arial.GetLineSpacing(style), 2355);
  }
}

TEST(FontTest, NamesThisSystemLacksFallBackToASansSerifFamily) {
  for (const char16_t *name : {u"Tahoma", u"Segoe UI", u"MS Shell Dlg 2", u"sans-serif"}) {
    FontFamily family(name);
    EXPECT_EQ(family.GetLastStatus(), Status::Ok);
    std::u16string found = family.GetFamilyName();
    EXPECT_TRUE(found == u"DejaVu Sans" || found == u"Liberation Sans") << std::string(found.begin(), found.end());
    EXPECT_GT(family.GetLineSpacing(FontStyleRegular), family.GetEmHeight(FontStyleRegular));
  }
  EXPECT_EQ(FontFamily::GenericSansSerif().GetLastStatus(), Status::Ok);
}

TEST(FontTest, EmptyNameIsNotFoundAndGivesNoFont) {
  FontFamily nothing(u"");
  EXPECT_EQ(nothing.GetLastStatus(), Status::FontFamilyNotFound);
  EXPECT_EQ(nothing.GetEmHeight(FontStyleRegular), 0);
  EXPECT_EQ(nothing.GetFamilyName(), u"");
  // The family's failure carries over to the font, which then reports InvalidParameter and has a
  // height of 0.
  Font font(nothing, 9);
  EXPECT_EQ(font.GetLastStatus(), Status::InvalidParameter);
  EXPECT_EQ(font.GetHeight(96), 0);
}

TEST(FontTest, HeightIsTheLineSpacingAtTheEmSize) {
  FontFamily arial(u"Arial");
  Font pixels(arial, 9, FontStyleRegular, Unit::Pixel);
  EXPECT_EQ(pixels.GetLastStatus(), Status::Ok);
  EXPECT_EQ(pixels.GetSize(), 9);
  EXPECT_EQ(pixels.GetUnit(), Unit::Pixel);
  // A pixel size does not depend on the resolution.
  EXPECT_FLOAT_EQ(pixels.GetHeight(72), 9 * 2355 / 2048.0f);
  EXPECT_FLOAT_EQ(pixels.GetHeight(96), 9 * 2355 / 2048.0f);
  Font points(arial, 9, FontStyleBold, Unit::Point);
  EXPECT_EQ(points.GetStyle(), FontStyleBold);
  // 9 points at 96 dots per inch are 9 * 96 / 72 = 12 pixels to the em, giving a height of about
  // 13.8 pixels.
  EXPECT_FLOAT_EQ(points.GetHeight(96), 12 * 2355 / 2048.0f);
}

TEST(FontTest, SizeMustBePositive) {
  FontFamily arial(u"Arial");
  // Zero is refused as well as a negative size.
  for (float size : {0.0f, -3.0f}) EXPECT_EQ(Font(arial, size).GetLastStatus(), Status::InvalidParameter);
}

}  // namespace
}  // namespace BV::Platform
