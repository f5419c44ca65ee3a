/*
 * Turns the text attributes of a skin element into a finished colour object. CreateFromAttributes
 * looks up each value, picks the type from its word, parses the colours and point coordinates, and
 * passes the results to Create, which calls the private constructor. A missing required attribute
 * ends in a null pointer, while an unreadable coordinate becomes 0 and an unknown type word a
 * solid fill, so those two still yield a colorizer.
 */
#include "framework/renderer/Colorizer.h"

#include <charconv>
#include <system_error>

namespace BV {
namespace {

using Attributes = std::map<WString, WString>;

// The pointer refers into the map itself, so it is valid only while the caller's attributes stay
// alive and keep that entry.
const WString *Find(const Attributes &attributes, const char16_t *name) {
  const auto found = attributes.find(WString(name));
  return found == attributes.end() ? nullptr : &found->second;
}

// A colour from its hexadecimal text, starting from transparent black.
RGBAColor ParseColor(const WString &text) { return RGBAColor{}.Parse(text.ToNarrowString().GetChars()); }

// Any word other than the two gradient names, an empty one included, gives kSolidFill.
int32_t ColorTypeFromWord(const WString &word) {
  if (word == u"LinearGradient")
    return LColorizer::kLinearGradient;
  if (word == u"RadialGradient")
    return LColorizer::kRadialGradient;
  return LColorizer::kSolidFill;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The decimal number at the start of the text, after blanks and with an optional sign, read in
// the C locale; 0 when there is none or it does not fit a float.
float ToReal(const WString &text) {
  const NString narrow = text.ToNarrowString();
  const char *begin = narrow.GetChars();
  const char *end = begin + narrow.GetLength();
  while (begin != end && IsBlank(*begin))
    ++begin;
  // std::from_chars accepts a minus sign but no plus, so the plus is skipped here: "+1.5" gives
  // 1.5. In "+-2" it stays, the parse fails and the result is 0 rather than -2.
  if (end - begin >= 2 && begin[0] == '+' && begin[1] != '-')
    ++begin;
  float value = 0.0f;
  // Parsing stops at the first character that cannot belong to the number, so "12px" gives 12.
  const std::from_chars_result result = std::from_chars(begin, end, value);
  return result.ec == std::errc() ? value : 0.0f;
}

}  // namespace

LColorizer::LColorizer(const WString &name, int32_t colorType, const RGBAColor &color,
                       const RGBAColor &gradientEndColor, float gradientStartX, float gradientStartY,
                       float gradientEndX, float gradientEndY)
    : mName(name), mColorType(colorType), mColor(color), mGradientEndColor(gradientEndColor),
      mGradientStartX(gradientStartX), mGradientStartY(gradientStartY), mGradientEndX(gradientEndX),
      mGradientEndY(gradientEndY) {}

RCPtr<LColorizer> LColorizer::Create(const WString &name, int32_t colorType, const RGBAColor &color,
                                     const RGBAColor &gradientEndColor, float gradientStartX,
                                     float gradientStartY, float gradientEndX, float gradientEndY) {
  return RCPtr<LColorizer>(new LColorizer(name, colorType, color, gradientEndColor, gradientStartX,
                                          gradientStartY, gradientEndX, gradientEndY));
}

RCPtr<LColorizer> LColorizer::CreateFromAttributes(const Attributes &attributes) {
  const WString *name = Find(attributes, u"Name");
  const WString *type = Find(attributes, u"ColorType");
  const WString *color = Find(attributes, u"Color");
  if (!name || !type || !color)
    return {};
  int32_t colorType = ColorTypeFromWord(*type);
  RGBAColor endColor;
  float startX = 0.0f;
  float startY = 0.0f;
  float endX = 0.0f;
  float endY = 0.0f;
  if (colorType != kSolidFill) {
    const WString *endText = Find(attributes, u"GradientEndColor");
    const WString *startXText = Find(attributes, u"GradientStartX");
    const WString *startYText = Find(attributes, u"GradientStartY");
    const WString *endXText = Find(attributes, u"GradientEndX");
    const WString *endYText = Find(attributes, u"GradientEndY");
    // All five or none: with only GradientEndY absent, the other four are not parsed, and the end
    // colour and both points keep their defaults.
    if (endText && startXText && startYText && endXText && endYText) {
      endColor = ParseColor(*endText);
      startX = ToReal(*startXText);
      startY = ToReal(*startYText);
      endX = ToReal(*endXText);
      endY = ToReal(*endYText);
    } else {
      colorType = kSolidFill;
    }
  }
  return Create(*name, colorType, ParseColor(*color), endColor, startX, startY, endX, endY);
}

}  // namespace BV
