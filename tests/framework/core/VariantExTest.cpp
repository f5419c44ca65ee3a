/*
 * Checks what BV::VariantEx adds to BV::Variant: numbers and booleans read from the contents of
 * text, printing, owned bytes held in a reference-counted buffer, and lists unpacked into arrays.
 * The helpers at the top build values through SetRaw, SetText and SetList, and the tests compare
 * the answers of the getters and ToString with literal expectations. Several tests move values
 * between the two classes, because the same text converts differently in each. No state passes
 * from one test to the next.
 */
#include "framework/core/VariantEx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "framework/core/Exception.h"
#include "support/ScopedLocale.h"

namespace {

using BV::NString;
using BV::Variant;
using BV::VariantEx;
using BV::WString;

std::u16string Text(const WString &s) { return std::u16string(s.GetChars(), s.GetLength()); }

// The size given to SetRaw is sizeof value, so T must have the width of the code. An integer
// literal therefore needs the type spelled out: with BV::kVariantBool, a bare 1 would deduce int
// and pass 4 bytes for a 1-byte code.
template <class T>
VariantEx Scalar(int32_t code, T value) {
  VariantEx v;
  EXPECT_EQ(v.SetRaw(code, &value, sizeof value), code);
  return v;
}

VariantEx TextValue(const char *text) {
  VariantEx v;
  v.SetText(NString(text));
  return v;
}

// SetList takes pointers to the base class. The vector is complete before its addresses are taken,
// since growing it later would leave them dangling, and it has to live until SetList returns.
VariantEx List(std::initializer_list<VariantEx> items) {
  const std::vector<VariantEx> all(items);
  std::vector<const Variant *> pointers;
  for (const VariantEx &item : all)
    pointers.push_back(&item);
  VariantEx v;
  v.SetList(pointers.data(), static_cast<uint32_t>(pointers.size()));
  return v;
}

// ---- Conversions of text ----

TEST(VariantExText, ConvertsByItsContents) {
  // Leading blanks and a sign are accepted, and reading stops at the first character that does not
  // fit: "  -17xyz" gives -17, which is 256 - 17 = 239 as uint8_t. Integer readings of "1.75e2"
  // stop at the point and give 1, while the double is 175. A number is not true, so "42" gives
  // false, and "True " fails as well.
  struct Case {
    const char *text;
    bool b;
    int32_t i32;
    uint8_t u8;
    int16_t i16;
    int64_t i64;
    uint32_t u32;
    double d;
  } cases[] = {
      {"42", false, 42, 42, 42, 42, 42, 42.0},
      {"  -17xyz", false, -17, 239, -17, -17, 0xFFFFFFEF, -17.0},
      {"+8", false, 8, 8, 8, 8, 8, 8.0},
      {"TRUE", true, 0, 0, 0, 0, 0, 0.0},
      {"true", true, 0, 0, 0, 0, 0, 0.0},
      {"True ", false, 0, 0, 0, 0, 0, 0.0},
      {"300", false, 300, 44, 300, 300, 300, 300.0},
      {"1.75e2", false, 1, 1, 1, 1, 1, 175.0},
      // 32-bit readings saturate; the 64-bit reading keeps the number and GetUInt32 its low bits.
      {"99999999999", false, std::numeric_limits<int32_t>::max(), 0xFF, -1, 99999999999, 1215752191u, 99999999999.0},
      {"abc", false, 0, 0, 0, 0, 0, 0.0},
      {"", false, 0, 0, 0, 0, 0, 0.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const VariantEx v = TextValue(c.text);
    EXPECT_EQ(v.GetBool(), c.b);
    EXPECT_EQ(v.GetInt32(), c.i32);
    EXPECT_EQ(v.GetUInt8(), c.u8);
    EXPECT_EQ(v.GetInt16(), c.i16);
    EXPECT_EQ(v.GetInt64(), c.i64);
    // For 99999999999 the low 32 bits are 99999999999 - 23 * 4294967296 = 1215752191. The 8 and
    // 16-bit getters instead take the low bits of the saturated 0x7FFFFFFF, hence 0xFF and -1 in
    // the table.
    EXPECT_EQ(v.GetUInt32(), c.u32);
    EXPECT_DOUBLE_EQ(v.GetDouble(), c.d);
    EXPECT_FLOAT_EQ(v.GetFloat(), static_cast<float>(c.d));
  }
}

TEST(VariantExText, PlainVariantReadsTheLength) {
  const VariantEx text = TextValue("42");
  // The copy into the base class loses the reading by contents: a plain Variant answers with the
  // number of characters, 2 for "42".
  const Variant plain(text);
  EXPECT_EQ(plain.GetInt32(), 2);
  EXPECT_EQ(text.GetInt32(), 42);
}

TEST(VariantExText, ReadsNumbersInTheCLocale) {
  BV::Test::ScopedLocale locale(BV::Test::kDecimalCommaLocale);
  if (!locale.Active())
    GTEST_SKIP() << "locale " << BV::Test::kDecimalCommaLocale << " is not installed";
  EXPECT_DOUBLE_EQ(TextValue("1.5").GetDouble(), 1.5);
  // A reader that followed the active locale would give 1.5 here; the C locale stops at the comma
  // and leaves 1.
  EXPECT_DOUBLE_EQ(TextValue("1,5").GetDouble(), 1.0);
  EXPECT_EQ(Text(Scalar(BV::kVariantDouble, 0.25).ToString(-1)), u"0.250000");
}

TEST(VariantExText, OtherCodesConvertAsVariant) {
  EXPECT_EQ(Scalar(BV::kVariantDouble, -2.5).GetInt32(), -3);
  EXPECT_EQ(Scalar<uint8_t>(BV::kVariantUInt8, 200).GetInt8(), -56);
  EXPECT_TRUE(Scalar<int32_t>(BV::kVariantInt32, 3).GetBool());
}

// ---- Text and wide text ----

TEST(VariantExSetText, NarrowAndWide) {
  VariantEx v;
  EXPECT_EQ(v.SetText(WString(u"caf\u00E9")), BV::kVariantString);
  uint32_t size = 0;
  v.GetData(size);
  // The accented letter takes two bytes in UTF-8, so the size is 3 + 2 + 1 for the closing zero.
  EXPECT_EQ(size, 6u);
  EXPECT_STREQ(v.GetString(), "caf\xC3\xA9");
  EXPECT_EQ(Text(v.ToString()), u"caf\u00E9");
  EXPECT_EQ(v.SetText(NString("")), BV::kVariantString);
  EXPECT_EQ(Text(v.ToString()), u"");
  EXPECT_FALSE(v.GetBool());
}

// ---- Printing ----

TEST(VariantExToString, EachCode) {
  // Signed codes below 32 bits are widened before the hex form is made, so int8 -1 shows eight F
  // digits, while uint8 and uint16 are padded to two and four. int64 prints unpadded hex, 1000 as
  // 0x3E8, and uint64 prints hex digits alone.
  struct Case {
    const char *name;
    VariantEx value;
    std::u16string text;
  } cases[] = {
      {"empty", VariantEx(), u"<empty>"},
      {"true", Scalar<uint8_t>(BV::kVariantBool, 1), u"true"},
      {"false", Scalar<uint8_t>(BV::kVariantBool, 0), u"false"},
      {"int8", Scalar<int8_t>(BV::kVariantInt8, -1), u"-1 (0xFFFFFFFF)"},
      {"uint8", Scalar<uint8_t>(BV::kVariantUInt8, 200), u"200 (0xC8)"},
      {"int16", Scalar<int16_t>(BV::kVariantInt16, -2), u"-2 (0xFFFFFFFE)"},
      {"uint16", Scalar<uint16_t>(BV::kVariantUInt16, 31), u"31 (0x001F)"},
      {"int32", Scalar<int32_t>(BV::kVariantInt32, 5), u"5 (0x00000005)"},
      {"uint32", Scalar<uint32_t>(BV::kVariantUInt32, 0xFFFFFFFF), u"4294967295 (0xFFFFFFFF)"},
      {"float", Scalar(BV::kVariantFloat, 2.5f), u"2.500000"},
      {"double", Scalar(BV::kVariantDouble, -0.125), u"-0.125000"},
      {"int64", Scalar<int64_t>(BV::kVariantInt64, -1), u"-1 (0xFFFFFFFFFFFFFFFF)"},
      {"int64 1000", Scalar<int64_t>(BV::kVariantInt64, 1000), u"1000 (0x3E8)"},
      {"uint64", Scalar<uint64_t>(BV::kVariantUInt64, 255), u"FF"},
      {"text", TextValue("ab"), u"ab"},
      {"text up to its zero", [] {
         VariantEx v;
         v.SetRaw(BV::kVariantString, "x\0y", 4);
         return v;
       }(),
       u"x"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Text(c.value.ToString(-1)), c.text);
    EXPECT_EQ(Text(c.value.ToString()), c.text);
    EXPECT_EQ(Text(c.value.ArrayToString(3)), c.text);
  }
}

TEST(VariantExToString, BlocksPrintTheirAddress) {
  uint8_t block[2] = {};
  VariantEx borrowed;
  borrowed.SetConstMemory(block, 2);
  VariantEx buffer;
  buffer.SetBuffer(block, 2);
  for (const VariantEx *v : {&borrowed, &buffer}) {
    uint32_t size = 0;
    const auto address = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(v->GetData(size)));
    char expected[32];
    std::snprintf(expected, sizeof expected, "%llX", address);
    EXPECT_EQ(v->ToString(-1).ToNarrowString(), NString(expected));
  }
}

TEST(VariantExToString, Lists) {
  const VariantEx list = List({Scalar<int32_t>(BV::kVariantInt32, 5), TextValue("ab")});
  // The level sets the indentation: items stand two spaces in for -1 and 0 and four for
  // ArrayToString(1), and a nested list adds two more.
  EXPECT_EQ(Text(list.ToString(-1)), u"array(2):\n  [0] 5 (0x00000005)\n  [1] ab");
  EXPECT_EQ(Text(list.ArrayToString(1)), u"array(2):\n    [0] 5 (0x00000005)\n    [1] ab");

  const VariantEx holdingEmpty = List({List({})});
  EXPECT_EQ(Text(holdingEmpty.ToString(-1)), u"array(1):\n  [0] <empty array>");
  EXPECT_EQ(Text(List({}).ToString(-1)), u"<empty array>");

  const VariantEx nested = List({List({TextValue("x")}), VariantEx()});
  EXPECT_EQ(Text(nested.ToString(0)), u"array(2):\n  [0] array(1):\n    [0] x\n  [1] <empty>");
}

// ---- Storage ----

TEST(VariantExStorage, OwnedBytesLiveInTheHeldBuffer) {
  VariantEx v;
  const uint8_t bytes[] = {1, 2, 3};
  v.SetBuffer(bytes, 3);
  const BV::RCPtr<BV::LIBuffer> buffer = v.GetBuffer();
  ASSERT_TRUE(buffer);
  uint32_t size = 0;
  EXPECT_EQ(v.GetData(size), buffer->GetData());
  EXPECT_EQ(buffer->GetSize(), 3u);

  // A copy holds a buffer of its own.
  const VariantEx copy(v);
  EXPECT_NE(copy.GetBuffer().Get(), buffer.Get());
  EXPECT_TRUE(copy.Equals(v));

  // A block without a source is zero-filled.
  v.SetBuffer(nullptr, 4);
  const auto *data = static_cast<const uint8_t *>(v.GetData(size));
  EXPECT_EQ(std::vector<uint8_t>(data, data + size), std::vector<uint8_t>(4, 0));
}

TEST(VariantExStorage, TextBufferOutlivesTheVariant) {
  BV::RCPtr<BV::LIBuffer> buffer;
  {
    VariantEx v = TextValue("kept");
    buffer = v.GetBuffer();
  }
  EXPECT_EQ(NString::FromBuffer(buffer), NString("kept"));
}

TEST(VariantExStorage, GetBufferOfOtherCodesThrows) {
  const VariantEx v = Scalar<int32_t>(BV::kVariantInt32, 1);
  try {
    v.GetBuffer();
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    const std::string text = e.what();
    // rfind from position 0 can match only at the start, so this is a prefix test that does not
    // depend on the line number that follows.
    EXPECT_EQ(text.rfind("Runtime Error : BV::VariantEx::GetBuffer : framework/core/VariantEx : Line ", 0), 0u)
        << text;
  }
  EXPECT_THROW(VariantEx().GetBuffer(), BV::Exception<std::runtime_error>);
  EXPECT_THROW(List({}).GetBuffer(), BV::Exception<std::runtime_error>);
}

TEST(VariantExStorage, AssignAcrossKinds) {
  Variant plain;
  const uint8_t bytes[] = {7, 8};
  plain.SetBuffer(bytes, 2);
  VariantEx ex;
  EXPECT_EQ(ex.Assign(plain), BV::kVariantBuffer);
  uint32_t size = 0;
  EXPECT_EQ(ex.GetData(size), ex.GetBuffer()->GetData());
  EXPECT_TRUE(ex.Equals(plain));

  ex = TextValue("back");
  plain = ex;
  EXPECT_STREQ(plain.GetString(), "back");
  // Clearing the source shows that plain holds its own copy of the text.
  ex.ClearToEmpty();
  EXPECT_STREQ(plain.GetString(), "back");

  ex = List({TextValue("a")});
  const VariantEx &same = ex;
  ex = same;
  EXPECT_EQ(ex.GetListCount(), 1u);
}

// ---- Lists as arrays ----

TEST(VariantExGetArray, ItemsOfAList) {
  BV::Array<VariantEx> items;
  const VariantEx list = List({Scalar<int32_t>(BV::kVariantInt32, 5), TextValue("12"), VariantEx()});
  EXPECT_EQ(list.GetArray(items), S_OK);
  ASSERT_EQ(items.GetCount(), 3u);
  EXPECT_EQ(items.ElementAt(0).GetInt32(), 5);
  EXPECT_EQ(items.ElementAt(1).GetInt32(), 12);
  EXPECT_EQ(items.ElementAt(2).GetType(), BV::kVariantEmpty);

  EXPECT_EQ(VariantEx().GetArray(items), S_OK);
  EXPECT_EQ(items.GetCount(), 0u);
  // The two leftover items make the count of 0 below prove that a refused call empties the array
  // too.
  items.SetCount(2);
  EXPECT_EQ(TextValue("x").GetArray(items), E_INVALIDARG);
  EXPECT_EQ(items.GetCount(), 0u);
}

// An element's first word is its length with the 12 header bytes: 12 + 4 = 16 for a whole int32,
// 14 for the one with 2 payload bytes. That length is still usable, so the walk can step over the
// bad element to the third.
TEST(VariantExGetArray, UnreadableItemIsReported) {
  // [int32 1, an int32 element with a 2-byte payload, int32 3]
  const uint8_t bytes[] = {16, 0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 1, 0, 0, 0,  //
                           14, 0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 2, 0,        //
                           16, 0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 3, 0, 0, 0};
  VariantEx list;
  list.SetRaw(BV::kVariantList, bytes, sizeof bytes);
  BV::Array<VariantEx> items;
  EXPECT_EQ(list.GetArray(items), E_FAIL);
  // E_FAIL does not mean an empty array: the unreadable item keeps its place as an empty value, so
  // the other indexes still match the list.
  ASSERT_EQ(items.GetCount(), 3u);
  EXPECT_EQ(items.ElementAt(0).GetInt32(), 1);
  EXPECT_EQ(items.ElementAt(1).GetType(), BV::kVariantEmpty);
  EXPECT_EQ(items.ElementAt(2).GetInt32(), 3);
  EXPECT_EQ(Text(list.ToString(-1)), u"array(3):\n  [0] 1 (0x00000001)\n  [1] <empty>\n  [2] 3 (0x00000003)");
}

}  // namespace
