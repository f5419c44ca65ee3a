/*
 * Extends Variant with text conversions by content, counted storage and a printed form.
 * Construction and assignment go through Assign, whose owned blocks come from the overridden
 * Allocate and so end up in mBuffer. The numeric getters take their own path only for a text: Text
 * copies the characters and a helper parses them. ToString and ArrayToString call each other to
 * print nested lists, whose items GetArray unpacks.
 */
#include "framework/core/VariantEx.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "framework/core/Exception.h"
#include "platform/system/CLocale.h"

namespace BV {

namespace {

// The counted buffer that holds the owned bytes, as strings hold their characters.
using VariantBuffer = LBufferT<1, 128, 8>;

// The leading decimal integer of `text` (blanks, a sign, digits), saturated; 0 when there is none.
int64_t LeadingInt64(const std::string &text) {
  const Platform::CLocaleScope cLocale;
  // strtoll stops at the first character that does not fit, so "12abc" gives 12, and it does the
  // 64-bit saturation itself.
  return std::strtoll(text.c_str(), nullptr, 10);
}

int32_t LeadingInt32(const std::string &text) {
  return static_cast<int32_t>(std::clamp<int64_t>(LeadingInt64(text), std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The leading floating-point number of `text`; 0.0 when there is none.
double LeadingDouble(const std::string &text) {
  // Under a locale with a decimal comma strtod would read "1.5" as 1, so the scope has to last
  // until the call is done.
  const Platform::CLocaleScope cLocale;
  return std::strtod(text.c_str(), nullptr);
}

// `level` steps of two blanks.
WString Indent(int32_t level) {
  WString indent;
  for (int32_t i = 0; i < level; ++i)
    indent += WString(u"  ");
  return indent;
}

}  // namespace

VariantEx::VariantEx(const Variant &source) { Assign(source); }

// The base starts empty and Assign runs in the body, where the overridden hooks are already in
// effect; a copy made by the base constructor would use the base hooks and leave mBuffer unset.
VariantEx::VariantEx(const VariantEx &source) : Variant(), IStringable() { Assign(source); }

VariantEx &VariantEx::operator=(const Variant &source) {
  Assign(source);
  return *this;
}

VariantEx &VariantEx::operator=(const VariantEx &source) {
  Assign(source);
  return *this;
}

VariantEx::~VariantEx() {
  // The base destructor would reach only the base hooks.
  ClearToEmpty();
  mBuffer.Reset();
}

// One block is held at a time: the new buffer replaces the previous one, which is why Free can
// ignore its argument.
void *VariantEx::Allocate(uint32_t size) {
  mBuffer = VariantBuffer::Create(size, 0, true);
  return mBuffer->GetData();
}

void VariantEx::Free(void *) { mBuffer.Reset(); }

std::string VariantEx::Text() const {
  uint32_t size = 0;
  const auto *chars = static_cast<const char *>(GetData(size));
  // strnlen keeps the search for the zero within the reported size; without data the result is an
  // empty string.
  return chars ? std::string(chars, strnlen(chars, size)) : std::string();
}

bool VariantEx::GetBool() const {
  if (GetType() != kVariantString)
    return Variant::GetBool();
  // The whole text has to match, so "1" and "true " with a trailing blank both give false.
  return ToString(-1).ToUpper() == WString(u"TRUE");
}

// The number saturates at 32 bits and is then cut, not clamped, to 8: "300" (0x12C) gives 44
// (0x2C).
int8_t VariantEx::GetInt8() const {
  return GetType() == kVariantString ? static_cast<int8_t>(LeadingInt32(Text())) : Variant::GetInt8();
}

int16_t VariantEx::GetInt16() const {
  return GetType() == kVariantString ? static_cast<int16_t>(LeadingInt32(Text())) : Variant::GetInt16();
}

int32_t VariantEx::GetInt32() const {
  return GetType() == kVariantString ? LeadingInt32(Text()) : Variant::GetInt32();
}

int64_t VariantEx::GetInt64() const {
  return GetType() == kVariantString ? LeadingInt64(Text()) : Variant::GetInt64();
}

uint8_t VariantEx::GetUInt8() const {
  return GetType() == kVariantString ? static_cast<uint8_t>(LeadingInt32(Text())) : Variant::GetUInt8();
}

uint16_t VariantEx::GetUInt16() const {
  return GetType() == kVariantString ? static_cast<uint16_t>(LeadingInt32(Text())) : Variant::GetUInt16();
}

// Parses with 64 bits so that "4294967295" survives; LeadingInt32 would clamp it to 2147483647.
uint32_t VariantEx::GetUInt32() const {
  return GetType() == kVariantString ? static_cast<uint32_t>(LeadingInt64(Text())) : Variant::GetUInt32();
}

uint64_t VariantEx::GetUInt64() const {
  return GetType() == kVariantString ? static_cast<uint64_t>(LeadingInt64(Text())) : Variant::GetUInt64();
}

float VariantEx::GetFloat() const {
  return GetType() == kVariantString ? static_cast<float>(LeadingDouble(Text())) : Variant::GetFloat();
}

double VariantEx::GetDouble() const {
  return GetType() == kVariantString ? LeadingDouble(Text()) : Variant::GetDouble();
}

WString VariantEx::ToString(int32_t level) const {
  switch (GetType()) {
  case kVariantEmpty:
    return WString(u"<empty>");
  case kVariantBool:
    return WString(Variant::GetBool() ? u"true" : u"false");
  case kVariantInt8: {
    const int32_t value = Variant::GetInt32();
    return WString::Format(u"%I32d (0x%02X)", value, value);
  }
  case kVariantUInt8: {
    const uint32_t value = Variant::GetUInt32();
    // The hexadecimal width is a minimum, padded with zeros: 10 prints as "10 (0x0A)".
    return WString::Format(u"%I32u (0x%02X)", value, value);
  }
  case kVariantInt16: {
    const int32_t value = Variant::GetInt32();
    return WString::Format(u"%I32d (0x%04X)", value, value);
  }
  case kVariantUInt16: {
    const uint32_t value = Variant::GetUInt32();
    return WString::Format(u"%I32u (0x%04X)", value, value);
  }
  case kVariantInt32: {
    const int32_t value = Variant::GetInt32();
    return WString::Format(u"%I32d (0x%08X)", value, value);
  }
  case kVariantUInt32: {
    const uint32_t value = Variant::GetUInt32();
    return WString::Format(u"%I32u (0x%08X)", value, value);
  }
  case kVariantFloat:
    return WString::Format(u"%f", static_cast<double>(Variant::GetFloat()));
  case kVariantDouble:
    return WString::Format(u"%lf", Variant::GetDouble());
  case kVariantInt64: {
    const int64_t value = Variant::GetInt64();
    return WString::Format(u"%I64d (0x%I64X)", value, value);
  }
  case kVariantUInt64:
    return WString::Format(u"%I64X", Variant::GetUInt64());
  case kVariantMemory:
  case kVariantConstMemory:
  case kVariantBuffer: {
    uint32_t size = 0;
    // Prints the address, not the bytes; the size is only there because GetData requires it.
    return WString::Format(u"%I64X", static_cast<uint64_t>(reinterpret_cast<uintptr_t>(GetData(size))));
  }
  case kVariantString: {
    const std::string text = Text();
    WString wide;
    wide.AssignFromNarrow(text.c_str(), static_cast<uint32_t>(text.size()));
    return wide;
  }
  case kVariantList:
    return ArrayToString(std::max(level, 0));
  }
  return WString();
}

// Anything but a list goes to ToString, which sends back only lists, so the two cannot call each
// other endlessly. At level 0 the items stand behind two blanks; an item that is itself a list
// prints at level 1, its own items behind four.
WString VariantEx::ArrayToString(int32_t level) const {
  if (GetType() != kVariantList)
    return ToString(-1);
  Array<VariantEx> items;
  // The result is ignored: an item that cannot be read stays in the array as an empty value and is
  // printed as such.
  GetArray(items);
  const uint32_t count = items.GetCount();
  if (count == 0)
    return WString(u"<empty array>");
  const WString indent = Indent(level + 1);
  WString text = WString::Format(u"array(%u):", count);
  for (uint32_t i = 0; i < count; ++i)
    text += WString(u"\n") + indent + WString::Format(u"[%u] ", i) + items.ElementAt(i).ArrayToString(level + 1);
  return text;
}

int32_t VariantEx::SetText(const NString &text) { return SetString(text.GetChars()); }

int32_t VariantEx::SetText(const WString &text) { return SetString(text.ToNarrowString().GetChars()); }

// Shares the held buffer instead of copying it, so the bytes outlive this Variant while the caller
// keeps the pointer. A list is refused although its bytes lie in mBuffer too.
RCPtr<LIBuffer> VariantEx::GetBuffer() const {
  if (GetType() != kVariantBuffer && GetType() != kVariantString)
    BV_THROW(std::runtime_error, "", "BV::VariantEx::GetBuffer");
  return mBuffer;
}

BVRESULT VariantEx::GetArray(Array<VariantEx> &array) const {
  array.SetCount(0);
  if (GetType() == kVariantEmpty)
    return S_OK;
  if (GetType() != kVariantList)
    return E_INVALIDARG;
  const uint32_t count = GetListCount();
  array.SetCount(count);
  BVRESULT result = S_OK;
  // A failed item does not end the loop, so the items after it keep their list index.
  for (uint32_t i = 0; i < count; ++i)
    if (GetListItem(i, array.ElementAt(i)) < 0)
      result = E_FAIL;
  return result;
}

}  // namespace BV
