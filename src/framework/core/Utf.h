#pragma once

#include <cstdint>

namespace BV {

// How a converter ended. The cursors stand before the character that stopped it.
enum class ConversionResult : int {
  kDone = 0,
  kSourceExhausted = 1,  // the source ends inside a character
  kTargetExhausted = 2,  // the next character does not fit into the target
  kSourceIllegal = 3,    // the source is not well formed
};

// What the UTF-16 converter does with a surrogate that is not part of a pair: strict stops with
// kSourceIllegal, lenient encodes it by itself as a 3-byte sequence.
enum class Strictness { kStrict, kLenient };

// Converts the UTF-16 units [source, sourceEnd) into UTF-8 bytes at [target, targetEnd),
// advancing both cursors past what was converted.
ConversionResult ConvertUtf16ToUtf8(const char16_t *&source, const char16_t *sourceEnd, char *&target,
                                    char *targetEnd, Strictness strictness);

// Converts the UTF-8 bytes [source, sourceEnd) into UTF-16 units at [target, targetEnd),
// advancing both cursors past what was converted. Sequences that are not well formed stop the
// conversion whatever the strictness, so this converter has no such choice. Never reads past
// sourceEnd, whatever the input.
ConversionResult ConvertUtf8ToUtf16(const char *&source, const char *sourceEnd, char16_t *&target,
                                    char16_t *targetEnd);

// True when the `length` bytes form exactly one well-formed UTF-8 sequence (the Unicode
// Standard's table of well-formed byte sequences). Reads at most `length` bytes.
bool IsLegalUtf8Sequence(const char *bytes, uint32_t length);

}  // namespace BV
