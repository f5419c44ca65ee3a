#pragma once

#include <cstdint>
#include <type_traits>

#include "framework/core/LBuffer.h"
#include "framework/core/Result.h"
#include "framework/core/StringFwd.h"

namespace BV {

template <class C, class O>
class StringArrayT;

// Whether a string's unit is a UTF-16 code unit (else a UTF-8 byte). The members that only one
// form has are templates on the unit that require it: an explicit instantiation of the class then
// leaves them out for the other form with every compiler.
template <class CharT>
inline constexpr bool kIsWideUnit = std::is_same_v<CharT, char16_t>;

// Text in one of two forms: UTF-16 code units (WString) or UTF-8 bytes (NString). Positions,
// counts and lengths are in code units.
//
// The characters and a terminating zero live in a counted buffer that copies of a string share,
// so copying, passing and returning strings by value costs one atomic increment. While nobody
// writes (the string is unlocked) the buffer is exactly length + 1 units long and may be shared;
// every empty unlocked string shares one process-wide empty buffer per form. A string that
// wants to write into its characters locks its buffer, which gives it a private, unshareable
// copy until it unlocks; copies made of a locked string get their own characters.
//
// A string object is used by one thread at a time; its copies may live on other threads.
template <class CharT, class OtherT>
class StringT {
  static constexpr bool kWide = kIsWideUnit<CharT>;

public:
  // The largest count any caller gives: take the whole text.
  static constexpr uint32_t kAll = 0x7FFFFFFE;

  StringT() : mBuffer(EmptyBuffer()) {}
  // Shares the buffer of `other` unless `other` is locked, then copies its characters.
  StringT(const StringT &other) : mBuffer(other.mBuffer->IsShareable() ? other.mBuffer : EmptyBuffer()) {
    if (!other.mBuffer->IsShareable())
      Assign(other.GetChars());
  }
  StringT(const CharT *text);
  // The string of one character; 0 gives the empty string.
  explicit StringT(CharT c);
  // Converted from the other form; what cannot be converted is left out from the first bad
  // character on.
  StringT(const OtherT *text);
  StringT(const StringT<OtherT, CharT> &other);
  virtual ~StringT() = default;

  // printf-style formatting in the C locale (see FormatInto for the accepted forms). The
  // arguments are numbers, characters and pointers: pass a string's text with GetChars().
  // Output beyond 16,383 units is cut.
  template <class... Args>
  static StringT Format(const CharT *format, Args... args) {
    static_assert(((std::is_arithmetic_v<Args> || std::is_pointer_v<Args> || std::is_null_pointer_v<Args> ||
                    (std::is_enum_v<Args> && std::is_convertible_v<Args, int>)) &&
                   ...),
                  "Format takes numbers, characters and pointers; pass a string as GetChars()");
    return FormatArguments(format, args...);
  }

  // Narrow text held in `buffer` (not null), up to its first zero: shares the buffer, or copies
  // it when somebody holds it locked, and trims it to the text and a zero.
  template <class C = CharT>
    requires(!kIsWideUnit<C>)
  static StringT FromBuffer(const RCPtr<LIBuffer> &buffer);

  // `value` with `decimals` digits after the point and none before it when the value is below
  // one (5 with 1 decimal is ".5"); a count of 0 or below gives the plain number.
  template <class C = CharT>
    requires kIsWideUnit<C>
  static StringT FromFixedPoint(int32_t value, int32_t decimals);
  template <class C = CharT>
    requires kIsWideUnit<C>
  static StringT FromFixedPointUnsigned(uint32_t value, int32_t decimals);
  // `value` with `decimals` digits after the point (rounded), six when the count is negative.
  template <class C = CharT>
    requires kIsWideUnit<C>
  static StringT FromDouble(double value, int32_t decimals);

  // Reading.
  uint32_t GetLength() const;
  bool IsEmpty() const { return GetChars()[0] == 0; }
  // The characters, valid while the string is unchanged.
  const CharT *GetChars() const { return static_cast<const CharT *>(mBuffer->GetData()); }
  // Same code units in the same order; a null text equals the empty string.
  bool Equals(const CharT *text) const;
  bool Equals(const StringT &other) const;
  bool operator==(const StringT &other) const { return Equals(other); }
  bool operator==(const CharT *text) const { return Equals(text); }
  // Ordinal order of the unsigned code units; a proper prefix is less.
  bool operator<(const StringT &other) const;
  // At most `count` units from `start`. A negative start counts from the end; one still
  // negative after that shortens the count by as much and starts at 0.
  StringT Mid(int32_t start, uint32_t count) const;
  StringT Mid(int32_t start) const { return Mid(start, UINT32_MAX); }
  StringT Left(uint32_t count) const { return Mid(0, count); }
  // The first position at or after `start` (counted as in Mid) where `text` occurs, or -1.
  int32_t Find(const CharT *text, int32_t start = 0) const;
  // A copy with the ASCII letters a to z upper-cased, whatever the process locale.
  StringT ToUpper() const;
  // A copy without leading and trailing blanks, tabs, carriage returns and line feeds.
  StringT Trim() const;
  // A copy without the leading units that belong to `set`; a string made only of such units
  // comes back unchanged.
  StringT TrimLeft(const CharT *set) const;
  // A copy without the trailing units that belong to `set`.
  StringT TrimRight(const CharT *set) const;
  StringArrayT<CharT, OtherT> Split(const CharT *delimiters) const;
  // Fills `array` with the pieces between the delimiters: consecutive delimiters give empty
  // pieces, a leading one a leading empty piece, a trailing one no trailing piece; a string
  // without delimiters gives itself. Returns the array's count.
  uint32_t SplitInto(StringArrayT<CharT, OtherT> &array, const CharT *delimiters) const;
  template <class C = CharT>
    requires kIsWideUnit<C>
  StringT<char, char16_t> ToNarrowString() const;

