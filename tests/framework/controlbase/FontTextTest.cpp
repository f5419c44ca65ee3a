#include "framework/controlbase/FontText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FixedMeasurer.h"
#include "support/MeasuringApplication.h"

namespace BV {
namespace {

using Test::FixedMeasurer;
using Test::MeasuringApplication;

// Every character is 10 pixels wide, every line 12 high.
class FontTextTest : public ::testing::Test {
protected:
  RCPtr<FixedMeasurer> measurer = FixedMeasurer::Create();
  RCPtr<MeasuringApplication> application = MeasuringApplication::Create(measurer);
  RCPtr<LFont> font = LFont::Get(u"Fixed Test Face", 12.0f, 0);

  RCPtr<LFontText> MakeText(const WString &text, int32_t width, int32_t height, bool wrap = false) {
    RCPtr<LFontText> fontText = LFontText::Create(text, font);
    fontText->SetBox(width, height);
    fontText->SetWrap(wrap);
    return fontText;
  }

  static std::vector<std::u16string> Lines(LFontText &text) {
    std::vector<std::u16string> lines;
    for (uint32_t i = 0; i < text.GetLineCount(); ++i)
      lines.emplace_back(text.GetLine(i).GetChars());
    return lines;
  }
};

struct LayoutCase {
  const char *name;
  const char16_t *text;
  bool wrap;
  int32_t boxWidth;
  int32_t boxHeight;
  float horizontal;
  float vertical;
  std::vector<std::u16string> lines;
  RectT<float> firstRect;
};

TEST_F(FontTextTest, LinesAndTheirPlaceInTheBox) {
  const LayoutCase cases[] = {
      {"empty text is one line", u"", false, 100, 50, 0, 0, {u""}, {0, 0, 0, 12}},
      {"empty middle line kept", u"a\n\nb", false, 100, 50, 0, 0, {u"a", u"", u"b"}, {0, 0, 10, 12}},
      {"trailing line feed adds none", u"a\n", false, 100, 50, 0, 0, {u"a"}, {0, 0, 10, 12}},
      {"line feeds only without wrap", u"aaa bbb", false, 50, 50, 0, 0, {u"aaa bbb"}, {0, 0, 70, 12}},
      {"wrapped words drop the space", u"aaa bbb", true, 50, 50, 0, 0, {u"aaa", u"bbb"}, {0, 0, 30, 12}},
      {"long word stays whole", u"abcdefgh ij", true, 50, 50, 0, 0, {u"abcdefgh", u"ij"}, {0, 0, 80, 12}},
      {"unbreakable word on one line", u"abcdefgh", true, 50, 50, 0, 0, {u"abcdefgh"}, {0, 0, 80, 12}},
      {"hyphen kept on line 1", u"well-known", true, 50, 50, 0, 0, {u"well-", u"known"}, {0, 0, 50, 12}},
      {"hyphen after the last space", u"ab cd-efgh", true, 60, 50, 0, 0, {u"ab cd-", u"efgh"}, {0, 0, 60, 12}},
      {"exactly the box width breaks", u"ab cd", true, 50, 50, 0, 0, {u"ab", u"cd"}, {0, 0, 20, 12}},
      {"paragraphs wrap separately", u"aaa bbb\ncc", true, 50, 50, 0, 0, {u"aaa", u"bbb", u"cc"}, {0, 0, 30, 12}},
      {"centred line", u"abcd", false, 100, 50, 0.5f, 0, {u"abcd"}, {30, 0, 40, 12}},
      {"right aligned", u"abcd", false, 100, 50, 1.0f, 0, {u"abcd"}, {60, 0, 40, 12}},
      {"bottom aligned", u"a\nb", false, 100, 50, 0, 1.0f, {u"a", u"b"}, {0, 26, 10, 12}},
      {"taller than its box starts above it", u"a\nb\nc", false, 100, 20, 0, 0.5f, {u"a", u"b", u"c"},
       {0, -8, 10, 12}},
  };
  for (const LayoutCase &c : cases) {
    SCOPED_TRACE(c.name);
    RCPtr<LFontText> text = MakeText(c.text, c.boxWidth, c.boxHeight, c.wrap);
    text->SetHorizontalAlignment(c.horizontal);
    text->SetVerticalAlignment(c.vertical);
    EXPECT_EQ(Lines(*text), c.lines);
    EXPECT_EQ(text->GetLineRect(0), c.firstRect);
    // Lines follow each other one line height apart.
    const uint32_t last = text->GetLineCount() - 1;
    EXPECT_EQ(text->GetLineRect(last).y, c.firstRect.y + 12.0f * float(last));
    EXPECT_EQ(text->GetLineRect(last + 1), RectT<float>());
    // The position-only query agrees with the rectangles.
    const RectT<float> lastRect = text->GetLineRect(last);
    EXPECT_EQ(text->GetLineOrigin(last), (PointT<float>{lastRect.x, lastRect.y}));
    EXPECT_EQ(text->GetLineOrigin(last + 1), PointT<float>());
  }
}

TEST_F(FontTextTest, SettersDropOnlyWhatDependsOnThem) {
  RCPtr<LFontText> text = MakeText(u"aaa bbb ccc", 50, 50, true);
  ASSERT_EQ(text->GetLineCount(), 3u);
  int32_t measured = measurer->GetMeasureCount();
  // Placing a left-aligned line measures nothing more.
  EXPECT_EQ(text->GetLineOrigin(2), (PointT<float>{0, 24}));

  // The same text keeps the layout.
  EXPECT_FALSE(text->SetText(WString(u"aaa bbb ccc")));
  EXPECT_FALSE(text->SetWrap(true));
  EXPECT_FALSE(text->SetBox(50, 50));
  EXPECT_EQ(text->GetLineCount(), 3u);
  EXPECT_EQ(measurer->GetMeasureCount(), measured);

  // A new alignment keeps the lines and measures each line once to place it again.
  EXPECT_TRUE(text->SetHorizontalAlignment(1.0f));
  EXPECT_FALSE(text->SetHorizontalAlignment(1.0f));
  EXPECT_EQ(text->GetLineRect(0).x, 20.0f);
  EXPECT_EQ(measurer->GetMeasureCount(), measured + 3);

  // A new box wraps again.
  measured = measurer->GetMeasureCount();
  EXPECT_TRUE(text->SetBox(80, 50));
  EXPECT_EQ(Lines(*text), (std::vector<std::u16string>{u"aaa bbb", u"ccc"}));
  EXPECT_GT(measurer->GetMeasureCount(), measured + 2);

  // A text that is the start of the one held, or goes on from it, differs.
  EXPECT_TRUE(text->SetText(u"aaa bbb"));
  EXPECT_TRUE(text->SetText(u"aaa bbb ccc"));
  EXPECT_TRUE(text->SetText(u"Aaa bbb ccc"));
  EXPECT_TRUE(text->SetWrap(false));
  EXPECT_EQ(text->GetLineCount(), 1u);
}

TEST_F(FontTextTest, FontsDifferByFaceWithCaseSizeOrStyle) {
  RCPtr<LFontText> text = LFontText::Create(u"a", RCPtr<LFont>());
  EXPECT_FALSE(text->SetFont(RCPtr<LFont>()));
  EXPECT_TRUE(text->SetFont(font));
  // An equal font that is another object is no change, but it is the one kept.
  RCPtr<LFont> twin(new LFont(u"Fixed Test Face", 12.0f, 0));
  EXPECT_FALSE(text->SetFont(twin));
  EXPECT_EQ(text->GetFont().Get(), twin.Get());
  // The registry ignores the case of face names; a label does not.
  EXPECT_TRUE(text->SetFont(RCPtr<LFont>(new LFont(u"fixed test face", 12.0f, 0))));
  EXPECT_TRUE(text->SetFont(RCPtr<LFont>(new LFont(u"fixed test face", 13.0f, 0))));
  EXPECT_TRUE(text->SetFont(RCPtr<LFont>(new LFont(u"fixed test face", 13.0f, LFont::kStyleBold))));
  EXPECT_TRUE(text->SetFont(RCPtr<LFont>()));
}

TEST_F(FontTextTest, BoundsAndTextExtents) {
  RCPtr<LFontText> text = MakeText(u"ab\nabcdef", 40, 10);
  text->SetHorizontalAlignment(0.5f);
  // The wider line sticks out of the 40-pixel box by 10 on each side: from -10 to 50.
  EXPECT_EQ(text->GetBounds(), (PointT<int32_t>{60, 24}));
  EXPECT_EQ(text->GetTextWidth(), 60);
  EXPECT_EQ(text->GetTextHeight(1000), 24);

  // Wrapping counts the wrapped lines; a measured x is part of the width.
  RCPtr<FixedMeasurer> padded = FixedMeasurer::Create(10.0f, 12, 0.5f);
  application->SetMeasurer(padded);
  RCPtr<LFontText> words = MakeText(u"aaa bbb ccc", 50, 50, true);
  EXPECT_EQ(words->GetTextWidth(), 111);
  EXPECT_EQ(words->GetTextHeight(50), 36);
  EXPECT_EQ(words->GetTextHeight(80), 24);
  EXPECT_EQ(words->GetLineRect(0).width, 30.5f);
}

// Before there is a window there is nothing to measure with: the text still lays out, flat.
TEST_F(FontTextTest, WithoutMeasurementRendererEverythingMeasuresZero) {
  application->SetMeasurer(RCPtr<LMeasurementRenderer>());
  RCPtr<LFontText> text = MakeText(u"aaa bbb\nccc", 50, 40, true);
  text->SetVerticalAlignment(0.5f);
  EXPECT_EQ(Lines(*text), (std::vector<std::u16string>{u"aaa bbb", u"ccc"}));
  EXPECT_EQ(text->GetLineRect(1), (RectT<float>{0, 20, 0, 0}));
  EXPECT_EQ(text->GetTextWidth(), 0);
  EXPECT_EQ(text->GetTextHeight(50), 0);
  EXPECT_EQ(text->GetBounds(), (PointT<int32_t>{0, 20}));
}

}  // namespace
}  // namespace BV
