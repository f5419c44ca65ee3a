/*
 * Checks the printf-style formatter behind WString::Format and NString::Format, which accepts
 * Microsoft size prefixes next to the standard ones. In both forms %s takes text of the string's
 * own width and %S the other width, converted between UTF-16 and UTF-8. The tests also cover
 * unknown conversions, cutting at the buffer's end and independence from the locale.
 */
#include "framework/core/Format.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "framework/core/StringT.h"
#include "support/ScopedLocale.h"

namespace {

using BV::NString;
using BV::WString;

// Built from the stored length, so a wrong length shows up as well as wrong characters.
std::u16string Text(const WString &s) { return std::u16string(s.GetChars(), s.GetLength()); }
std::string Bytes(const NString &s) { return std::string(s.GetChars(), s.GetLength()); }

TEST(WideFormat, IntegersWithMicrosoftAndStandardSizes) {
  EXPECT_EQ(Text(WString::Format(u"%d|%i", -5, 7)), u"-5|7");
  EXPECT_EQ(Text(WString::Format(u"%I32d (0x%08X)", -1, -1)), u"-1 (0xFFFFFFFF)");
  EXPECT_EQ(Text(WString::Format(u"%I32u (0x%02X)", 200u, 200u)), u"200 (0xC8)");
  EXPECT_EQ(Text(WString::Format(u"%I64d", int64_t{1} << 40)), u"1099511627776");
  EXPECT_EQ(Text(WString::Format(u"%I64X", uint64_t{0xABCDEF0123456789})), u"ABCDEF0123456789");
  EXPECT_EQ(Text(WString::Format(u"%I64d (0x%I64X)", int64_t{-2}, int64_t{-2})), u"-2 (0xFFFFFFFFFFFFFFFE)");
  // 1 << 33 does not fit in 32 bits, so this shows that both size prefixes read a full size_t.
  EXPECT_EQ(Text(WString::Format(u"%Iu|%zu", size_t{1} << 33, size_t{5})), u"8589934592|5");
  // "l" is 32 bits, as a Microsoft long, so a 32-bit argument is read whole.
  EXPECT_EQ(Text(WString::Format(u"%ld|%lu|%lx", -7, 4000000000u, 255u)), u"-7|4000000000|ff");
  // Short sizes keep only the low bits: 70000 - 65536 = 4464, 300 - 256 = 44, 65537 - 65536 = 1.
  EXPECT_EQ(Text(WString::Format(u"%hd|%hhd|%hu", 70000, 300, 65537)), u"4464|44|1");
  EXPECT_EQ(Text(WString::Format(u"%lld|%llu", -(1LL << 40), 1ULL << 63)), u"-1099511627776|9223372036854775808");
}

TEST(WideFormat, FlagsWidthAndPrecision) {
  EXPECT_EQ(Text(WString::Format(u"[%05d][%-4d][%+d][% d][%#x][%#o]", 42, 7, 5, 3, 255, 8)),
            u"[00042][7   ][+5][ 3][0xff][010]");
  // A negative width from an argument means left-aligned with its absolute value: -3 pads "2" to
  // three places on the right.
  EXPECT_EQ(Text(WString::Format(u"[%*d][%-*d][%*d]", 4, 7, 3, 1, -3, 2)), u"[   7][1  ][2  ]");
  // A negative precision from an argument counts as none given, so 0.5 gets the default six
  // digits.
  EXPECT_EQ(Text(WString::Format(u"[%.3d][%.*f][%.*f]", 7, 2, 3.14159, -1, 0.5)), u"[007][3.14][0.500000]");
  EXPECT_EQ(Text(WString::Format(u"ITEM.%02d", 3)), u"ITEM.03");
}

TEST(WideFormat, FloatingPoint) {
  EXPECT_EQ(Text(WString::Format(u"%f|%lf", 2.5, 2.5)), u"2.500000|2.500000");
  EXPECT_EQ(Text(WString::Format(u"%0.0f|%6.2f|%e", 2.4, 3.14159, 1234.5)), u"2|  3.14|1.234500e+03");
  EXPECT_EQ(Text(WString::Format(u"(%g, %g)", 0.25, 1e20)), u"(0.25, 1e+20)");
  EXPECT_EQ(Text(WString::Format(u"%f", 1.5f)), u"1.500000");
}

TEST(WideFormat, TextsOfBothForms) {
  EXPECT_EQ(Text(WString::Format(u"%s/%ls/%ws", u"w\u00E9", u"x", u"y")), u"w\u00E9/x/y");
  EXPECT_EQ(Text(WString::Format(u"%S/%hs", "\xE2\x82\xAC", "n")), u"\u20AC/n");
  // Precision limits how many characters are taken from the text, width pads afterwards.
  EXPECT_EQ(Text(WString::Format(u"[%5s][%-5s][%.2s][%.1S]", u"ab", u"cd", u"efgh", "ijk")), u"[   ab][cd   ][ef][i]");
  EXPECT_EQ(Text(WString::Format(u"%c%C%hc%lc", u'\u00E9', 'A', 'b', u'c')), u"\u00E9Abc");
  // The casts matter: a bare nullptr would not state which kind of text pointer is passed.
  EXPECT_EQ(Text(WString::Format(u"%s|%S", static_cast<const char16_t *>(nullptr), static_cast<const char *>(nullptr))),
            u"(null)|(null)");
  EXPECT_EQ(Text(WString::Format(u"%s", u"\U0001F600")), u"\U0001F600");
}

TEST(NarrowFormat, TextsOfBothForms) {
  EXPECT_EQ(Bytes(NString::Format("%s:%d: %s", "file", 12, "text")), "file:12: text");
  // The emoji is a surrogate pair in UTF-16 and has to be joined into one four-byte UTF-8
  // sequence.
  EXPECT_EQ(Bytes(NString::Format("%S|%ls|%ws", u"\u00FC", u"\U0001F600", u"w")), "\xC3\xBC|\xF0\x9F\x98\x80|w");
  EXPECT_EQ(Bytes(NString::Format("%c%C%lc", 'a', u'\u00E9', u'b')), "a\xC3\xA9" "b");
  EXPECT_EQ(Bytes(NString::Format("%I64d %I32u", int64_t{-3}, 3u)), "-3 3");
}

TEST(WideFormat, PercentUnknownConversionsAndTheEnd) {
  EXPECT_EQ(Text(WString::Format(u"100%%")), u"100%");
  // A conversion the formatter does not know is kept as it stands and takes no argument.
  EXPECT_EQ(Text(WString::Format(u"%y%d|%n%d", 5, 6)), u"%y5|%n6");
  EXPECT_EQ(Text(WString::Format(u"end %")), u"end %");
  // Cut to one byte, U+0144 would be 0x44, the letter D; the conversion character must be compared
  // at full width.
  EXPECT_EQ(Text(WString::Format(u"\u00E9%\u0144d", 1)), u"\u00E9%\u0144d");
}

TEST(WideFormat, OutputIsCutToTheWorkBuffer) {
  // The work buffer yields at most 16383 characters. The number is right-aligned in 20000 places,
  // so its digit lies beyond the cut and the last character kept is padding.
  const WString wide = WString::Format(u"%20000d|", 1);
  EXPECT_EQ(wide.GetLength(), 16383u);
  EXPECT_EQ(wide.GetChars()[16382], u' ');
  const NString narrow = NString::Format("%s%20000d", "x", 1);
  EXPECT_EQ(narrow.GetLength(), 16383u);
}

TEST(FormatInto, CutsAtTheCapacityAndAlwaysEndsWithZero) {
  // FormatInto takes a va_list, so a variadic lambda is needed to build one from plain arguments.
  auto format = [](char *out, uint32_t capacity, const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const uint32_t length = BV::FormatInto(out, capacity, fmt, args);
    va_end(args);
    return length;
  };
  char out[6] = "?????";
  // The capacity includes the final zero, so 4 leaves room for three characters. The return value
  // is the length written, not the 6 that the full text would need, and bytes past the capacity
  // stay untouched.
  EXPECT_EQ(format(out, 4, "%d%s", 12345, "x"), 3u);
  EXPECT_STREQ(out, "123");
  EXPECT_EQ(out[4], '?');
  EXPECT_EQ(format(out, 1, "abc"), 0u);
  EXPECT_STREQ(out, "");
}

TEST(FormatLocale, NumbersUseTheCLocaleUnderADecimalCommaLocale) {
  BV::Test::ScopedLocale locale(BV::Test::kDecimalCommaLocale);
  if (!locale.Active())
    GTEST_SKIP() << "locale " << BV::Test::kDecimalCommaLocale << " is not installed";
  EXPECT_EQ(Text(WString::Format(u"%.1f|%g|%e", 2.5, 0.25, 1.5)), u"2.5|0.25|1.500000e+00");
  EXPECT_EQ(Bytes(NString::Format("%lf", 2.5)), "2.500000");
  // The thread goes back to the process locale afterwards.
  char own[16];
  // The comma also proves that the locale was really in force, without which the points above
  // would show nothing.
  std::snprintf(own, sizeof own, "%.1f", 2.5);
  EXPECT_STREQ(own, "2,5");
}

}  // namespace
