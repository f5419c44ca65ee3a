#include <algorithm>

#include "framework/controls/TextBox.h"
#include "framework/core/ApplicationServices.h"
#include "framework/renderer/MeasurementRenderer.h"
#include "framework/renderer/Renderer.h"
#include "platform/window/CharacterClass.h"

namespace BV {
namespace {

constexpr double kFloatLimit = 8388608.0;  // 2^23

RCPtr<LMeasurementRenderer> Measurer() {
  IApplicationServices *application = GetApplication();
  return application ? application->GetMeasurementRenderer() : RCPtr<LMeasurementRenderer>();
}

// The pixels a renderer's measured width reaches past the pen position behind the text: the 2D
// back-end measures as GDI+ does (rounded up, plus 3), the others add 1. Without taking them
// off, the caret would stand 2 to 3 pixels right of the glyphs in the 2D back-end.
double TrailingPadding(const RCPtr<LMeasurementRenderer> &measurer) {
  const RCPtr<LRenderer> renderer = RCPtr<LRenderer>::DynamicCast(measurer);
  return renderer && renderer->GetType() == LRenderer::kTypeGdiPlus ? 3.0 : 1.0;
}

// The measured width with a left offset folded in.
double MeasuredWidth(const RCPtr<LMeasurementRenderer> &measurer, const WString &text, const RCPtr<LFont> &font) {
  const RectT<float> extent = measurer->MeasureString(text, font);
  return static_cast<double>(extent.width) + static_cast<double>(extent.x);
}

double Clamp(double value) { return std::clamp(value, -kFloatLimit, kFloatLimit); }

bool IsWhiteSpace(char16_t unit) { return Platform::IsWhiteSpaceCharacter(unit); }

}  // namespace

RectT<double> LTextBox::GetTextRect() {
  if (GetLookCount() == 0 || !GetLook(kLookNormal))
    return {};
  const PointT<int32_t> size = ToIntPoint(PointT<double>{GetBounds().width, GetBounds().height});
  const RectT<float> rect = GetLook(kLookNormal)->GetTextRect(size.x, size.y);
  return {rect.x, rect.y, rect.width, rect.height};
}

PointT<double> LTextBox::GetTextOrigin() {
  const RectT<double> rect = GetTextRect();
  PointT<double> origin{rect.x, rect.y};
  if (GetLookCount() > 0 && GetLook(kLookNormal)) {
    if (const RCPtr<LFontText> &label = GetLook(kLookNormal)->GetLabelText()) {
      const RectT<float> line = label->GetLineRect(0);
      origin.x += line.x;
      origin.y += line.y;
    }
  }
  return origin;
}

// The pen position behind the first `count` units, relative to the text origin. The measured
// width of a text holds the renderer's lead before the first glyph and its padding behind the
// last; at 0 the lead alone is wanted, which twice the width of one digit less that of two
// digits gives (lead plus padding), less the padding.
double LTextBox::MeasurePrefix(int32_t count) {
  const RCPtr<LMeasurementRenderer> measurer = Measurer();
  if (!measurer)
    return 0.0;
  const RCPtr<LFont> &font = GetFont();
  const double padding = TrailingPadding(measurer);
  if (count <= 0)
    return 2.0 * MeasuredWidth(measurer, u"0", font) - MeasuredWidth(measurer, u"00", font) - padding;
  return MeasuredWidth(measurer, GetText().Left(static_cast<uint32_t>(count)), font) - padding;
}

void LTextBox::UpdateCaretRect() {
  const PointT<double> origin = GetTextOrigin();
  const RCPtr<LFont> &font = GetFont();
  // Before a window exists nothing can be measured (the font would throw): the caret is then
  // placed again on the first move.
  const bool measurable = font && Measurer();
  mCaretRect = {static_cast<float>(origin.x + MeasurePrefix(mCaretPosition)), static_cast<float>(origin.y), 1.0f,
                measurable ? static_cast<float>(font->GetLineHeight()) : 0.0f};
}

RectT<double> LTextBox::GetCharacterRect(int32_t index) {
  const int32_t length = GetTextLength();
  if (index < 0 || index > length)
    return {};
  const PointT<double> origin = GetTextOrigin();
  const double x = MeasurePrefix(index);
  // A surrogate pair is one character; the end of the text an empty one.
  const int32_t next = NextBoundary(index);
  const double width = next > index ? MeasurePrefix(next) - x : 0.0;
  double height = 0.0;
  if (const RCPtr<LMeasurementRenderer> measurer = Measurer(); measurer && next > index)
    height = measurer->MeasureString(GetText().Mid(index, static_cast<uint32_t>(next - index)), GetFont()).height;
  return {origin.x + x, origin.y, Clamp(width), Clamp(height)};
}

RectT<double> LTextBox::GetRangeRect(int32_t first, int32_t last) {
  const int32_t length = GetTextLength();
  if (first < 0 || first > length || last < 0 || last > length)
    return {};
  if (first == last)
    return GetCharacterRect(first);
  const RectT<double> smaller = GetCharacterRect(std::min(first, last));
  const RectT<double> larger = GetCharacterRect(std::max(first, last));
  return {smaller.x, smaller.y, larger.x + larger.width - smaller.x, smaller.height};
}

int32_t LTextBox::GetCharacterIndexAt(const PointT<double> &point) {
  const RectT<double> text = GetTextRect();
  const double x = std::clamp(point.x, text.x, text.x + text.width) + GetScrollOffset().x;
  // One line: every index belongs to line 0.
  const int32_t count = GetTextLength();
  int32_t low = 0;
  int32_t high = count - 1;
  while (low <= high) {
    const int32_t middle = AlignToBoundary((low + high) / 2);
    const RectT<double> rect = GetCharacterRect(middle);
    if (x > rect.x + rect.width) {
      low = NextBoundary(middle);
    } else if (x < rect.x) {
      high = middle - 1;
    } else {
      return x >= rect.x + rect.width * 0.5 ? NextBoundary(middle) : middle;
    }
  }
  return low < count ? 0 : count;
}

int32_t LTextBox::GetNextWordPosition() {
  const WString &text = GetText();
  const char16_t *units = text.GetChars();
  const int32_t length = static_cast<int32_t>(text.GetLength());
  int32_t index = mCaretPosition;
  while (index < length && IsWhiteSpace(units[index]))
    ++index;
  while (index < length && !IsWhiteSpace(units[index]))
    ++index;
  while (index < length && IsWhiteSpace(units[index]))
    ++index;
  return index;
}

int32_t LTextBox::GetPreviousWordPosition() {
  if (mCaretPosition <= 0)
    return 0;
  const char16_t *units = GetText().GetChars();
  int32_t index = mCaretPosition - 1;
  while (index > 0 && IsWhiteSpace(units[index]))
    --index;
  // Only white space before the caret: the word before it starts the text.
  if (IsWhiteSpace(units[index]))
    return 0;
  while (index > 0 && !IsWhiteSpace(units[index - 1]))
    --index;
  return index;
}

}  // namespace BV
