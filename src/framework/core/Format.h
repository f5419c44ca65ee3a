#pragma once

#include <cstdarg>
#include <cstdint>

namespace BV {

// printf-style formatting into `out` (`capacity` units including the terminating zero; what does not
// fit is cut), in the C locale, with the forms of the Microsoft runtime that the code base writes:
// - the size prefixes "I32" (32 bits), "I64" (64 bits) and "I" (pointer size) beside the standard
//   ones; "l" on an integer means 32 bits, as a Microsoft long;
// - in a wide format "%s" and "%c" take wide (char16_t) text, "%S", "%hs", "%C" and "%hc" narrow
//   (UTF-8) text; in a narrow format the other way round; "%ls", "%ws", "%lc" and "%wc" are wide in
//   both. Text of the other form is converted; a null text prints "(null)";
// - width and precision of a text count units of the output form; the precision also bounds how
//   many units of the argument are read.
// A conversion it does not know (such as "%n") is copied as it stands and takes no argument.
// Returns the number of units written before the terminating zero.
template <class CharT>
uint32_t FormatInto(CharT *out, uint32_t capacity, const CharT *format, va_list args);

extern template uint32_t FormatInto<char>(char *, uint32_t, const char *, va_list);
extern template uint32_t FormatInto<char16_t>(char16_t *, uint32_t, const char16_t *, va_list);

}  // namespace BV
