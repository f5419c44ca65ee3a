/*
 * Tests the wide and narrow string classes, whose objects share a buffer until one of them is
 * changed. Equal GetChars addresses show that a buffer is shared, different ones that a copy was
 * made. Lock gives a writable pointer that stays good until Unlock, so in between the string has
 * to change in place and may not share. Further tests cover searching, cutting, editing,
 * conversion between UTF-16 and UTF-8, taking over a buffer, and writing numbers whatever the
 * locale.
 */
#include "framework/core/StringT.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/LBuffer.h"
#include "support/ScopedLocale.h"

namespace {

using BV::NString;
using BV::WString;

// Built from GetLength and not from the closing zero, so a wrong length or a zero inside the text
// makes a comparison fail.
std::u16string Text(const WString &s) { return std::u16string(s.GetChars(), s.GetLength()); }
std::string Bytes(const NString &s) { return std::string(s.GetChars(), s.GetLength()); }

std::vector<std::u16string> Texts(const BV::StringArrayT<char16_t, char> &array) {
  std::vector<std::u16string> texts;
  for (const WString &s : array)
    texts.push_back(Text(s));
  return texts;
}

// ---- Buffer sharing, Lock and Unlock ----

TEST(StringSharing, EveryUnlockedEmptyStringSharesOneBuffer) {
  // The temporary string is gone after this line. Its pointer stays useful for comparison because
  // the empty buffer is shared and not owned by that one string.
  const char16_t *empty = WString().GetChars();
  WString assignedNull(u"x");
  assignedNull.Assign(nullptr);
  WString assignedEmpty(u"x");
  assignedEmpty.Assign(u"");
  WString cleared(u"abc");
  cleared.Clear();
  WString maxZero(u"abc");
  maxZero.Assign(u"def", 0);
  // Four ways to become empty: a null pointer, an empty text, Clear, and a maximum count of 0.
  // Each has to drop the old buffer for the shared one.
  for (const WString *s : {&assignedNull, &assignedEmpty, &cleared, &maxZero}) {
    EXPECT_EQ(s->GetChars(), empty);
    EXPECT_EQ(s->GetLength(), 0u);
    EXPECT_TRUE(s->IsEmpty());
  }
  // A single zero character counts as no text.
  EXPECT_EQ(WString(u'\0').GetChars(), empty);
  EXPECT_EQ(WString(static_cast<const char *>(nullptr)).GetChars(), empty);
  EXPECT_NE(NString().GetChars(), nullptr);
  EXPECT_EQ(NString("").GetChars(), NString().GetChars());
}

TEST(StringSharing, CopiesShareUntilOneLocks) {
  WString original(u"abc");
  WString copy = original;
  WString assigned;
  assigned = original;
  EXPECT_EQ(copy.GetChars(), original.GetChars());
  EXPECT_EQ(assigned.GetChars(), original.GetChars());

  // Locking a shared string first moves it to a buffer of its own. The other two strings keep the
  // old one, so the write below stays invisible to them.
  char16_t *chars = copy.Lock(0);
  ASSERT_NE(chars, nullptr);
  EXPECT_NE(chars, original.GetChars());
  chars[0] = u'X';
  EXPECT_EQ(copy.Unlock(), 0);
  EXPECT_EQ(Text(copy), u"Xbc");
  EXPECT_EQ(Text(original), u"abc");
  EXPECT_EQ(Text(assigned), u"abc");
}

TEST(StringLock, LockZeroGivesRoomForTheTextAndItsZero) {
  WString s(u"abc");
  char16_t *chars = s.Lock(0);
  ASSERT_NE(chars, nullptr);
  EXPECT_EQ(std::u16string(chars), u"abc");
  // The buffer has four units, three for "abc" and one for the zero. Writing the zero at index 2
  // shortens the text to two.
  chars[0] = u'x';
  chars[1] = u'y';
  chars[2] = 0;
  EXPECT_EQ(s.GetLength(), 2u);  // scanned while locked
  EXPECT_EQ(s.Unlock(), 0);
  // Unlocked, the length comes from the buffer size alone, so this shows the exact size.
  EXPECT_EQ(s.GetLength(), 2u);
  EXPECT_EQ(Text(s), u"xy");
}

TEST(StringLock, UnlockWithNothingWrittenSharesTheEmptyBuffer) {
  NString s("abc");
  char *chars = s.Lock(10);
  ASSERT_NE(chars, nullptr);
  // A zero in the first unit makes the text empty however much room was asked for.
  chars[0] = 0;
  s.Unlock();
  EXPECT_EQ(s.GetChars(), NString().GetChars());
}

TEST(StringLock, LocksDoNotNestAndUnlockOfAnUnlockedStringDoesNothing) {
  WString s(u"abc");
  // Unlock returns 1 when there was no lock to release and 0 when it released one.
  EXPECT_EQ(s.Unlock(), 1);
  char16_t *chars = s.Lock(8);
  ASSERT_NE(chars, nullptr);
  // A second Lock gives null and leaves the first one in force, as the checks on its pointer show.
  EXPECT_EQ(s.Lock(0), nullptr);
  // The count includes the closing zero, so index 7 is the last of the 8 units.
  EXPECT_EQ(chars[7], 0);
  EXPECT_EQ(std::u16string(chars), u"abc");
  EXPECT_EQ(s.Unlock(), 0);
  EXPECT_EQ(s.Unlock(), 1);
  EXPECT_EQ(Text(s), u"abc");
}

TEST(StringLock, ASmallerCountCutsTheText) {
  NString s("abcdef");
  // Three units hold two characters and the zero, so "abcdef" becomes "ab".
  char *chars = s.Lock(3);
  EXPECT_STREQ(chars, "ab");
  s.Unlock();
  EXPECT_EQ(Bytes(s), "ab");
}

TEST(StringLock, ALockedStringIsCopiedNotShared) {
  WString s(u"abc");
  char16_t *chars = s.Lock(0);
  // Sharing here would let the later write through the pointer change the copies as well.
  const WString copy = s;
  WString assigned(u"zzz");
  assigned = s;
  chars[0] = u'Q';
  EXPECT_NE(copy.GetChars(), s.GetChars());
  EXPECT_EQ(Text(copy), u"abc");
  EXPECT_EQ(Text(assigned), u"abc");
  s.Unlock();
  EXPECT_EQ(Text(s), u"Qbc");
}

TEST(StringLock, ALockedStringChangesInPlace) {
  WString s(u"abcdef");
  char16_t *chars = s.Lock(0);
  s.Assign(u"0123456789");  // cut to the 6 units that fit
  EXPECT_EQ(std::u16string(chars), u"012345");
  // An unlocked string would switch to the shared empty buffer. This one keeps its own, since the
  // caller still holds a pointer into it.
  s.Clear();
  EXPECT_EQ(s.GetChars(), chars);
  EXPECT_TRUE(s.IsEmpty());
  // For the same reason the assignment copies the text into the locked buffer and does not share
  // the other string's.
  s = WString(u"xy");
  EXPECT_EQ(s.GetChars(), chars);
  s += WString(u"z");
  s.Unlock();
  EXPECT_EQ(Text(s), u"xyz");
}

TEST(StringLock, ImpossibleRoomThrowsTheLockError) {
  WString s(u"abc");
  try {
    // At 2 bytes a unit this is 0x100000000 bytes, which would wrap to 0 in 32-bit arithmetic.
    s.Lock(0x80000000u);  // more bytes than a buffer can have
    FAIL() << "Lock did not throw";
  } catch (const std::runtime_error &e) {
    EXPECT_THAT(e.what(), ::testing::MatchesRegex(
                              "Runtime Error : BV::StringT<char16_t,char>::Lock : framework/core/StringT : Line [0-9]+"));
  }
  EXPECT_EQ(Text(s), u"abc");
  // The failed call must not leave the string marked as locked, or this Lock would give null.
  EXPECT_NE(s.Lock(0), nullptr);
  s.Unlock();
}

TEST(StringSharing, CopiesOnOtherThreadsLeaveTheOriginalIntact) {
  const WString shared(u"shared text");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Capturing by value gives each thread its own string on the one buffer, so the threads
    // contend for its reference count.
    threads.emplace_back([shared] {
      for (int i = 0; i < 20000; ++i) {
        WString copy = shared;
        // Twenty of each thread's 20000 copies are also changed, which has to happen in a buffer
        // of their own.
        if (i % 1000 == 0) {
          copy += WString(u"!");
          copy.Lock(0)[0] = u'S';
          copy.Unlock();
        }
      }
    });
  }
  for (std::thread &thread : threads)
    thread.join();
  EXPECT_EQ(Text(shared), u"shared text");
}

