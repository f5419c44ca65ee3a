#pragma once

#include <cstdint>
#include <string>

#include "framework/core/Array.h"
#include "framework/core/LBuffer.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"
#include "framework/core/Variant.h"

namespace BV {

// A Variant that keeps its owned bytes in a counted buffer, which it can share with strings,
// reads the numbers in its text (UTF-8) and prints itself for diagnostics.
class VariantEx : public Variant, public IStringable {
public:
  VariantEx() = default;
  VariantEx(const Variant &source);
  VariantEx(const VariantEx &source);
  VariantEx &operator=(const Variant &source);
  VariantEx &operator=(const VariantEx &source);
  ~VariantEx() override;

  // A text converts by its contents, in the C locale: GetBool is true for "True" in any letter
  // case; the integer conversions read the leading decimal integer (blanks, a sign, digits; 0
  // when there is none; saturated to 32 bits, for the 64-bit ones to 64 bits, then cut to the
  // result's width); GetFloat and GetDouble read the leading floating-point number. Every other
  // code converts as a Variant.
  bool GetBool() const override;
  int8_t GetInt8() const override;
  int16_t GetInt16() const override;
  int32_t GetInt32() const override;
  int64_t GetInt64() const override;
  uint8_t GetUInt8() const override;
  uint16_t GetUInt16() const override;
  uint32_t GetUInt32() const override;
  uint64_t GetUInt64() const override;
  float GetFloat() const override;
  double GetDouble() const override;
  // A new zero-filled counted buffer becomes the held one.
  void *Allocate(uint32_t size) override;
  // Drops the held buffer.
  void Free(void *block) override;

  // A list as "array(n):" and one indented line per item, "[i] " and the item's text, nested
  // lists one level deeper; any other value as ToString(-1).
  virtual WString ArrayToString(int32_t level) const;

  // The value as text; `level` is the indent level of a list.
  WString ToString(int32_t level) const;
  WString ToString() const override { return ToString(-1); }

  // The text as UTF-8; returns 15.
  int32_t SetText(const NString &text);
  int32_t SetText(const WString &text);
  // The held buffer of a byte buffer or text; any other code throws a runtime error.
  RCPtr<LIBuffer> GetBuffer() const;
  // Every item of a list, in order: 0, E_INVALIDARG when this is neither empty nor a list,
  // E_FAIL when an item could not be read (it is left empty, the others are read).
  BVRESULT GetArray(Array<VariantEx> &array) const;

private:
  // The characters of a text up to its first zero.
  std::string Text() const;

  RCPtr<LIBuffer> mBuffer;
};

}  // namespace BV
