#pragma once

#include <cstdint>
#include <map>

#include "framework/core/StringT.h"

namespace BV {

// The attributes of one element of a skin or string-table document, as the parser hands them
// over (UTF-8 name and value pairs ended by a null name), read with the skin's value syntaxes.
// Names are compared exactly. Each Get leaves `value` unchanged and returns false when the
// attribute is missing.
class SkinAttributes {
public:
  explicit SkinAttributes(const char **pairs) : mPairs(pairs) {}

  // The value's text, or null when the attribute is missing.
  const char *Find(const char *name) const;
  bool Has(const char *name) const { return Find(name) != nullptr; }

  bool GetStringAttribute(const char *name, WString &value) const;
  // ParseBool's syntax.
  bool GetBoolAttribute(const char *name, bool &value) const;
  // ParseInt's syntax.
  bool GetIntAttribute(const char *name, int32_t &value) const;
  // ParseReal's syntax.
  bool GetFloatAttribute(const char *name, float &value) const;
  // A layout number: ParseDecimal's syntax, so "0x10" is 0 and "12.9" is 12.
  bool GetLayoutAttribute(const char *name, double &value) const;
  // Every attribute, name to value.
  std::map<WString, WString> ToMap() const;
  // Calls `visit` with each attribute's name and value text, in the element's order.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (const char **pair = mPairs; pair[0]; pair += 2)
      visit(pair[0], pair[1]);
  }

  // True exactly for "True"; "true" and "1" are false.
  static bool ParseBool(const char *text);
  // "0x" and at most four hexadecimal digits (those up to the first other character), else
  // ParseDecimal.
  static int32_t ParseInt(const char *text);
  // Leading blanks, a sign and decimal digits up to the first other character, held within the
  // 32-bit range; 0 without digits.
  static int32_t ParseDecimal(const char *text);
  // Leading blanks, a sign, decimal digits with an optional point and exponent, up to the first
  // character that does not fit, in the C locale; 0 without a number.
  static float ParseReal(const char *text);
  // ParseReal's number in double precision: true when `text` starts with one, which `value`
  // then holds; false and 0 when no digit can be read.
  static bool ReadReal(const char *text, double &value);

private:
  const char **mPairs;
};

}  // namespace BV