// ---- Reading ----

TEST(StringCompare, EqualsAndOrdinalOrder) {
  EXPECT_TRUE(WString(u"abc").Equals(u"abc"));
  EXPECT_FALSE(WString(u"abc").Equals(u"ab"));
  EXPECT_FALSE(WString(u"ab").Equals(u"abc"));
  EXPECT_FALSE(WString(u"abc").Equals(u"ABC"));
  // A null pointer compares like the empty text.
  EXPECT_TRUE(WString().Equals(static_cast<const char16_t *>(nullptr)));
  EXPECT_FALSE(WString(u"a").Equals(static_cast<const char16_t *>(nullptr)));
  EXPECT_TRUE(WString(u"abc") == WString(u"abc"));

  const WString a(u"a");
  // Ordinal order, not alphabetical: "B" is 0x42 and "a" is 0x61.
  EXPECT_TRUE(WString(u"B") < a);
  EXPECT_TRUE(WString(u"ab") < WString(u"abc"));
  EXPECT_FALSE(WString(u"abc") < WString(u"ab"));
  EXPECT_FALSE(a < a);
  EXPECT_FALSE(a < WString(u"a"));
  // Units compare unsigned.
  EXPECT_TRUE(WString(u"z") < WString(u"\uFFFF"));
  // As a signed char the byte 0xC3 would be negative and sort before "z".
  EXPECT_TRUE(NString("z") < NString("\xC3\xA9"));
}

