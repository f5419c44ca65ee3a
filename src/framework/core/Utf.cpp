#include "framework/core/Utf.h"

namespace BV {

namespace {

constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kHighSurrogateLast = 0xDBFF;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kLowSurrogateLast = 0xDFFF;

bool IsHighSurrogate(char32_t unit) { return unit >= kHighSurrogateFirst && unit <= kHighSurrogateLast; }
bool IsLowSurrogate(char32_t unit) { return unit >= kLowSurrogateFirst && unit <= kLowSurrogateLast; }

// The number of bytes of the sequence a lead byte begins; a byte that cannot begin a sequence
// counts as a sequence of one, so that it is judged (and rejected) by itself.
uint32_t SequenceLength(unsigned char lead) {
  if (lead >= 0xC0 && lead <= 0xDF)
    return 2;
  if (lead >= 0xE0 && lead <= 0xEF)
    return 3;
  if (lead >= 0xF0 && lead <= 0xF7)
    return 4;
  return 1;
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

uint32_t Utf8Length(char32_t codePoint) {
  if (codePoint < 0x80)
    return 1;
  if (codePoint < 0x800)
    return 2;
  if (codePoint < 0x10000)
    return 3;
  return 4;
}

void WriteUtf8(char32_t codePoint, uint32_t length, char *out) {
  static constexpr unsigned char kLeadMarks[] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
  for (uint32_t i = length - 1; i > 0; --i) {
    out[i] = static_cast<char>(0x80 | (codePoint & 0x3F));
    codePoint >>= 6;
  }
  out[0] = static_cast<char>(kLeadMarks[length] | codePoint);
}

}  // namespace

bool IsLegalUtf8Sequence(const char *bytes, uint32_t length) {
  if (length == 0)
    return false;
  const auto *b = reinterpret_cast<const unsigned char *>(bytes);
  if (length != SequenceLength(b[0]))
    return false;
  switch (length) {
    case 1:
      return b[0] < 0x80;
    case 2:
      return b[0] >= 0xC2 && InRange(b[1], 0x80, 0xBF);
    case 3: {
      // The second byte's range excludes overlong forms (E0) and encoded surrogates (ED).
      const unsigned char low = b[0] == 0xE0 ? 0xA0 : 0x80;
      const unsigned char high = b[0] == 0xED ? 0x9F : 0xBF;
      return InRange(b[1], low, high) && InRange(b[2], 0x80, 0xBF);
    }
    default: {
      // Lead bytes F0 to F4 only; the second byte excludes overlong forms (F0) and values above
      // 0x10FFFF (F4).
      if (b[0] > 0xF4)
        return false;
      const unsigned char low = b[0] == 0xF0 ? 0x90 : 0x80;
      const unsigned char high = b[0] == 0xF4 ? 0x8F : 0xBF;
      return InRange(b[1], low, high) && InRange(b[2], 0x80, 0xBF) && InRange(b[3], 0x80, 0xBF);
    }
  }
}

ConversionResult ConvertUtf16ToUtf8(const char16_t *&source, const char16_t *sourceEnd, char *&target,
                                    char *targetEnd, Strictness strictness) {
  while (source < sourceEnd) {
    char32_t codePoint = *source;
    uint32_t units = 1;
    if (IsHighSurrogate(codePoint)) {
      if (source + 1 == sourceEnd)
        return ConversionResult::kSourceExhausted;
      const char32_t next = source[1];
      if (IsLowSurrogate(next)) {
        codePoint = 0x10000 + ((codePoint - kHighSurrogateFirst) << 10) + (next - kLowSurrogateFirst);
        units = 2;
      } else if (strictness == Strictness::kStrict) {
        return ConversionResult::kSourceIllegal;
      }
    } else if (IsLowSurrogate(codePoint) && strictness == Strictness::kStrict) {
      return ConversionResult::kSourceIllegal;
    }
    const uint32_t length = Utf8Length(codePoint);
    if (targetEnd - target < static_cast<long>(length))
      return ConversionResult::kTargetExhausted;
    WriteUtf8(codePoint, length, target);
    target += length;
    source += units;
  }
  return ConversionResult::kDone;
}

ConversionResult ConvertUtf8ToUtf16(const char *&source, const char *sourceEnd, char16_t *&target,
                                    char16_t *targetEnd) {
  while (source < sourceEnd) {
    const auto *b = reinterpret_cast<const unsigned char *>(source);
    // ASCII, nearly all the text a skin or string table holds, is one unit a byte.
    if (b[0] < 0x80) {
      if (target == targetEnd)
        return ConversionResult::kTargetExhausted;
      *target++ = static_cast<char16_t>(b[0]);
      ++source;
      continue;
    }
    const uint32_t length = SequenceLength(b[0]);
    // The length is checked against what is left before any byte after the lead is looked at.
    if (sourceEnd - source < static_cast<long>(length))
      return ConversionResult::kSourceExhausted;
    if (!IsLegalUtf8Sequence(source, length))
      return ConversionResult::kSourceIllegal;
    static constexpr unsigned char kLeadMasks[] = {0x00, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t codePoint = b[0] & kLeadMasks[length];
    for (uint32_t i = 1; i < length; ++i)
      codePoint = (codePoint << 6) | (b[i] & 0x3F);
    const long units = codePoint > 0xFFFF ? 2 : 1;
    if (targetEnd - target < units)
      return ConversionResult::kTargetExhausted;
    if (units == 2) {
      codePoint -= 0x10000;
      *target++ = static_cast<char16_t>(kHighSurrogateFirst + (codePoint >> 10));
      *target++ = static_cast<char16_t>(kLowSurrogateFirst + (codePoint & 0x3FF));
    } else {
      *target++ = static_cast<char16_t>(codePoint);
    }
    source += length;
  }
  return ConversionResult::kDone;
}

}  // namespace BV
