/*
 * Formats printf-style text into a caller's buffer, with one template serving both narrow and
 * UTF-16 output. FormatInto copies plain units to a Writer and passes what follows each '%' to
 * ReadConversion, which fills a Conversion; PutConversion then fetches the argument and writes it.
 * Numbers go through snprintf with a rebuilt specification, while text is cut, converted and
 * padded here. The helpers advance one shared argument cursor, so width, precision and value must
 * be read in exactly that order.
 */
#include "framework/core/Format.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/system/CLocale.h"
#include "framework/core/Utf.h"

namespace BV {

namespace {

// Collects the output in the caller's buffer and drops what does not fit.
template <class CharT>
class Writer {
public:
  Writer(CharT *out, uint32_t capacity) : mOut(out), mCapacity(capacity) {}

  void Put(char32_t unit) {
    // One place is kept for the terminator: a capacity of 4 stores three units, and a capacity of
    // 0 or 1 stores none.
    if (mLength + 1 < mCapacity)
      mOut[mLength++] = static_cast<CharT>(unit);
  }
  void Put(const CharT *units, size_t count) {
    for (size_t i = 0; i < count; ++i)
      Put(units[i]);
  }
  void PutAscii(const char *text, size_t count) {
    // The cast keeps a byte above 0x7F from being sign-extended when it is widened.
    for (size_t i = 0; i < count; ++i)
      Put(static_cast<unsigned char>(text[i]));
  }
  // A negative count writes nothing, which PutPadded relies on for text wider than its field.
  void PutBlanks(int count) {
    for (int i = 0; i < count; ++i)
      Put(U' ');
  }
  // Returns the units stored without the terminator. Unlike snprintf, it does not tell how long
  // the untruncated text would be.
  uint32_t Finish() {
    if (mCapacity > 0)
      mOut[mLength] = 0;
    return mLength;
  }

private:
  CharT *mOut;
  uint32_t mCapacity;
  uint32_t mLength = 0;
};

// va_list may be an array type; wrapping it lets helpers share one cursor by reference.
struct Arguments {
  va_list list;
};

enum class Size { kDefault, kChar, kShort, kLong, kLongLong, kPointer, kIntMax, kLongDouble };

// For width and precision, -1 means that none was given, which differs from an explicit 0.
struct Conversion {
  std::string flags;
  int width = -1;
  int precision = -1;
  Size size = Size::kDefault;
  char type = 0;
};

// The unit as an ASCII character, or 0 when it is none.
template <class CharT>
char Ascii(CharT unit) {
  // The unsigned cast matters where char is signed: a byte such as 0xE9 would otherwise be
  // negative and pass as ASCII.
  return static_cast<std::make_unsigned_t<CharT>>(unit) < 0x80 ? static_cast<char>(unit) : 0;
}

template <class CharT>
bool StartsWith(const CharT *at, const char *text) {
  // The format's terminator differs from every prefix character, so the comparison stops there and
  // does not read past the end.
  for (; *text; ++at, ++text)
    if (Ascii(*at) != *text)
      return false;
  return true;
}

// Reads a decimal number or "*" (taken from the arguments); nothing when there is neither.
template <class CharT>
std::optional<int> ReadCount(const CharT *&at, Arguments &args) {
  // The argument is consumed as soon as the star is parsed, ahead of the value to be printed.
  if (Ascii(*at) == '*') {
    ++at;
    return va_arg(args.list, int);
  }
  std::optional<int> value;
  // "12" gives 1 and then 1 * 10 + 2 = 12. Without digits the optional stays empty, so "no number"
  // remains distinct from 0.
  for (; Ascii(*at) >= '0' && Ascii(*at) <= '9'; ++at)
    value = value.value_or(0) * 10 + (Ascii(*at) - '0');
  return value;
}

template <class CharT>
Size ReadSize(const CharT *&at) {
  // The first match wins, so a longer prefix must stand before its own beginning. Were "I" tried
  // before "I64", "%I64d" would leave "64d" to be read as the conversion.
  static constexpr struct {
    const char *text;
    Size size;
  } kPrefixes[] = {{"hh", Size::kChar},      {"h", Size::kShort},    {"ll", Size::kLongLong},
                   {"l", Size::kLong},       {"w", Size::kLong},     {"I64", Size::kLongLong},
                   {"I32", Size::kDefault},  {"I", Size::kPointer},  {"z", Size::kPointer},
                   {"t", Size::kPointer},    {"j", Size::kIntMax},   {"L", Size::kLongDouble}};
  for (const auto &prefix : kPrefixes) {
    if (StartsWith(at, prefix.text)) {
      at += std::char_traits<char>::length(prefix.text);
      return prefix.size;
    }
  }
  return Size::kDefault;
}

// Zero is refused, so a format that ends in the middle of a conversion counts as unknown instead
// of being read past its end.
bool OneOf(char c, std::string_view set) { return c != 0 && set.find(c) != std::string_view::npos; }

// Parses what follows a '%' up to and including the conversion character. False when the
// conversion is not one this formatter knows; `at` then stands on the character it did not know.
template <class CharT>
bool ReadConversion(const CharT *&at, Arguments &args, Conversion &conversion) {
  // A leading zero is taken as a flag here, so "%08d" has the flag "0" and a width of 8.
  for (; OneOf(Ascii(*at), "-+ #0"); ++at)
    conversion.flags += Ascii(*at);
  if (const std::optional<int> width = ReadCount(at, args)) {
    // A negative width from the arguments means left alignment.
    if (*width < 0)
      conversion.flags += '-';
    conversion.width = *width < 0 ? -*width : *width;
  }
  if (Ascii(*at) == '.') {
    ++at;
    // "." alone is precision 0; a negative precision from the arguments counts as none.
    conversion.precision = std::max(ReadCount(at, args).value_or(0), -1);
  }
  conversion.size = ReadSize(at);
  if (!OneOf(Ascii(*at), "diuoxXeEfFgGaAcCsSp%"))
    return false;
  conversion.type = Ascii(*at++);
  return true;
}

// The C-library form of a conversion, with width and precision written out and `length` as the
// size prefix.
std::string PrintfSpec(const Conversion &conversion, const char *length) {
  // The caller's size prefix is replaced by `length`: "%-8.3hd" with "ll" becomes "%-8.3lld".
  std::string spec = "%" + conversion.flags;
  if (conversion.width >= 0)
    spec += std::to_string(conversion.width);
  if (conversion.precision >= 0)
    spec += "." + std::to_string(conversion.precision);
  return spec + length + conversion.type;
}

template <class CharT, class Value>
void PutPrintf(Writer<CharT> &writer, const std::string &spec, Value value) {
  char small[128];
  const int length = std::snprintf(small, sizeof small, spec.c_str(), value);
  if (length < 0)
    return;
  // The length excludes the terminator, so up to 127 characters fit. Longer output is formatted
  // again into an exact buffer, which is possible because the value was already taken from the
  // argument list.
  if (static_cast<size_t>(length) < sizeof small) {
    writer.PutAscii(small, length);
    return;
  }
  std::string large(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(large.data(), large.size(), spec.c_str(), value);
  writer.PutAscii(large.data(), length);
}

// Small types arrive promoted to int and are cut back here, so "%hhd" with 300 prints 44. The
// sizes from "l" and "w" fall to the default and read an int; a 64-bit argument needs "ll" or
// "I64".
long long ReadSigned(Size size, Arguments &args) {
  switch (size) {
    case Size::kChar:
      return static_cast<signed char>(va_arg(args.list, int));
    case Size::kShort:
      return static_cast<short>(va_arg(args.list, int));
    case Size::kLongLong:
      return va_arg(args.list, long long);
    case Size::kPointer:
      return va_arg(args.list, ptrdiff_t);
    case Size::kIntMax:
      return va_arg(args.list, intmax_t);
    default:
      return va_arg(args.list, int);
  }
}

// Follows the same size rules as ReadSigned, without a sign: "%hx" with 0x12345 prints 2345.
unsigned long long ReadUnsigned(Size size, Arguments &args) {
  switch (size) {
    case Size::kChar:
      return static_cast<unsigned char>(va_arg(args.list, unsigned));
    case Size::kShort:
      return static_cast<unsigned short>(va_arg(args.list, unsigned));
    case Size::kLongLong:
      return va_arg(args.list, unsigned long long);
    case Size::kPointer:
      return va_arg(args.list, size_t);
    case Size::kIntMax:
      return va_arg(args.list, uintmax_t);
    default:
      return va_arg(args.list, unsigned);
  }
}

// At most `limit` units of a zero-terminated text.
template <class ArgT>
std::basic_string<ArgT> Bounded(const ArgT *text, size_t limit) {
  size_t length = 0;
  // The limit is tested before the unit is read, so a text bounded by a precision needs no
  // terminator within that length.
  while (length < limit && text[length])
    ++length;
  return std::basic_string<ArgT>(text, length);
}

std::u16string Converted(const std::string &narrow) {
  // A UTF-8 text has at least as many bytes as its UTF-16 form has units, so this size suffices
  // until the resize below trims it.
  std::u16string wide(narrow.size(), u'\0');
  const char *source = narrow.data();
  char16_t *target = wide.data();
  ConvertUtf8ToUtf16(source, source + narrow.size(), target, target + wide.size());
  wide.resize(target - wide.data());
  return wide;
}

std::string Converted(const std::u16string &wide) {
  // Three bytes per unit hold any unit, and a pair takes four bytes for two units.
  std::string narrow(3 * wide.size(), '\0');
  const char16_t *source = wide.data();
  char *target = narrow.data();
  ConvertUtf16ToUtf8(source, source + wide.size(), target, target + narrow.size(), Strictness::kLenient);
  narrow.resize(target - narrow.data());
  return narrow;
}

// At most `limit` units of an argument text, in the output form.
template <class CharT, class ArgT>
std::basic_string<CharT> TakeText(const ArgT *text, size_t limit) {
  // The limit applies before conversion, so a precision counts units of the argument and not of
  // the output.
  if constexpr (std::is_same_v<CharT, ArgT>)
    return Bounded(text, limit);
  else
    return Converted(Bounded(text, limit));
}

template <class CharT>
void PutPadded(Writer<CharT> &writer, const Conversion &conversion, const std::basic_string<CharT> &text) {
  // Measured in output units: "%5s" with "abc" gets two blanks. With no width the result is
  // negative and nothing is added. Text is padded with blanks even under the "0" flag.
  const int padding = conversion.width - static_cast<int>(text.size());
  const bool left = conversion.flags.find('-') != std::string::npos;
  if (!left)
    writer.PutBlanks(padding);
  writer.Put(text.data(), text.size());
  if (left)
    writer.PutBlanks(padding);
}

// "%c" and "%s" and their other-form variants.
template <class CharT>
void PutText(Writer<CharT> &writer, const Conversion &conversion, Arguments &args) {
  constexpr bool kWideFormat = std::is_same_v<CharT, char16_t>;
  const bool otherFormType = conversion.type == 'C' || conversion.type == 'S';
  // Lower-case types take text in the format's own form and upper-case ones in the other: "%S" is
  // wide in a narrow format and narrow in a wide one. An "h" or "l" prefix overrides either
  // choice.
  bool wide = kWideFormat != otherFormType;
  if (conversion.size == Size::kShort)
    wide = false;
  else if (conversion.size == Size::kLong)
    wide = true;

  const bool isChar = conversion.type == 'c' || conversion.type == 'C';
  // Characters ignore the precision; a string without one is read up to its terminator.
  const size_t limit = !isChar && conversion.precision >= 0 ? static_cast<size_t>(conversion.precision) : SIZE_MAX;
  std::basic_string<CharT> text;
  if (isChar) {
    const char16_t wideUnit = static_cast<char16_t>(va_arg(args.list, int));
    const char narrowUnit = static_cast<char>(wideUnit);
    text = wide ? TakeText<CharT>(&wideUnit, 1) : TakeText<CharT>(&narrowUnit, 1);
    // Bounded stops at a zero unit, so "%c" with 0 would yield nothing. The zero is put back, and
    // the output then holds it as a counted unit.
    if (text.empty() && wideUnit == 0)
      text.assign(1, CharT(0));
  } else if (wide) {
    const auto *argument = va_arg(args.list, const char16_t *);
    text = TakeText<CharT>(argument ? argument : u"(null)", limit);
  } else {
    const auto *argument = va_arg(args.list, const char *);
    text = TakeText<CharT>(argument ? argument : "(null)", limit);
  }
  PutPadded(writer, conversion, text);
}

template <class CharT>
void PutConversion(Writer<CharT> &writer, const Conversion &conversion, Arguments &args) {
  switch (conversion.type) {
    // Takes no value and ignores the width, though a star in the conversion has already consumed
    // its argument.
    case '%':
      writer.Put(U'%');
      break;
    case 'd':
    case 'i':
      // ReadSigned has widened the value to long long, so one "ll" specification serves all the
      // integer sizes.
      PutPrintf(writer, PrintfSpec(conversion, "ll"), ReadSigned(conversion.size, args));
      break;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      PutPrintf(writer, PrintfSpec(conversion, "ll"), ReadUnsigned(conversion.size, args));
      break;
    case 'p':
      PutPrintf(writer, PrintfSpec(conversion, ""), va_arg(args.list, void *));
      break;
    case 'c':
    case 'C':
    case 's':
    case 'S':
      PutText(writer, conversion, args);
      break;
    // A float argument is promoted to double when passed, so only the "L" size needs a different
    // read.
    default:  // the floating-point conversions
      if (conversion.size == Size::kLongDouble)
        PutPrintf(writer, PrintfSpec(conversion, "L"), va_arg(args.list, long double));
      else
        PutPrintf(writer, PrintfSpec(conversion, ""), va_arg(args.list, double));
      break;
  }
}

}  // namespace

template <class CharT>
uint32_t FormatInto(CharT *out, uint32_t capacity, const CharT *format, va_list list) {
  Writer<CharT> writer(out, capacity);
  const Platform::CLocaleScope cLocale;
  Arguments args;
  // Works on a copy, so the caller's list is not advanced; the copy must be ended before
  // returning.
  va_copy(args.list, list);
  for (const CharT *at = format; *at;) {
    if (Ascii(*at) != '%') {
      writer.Put(*at++);
      continue;
    }
    // Remembers the '%' so that an unknown conversion is echoed. For "%5y" this writes "%5", and
    // the next round copies the "y" as plain text.
    const CharT *start = at++;
    Conversion conversion;
    if (ReadConversion(at, args, conversion))
      PutConversion(writer, conversion, args);
    else
      writer.Put(start, at - start);
  }
  va_end(args.list);
  return writer.Finish();
}

// The template body is visible only in this source file, so each character type that callers use
// must be instantiated here.
template uint32_t FormatInto<char>(char *, uint32_t, const char *, va_list);
template uint32_t FormatInto<char16_t>(char16_t *, uint32_t, const char16_t *, va_list);

}  // namespace BV
