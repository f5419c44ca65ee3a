/*
 * Checks the conversions between UTF-8 and UTF-16 at two levels. The string functions Utf8ToUtf16
 * and Utf16ToUtf8 fill a string object and return a BVRESULT, while the Convert functions move a
 * source and a target cursor through caller-owned buffers and name the reason for stopping. Tables
 * cover the limits of each sequence length and the malformed forms. Truncated and random inputs
 * then go through CheckConversionStaysInside, which converts the accepted part back and compares
 * it with the input. In the failing cases the text before the fault is kept and the cursors rest
 * at the start of the offending character.
 */
#include "framework/core/Utf.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/core/StringT.h"

namespace {

using BV::ConversionResult;
using BV::NString;
using BV::Strictness;
using BV::WString;

// Built from the stored length, so a length that disagrees with the text shows up in the
// comparison.
std::u16string Text(const WString &s) { return std::u16string(s.GetChars(), s.GetLength()); }
std::string Bytes(const NString &s) { return std::string(s.GetChars(), s.GetLength()); }

struct NarrowToWideCase {
  const char *name;
  std::string bytes;
  // What the target must hold afterwards, on failure as well: the text converted before the fault.
  std::u16string expected;
  BVRESULT result;
};

class Utf8ToUtf16Cases : public ::testing::TestWithParam<NarrowToWideCase> {};

// Whole zero-terminated texts through the string conversion; a failure keeps what came before.
TEST_P(Utf8ToUtf16Cases, ConvertsOrKeepsTheTextBeforeTheFault) {
  const NarrowToWideCase &c = GetParam();
  // The old content must be gone in each case, including those whose expected text is empty.
  WString target(u"old");
  EXPECT_EQ(BV::Utf8ToUtf16(target, c.bytes.c_str(), -1), c.result);
  EXPECT_EQ(Text(target), c.expected);
}

// Overlong forms spell a value in more bytes than it needs: E0 9F BF would give U+07FF, which fits
// in two bytes. ED A0 80 would give the surrogate U+D800 and F4 90 80 80 the value 0x110000, just
// past the last code point. The literal in ContinuationAsLead is split because c and d are hex
// digits and would otherwise join the escape.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8ToUtf16Cases,
    ::testing::Values(NarrowToWideCase{"Empty", "", u"", S_OK}, NarrowToWideCase{"Ascii", "Pad 1", u"Pad 1", S_OK},
                      NarrowToWideCase{"Euro", "\xE2\x82\xAC", u"\u20AC", S_OK},
                      NarrowToWideCase{"TwoByteMinimum", "\xC2\x80", u"\u0080", S_OK},
                      NarrowToWideCase{"ThreeByteMinimum", "\xE0\xA0\x80", u"\u0800", S_OK},
                      NarrowToWideCase{"LastBmp", "\xEF\xBF\xBF", u"\uFFFF", S_OK},
                      NarrowToWideCase{"SurrogatePair", "\xF0\x9F\x98\x80", u"\U0001F600", S_OK},
                      NarrowToWideCase{"LastCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", S_OK},
                      NarrowToWideCase{"BadContinuation", "\xC3\x28", u"", E_FAIL},
                      NarrowToWideCase{"LoneLeadAtEnd", "\xE2", u"", E_FAIL},
                      NarrowToWideCase{"TruncatedAfterText", "ab\xE2\x82", u"ab", E_FAIL},
                      NarrowToWideCase{"ContinuationAsLead", "ab\x80" "cd", u"ab", E_FAIL},
                      NarrowToWideCase{"OverlongTwoByte", "\xC0\x80", u"", E_FAIL},
                      NarrowToWideCase{"OverlongC1", "\xC1\xBF", u"", E_FAIL},
                      NarrowToWideCase{"OverlongThreeByte", "\xE0\x9F\xBF", u"", E_FAIL},
                      NarrowToWideCase{"OverlongFourByte", "\xF0\x8F\xBF\xBF", u"", E_FAIL},
                      NarrowToWideCase{"EncodedSurrogate", "x\xED\xA0\x80", u"x", E_FAIL},
                      NarrowToWideCase{"AboveLastCodePoint", "\xF4\x90\x80\x80", u"", E_FAIL},
                      NarrowToWideCase{"LeadF5", "\xF5\x80\x80\x80", u"", E_FAIL},
                      NarrowToWideCase{"LeadFF", "\xFF", u"", E_FAIL}),
    [](const auto &info) { return std::string(info.param.name); });