TEST(StringMid, StartsCountsAndNegativeStarts) {
  const WString s(u"abcdef");
  // A negative start counts from the end: -2 in six units is index 4, giving "ef". If it lies
  // before the text, the missing units use up the count: -8 is two units too early, so a count of
  // 3 leaves only "a". With start 2 and count UINT32_MAX a 32-bit sum would wrap to 1, yet the
  // rest "cdef" is expected.
  const struct {
    int32_t start;
    uint32_t count;
    std::u16string expected;
  } cases[] = {
      {-2, 5, u"ef"},  {-8, 3, u"a"},    {-7, 1, u""},          {6, 1, u""},
      {1, 2, u"bc"},   {0, 0, u""},      {2, UINT32_MAX, u"cdef"}, {-6, 2, u"ab"},
      {5, 9, u"f"},    {100, 1, u""},    {-100, UINT32_MAX, u"abcdef"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Text(s.Mid(c.start, c.count)), c.expected) << c.start << ", " << c.count;
  EXPECT_EQ(Text(s.Mid(3)), u"def");
  EXPECT_EQ(Text(s.Left(2)), u"ab");
  EXPECT_EQ(Text(s.Left(10)), u"abcdef");
}

TEST(StringFind, FirstOccurrenceFromAStart) {
  const NString s("abcabc");
  // Negative starts count from the end here too: -2 is index 4 and finds "bc" there, -1 is index 5
  // and finds nothing, and -100 is held at the beginning. The empty text is found at the start
  // itself, while a start past the end gives -1.
  const struct {
    const char *text;
    int32_t start;
    int32_t expected;
  } cases[] = {
      {"bc", 0, 1}, {"bc", 2, 4}, {"bc", -2, 4}, {"bc", -1, -1}, {"bc", -100, 1},
      {"x", 0, -1}, {"bc", 7, -1}, {"", 3, 3},   {"abcabcd", 0, -1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(s.Find(c.text, c.start), c.expected) << c.text << " from " << c.start;
  EXPECT_EQ(s.Find(nullptr), -1);
}

TEST(StringToUpper, OnlyAsciiLettersChangeWhateverTheLocale) {
  BV::Test::ScopedLocale locale(BV::Test::kDecimalCommaLocale);
  // "{" directly follows "z" in ASCII, so it checks the upper end of the range. The accented
  // letters have capitals but must stay as they are.
  EXPECT_EQ(Text(WString(u"abc-xyz \u00E9\u00FF{}").ToUpper()), u"ABC-XYZ \u00E9\u00FF{}");
  // The bytes of a UTF-8 sequence lie above 0x7F and must pass through, or the text would be
  // damaged.
  EXPECT_EQ(Bytes(NString("stra\xC3\x9F" "e \xC3\xA4").ToUpper()), "STRA\xC3\x9F" "E \xC3\xA4");
  EXPECT_TRUE(WString().ToUpper().IsEmpty());
}

TEST(StringTrim, BlanksAndSets) {
  EXPECT_EQ(Text(WString(u" \tx \r\n").Trim()), u"x");
  EXPECT_EQ(Text(WString(u" a b ").Trim()), u"a b");
  EXPECT_EQ(Text(WString(u" \r\n\t").Trim()), u"");
  // TrimLeft keeps a string made only of the set; TrimRight empties it.
  EXPECT_EQ(Text(WString(u"   ").TrimLeft(u" ")), u"   ");
  EXPECT_EQ(Text(WString(u"   ").TrimRight(u" ")), u"");
  // The argument is a set of characters, not a prefix, so "yx" also removes "xy".
  EXPECT_EQ(Text(WString(u"xyaxy").TrimLeft(u"yx")), u"axy");
  EXPECT_EQ(Text(WString(u"xyaxy").TrimRight(u"yx")), u"xya");
  EXPECT_EQ(Bytes(NString("--a--").TrimLeft("-")), "a--");
}

TEST(StringSplit, DelimitersMakeEmptyPiecesExceptAtTheEnd) {
  // A delimiter closes a piece, and nothing is added after the last one: "a,,b," gives three
  // pieces and "," gives one empty piece. The empty text still gives one piece, so the result is
  // never empty in these cases.
  const struct {
    const char16_t *text;
    const char16_t *delimiters;
    std::vector<std::u16string> expected;
  } cases[] = {
      {u"a,,b,", u",", {u"a", u"", u"b"}},
      {u",a", u",", {u"", u"a"}},
      {u"", u",", {u""}},
      {u"abc", u",", {u"abc"}},
      {u",", u",", {u""}},
      {u",,", u",", {u"", u""}},
      {u"a;b,c", u",;", {u"a", u"b", u"c"}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Texts(WString(c.text).Split(c.delimiters)), c.expected) << testing::PrintToString(std::u16string(c.text));
}

TEST(StringSplit, SplitIntoReplacesTheArrayAndReturnsItsCount) {
  BV::StringArrayT<char16_t, char> array;
  array.AddItem(WString(u"old"));
  EXPECT_EQ(WString(u"x y z").SplitInto(array, u" "), 3u);
  EXPECT_EQ(Texts(array), (std::vector<std::u16string>{u"x", u"y", u"z"}));
  const WString whole(u"whole");
  EXPECT_EQ(whole.SplitInto(array, u","), 1u);
  // Without a delimiter in the text the single piece shares the buffer of the whole string.
  EXPECT_EQ(array.ElementAt(0).GetChars(), whole.GetChars());
}

// ---- Changing ----

TEST(StringInsert, PositionsAndFailures) {
  // The length itself, 3, is a valid position and appends. Anything beyond it is refused and
  // leaves the text unchanged, and -1 becomes 4294967295, not a mark for the end.
  const struct {
    uint32_t position;
    std::u16string expected;
    BVRESULT result;
  } cases[] = {
      {3, u"abcX", S_OK}, {0, u"Xabc", S_OK}, {1, u"aXbc", S_OK}, {4, u"abc", E_INVALIDARG},
      {static_cast<uint32_t>(-1), u"abc", E_INVALIDARG},
  };
  for (const auto &c : cases) {
    WString s(u"abc");
    EXPECT_EQ(s.Insert(c.position, WString(u"X")), c.result) << c.position;
    EXPECT_EQ(Text(s), c.expected) << c.position;
  }
}

TEST(StringInsert, CountedAndNarrowForms) {
  WString s(u"abc");
  EXPECT_EQ(s.Insert(1, u"XYZ", 2), S_OK);
  EXPECT_EQ(Text(s), u"aXYbc");
  EXPECT_EQ(s.Insert(0, u"12", WString::kAll), S_OK);
  EXPECT_EQ(Text(s), u"12aXYbc");
  // The narrow count is in bytes: three of them make the one euro sign, and the "!" stays out.
  EXPECT_EQ(s.InsertNarrow(2, "\xE2\x82\xAC!", 3), S_OK);
  EXPECT_EQ(Text(s), u"12\u20ACaXYbc");
  EXPECT_EQ(s.InsertNarrow(100, "x", 1), E_INVALIDARG);
  EXPECT_EQ(s.Insert(100, u"x", 1), E_INVALIDARG);
  EXPECT_EQ(Text(s), u"12\u20ACaXYbc");
}

TEST(StringAppend, OperatorsAndCharacters) {
  WString s(u"ab");
  const WString before = s;
  s += WString(u"cd");
  // Source and target are the same string, so its text must still be readable while the result is
  // built.
  s += s;
  EXPECT_EQ(Text(s), u"abcdabcd");
  EXPECT_EQ(Text(before), u"ab");
  EXPECT_EQ(Text(before + WString(u"!")), u"ab!");
  EXPECT_EQ(Text(before), u"ab");
  WString chars;
  chars.AppendChar(u'\u00E9');
  chars += 'x';
  // Appending a zero adds nothing; the length stays at two.
  chars.AppendChar(0);
  EXPECT_EQ(Text(chars), u"\u00E9x");
  EXPECT_EQ(Bytes(NString("a").Concat("bc")), "abc");
  NString narrow("a");
  narrow += 'b';
  EXPECT_EQ(Bytes(narrow), "ab");
}

TEST(StringReplaceAny, EveryMemberOfTheSet) {
  WString s(u"a/b\\c/");
  s.ReplaceAny(u"/\\", u'_');
  EXPECT_EQ(Text(s), u"a_b_c_");
  WString unchanged(u"a/b");
  // A replacement of zero would cut the text at the first match, so the call changes nothing.
  unchanged.ReplaceAny(u"/", 0);
  EXPECT_EQ(Text(unchanged), u"a/b");
}

TEST(StringAssign, CountsAndNarrowText) {
  WString s;
  s.Assign(u"abcdef", 3);
  EXPECT_EQ(Text(s), u"abc");
  // The source points into the string's own buffer, which therefore may not be given up before the
  // text is copied.
  s.Assign(s.GetChars() + 1);
  EXPECT_EQ(Text(s), u"bc");
  // Three bytes are "h" and the two-byte sequence for U+00E9, hence two units.
  s.AssignFromNarrow("h\xC3\xA9llo", 3);
  EXPECT_EQ(Text(s), u"h\u00E9");
  // A count that cuts a sequence keeps what converts.
  s.AssignFromNarrow("h\xC3\xA9llo", 2);
  EXPECT_EQ(Text(s), u"h");
  s.AssignFromNarrow(nullptr);
  EXPECT_EQ(s.GetChars(), WString().GetChars());

  WString locked(u"0123456789");
  // The converted text has to land in the locked buffer, as the caller reads it through the old
  // pointer.
  char16_t *chars = locked.Lock(0);
  locked.AssignFromNarrow("\xE2\x82\xAC");
  EXPECT_EQ(std::u16string(chars), u"\u20AC");
  locked.Unlock();
  EXPECT_EQ(Text(locked), u"\u20AC");
}

// ---- Conversions ----

TEST(StringConversion, BetweenTheForms) {
  const NString narrow("Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");
  const WString wide(narrow);
  // The four-byte sequence at the end becomes a surrogate pair, two units, and returns to the same
  // four bytes below.
  EXPECT_EQ(Text(wide), u"Gr\u00FC\u00DFe \U0001F600");
  EXPECT_EQ(Bytes(wide.ToNarrowString()), Bytes(narrow));
  // A lone surrogate is kept as three bytes, although strict UTF-8 has no place for it.
  EXPECT_EQ(Bytes(NString(u"\xD800\x0041")), "\xED\xA0\x80\x41");
  // Constructors keep what converts before a fault.
  EXPECT_EQ(Text(WString("ok\xC3\x28")), u"ok");
}

TEST(StringFromBuffer, SharesAShareableBufferAndTrimsIt) {
  BV::RCPtr<BV::LIBuffer> buffer = BV::LBufferT<1, 0, 8>::Create(6);
  // The zero at index 2 ends the text, so the buffer is cut from 6 bytes to 3, "ab" and its zero,
  // while the string points into it.
  std::memcpy(buffer->GetData(), "ab\0cd!", 6);
  const NString s = NString::FromBuffer(buffer);
  EXPECT_EQ(Bytes(s), "ab");
  EXPECT_EQ(s.GetChars(), buffer->GetData());
  EXPECT_EQ(buffer->GetSize(), 3u);
}

TEST(StringFromBuffer, TextWithoutZeroGetsOne) {
  BV::RCPtr<BV::LIBuffer> buffer = BV::LBufferT<1, 0, 8>::Create(3);
  std::memcpy(buffer->GetData(), "xyz", 3);
  EXPECT_EQ(Bytes(NString::FromBuffer(buffer)), "xyz");
  // The string needs a closing zero, so the shared buffer itself grows from 3 bytes to 4.
  EXPECT_EQ(buffer->GetSize(), 4u);
}

TEST(StringFromBuffer, CopiesABufferSomebodyHoldsLocked) {
  BV::RCPtr<BV::LIBuffer> buffer = BV::LBufferT<1, 0, 8>::Create(5);
  std::memcpy(buffer->GetData(), "ab\0cd", 5);
  // Trimming or sharing now would disturb whoever writes to the buffer. The string takes a copy,
  // and the buffer keeps its 5 bytes and its single reference.
  buffer->SetUnshareable(true);
  const NString s = NString::FromBuffer(buffer);
  EXPECT_EQ(Bytes(s), "ab");
  EXPECT_NE(s.GetChars(), buffer->GetData());
  EXPECT_EQ(buffer->GetSize(), 5u);
  EXPECT_EQ(buffer->GetRefCount(), 1);
  buffer->SetUnshareable(false);
}

// ---- Numbers ----

TEST(StringNumbers, FixedPointAndDouble) {
  // The second argument is the number of decimals. Fixed point writes no zero before the point but
  // pads after it, so 7 with 3 decimals is ".007", and a negative count acts like 0. INT32_MIN is
  // there because its magnitude does not fit in an int32_t. For doubles -1 means six decimals, and
  // -0.125 lies exactly halfway, so it goes to the even digit, "-0.12".
  const struct {
    WString actual;
    std::u16string expected;
  } cases[] = {
      {WString::FromFixedPoint(5, 0), u"5"},
      {WString::FromFixedPoint(5, 1), u".5"},
      {WString::FromFixedPoint(12345, 2), u"123.45"},
      {WString::FromFixedPoint(-12345, -1), u"-12345"},
      {WString::FromFixedPoint(-5, 2), u"-.05"},
      {WString::FromFixedPoint(INT32_MIN, 3), u"-2147483.648"},
      {WString::FromFixedPointUnsigned(7, 3), u".007"},
      {WString::FromFixedPointUnsigned(4294967295u, 0), u"4294967295"},
      {WString::FromFixedPointUnsigned(0, 2), u".00"},
      {WString::FromDouble(2.5, -1), u"2.500000"},
      {WString::FromDouble(2.5, 1), u"2.5"},
      {WString::FromDouble(2.25, 0), u"2"},
      {WString::FromDouble(-0.125, 2), u"-0.12"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Text(c.actual), c.expected);
}

TEST(StringNumbers, DoublesUseAPointUnderADecimalCommaLocale) {
  BV::Test::ScopedLocale locale(BV::Test::kDecimalCommaLocale);
  // Without the locale the checks below would pass without having tested anything.
  if (!locale.Active())
    GTEST_SKIP() << "locale " << BV::Test::kDecimalCommaLocale << " is not installed";
  EXPECT_EQ(Text(WString::FromDouble(2.5, 1)), u"2.5");
  EXPECT_EQ(Text(WString::FromDouble(2.5, -1)), u"2.500000");
  EXPECT_EQ(Text(WString::Format(u"%0.0f|%.2lf", 1234.0, 0.5)), u"1234|0.50");
}

}  // namespace