  // Changing.
  StringT &operator=(const StringT &other);
  // Takes at most `maxCount` units of `text` (kAll: all of it). A locked string copies them into
  // its own buffer, cut to what fits there.
  void Assign(const CharT *text, uint32_t maxCount = kAll);
  // Takes at most `maxCount` bytes of UTF-8 text, converted.
  template <class C = CharT>
    requires kIsWideUnit<C>
  void AssignFromNarrow(const char *text, uint32_t maxCount = kAll);
  // An unlocked string becomes the shared empty string; a locked one keeps its buffer.
  void Clear();
  StringT &operator+=(const StringT &other);
  StringT operator+(const StringT &other) const;
  StringT Concat(const CharT *text) const
    requires(!kWide)
  {
    return *this + text;
  }
  // Insert `text` before `position`; E_INVALIDARG, changing nothing, when the position is beyond
  // the length. The forms with a count insert at most `maxCount` units of the text.
  BVRESULT Insert(uint32_t position, const StringT &text);
  BVRESULT Insert(uint32_t position, const CharT *text, uint32_t maxCount);
  // At most `maxCount` bytes of UTF-8 text, converted.
  template <class C = CharT>
    requires kIsWideUnit<C>
  BVRESULT InsertNarrow(uint32_t position, const char *text, uint32_t maxCount);
  void AppendChar(CharT c);
  // Appends one character given as narrow (ASCII) text.
  StringT &operator+=(char c);
  // Replaces every unit that belongs to `set` with `replacement`; 0 changes nothing.
  void ReplaceAny(const CharT *set, CharT replacement);

  // Gives writable room for `count` units (0: length + 1), the text kept as far as it fits and
  // the last unit zero. The caller writes at most count - 1 units and a zero, then calls
  // Unlock. Returns null when the string is locked already. Throws a runtime error when no room
  // can be had.
  CharT *Lock(uint32_t count);
  // Ends writing: the buffer is trimmed to the text and may be shared again. Returns 1 when the
  // string was not locked, else 0.
  int Unlock();

private:
  friend BVRESULT Utf16ToUtf8(StringT<char, char16_t> &target, const char16_t *text, int32_t count);
  friend BVRESULT Utf8ToUtf16(StringT<char16_t, char> &target, const char *text, int32_t count);

  static const RCPtr<LIBuffer> &EmptyBuffer();
  static StringT FormatArguments(const CharT *format, ...);
  // Makes this string the conversion of `count` units of the other form (negative: up to and
  // including the zero) in a new buffer; E_FAIL when not all of them convert.
  BVRESULT ConvertFrom(const OtherT *text, int32_t count);

  CharT *Data() { return static_cast<CharT *>(mBuffer->GetData()); }
  bool IsLocked() const { return !mBuffer->IsShareable(); }
  // The buffer's size in units.
  uint32_t BufferUnits() const { return mBuffer->GetSize() / sizeof(CharT); }
  // A new, unshared buffer holding the units and a zero.
  static RCPtr<LIBuffer> MakeBuffer(const CharT *units, uint32_t length);
  // Replaces the characters with `length` units (which may lie in this string's own buffer).
  void SetUnits(const CharT *units, uint32_t length);

  RCPtr<LIBuffer> mBuffer;
};

// Converts `count` UTF-16 units (negative: the text up to and including its zero) into the
// target. Returns E_FAIL when the text cannot be converted to the end; the target then holds
// what came before the failing character.
BVRESULT Utf16ToUtf8(StringT<char, char16_t> &target, const char16_t *text, int32_t count);
// Converts `count` UTF-8 bytes (negative: the text up to and including its zero) into the target,
// as Utf16ToUtf8 does.
BVRESULT Utf8ToUtf16(StringT<char16_t, char> &target, const char *text, int32_t count);

extern template class StringT<char16_t, char>;
extern template class StringT<char, char16_t>;

}  // namespace BV

#include "framework/core/StringArray.h"
