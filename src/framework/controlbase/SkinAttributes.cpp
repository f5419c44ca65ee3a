/*
 * Looks up an element's attributes in the parser's flat array of names and values and turns their
 * text into booleans, integers and reals; text that does not fit gives false or 0 rather than an
 * error. Each typed getter calls Find and hands the text to the matching parser, writing the
 * result only when the attribute is there. ParseInt falls back on ParseDecimal, and ParseReal
 * relies on ReadReal, which checks the number's shape before strtod sees it.
 */
#include "framework/controlbase/SkinAttributes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/system/CLocale.h"

namespace BV {

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digit's value, or -1, which ends ParseInt's loop; the closing null character gives -1 too.
int HexDigit(char c) {
  if (IsDigit(c))
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

const char *SkipDigits(const char *text) {
  while (IsDigit(*text))
    ++text;
  return text;
}

// The end of the decimal number that starts at `text` (after its sign), or `text` itself when
// no number starts there.
const char *EndOfReal(const char *text) {
  const char *end = SkipDigits(text);
  bool digits = end != text;
  if (*end == '.') {
    const char *fraction = end + 1;
    end = SkipDigits(fraction);
    // One digit on either side of the point is enough: "5." and ".5" are numbers, "." is not.
    digits = digits || end != fraction;
  }
  if (!digits)
    return text;
  if (*end == 'e' || *end == 'E') {
    const char *exponent = end + 1;
    if (*exponent == '+' || *exponent == '-')
      ++exponent;
    // An exponent without digits is not part of the number: "2e+" ends after the 2.
    if (IsDigit(*exponent))
      end = SkipDigits(exponent);
  }
  return end;
}

}  // namespace

const char *SkinAttributes::Find(const char *name) const {
  for (const char **pair = mPairs; pair[0]; pair += 2)
    if (std::strcmp(pair[0], name) == 0)
      return pair[1];
  return nullptr;
}

bool SkinAttributes::GetStringAttribute(const char *name, WString &value) const {
  const char *text = Find(name);
  if (text)
    value = WString(text);
  return text != nullptr;
}

bool SkinAttributes::GetBoolAttribute(const char *name, bool &value) const {
  const char *text = Find(name);
  if (text)
    value = ParseBool(text);
  return text != nullptr;
}

bool SkinAttributes::GetIntAttribute(const char *name, int32_t &value) const {
  const char *text = Find(name);
  if (text)
    value = ParseInt(text);
  return text != nullptr;
}

bool SkinAttributes::GetFloatAttribute(const char *name, float &value) const {
  const char *text = Find(name);
  if (text)
    value = ParseReal(text);
  return text != nullptr;
}

bool SkinAttributes::GetLayoutAttribute(const char *name, double &value) const {
  const char *text = Find(name);
  if (text)
    value = ParseDecimal(text);
  return text != nullptr;
}

std::map<WString, WString> SkinAttributes::ToMap() const {
  std::map<WString, WString> attributes;
  // For a repeated name emplace keeps the first value, the one Find returns.
  for (const char **pair = mPairs; pair[0]; pair += 2)
    attributes.emplace(WString(pair[0]), WString(pair[1]));
  return attributes;
}

bool SkinAttributes::ParseBool(const char *text) { return std::strcmp(text, "True") == 0; }

int32_t SkinAttributes::ParseInt(const char *text) {
  if (text[0] != '0' || text[1] != 'x')
    return ParseDecimal(text);
  int32_t value = 0;
  // "0x1F" gives 31; "0x12345" gives 0x1234, since the loop stops at index 6.
  for (int i = 2; i < 6 && HexDigit(text[i]) >= 0; ++i)
    value = value * 16 + HexDigit(text[i]);
  return value;
}

int32_t SkinAttributes::ParseDecimal(const char *text) {
  while (IsBlank(*text))
    ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+')
    ++text;
  // One above the largest int32_t, which is the magnitude of the smallest, so that "-2147483648"
  // is reached exactly.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  // Cutting the value at each digit keeps the product within 64 bits however long the text is.
  for (; IsDigit(*text); ++text)
    magnitude = std::min(magnitude * 10 + (*text - '0'), kLimit);
  const int64_t value = negative ? -magnitude : magnitude;
  // A positive "2147483648" passes the limit above and becomes 2147483647 here.
  return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

float SkinAttributes::ParseReal(const char *text) {
  double value = 0.0;
  ReadReal(text, value);
  return static_cast<float>(value);
}

bool SkinAttributes::ReadReal(const char *text, double &value) {
  value = 0.0;
  while (IsBlank(*text))
    ++text;
  const char *number = (*text == '-' || *text == '+') ? text + 1 : text;
  const char *end = EndOfReal(number);
  if (end == number)
    return false;
  // Only the decimal number itself reaches strtod, which would also take words and hexadecimal.
  const std::string decimal(text, end);
  // strtod takes its decimal point from the locale: where that is a comma, "1.5" would end at 1.
  const Platform::CLocaleScope cLocale;
  value = std::strtod(decimal.c_str(), nullptr);
  return true;
}

}  // namespace BV
