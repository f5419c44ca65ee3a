/*
 * Breaks a text into lines for a box, places them by alignment factors and measures the result.
 * Lines and line rectangles are caches: the setters drop what a change makes stale, and the
 * getters rebuild it on demand, lines before rectangles. GetTextWidth and GetTextHeight measure
 * afresh and leave both caches alone. All measuring goes through the application's measurement
 * renderer, and without one every size is 0.
 */
#include "framework/controlbase/FontText.h"

#include <algorithm>

#include "framework/core/ApplicationServices.h"

namespace BV {

namespace {

constexpr const char16_t *kLineFeed = u"\n";
// What a wrapped line drops from the start of the text after it.
constexpr const char16_t *kBlanks = u" \t\r\n";

// May be null; Measure and LineHeight accept that and report 0.
RCPtr<LMeasurementRenderer> ApplicationMeasurer() {
  IApplicationServices *application = GetApplication();
  return application ? application->GetMeasurementRenderer() : RCPtr<LMeasurementRenderer>();
}

// The index of the last `c` among the first `count` units of `text`, or -1.
int32_t LastIndexOf(const WString &text, char16_t c, uint32_t count) {
  const char16_t *chars = text.GetChars();
  for (uint32_t i = std::min(count, text.GetLength()); i-- > 0;)
    if (chars[i] == c)
      return static_cast<int32_t>(i);
  return -1;
}

bool SameFont(const LFont &a, const LFont &b) {
  // An unordered size comparison (a NaN size) counts as a difference.
  return (a.GetFaceName().GetChars() == b.GetFaceName().GetChars() || a.GetFaceName().Equals(b.GetFaceName())) &&
         a.GetSize() == b.GetSize() && a.GetStyle() == b.GetStyle();
}

}  // namespace

RCPtr<LFontText> LFontText::Create(const WString &text, const RCPtr<LFont> &font) {
  return RCPtr<LFontText>(new LFontText(text, font));
}

bool LFontText::SetText(const WString &text) {
  if (SameText(text))
    return false;
  mText = text;
  DropLayout();
  return true;
}

bool LFontText::SameText(const WString &text) const {
  // Most new texts differ before their first zero, which settles it without counting lengths.
  const char16_t *chars = text.GetChars();
  // The comparison with the bare characters ends at the first zero, so a match still needs the
  // full comparison, which also covers what follows a zero.
  return chars == mText.GetChars() || (mText.Equals(chars) && text.Equals(mText));
}

bool LFontText::SetFont(const RCPtr<LFont> &font) {
  // The first test catches one font being null and the other not. Past it, a font that is not null
  // implies that mFont is not null either, so both can be dereferenced. The new object is kept
  // even if it equals the old one.
  const bool changed = !font != !mFont || (font && !SameFont(*font, *mFont));
  mFont = font;
  if (changed)
    DropLayout();
  return changed;
}

bool LFontText::SetWrap(bool wrap) {
  if (wrap == mWrap)
    return false;
  mWrap = wrap;
  DropLayout();
  return true;
}

bool LFontText::SetBox(int32_t width, int32_t height) {
  if (width == mBoxWidth && height == mBoxHeight)
    return false;
  mBoxWidth = width;
  mBoxHeight = height;
  // The width decides where lines break, while the height only moves them; either change drops
  // both caches.
  DropLayout();
  return true;
}

bool LFontText::SetHorizontalAlignment(float factor) {
  if (factor == mHorizontalAlignment)
    return false;
  mHorizontalAlignment = factor;
  // Alignment moves lines without changing their breaks, so only the rectangles go.
  mLineRects.SetCount(0);
  return true;
}

bool LFontText::SetVerticalAlignment(float factor) {
  if (factor == mVerticalAlignment)
    return false;
  mVerticalAlignment = factor;
  mLineRects.SetCount(0);
  return true;
}

uint32_t LFontText::GetLineCount() {
  EnsureLines();
  return mLines.GetCount();
}

WString LFontText::GetLine(uint32_t index) {
  EnsureLines();
  return index < mLines.GetCount() ? mLines.ElementAt(index) : WString();
}

RectT<float> LFontText::GetLineRect(uint32_t index) {
  EnsureLayout();
  return index < mLineRects.GetCount() ? mLineRects.ElementAt(index) : RectT<float>();
}

PointT<float> LFontText::GetLineOrigin(uint32_t index) {
  // With factor 0 every line starts at x = 0, so the origin follows from the line height alone and
  // no line has to be measured for its rectangle.
  if (mHorizontalAlignment != 0.0f) {
    const RectT<float> rect = GetLineRect(index);
    return {rect.x, rect.y};
  }
  EnsureLines();
  if (index >= mLines.GetCount())
    return {};
  const RCPtr<LMeasurementRenderer> renderer = ApplicationMeasurer();
  return {0.0f, LineTop(LineHeight(renderer.Get()), index)};
}

PointT<int32_t> LFontText::GetBounds() {
  EnsureLayout();
  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
  for (const RectT<float> &rect : mLineRects) {
    left = std::min(left, double(rect.x));
    top = std::min(top, double(rect.y));
    right = std::max(right, double(rect.x) + rect.width);
    bottom = std::max(bottom, double(rect.y) + rect.height);
  }
  return ToIntPoint(ToFloatPoint(PointT<double>{right - left, bottom - top}));
}

int32_t LFontText::GetTextWidth() {
  const RCPtr<LMeasurementRenderer> renderer = ApplicationMeasurer();
  float widest = 0.0f;
  for (const WString &line : mText.Split(kLineFeed))
    widest = std::max(widest, Measure(renderer.Get(), line).width);
  // Rounds up, except for fractions below about 0.01: 60.2 becomes 61, and 60 stays 60.
  return static_cast<int32_t>(widest + 0.99f);
}

int32_t LFontText::GetTextHeight(int32_t width) {
  const RCPtr<LMeasurementRenderer> renderer = ApplicationMeasurer();
  // A list of its own, since the width asked about need not be the box's.
  StringArrayT<char16_t, char> lines;
  if (mWrap)
    WrapLines(renderer.Get(), width, lines);
  else
    mText.SplitInto(lines, kLineFeed);
  return static_cast<int32_t>(lines.GetCount()) * LineHeight(renderer.Get());
}

void LFontText::EnsureLayout() {
  EnsureLines();
  if (mLineRects.GetCount() == 0)
    LayoutLines(ApplicationMeasurer().Get());
}

void LFontText::EnsureLines() {
  if (mLines.GetCount() > 0)
    return;
  if (mWrap)
    WrapLines(ApplicationMeasurer().Get(), mBoxWidth, mLines);
  else
    mText.SplitInto(mLines, kLineFeed);
  // An empty list means "not built yet", so even an empty text must leave one line; otherwise each
  // getter would build again and the text would have no line to place.
  if (mLines.GetCount() == 0)
    mLines.AddItem(WString());
}

void LFontText::DropLayout() {
  if (mLines.GetCount() > 0)
    mLines.SetCount(0);
  if (mLineRects.GetCount() > 0)
    mLineRects.SetCount(0);
}

void LFontText::WrapLines(LMeasurementRenderer *renderer, int32_t width, StringArrayT<char16_t, char> &lines) const {
  lines.SetCount(0);
  for (const WString &paragraph : mText.Split(kLineFeed)) {
    WString rest = paragraph;
    uint32_t count = FitCharacters(renderer, width, rest);
    WString line = rest.Left(count);
    // The loop ends because FitCharacters returns 0 only for an empty text, so each pass shortens
    // the rest. Every paragraph yields at least one line, also an empty one.
    while (count < rest.GetLength()) {
      // A rest made only of blanks stays as it is and becomes a line of its own.
      rest = rest.Mid(static_cast<int32_t>(count)).TrimLeft(kBlanks);
      lines.AddItem(line);
      count = FitCharacters(renderer, width, rest);
      line = rest.Left(count);
    }
    lines.AddItem(line);
  }
}

uint32_t LFontText::FitCharacters(LMeasurementRenderer *renderer, int32_t width, const WString &text) const {
  // Only this first test is strict: a text exactly as wide as the line still breaks.
  if (Measure(renderer, text).width < static_cast<float>(width))
    return text.GetLength();
  // The candidate is always a beginning of the text, so positions in it are valid counts for the
  // caller. It shrinks to an earlier space or hyphen until a break fits.
  WString candidate = text;
  for (;;) {
    const uint32_t length = candidate.GetLength();
    const int32_t space = LastIndexOf(candidate, u' ', length);
    // A space at index 0 is no break: it would give an empty line and no progress.
    if (space >= 1) {
      const WString head = candidate.Left(static_cast<uint32_t>(space));
      if (!Fits(renderer, width, head)) {
        candidate = head;
        continue;
      }
      // A break after a hyphen behind the space keeps more on the line.
      const int32_t hyphenEnd = LastIndexOf(candidate, u'-', length) + 1;
      if (hyphenEnd > space && Fits(renderer, width, candidate.Left(static_cast<uint32_t>(hyphenEnd))))
        return static_cast<uint32_t>(hyphenEnd);
      // The space starts the next line, which drops its leading blanks.
      return static_cast<uint32_t>(space);
    }
    // The last unit is left out of the search because a candidate cut below ends in the hyphen
    // that was too far; finding it again would loop forever. "ab-cd-" goes on to "ab-".
    const int32_t hyphenEnd = length > 0 ? LastIndexOf(candidate, u'-', length - 1) + 1 : 0;
    // A word that cannot be broken stays whole, wider than the line.
    if (hyphenEnd <= 0)
      return length;
    if (Fits(renderer, width, candidate.Left(static_cast<uint32_t>(hyphenEnd))))
      return static_cast<uint32_t>(hyphenEnd);
    candidate = candidate.Left(static_cast<uint32_t>(hyphenEnd));
  }
}

void LFontText::LayoutLines(LMeasurementRenderer *renderer) {
  mLineRects.SetCount(0);
  const int32_t lineHeight = LineHeight(renderer);
  for (uint32_t i = 0; i < mLines.GetCount(); ++i) {
    const RectT<float> extent = Measure(renderer, mLines.ElementAt(i));
    mLineRects.AddItem({(static_cast<float>(mBoxWidth) - extent.width) * mHorizontalAlignment,
                        LineTop(lineHeight, i), extent.width, extent.height});
  }
}

float LFontText::LineTop(int32_t lineHeight, uint32_t index) const {
  // Signed: a text taller than its box starts above it instead of far away.
  const int64_t textHeight = int64_t(lineHeight) * mLines.GetCount();
  // Three lines of height 20 in a box of 100 leave 40; a factor of 0.5 puts the first at 20 and
  // the third at 60. In a box of 40 the first starts at -10.
  const float top = static_cast<float>(mBoxHeight - textHeight) * mVerticalAlignment;
  return static_cast<float>(int64_t(lineHeight) * index) + top;
}

RectT<float> LFontText::Measure(LMeasurementRenderer *renderer, const WString &text) const {
  if (!renderer)
    return {};
  RectT<float> extent = renderer->MeasureString(text, mFont);
  // The offset before the text counts as part of its width: x = 2 and width 50 become x = 0 and
  // width 52.
  if (extent.x != 0.0f) {
    extent.width += extent.x;
    extent.x = 0.0f;
  }
  return extent;
}

bool LFontText::Fits(LMeasurementRenderer *renderer, int32_t width, const WString &text) const {
  return Measure(renderer, text).width <= static_cast<float>(width);
}

int32_t LFontText::LineHeight(LMeasurementRenderer *renderer) const {
  return renderer && mFont ? mFont->GetLineHeight() : 0;
}

}  // namespace BV
