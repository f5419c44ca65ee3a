/*
 * Implements zero-terminated strings whose characters sit in counted buffers that unlocked strings
 * share on assignment. An unlocked buffer holds exactly the text and its zero, so the length
 * follows from the buffer size, and a change normally puts a new buffer in place. Lock opens a
 * string for direct writing: it makes the buffer private, marks it unshareable and may leave spare
 * room, and Unlock trims it back. Between the two calls, assignments write into the locked buffer
 * instead of replacing it. Text of the other width comes in through ConvertFrom, and the
 * instantiations at the end provide the wide and the narrow string.
 */
#include "framework/core/StringT.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/core/Exception.h"
#include "framework/core/Format.h"
#include "framework/core/Utf.h"

namespace BV {

namespace {

// The counted buffer type that holds the characters of every string.
using StringBuffer = LBufferT<1, 128, 8>;

// The units of `text` before its zero, but at most `maxCount`.
template <class CharT>
uint32_t BoundedLength(const CharT *text, uint32_t maxCount) {
  uint32_t length = 0;
  // The count is tested before the unit is read, so a text of maxCount units needs no zero behind
  // it.
  while (length < maxCount && text[length])
    ++length;
  return length;
}

// The zero that ends the set is not part of it, so looking for a zero unit gives false.
template <class CharT>
bool Contains(const CharT *set, CharT c) {
  for (; *set; ++set)
    if (*set == c)
      return true;
  return false;
}

// The view points into the string's buffer and holds no reference to it, so it must not outlive
// the string or a change to it.
template <class CharT, class OtherT>
std::basic_string_view<CharT> View(const StringT<CharT, OtherT> &s) {
  return {s.GetChars(), s.GetLength()};
}

// The work buffer of Format, in units.
constexpr uint32_t kFormatCapacity = 16384;

}  // namespace

// The static pointer's reference and that of a string add up to at least 2, so Lock copies this
// buffer and the text shared by the empty strings is never written to.
template <class CharT, class OtherT>
const RCPtr<LIBuffer> &StringT<CharT, OtherT>::EmptyBuffer() {
  // Never destroyed, so that strings that outlive static destruction still find it.
  static const RCPtr<LIBuffer> *const empty = new RCPtr<LIBuffer>(MakeBuffer(nullptr, 0));
  return *empty;
}

template <class CharT, class OtherT>
RCPtr<LIBuffer> StringT<CharT, OtherT>::MakeBuffer(const CharT *units, uint32_t length) {
  RCPtr<LIBuffer> buffer = StringBuffer::Create((length + 1) * sizeof(CharT));
  auto *data = static_cast<CharT *>(buffer->GetData());
  // For length 0 the units may be null, as EmptyBuffer passes them, and memcpy must not be given a
  // null pointer even for no bytes.
  if (length > 0)
    std::memcpy(data, units, length * sizeof(CharT));
  data[length] = 0;
  return buffer;
}

// Both branches accept units that point into this string's own buffer: memmove allows the overlap,
// and MakeBuffer has finished copying before the assignment lets go of the old buffer. A locked
// buffer keeps its size, so longer text is cut: "hello" put into 4 locked units leaves "hel" and
// the zero.
template <class CharT, class OtherT>
void StringT<CharT, OtherT>::SetUnits(const CharT *units, uint32_t length) {
  if (IsLocked()) {
    const uint32_t fitting = std::min(length, BufferUnits() - 1);
    std::memmove(Data(), units, fitting * sizeof(CharT));
    Data()[fitting] = 0;
  } else {
    mBuffer = length == 0 ? EmptyBuffer() : MakeBuffer(units, length);
  }
}

// The default constructor runs first because Assign looks at the current buffer before it replaces
// it. Null text gives an empty string.
template <class CharT, class OtherT>
StringT<CharT, OtherT>::StringT(const CharT *text) : StringT() {
  Assign(text);
}

// A zero unit gives the empty string, since a text cannot contain its own terminator.
template <class CharT, class OtherT>
StringT<CharT, OtherT>::StringT(CharT c) : mBuffer(c != 0 ? MakeBuffer(&c, 1) : EmptyBuffer()) {}

// The result code of the conversion is dropped here; Utf16ToUtf8 and Utf8ToUtf16 hand it to
// callers that need it.
template <class CharT, class OtherT>
StringT<CharT, OtherT>::StringT(const OtherT *text) : StringT() {
  ConvertFrom(text, -1);
}

template <class CharT, class OtherT>
StringT<CharT, OtherT>::StringT(const StringT<OtherT, CharT> &other) : StringT(other.GetChars()) {}

template <class CharT, class OtherT>
StringT<CharT, OtherT> StringT<CharT, OtherT>::FormatArguments(const CharT *format, ...) {
  // This takes 32 KiB of stack for wide text and 16 KiB for narrow text, which matters on threads
  // with small stacks.
  CharT work[kFormatCapacity];
  va_list args;
  va_start(args, format);
  FormatInto(work, kFormatCapacity, format, args);
  va_end(args);
  return StringT(work);
}

template <class CharT, class OtherT>
template <class C>
  requires(!kIsWideUnit<C>)
StringT<CharT, OtherT> StringT<CharT, OtherT>::FromBuffer(const RCPtr<LIBuffer> &buffer) {
  StringT result;
  // A shareable buffer is adopted without copying, so the resizing and the zero below act on the
  // very buffer the caller passed.
  result.mBuffer = buffer->IsShareable() ? buffer : RCPtr<LIBuffer>::DynamicCast(buffer->CreateCopy());
  const uint32_t size = result.mBuffer->GetSize();
  const auto *bytes = static_cast<const char *>(result.mBuffer->GetData());
  const auto *zero = size > 0 ? static_cast<const char *>(std::memchr(bytes, 0, size)) : nullptr;
  const uint32_t length = zero ? static_cast<uint32_t>(zero - bytes) : size;
  // GetLength relies on the size being the text plus one zero. The 5 bytes 'a', 'b', 0, 'c', 'd'
  // are cut to 3, while 5 bytes without a zero grow to 6.
  result.mBuffer->SetSize(length + 1);
  result.Data()[length] = 0;
  return result;
}

template <class CharT, class OtherT>
template <class C>
  requires kIsWideUnit<C>
StringT<CharT, OtherT> StringT<CharT, OtherT>::FromFixedPoint(int32_t value, int32_t decimals) {
  // Without decimals there is no point to place, so a negative count is treated like 0.
  if (decimals <= 0)
    return Format(u"%d", value);
  // The digits of the magnitude, with the sign in front of them.
  const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  // Padding works on the bare digits, so the sign is added last: -5 with 2 decimals goes from 5 to
  // ".05" to "-.05". The unsigned subtraction above also covers INT32_MIN, whose magnitude
  // 2147483648 does not fit an int32_t.
  const StringT digits = FromFixedPointUnsigned(magnitude, decimals);
  return value < 0 ? StringT(u"-") + digits : digits;
}

template <class CharT, class OtherT>
template <class C>
  requires kIsWideUnit<C>
StringT<CharT, OtherT> StringT<CharT, OtherT>::FromFixedPointUnsigned(uint32_t value, int32_t decimals) {
  const StringT plain = Format(u"%u", value);
  if (decimals <= 0)
    return plain;
  std::u16string digits(plain.GetChars());
  const auto pointAt = static_cast<size_t>(decimals);
  // Zeros fill up only the places after the point, and none is put before it: 1234 with 2 decimals
  // gives "12.34", but 5 with 3 decimals becomes "005" and then ".005".
  if (digits.size() < pointAt)
    digits.insert(0, pointAt - digits.size(), u'0');
  digits.insert(digits.size() - pointAt, 1, u'.');
  return StringT(digits.c_str());
}

template <class CharT, class OtherT>
template <class C>
  requires kIsWideUnit<C>
StringT<CharT, OtherT> StringT<CharT, OtherT>::FromDouble(double value, int32_t decimals) {
  // A negative count leaves the precision to the formatter's default, whereas 0 is passed on as a
  // real precision.
  return decimals < 0 ? Format(u"%lf", value) : Format(u"%.*lf", decimals, value);
}

// The holder of a lock may have written less than the buffer has room for, so a locked string is
// searched for its zero: "ab" in 10 locked units has length 2. The search stays inside the buffer
// and gives its full size when there is no zero.
template <class CharT, class OtherT>
uint32_t StringT<CharT, OtherT>::GetLength() const {
  const uint32_t units = BufferUnits();
  // Unlocked buffers are exactly the text and its zero.
  return IsLocked() ? BoundedLength(GetChars(), units) : units - 1;
}

// Null counts as the empty text. The loop stops at the first difference or at the own zero, so
// neither text is read past its end. The last comparison holds only if both ended together: "ab"
// against "abc" stops at index 2 with zero against 'c'.
template <class CharT, class OtherT>
bool StringT<CharT, OtherT>::Equals(const CharT *text) const {
  if (!text)
    return IsEmpty();
  const CharT *own = GetChars();
  uint32_t i = 0;
  while (own[i] != 0 && own[i] == text[i])
    ++i;
  return own[i] == text[i];
}

template <class CharT, class OtherT>
bool StringT<CharT, OtherT>::Equals(const StringT &other) const {
  return mBuffer == other.mBuffer || View(*this) == View(other);
}

// The order is that of the code units, not of a language. In wide text a surrogate pair therefore
// sorts before a character such as U+FF00.
template <class CharT, class OtherT>
bool StringT<CharT, OtherT>::operator<(const StringT &other) const {
  // The standard character traits compare char as unsigned char, and char16_t is unsigned.
  return mBuffer != other.mBuffer && View(*this) < View(other);
}

// A negative start counts from the end, and the part of the range that lies before the text uses
// up count: on "hello", start -7 with count 4 becomes -2, which leaves 2 units from index 0, "he".
// The 64-bit sums cannot overflow for any start or count.
template <class CharT, class OtherT>
StringT<CharT, OtherT> StringT<CharT, OtherT>::Mid(int32_t start, uint32_t count) const {
  const int64_t length = GetLength();
  int64_t from = start;
  uint64_t taken = count;
  if (from < 0) {
    from += length;
    if (from < 0) {
      const auto overshoot = static_cast<uint64_t>(-from);
      taken = taken > overshoot ? taken - overshoot : 0;
      from = 0;
    }
  }
  if (from >= length || taken == 0)
    return StringT();
  taken = std::min<uint64_t>(taken, static_cast<uint64_t>(length - from));
  // The whole text can share the buffer, but not while it is locked, because its holder may still
  // write to it.
  if (from == 0 && taken == static_cast<uint64_t>(length) && !IsLocked())
    return *this;
  StringT result;
  result.SetUnits(GetChars() + from, static_cast<uint32_t>(taken));
  return result;
}

// A negative start counts from the end and stops at 0: for length 5, -2 means 3 and -9 means 0. A
// start equal to the length is allowed, and there only an empty text is found.
template <class CharT, class OtherT>
int32_t StringT<CharT, OtherT>::Find(const CharT *text, int32_t start) const {
  const int64_t length = GetLength();
  const int64_t from = start < 0 ? std::max<int64_t>(start + length, 0) : start;
  if (!text || from > length)
    return -1;
  const size_t at = View(*this).find(text, static_cast<size_t>(from));
  return at == std::basic_string_view<CharT>::npos ? -1 : static_cast<int32_t>(at);
}

template <class CharT, class OtherT>
StringT<CharT, OtherT> StringT<CharT, OtherT>::ToUpper() const {
  StringT result;
  // This writes without Lock, as nobody else holds the new buffer yet. Empty text leaves the
  // shared empty buffer in place, where the loop below ends before its first write. Only ASCII
  // letters change, so the bytes of longer UTF-8 sequences stay intact.
  result.SetUnits(GetChars(), GetLength());
  // A string that is not empty now has a buffer of its own.
  for (CharT *c = result.Data(); *c; ++c)
    if (*c >= 'a' && *c <= 'z')
      *c = static_cast<CharT>(*c - 'a' + 'A');
  return result;
}

template <class CharT, class OtherT>
StringT<CharT, OtherT> StringT<CharT, OtherT>::Trim() const {
  static constexpr CharT kBlanks[] = {' ', '\t', '\r', '\n', 0};
  return TrimLeft(kBlanks).TrimRight(kBlanks);
}

template <class CharT, class OtherT>
StringT<CharT, OtherT> StringT<CharT, OtherT>::TrimLeft(const CharT *set) const {
  const CharT *chars = GetChars();
  uint32_t skipped = 0;
  while (chars[skipped] != 0 && Contains(set, chars[skipped]))
    ++skipped;
  // A text made up only of units from the set comes back unchanged. Trim still ends up empty in
  // that case, because TrimRight then removes all of it.
  if (chars[skipped] == 0)
    return *this;
  return Mid(static_cast<int32_t>(skipped));
}

template <class CharT, class OtherT>
StringT<CharT, OtherT> StringT<CharT, OtherT>::TrimRight(const CharT *set) const {
  const CharT *chars = GetChars();
  uint32_t length = GetLength();
  while (length > 0 && Contains(set, chars[length - 1]))
    --length;
  return Left(length);
}

template <class CharT, class OtherT>
StringArrayT<CharT, OtherT> StringT<CharT, OtherT>::Split(const CharT *delimiters) const {
  StringArrayT<CharT, OtherT> pieces;
  SplitInto(pieces, delimiters);
  return pieces;
}

// Text without a delimiter, the empty text included, gives one piece equal to itself. Otherwise
// neighbouring delimiters enclose an empty piece, but a delimiter at the very end adds none:
// "a,,b," split at commas gives "a", "" and "b".
template <class CharT, class OtherT>
uint32_t StringT<CharT, OtherT>::SplitInto(StringArrayT<CharT, OtherT> &array, const CharT *delimiters) const {
  array.SetCount(0);
  const CharT *chars = GetChars();
  const uint32_t length = GetLength();
  if (std::none_of(chars, chars + length, [&](CharT c) { return Contains(delimiters, c); })) {
    array.AddItem(*this);
    return array.GetCount();
  }
  for (uint32_t from = 0; from < length;) {
    uint32_t end = from;
    while (end < length && !Contains(delimiters, chars[end]))
      ++end;
    array.AddItem(Mid(static_cast<int32_t>(from), end - from));
    from = end + 1;
  }
  return array.GetCount();
}

template <class CharT, class OtherT>
template <class C>
  requires kIsWideUnit<C>
StringT<char, char16_t> StringT<CharT, OtherT>::ToNarrowString() const {
  return StringT<char, char16_t>(*this);
}

template <class CharT, class OtherT>
StringT<CharT, OtherT> &StringT<CharT, OtherT>::operator=(const StringT &other) {
  // Sharing needs both sides unlocked. A locked target must keep its buffer and takes as much text
  // as fits, while a locked source is copied so that later writes through its lock do not show up
  // here.
  if (!IsLocked() && !other.IsLocked())
    mBuffer = other.mBuffer;
  else
    SetUnits(other.GetChars(), other.GetLength());
  return *this;
}

template <class CharT, class OtherT>
void StringT<CharT, OtherT>::Assign(const CharT *text, uint32_t maxCount) {
  if (!text || maxCount == 0)
    Clear();
  else
    SetUnits(text, BoundedLength(text, maxCount));
}

template <class CharT, class OtherT>
template <class C>
  requires kIsWideUnit<C>
void StringT<CharT, OtherT>::AssignFromNarrow(const char *text, uint32_t maxCount) {
  // The narrow copy bounds the text and ends it with a zero, so the source needs none within
  // maxCount bytes.
  StringT<char, char16_t> narrow;
  narrow.Assign(text, maxCount);
  // ConvertFrom replaces the buffer without regard to a lock, so a locked string has the text
  // converted in a temporary and copied into its own buffer.
  if (IsLocked())
    Assign(StringT(narrow).GetChars());
  else
    ConvertFrom(narrow.GetChars(), -1);
}

template <class CharT, class OtherT>
void StringT<CharT, OtherT>::Clear() {
  // A locked buffer stays in place at its full size; only its text becomes empty.
  if (IsLocked())
    Data()[0] = 0;
  else
    mBuffer = EmptyBuffer();
}

template <class CharT, class OtherT>
StringT<CharT, OtherT> &StringT<CharT, OtherT>::operator+=(const StringT &other) {
  const uint32_t added = other.GetLength();
  if (added == 0)
    return *this;
  // Keeps the appended units alive and unchanged while this buffer changes (`other` may be this).
  const StringT source = other;
  const uint32_t length = GetLength();
  const bool locked = IsLocked();
  // A string that is already locked stays so and has its buffer resized to the joined text.
  // Otherwise Lock supplies the room: "ab" plus "cde" asks for 6 units, the last for the zero.
  // When an unlocked string is appended to itself, the reference held by source makes Lock work on
  // a copy.
  if (locked) {
    mBuffer->SetSize((length + added + 1) * sizeof(CharT));
    Data()[length + added] = 0;
  } else {
    Lock(length + added + 1);
  }
  std::memcpy(Data() + length, source.GetChars(), added * sizeof(CharT));
  if (!locked)
    Unlock();
  return *this;
}

template <class CharT, class OtherT>
StringT<CharT, OtherT> StringT<CharT, OtherT>::operator+(const StringT &other) const {
  StringT result = *this;
  result += other;
  return result;
}

template <class CharT, class OtherT>
BVRESULT StringT<CharT, OtherT>::Insert(uint32_t position, const StringT &text) {
  const uint32_t length = GetLength();
  if (position > length)
    return E_INVALIDARG;
  // Appending and prepending need no cutting. In the general case "cd" at position 2 of "abef"
  // joins "ab", "cd" and "ef"; the right side is complete before it is assigned.
  if (position == length)
    *this += text;
  else if (position == 0)
    *this = text + *this;
  else
    *this = Left(position) + text + Mid(static_cast<int32_t>(position));
  return S_OK;
}

template <class CharT, class OtherT>
BVRESULT StringT<CharT, OtherT>::Insert(uint32_t position, const CharT *text, uint32_t maxCount) {
  if (position > GetLength())
    return E_INVALIDARG;
  // The copy lets the text point into this string and makes a terminator within maxCount
  // unnecessary.
  StringT piece;
  piece.Assign(text, maxCount);
  return Insert(position, piece);
}

// The position counts UTF-16 units of this string, while maxCount counts bytes of the UTF-8 text.
template <class CharT, class OtherT>
template <class C>
  requires kIsWideUnit<C>
BVRESULT StringT<CharT, OtherT>::InsertNarrow(uint32_t position, const char *text, uint32_t maxCount) {
  if (position > GetLength())
    return E_INVALIDARG;
  StringT piece;
  piece.AssignFromNarrow(text, maxCount);
  return Insert(position, piece);
}

// A zero unit becomes an empty string and so appends nothing.
template <class CharT, class OtherT>
void StringT<CharT, OtherT>::AppendChar(CharT c) {
  *this += StringT(c);
}

template <class CharT, class OtherT>
StringT<CharT, OtherT> &StringT<CharT, OtherT>::operator+=(char c) {
  // A wide string converts the byte as UTF-8 by itself, so a character of several bytes cannot be
  // appended byte by byte.
  if constexpr (kWide)
    InsertNarrow(GetLength(), &c, 1);
  else
    Insert(GetLength(), &c, 1);
  return *this;
}

template <class CharT, class OtherT>
void StringT<CharT, OtherT>::ReplaceAny(const CharT *set, CharT replacement) {
  // A zero would end the text at the first replaced unit, so such a call changes nothing.
  if (replacement == 0)
    return;
  std::basic_string<CharT> work(GetChars(), GetLength());
  // The search goes on behind the replaced unit, so a replacement that is itself in the set does
  // not cause an endless loop.
  for (size_t at = work.find_first_of(set); at != std::basic_string<CharT>::npos; at = work.find_first_of(set, at + 1))
    work[at] = replacement;
  SetUnits(work.data(), static_cast<uint32_t>(work.size()));
}

// The count is in units and includes the zero; 0 asks for room for the current text. A smaller
// count cuts the text: Lock(3) on "hello" leaves "he". Locks do not nest, and a second call gets
// null.
template <class CharT, class OtherT>
CharT *StringT<CharT, OtherT>::Lock(uint32_t count) {
  if (IsLocked())
    return nullptr;
  // In 64 bits the byte count of a huge request cannot wrap to a small one. Too large a size and a
  // failed allocation both leave buffer null and end in the same exception.
  const uint64_t units = count != 0 ? count : uint64_t{GetLength()} + 1;
  const uint64_t bytes = units * sizeof(CharT);
  // A buffer held elsewhere too is replaced by a private copy of the wanted size.
  RCPtr<LIBuffer> buffer;
  if (bytes <= UINT32_MAX) {
    try {
      buffer = mBuffer->GetRefCount() > 1 ? mBuffer->CreateResizedCopy(static_cast<uint32_t>(bytes), 0) : mBuffer;
      buffer->SetSize(static_cast<uint32_t>(bytes));
    } catch (const std::bad_alloc &) {
      buffer.Reset();
    }
  }
  if (!buffer) {
    if constexpr (kWide)
      BV_THROW(std::runtime_error, "", "BV::StringT<char16_t,char>::Lock");
    else
      BV_THROW(std::runtime_error, "", "BV::StringT<char,char16_t>::Lock");
  }
  mBuffer = buffer;
  // The local reference has to go first, since SetUnshareable throws while the count is above 1.
  buffer.Reset();
  mBuffer->SetUnshareable(true);
  Data()[units - 1] = 0;
  return Data();
}

// Returns 0 after ending a lock and 1 when there was none.
template <class CharT, class OtherT>
int StringT<CharT, OtherT>::Unlock() {
  if (!IsLocked())
    return 1;
  // The length must be taken before the mark is cleared, because an unlocked string derives it
  // from the buffer size. After Lock(100) and writing "abc", the search finds 3 and the buffer
  // shrinks to 4 units.
  const uint32_t length = GetLength();
  if (length > 0) {
    mBuffer->SetUnshareable(false);
    mBuffer->SetSize((length + 1) * sizeof(CharT));
  } else {
    mBuffer = EmptyBuffer();
  }
  return 0;
}

template <class CharT, class OtherT>
BVRESULT StringT<CharT, OtherT>::ConvertFrom(const OtherT *text, int32_t count) {
  if (!text || count == 0 || !*text) {
    mBuffer = EmptyBuffer();
    return S_OK;
  }
  // A negative count takes the text up to and including its zero, so "abc" counts as 4 units. The
  // capacity is then 17 bytes for narrow output and 5 units for wide output.
  const uint64_t units = count < 0 ? std::char_traits<OtherT>::length(text) + 1 : static_cast<uint64_t>(count);
  // Room for the longest result and a zero: a UTF-16 unit never needs more than 4 bytes, a UTF-8
  // byte never more than one UTF-16 unit.
  const uint64_t capacity = (kWide ? units : 4 * units) + 1;
  if (capacity * sizeof(CharT) > UINT32_MAX) {
    mBuffer = EmptyBuffer();
    return E_FAIL;
  }
  RCPtr<LIBuffer> buffer = StringBuffer::Create(static_cast<uint32_t>(capacity * sizeof(CharT)), 0, true);
  auto *begin = static_cast<CharT *>(buffer->GetData());
  const OtherT *source = text;
  CharT *target = begin;
  ConversionResult result;
  if constexpr (kWide)
    result = ConvertUtf8ToUtf16(source, text + units, target, begin + capacity - 1);
  else
    result = ConvertUtf16ToUtf8(source, text + units, target, begin + capacity - 1, Strictness::kLenient);
  begin[capacity - 1] = 0;
  // The result ends at its first zero, so a zero within the counted source cuts the text there.
  const uint32_t length = BoundedLength(begin, static_cast<uint32_t>(capacity));
  if (length == 0) {
    mBuffer = EmptyBuffer();
  } else {
    buffer->SetSize((length + 1) * sizeof(CharT));
    mBuffer = buffer;
  }
  // The converted text is already in place here, so E_FAIL does not mean that the string kept its
  // old value.
  return result == ConversionResult::kDone ? S_OK : E_FAIL;
}

BVRESULT Utf16ToUtf8(StringT<char, char16_t> &target, const char16_t *text, int32_t count) {
  return target.ConvertFrom(text, count);
}

BVRESULT Utf8ToUtf16(StringT<char16_t, char> &target, const char *text, int32_t count) {
  return target.ConvertFrom(text, count);
}

// The member bodies are visible only here, so other code can link against just these two forms.
template class StringT<char16_t, char>;
template class StringT<char, char16_t>;
// Instantiating the class leaves out its member templates. Each one used elsewhere needs its own
// line, or its callers fail to link.
template NString NString::FromBuffer(const RCPtr<LIBuffer> &buffer);
template WString WString::FromFixedPoint(int32_t value, int32_t decimals);
template WString WString::FromFixedPointUnsigned(uint32_t value, int32_t decimals);
template WString WString::FromDouble(double value, int32_t decimals);
template NString WString::ToNarrowString() const;
template void WString::AssignFromNarrow(const char *text, uint32_t maxCount);
template BVRESULT WString::InsertNarrow(uint32_t position, const char *text, uint32_t maxCount);

}  // namespace BV