struct WideToNarrowCase {
  const char *name;
  std::u16string units;
  int32_t count;  // -1: the text and its zero
  std::string expected;
  BVRESULT result;
};

class Utf16ToUtf8Cases : public ::testing::TestWithParam<WideToNarrowCase> {};

TEST_P(Utf16ToUtf8Cases, ConvertsLeniently) {
  const WideToNarrowCase &c = GetParam();
  NString target("old");
  // A count of -1 reads up to the terminating zero; other counts give the number of units to read,
  // which may be less than the text holds.
  EXPECT_EQ(BV::Utf16ToUtf8(target, c.units.c_str(), c.count), c.result);
  EXPECT_EQ(Bytes(target), c.expected);
}

// Boundaries takes the last one-byte value, the first and last two-byte values and the first and
// last three-byte values, so five units become 1 + 2 + 2 + 3 + 3 = 11 bytes. HighBeforeZero
// succeeds because the zero is seen as the next unit and rules out a pair, whereas
// HighAsLastCounted stops at its count of 2 with the question open and keeps only the A.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf16ToUtf8Cases,
    ::testing::Values(WideToNarrowCase{"Empty", u"", -1, "", S_OK},
                      WideToNarrowCase{"Boundaries", u"\u007F\u0080\u07FF\u0800\uFFFF", -1,
                                       "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", S_OK},
                      WideToNarrowCase{"Pair", u"\xD83D\xDE00", -1, "\xF0\x9F\x98\x80", S_OK},
                      // Lenient mode encodes an unpaired surrogate by itself.
                      WideToNarrowCase{"HighThenLetter", u"\xD800\x0041", -1, "\xED\xA0\x80\x41", S_OK},
                      WideToNarrowCase{"LoneLow", u"a\xDC00", -1, "a\xED\xB0\x80", S_OK},
                      WideToNarrowCase{"HighBeforeZero", u"\xD800", -1, "\xED\xA0\x80", S_OK},
                      // A high surrogate as the last unit counted may still have its pair to come.
                      WideToNarrowCase{"HighAsLastCounted", u"A\xD800", 2, "A", E_FAIL},
                      WideToNarrowCase{"CountBelowLength", u"abcdef", 3, "abc", S_OK}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UtfRoundTrip, WideThroughNarrowAndBack) {
  // Together the texts need UTF-8 sequences of one, two, three and four bytes. None holds a zero,
  // because the conversions below start from zero-terminated pointers.
  const std::u16string texts[] = {u"", u"plain", u"Gr\u00FC\u00DFe \u20AC", u"\U0001F600\U0001F601 mixed \U0010FFFF",
                                  u"\u0800\uFFFF\u00A0"};
  for (const std::u16string &text : texts) {
    const NString narrow(WString(text.c_str()));
    const WString back(narrow);
    EXPECT_EQ(Text(back), text);
    // Goes from the raw character pointer as well, which has to decode in the same way as the
    // NString.
    EXPECT_EQ(Text(WString(narrow.GetChars())), text);
  }
}

TEST(ConvertUtf16ToUtf8, StrictModeStopsBeforeAnUnpairedSurrogate) {
  // The two ways to be unpaired: a high surrogate followed by a letter, and a low surrogate with
  // nothing before it to pair with. The first literal is split to keep the c out of the hex
  // escape.
  for (const std::u16string text : {u"ab\xD800" "c", u"ab\xDC00"}) {
    const char16_t *source = text.data();
    char out[16];
    char *target = out;
    EXPECT_EQ(BV::ConvertUtf16ToUtf8(source, text.data() + text.size(), target, out + sizeof out, Strictness::kStrict),
              ConversionResult::kSourceIllegal);
    // The source cursor rests on the surrogate itself, at index 2, so a caller can tell which unit
    // was refused.
    EXPECT_EQ(source, text.data() + 2);
    EXPECT_EQ(std::string(out, target), "ab");
  }
}

