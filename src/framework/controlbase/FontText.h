#pragma once

#include <cstdint>

#include "framework/core/Array.h"
#include "framework/core/Geometry.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringArray.h"
#include "framework/core/StringT.h"
#include "framework/renderer/Font.h"
#include "framework/renderer/MeasurementRenderer.h"

namespace BV {

// A text with a font, laid out into lines inside a box: split at line feeds, optionally wrapped
// to the box width at spaces and hyphens, and each line placed in the box by a horizontal and a
// vertical alignment factor (0 left/top, 0.5 centred, 1 right/bottom). The lines and their
// rectangles are worked out on the first query after a change and kept until a setter changes
// what they depend on.
//
// Text is measured through the application's measurement renderer. Before there is one (no
// window yet) every width and the line height are 0.
//
// UI thread only; even the queries lay the text out on demand.
class LFontText : public virtual LRefCountedObject {
public:
  // Alignment factors 0, wrapping off, box 0 x 0, not laid out.
  static RCPtr<LFontText> Create(const WString &text, const RCPtr<LFont> &font);

  // Each returns true when the value changed; a change drops the laid-out lines and rectangles.
  // Texts are compared case-sensitively.
  bool SetText(const WString &text);
  // Fonts differ when only one of them exists, or in face name (with case), size or style. The
  // new pointer is kept even when the fonts are equal.
  bool SetFont(const RCPtr<LFont> &font);
  bool SetWrap(bool wrap);
  bool SetBox(int32_t width, int32_t height);
  // A changed factor drops only the line rectangles: the lines stay.
  bool SetHorizontalAlignment(float factor);
  bool SetVerticalAlignment(float factor);

  // The number of laid-out lines, at least 1.
  uint32_t GetLineCount();
  // The text of a line; empty for an index not below the line count.
  WString GetLine(uint32_t index);
  // A line's rectangle in box coordinates; the zero rectangle for an index not below the count.
  RectT<float> GetLineRect(uint32_t index);
  // Where a line's rectangle starts (GetLineRect's x and y). Left-aligned text is not measured
  // for it: drawing needs only the position, and measuring every line is most of laying it out.
  PointT<float> GetLineOrigin(uint32_t index);
  // Width and height of the box origin and all line rectangles together.
  PointT<int32_t> GetBounds();
  // The width of the widest line of the text split at line feeds (never wrapped), in whole
  // pixels rounded up.
  int32_t GetTextWidth();
  // The height of the text in lines of the font: wrapped to `width` when wrapping is on.
  int32_t GetTextHeight(int32_t width);

  const WString &GetText() const { return mText; }
  const RCPtr<LFont> &GetFont() const { return mFont; }
  bool GetWrap() const { return mWrap; }
  int32_t GetBoxWidth() const { return mBoxWidth; }
  int32_t GetBoxHeight() const { return mBoxHeight; }
  float GetHorizontalAlignment() const { return mHorizontalAlignment; }
  float GetVerticalAlignment() const { return mVerticalAlignment; }

protected:
  LFontText(const WString &text, const RCPtr<LFont> &font) : mText(text), mFont(font) {}
  ~LFontText() override = default;

private:
  // Whether `text` equals the text held, case-sensitively.
  bool SameText(const WString &text) const;
  // Lays the text out when it is not: the lines, then their rectangles.
  void EnsureLayout();
  // Splits (or wraps) the text into its lines when it is not: at least one, maybe empty.
  void EnsureLines();
  void DropLayout();
  // The text's lines: split at line feeds, each wrapped to `width`.
  void WrapLines(LMeasurementRenderer *renderer, int32_t width, StringArrayT<char16_t, char> &lines) const;
  // How many characters of `text` go on a line `width` wide.
  uint32_t FitCharacters(LMeasurementRenderer *renderer, int32_t width, const WString &text) const;
  // The rectangle of every line, placed in the box by the alignment factors.
  void LayoutLines(LMeasurementRenderer *renderer);
  // The top of a line in the box, the lines placed by the vertical alignment factor.
  float LineTop(int32_t lineHeight, uint32_t index) const;
  // The text's extent with its x offset folded into the width; all zero without a renderer.
  RectT<float> Measure(LMeasurementRenderer *renderer, const WString &text) const;
  bool Fits(LMeasurementRenderer *renderer, int32_t width, const WString &text) const;
  // The font's line height; 0 without a renderer or a font.
  int32_t LineHeight(LMeasurementRenderer *renderer) const;

  WString mText;
  RCPtr<LFont> mFont;
  float mHorizontalAlignment = 0.0f;
  float mVerticalAlignment = 0.0f;
  bool mWrap = false;
  int32_t mBoxWidth = 0;
  int32_t mBoxHeight = 0;
  StringArrayT<char16_t, char> mLines;
  Array<RectT<float>> mLineRects;
};

}  // namespace BV