TEST(ConvertUtf16ToUtf8, FullTargetLeavesBothCursorsBeforeTheCharacter) {
  const std::u16string text = u"a\U0001F600";
  const char16_t *source = text.data();
  // The letter takes one byte and leaves three, one too few for the four-byte sequence that
  // follows.
  char out[4];
  char *target = out;
  EXPECT_EQ(BV::ConvertUtf16ToUtf8(source, text.data() + text.size(), target, out + sizeof out, Strictness::kLenient),
            ConversionResult::kTargetExhausted);
  EXPECT_EQ(source, text.data() + 1);
  // No part of the sequence may be written, so a caller can go on with a fresh buffer from these
  // two cursors.
  EXPECT_EQ(target, out + 1);
}

TEST(ConvertUtf8ToUtf16, FullTargetLeavesTheSourceAtTheSequence) {
  const std::string text = "a\xF0\x9F\x98\x80";
  const char *source = text.data();
  // Room for the letter and one more unit, while the four-byte sequence needs a surrogate pair.
  char16_t out[2];
  char16_t *target = out;
  EXPECT_EQ(BV::ConvertUtf8ToUtf16(source, text.data() + text.size(), target, out + 2), ConversionResult::kTargetExhausted);
  EXPECT_EQ(source, text.data() + 1);
  EXPECT_EQ(target, out + 1);
}

TEST(IsLegalUtf8Sequence, FollowsTheTableOfWellFormedSequences) {
  // Neighbours on both sides of a limit stand together: ED 9F BF is U+D7FF, the last value before
  // the surrogates, and ED A0 80 is the first surrogate. A length of zero is not a legal sequence
  // either.
  const struct {
    std::string bytes;
    bool legal;
  } cases[] = {
      {"A", true},          {"\x80", false},          {"\xC2\x80", true},          {"\xC1\xBF", false},
      {"\xC3", false},      {"\xE0\xA0\x80", true},   {"\xE0\x9F\x80", false},     {"\xED\x9F\xBF", true},
      {"\xED\xA0\x80", false}, {"\xEE\x80\x80", true}, {"\xF0\x90\x80\x80", true}, {"\xF0\x8F\x80\x80", false},
      {"\xF4\x8F\xBF\xBF", true}, {"\xF4\x90\x80\x80", false}, {"\xF5\x80\x80\x80", false},
      // The length must be the one the lead byte announces.
      {"\xC3\xA9\x80", false}, {"\xE2\x82", false},   {"", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(BV::IsLegalUtf8Sequence(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), c.legal)
        << testing::PrintToString(c.bytes);
}

// Converts `bytes` held in a heap block of exactly their size, so that a read past the end is
// caught by the address sanitizer, and checks what the converter reports.
void CheckConversionStaysInside(const std::vector<unsigned char> &bytes) {
  const std::unique_ptr<char[]> exact(new char[bytes.size() + 1]);
  char *const begin = exact.get() + 1;  // the block is one byte longer in front only
  std::copy(bytes.begin(), bytes.end(), begin);
  const char *const end = begin + bytes.size();
  // A sequence gives no more units than it has bytes, at most two units for four bytes, so this
  // target cannot run full and kTargetExhausted below would be an error.
  std::vector<char16_t> out(bytes.size() + 1);
  const char *source = begin;
  char16_t *target = out.data();
  const ConversionResult result = BV::ConvertUtf8ToUtf16(source, end, target, out.data() + out.size());

  // The range is settled first, because the comparison at the end builds a string from begin up to
  // this cursor.
  ASSERT_GE(source, begin);
  ASSERT_LE(source, end);
  ASSERT_NE(result, ConversionResult::kTargetExhausted);
  // Done must mean that all input was consumed, and any early stop must be reported as something
  // else. Empty input counts as done.
  EXPECT_EQ(result == ConversionResult::kDone, source == end);
  // What was converted is exactly the input up to the cursor: converting it back strictly gives
  // the same bytes.
  std::string back(4 * static_cast<size_t>(target - out.data()), '\0');
  const char16_t *wide = out.data();
  char *narrow = back.data();
  // Four bytes per unit is more than enough room. Strict mode also proves that the decoder has put
  // out no unpaired surrogate, which lenient mode would let through.
  ASSERT_EQ(BV::ConvertUtf16ToUtf8(wide, target, narrow, back.data() + back.size(), Strictness::kStrict),
            ConversionResult::kDone);
  // The cast gives both iterators the type const char *, as the range constructor needs them to
  // match.
  EXPECT_EQ(std::string(back.data(), narrow), std::string(static_cast<const char *>(begin), source));
}

TEST(ConvertUtf8ToUtf16, TruncatedSequencesNeverReadPastTheInput) {
  const std::vector<std::vector<unsigned char>> sequences = {
      {0xC3, 0xA9}, {0xE2, 0x82, 0xAC}, {0xF0, 0x9F, 0x98, 0x80}, {0xF4, 0x8F, 0xBF, 0xBF},
      {0xF7, 0xBF, 0xBF, 0xBF}, {0xED, 0xA0, 0x80}, {0xE0, 0x80, 0x80}};
  for (const auto &sequence : sequences) {
    // Cuts from nothing up to the whole sequence, so the complete form is tried too.
    for (size_t cut = 0; cut <= sequence.size(); ++cut) {
      // The leading letter gives each input a good character ahead of the cut, so the cursor has
      // to stop after it and not at the start.
      std::vector<unsigned char> input = {'a'};
      input.insert(input.end(), sequence.begin(), sequence.begin() + cut);
      SCOPED_TRACE(testing::PrintToString(input));
      CheckConversionStaysInside(input);
      // Converted a second time because the helper returns nothing and the result is needed here.
      const ConversionResult whole = [&] {
        const char *source = reinterpret_cast<const char *>(input.data());
        char16_t out[8];
        char16_t *target = out;
        return BV::ConvertUtf8ToUtf16(source, source + input.size(), target, out + 8);
      }();
      // Only a real prefix of a legal sequence has to be reported as unfinished: E2 82 AC cut
      // after one or two bytes could still be completed. For the sequences that are not legal the
      // kind of failure is left open.
      if (cut > 0 && cut < sequence.size() && BV::IsLegalUtf8Sequence(reinterpret_cast<const char *>(sequence.data()),
                                                                       static_cast<uint32_t>(sequence.size()))) {
        EXPECT_EQ(whole, ConversionResult::kSourceExhausted);
      }
    }
  }
}

TEST(ConvertUtf8ToUtf16, RandomBytesNeverReadPastTheInput) {
  // The fixed seed repeats the same inputs on each run, so a failure can be reproduced.
  std::mt19937 random(20240611);
  // Bytes biased towards lead and continuation bytes, where the faults lie.
  std::uniform_int_distribution<int> pick(0, 255);
  for (int round = 0; round < 20000; ++round) {
    // Lengths go round from 0 to 8, so empty input comes up again and again.
    std::vector<unsigned char> input(round % 9);
    // The top bit is set by the first draw in half of the cases and forced in half of the rest, so
    // about three bytes in four are not ASCII.
    for (unsigned char &byte : input)
      byte = static_cast<unsigned char>(pick(random) | (pick(random) & 1 ? 0x80 : 0));
    SCOPED_TRACE(testing::PrintToString(input));
    CheckConversionStaysInside(input);
    // Ends at the first bad input; otherwise one fault could be reported for thousands of rounds.
    if (HasFailure())
      return;
  }
}

TEST(Utf8ToUtf16, ACountedTextWithoutZeroIsReadOnlyAsFarAsCounted) {
  const std::string bytes = "ab\xE2\x82\xAC";
  for (int32_t count = 0; count <= static_cast<int32_t>(bytes.size()); ++count) {
    // The block has exactly the counted size and no terminating zero, so reading one byte too many
    // leaves the allocation. For a count of 0 it is an empty block.
    const std::unique_ptr<char[]> exact(new char[count]);
    std::copy(bytes.begin(), bytes.begin() + count, exact.get());
    WString target;
    const BVRESULT result = BV::Utf8ToUtf16(target, exact.get(), count);
    // Counts 3 and 4 cut through the three bytes of the euro sign and fail; 0, 1, 2 and 5 end on a
    // character boundary.
    EXPECT_EQ(result, count == 3 || count == 4 ? E_FAIL : S_OK) << count;
    // The text before the cut is kept: a count of 1 gives "a", counts 2 to 4 give "ab", and 5 adds
    // the euro sign.
    EXPECT_EQ(Text(target), count == 5 ? u"ab\u20AC" : std::u16string(u"ab").substr(0, std::min(count, 2))) << count;
  }
}

}  // namespace
