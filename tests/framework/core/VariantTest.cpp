/*
 * Pins down BV::Variant from its scalar conversions to its byte form. The helpers build values, or
 * raw bytes for deliberately broken elements, and many tests run a table of cases under
 * SCOPED_TRACE so that a failure names its row. One layout runs through the serialising and list
 * tests: an element is three little-endian 32-bit words, namely length, encoding and type,
 * followed by its payload, and the data of a list is the elements of its items in a row. Values
 * made by Borrowed point at one shared array, which the tests leave unchanged.
 */
#include "framework/core/Variant.h"

#include <gtest/gtest.h>

#include "support/VariantBuilders.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

using BV::Variant;
using namespace BV::Test;

// SetRaw answers with the code it stored, or with kVariantEmpty when the size does not suit the
// code, so the expectation catches a T of the wrong width at the point where the value is built.
template <class T>
Variant Scalar(int32_t code, T value) {
  Variant v;
  EXPECT_EQ(v.SetRaw(code, &value, sizeof value), code);
  return v;
}

// The bytes are copied, so a temporary argument is fine. With no bytes the result is still a
// kVariantBuffer, of size 0, and not an empty value.
Variant Buffer(const Bytes &bytes) {
  Variant v;
  v.SetBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return v;
}

// Uses the form of SetList that takes consecutive Variants. An empty initializer list gives a list
// without items, which is a different value from an empty Variant.
Variant Int32List(std::initializer_list<int32_t> values) {
  std::vector<Variant> items;
  for (const int32_t value : values)
    items.push_back(Scalar(BV::kVariantInt32, value));
  Variant v;
  v.SetList(items.data(), static_cast<uint32_t>(items.size()));
  return v;
}

// The left side is taken by value and extended, so a chain such as header + payload + next element
// builds up from left to right without changing its operands.
Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One serialised element with the given header words.
Bytes Element(uint32_t length, uint32_t encoding, uint32_t type, const Bytes &payload = {}) {
  // The length is written as given and is not worked out from the payload. That lets the tests
  // declare lengths that are wrong; a correct one is 12 for the header plus the payload size.
  return Words({length, encoding, type}) + payload;
}

// The block is exactly the data size plus the 12 header bytes, and SerializeElement has to report
// that same count. A writer that needed more room would fail here.
Bytes Serialized(const Variant &v) {
  uint32_t size = 0;
  v.GetData(size);
  Bytes bytes(size + 12);
  EXPECT_EQ(BV::SerializeElement(v, bytes.data(), static_cast<uint32_t>(bytes.size())), static_cast<int32_t>(size + 12));
  return bytes;
}

// SetRaw takes list bytes without looking at the elements, which is what makes it possible to
// build malformed lists. Faults in them appear only when the list is walked or an item is read.
Variant ListOfBytes(const Bytes &bytes) {
  Variant v;
  EXPECT_EQ(v.SetRaw(BV::kVariantList, bytes.data(), static_cast<uint32_t>(bytes.size())), BV::kVariantList);
  return v;
}

// The last byte has its top bit set, so the four bytes tell signed from zero-extended readings:
// 0x84030201 is -2080177663 as int32_t but 2214789633 in 64 bits. The array lives at file scope
// because the variants keep its address and must not outlive it.
uint8_t gBorrowed[] = {0x01, 0x02, 0x03, 0x84};

// Any code other than kVariantMemory gives the read-only kind, so callers should pass one of the
// two borrowed codes.
Variant Borrowed(int32_t code) {
  Variant v;
  if (code == BV::kVariantMemory)
    v.SetMemory(gBorrowed, sizeof gBorrowed);
  else
    v.SetConstMemory(gBorrowed, sizeof gBorrowed);
  return v;
}

// ---- Conversions ----

struct ConversionCase {
  // The rows below fill these fields by position, so their order must stay in step with the
  // tables. After the name and value come the expected answers, from narrow to wide.
  const char *name;
  Variant value;
  bool b;
  int8_t i8;
  uint8_t u8;
  int16_t i16;
  uint16_t u16;
  int32_t i32;
  uint32_t u32;
  int64_t i64;
  uint64_t u64;
  float f;
  double d;
};

// Integers narrow by dropping high bits: -70000 is 0xFFFEEE90, so the low 16 bits are 0xEE90,
// 61072 or -4464, and the low 8 are 0x90, 144 or -112. Halves round away from zero, 2.5 to 3 and
// -2.5 to -3. A bool holding 5 gives 1 in 8 bits and 5 in the wider types. Text converts by its
// length without the closing zero, and a list gives 0 as a number but true when it has items.
TEST(VariantConversion, EveryCodeToEveryScalar) {
  // All 64 bits set is -1 as a signed number, so all - n stands for -(n + 1): all - 1 is the
  // unsigned form of -2, and all - 69999 that of -70000.
  const uint64_t all = std::numeric_limits<uint64_t>::max();
  const ConversionCase cases[] = {
      {"empty", Variant(), false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"bool holding 5", Scalar<uint8_t>(BV::kVariantBool, 5), true, 1, 1, 5, 5, 5, 5, 5, 5, 5, 5},
      {"int8 -1", Scalar<int8_t>(BV::kVariantInt8, -1), true, -1, 255, -1, 255, -1, 0xFFFFFFFF, -1, all, -1, -1},
      {"uint8 200", Scalar<uint8_t>(BV::kVariantUInt8, 200), true, -56, 200, 200, 200, 200, 200, 200, 200, 200, 200},
      {"int16 -2", Scalar<int16_t>(BV::kVariantInt16, -2), true, -2, 254, -2, 65534, -2, 0xFFFFFFFE, -2, all - 1, -2,
       -2},
      {"uint16 65534", Scalar<uint16_t>(BV::kVariantUInt16, 65534), true, -2, 254, -2, 65534, 65534, 65534, 65534,
       65534, 65534, 65534},
      {"int32 -70000", Scalar<int32_t>(BV::kVariantInt32, -70000), true, -112, 144, -4464, 61072, -70000,
       4294897296u, -70000, all - 69999, -70000, -70000},
      {"uint32 0x80000001", Scalar<uint32_t>(BV::kVariantUInt32, 0x80000001u), true, 1, 1, 1, 1, -2147483647,
       0x80000001u, 2147483649, 2147483649u, 2147483649.0f, 2147483649.0},
      {"float 2.5", Scalar(BV::kVariantFloat, 2.5f), true, 3, 3, 3, 3, 3, 3, 3, 3, 2.5f, 2.5},
      {"float -2.5", Scalar(BV::kVariantFloat, -2.5f), true, -3, 253, -3, 65533, -3, 0xFFFFFFFD, -3, all - 2, -2.5f,
       -2.5},
      // The 64-bit conversions round in single precision, where 0.49999997 + 0.5 is 1.
      {"float 0.49999997", Scalar(BV::kVariantFloat, 0.49999997f), true, 0, 0, 0, 0, 0, 0, 1, 1, 0.49999997f,
       static_cast<double>(0.49999997f)},
      {"double 0.49", Scalar(BV::kVariantDouble, 0.49), true, 0, 0, 0, 0, 0, 0, 0, 0, 0.49f, 0.49},
      {"double 2.5", Scalar(BV::kVariantDouble, 2.5), true, 3, 3, 3, 3, 3, 3, 3, 3, 2.5f, 2.5},
      {"double -2.5", Scalar(BV::kVariantDouble, -2.5), true, -3, 253, -3, 65533, -3, 0xFFFFFFFD, -3, all - 2, -2.5f,
       -2.5},
      {"double -0.0", Scalar(BV::kVariantDouble, -0.0), false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"int64 -5", Scalar<int64_t>(BV::kVariantInt64, -5), true, -5, 251, -5, 65531, -5, 0xFFFFFFFB, -5, all - 4, -5,
       -5},
      {"uint64 max", Scalar<uint64_t>(BV::kVariantUInt64, all), true, -1, 255, -1, 65535, -1, 0xFFFFFFFF, -1, all,
       1.8446744e19f, 18446744073709551615.0},
      // Borrowed memory reads its leading bytes; four bytes give zero-extended 64-bit values.
      {"writable memory", Borrowed(BV::kVariantMemory), true, 1, 1, 0x0201, 0x0201, -2080177663, 0x84030201u,
       0x84030201, 0x84030201u, -2080177663.0f, 2214789633.0},
      {"read-only memory", Borrowed(BV::kVariantConstMemory), true, 1, 1, 0x0201, 0x0201, -2080177663, 0x84030201u,
       0x84030201, 0x84030201u, -2080177663.0f, 2214789633.0},
      // A one-byte parameter buffer is read as far as it goes.
      {"buffer FF", Buffer({0xFF}), true, -1, 255, 255, 255, 255, 255, 255, 255, 255, 255},
      {"empty buffer", Buffer({}), false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"text abc", Text("abc"), true, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},
      {"empty text", Text(""), false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"list", Int32List({7}), true, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"empty list", Int32List({}), false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const ConversionCase &c : cases) {
    SCOPED_TRACE(c.name);
    const Variant &v = c.value;
    EXPECT_EQ(v.GetBool(), c.b);
    EXPECT_EQ(v.GetInt8(), c.i8);
    EXPECT_EQ(v.GetUInt8(), c.u8);
    EXPECT_EQ(v.GetInt16(), c.i16);
    EXPECT_EQ(v.GetUInt16(), c.u16);
    EXPECT_EQ(v.GetInt32(), c.i32);
    EXPECT_EQ(v.GetUInt32(), c.u32);
    EXPECT_EQ(v.GetInt64(), c.i64);
    EXPECT_EQ(v.GetUInt64(), c.u64);
    // These two macros allow a few units in the last place, which the values that a float or
    // double cannot hold exactly need.
    EXPECT_FLOAT_EQ(v.GetFloat(), c.f);
    EXPECT_DOUBLE_EQ(v.GetDouble(), c.d);
  }
}

// NaN differs from zero in a comparison, so a test of the form "not equal to 0" makes it true,
// unlike -0.0 in the table above.
TEST(VariantConversion, NaNIsTrue) {
  EXPECT_TRUE(Scalar(BV::kVariantDouble, std::nan("")).GetBool());
  EXPECT_TRUE(Scalar(BV::kVariantFloat, std::nanf("")).GetBool());
}

// Both values lie above the largest int64_t, 9223372036854775807, the second by exactly one. A
// conversion that passed through the signed type would be out of range for them.
TEST(VariantConversion, LargeDoublesToUnsigned64) {
  EXPECT_EQ(Scalar(BV::kVariantDouble, 1e19).GetUInt64(), 10000000000000000000u);
  EXPECT_EQ(Scalar(BV::kVariantDouble, 9223372036854775808.0).GetUInt64(), 9223372036854775808u);
  // Beyond the range the results saturate rather than wrap.
  EXPECT_EQ(Scalar(BV::kVariantDouble, 1e30).GetInt32(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Scalar(BV::kVariantDouble, -1e30).GetInt64(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Scalar(BV::kVariantDouble, 1e30).GetUInt64(), std::numeric_limits<uint64_t>::max());
}

// ---- Bytes and setters ----

TEST(VariantData, ScalarsSitInTheLowBytesOfTheField) {
  Variant v = Scalar<int32_t>(BV::kVariantInt32, 0x11223344);
  // The bytes appear lowest first, so writing through the pointer to the first byte replaces 0x44
  // and turns 0x11223344 into 0x11223355. The write goes straight to the value; no setter has to
  // follow.
  EXPECT_EQ(DataOf(v), (Bytes{0x44, 0x33, 0x22, 0x11}));
  uint32_t size = 0;
  *static_cast<uint8_t *>(v.GetMutableData(size)) = 0x55;
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(v.GetInt32(), 0x11223355);
  EXPECT_EQ(v.GetString(), nullptr);
  EXPECT_STREQ(Text("hi").GetString(), "hi");
}

TEST(VariantData, ReadOnlyMemoryListsAndEmptyAreNotWritable) {
  Variant constMemory = Borrowed(BV::kVariantConstMemory);
  Variant list = Int32List({1});
  Variant empty;
  for (Variant *v : {&constMemory, &list, &empty}) {
    // The odd starting value proves that the call sets the size to 0 itself when it returns no
    // pointer.
    uint32_t size = 99;
    EXPECT_EQ(v->GetMutableData(size), nullptr);
    EXPECT_EQ(size, 0u);
  }
  Variant memory = Borrowed(BV::kVariantMemory);
  uint32_t size = 0;
  // Writable borrowed memory hands out the caller's own address, so a write through it would
  // change the shared array for later tests.
  EXPECT_EQ(memory.GetMutableData(size), gBorrowed);
  EXPECT_EQ(size, 4u);
}

// A scalar needs its exact width and a source pointer, otherwise the result is empty. The two
// borrowed codes come back as kVariantBuffer, because raw bytes are copied and not pointed at.
// Codes 17 and -1 are outside the known range and give an empty value as well.
TEST(VariantSetRaw, AcceptsTheWidthOfEachCode) {
  const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    int32_t code;
    const void *data;
    uint32_t size;
    int32_t result;
  } cases[] = {
      {BV::kVariantBool, eight, 1, BV::kVariantBool},       {BV::kVariantBool, eight, 2, BV::kVariantEmpty},
      {BV::kVariantUInt16, eight, 2, BV::kVariantUInt16},   {BV::kVariantInt16, eight, 1, BV::kVariantEmpty},
      {BV::kVariantFloat, eight, 4, BV::kVariantFloat},     {BV::kVariantInt32, eight, 8, BV::kVariantEmpty},
      {BV::kVariantUInt64, eight, 8, BV::kVariantUInt64},   {BV::kVariantDouble, eight, 4, BV::kVariantEmpty},
      {BV::kVariantInt32, nullptr, 4, BV::kVariantEmpty},   {BV::kVariantMemory, eight, 3, BV::kVariantBuffer},
      {BV::kVariantConstMemory, eight, 3, BV::kVariantBuffer}, {BV::kVariantList, eight, 8, BV::kVariantList},
      {BV::kVariantEmpty, eight, 0, BV::kVariantEmpty},     {17, eight, 8, BV::kVariantEmpty},
      {-1, eight, 8, BV::kVariantEmpty},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " size " << c.size);
    // Starting from a filled buffer shows that a refused SetRaw discards the old value instead of
    // keeping it.
    Variant v = Buffer({9, 9, 9});
    EXPECT_EQ(v.SetRaw(c.code, c.data, c.size), c.result);
    EXPECT_EQ(v.GetType(), c.result);
  }
  // Only the scalar's own bytes are kept; the rest of the field is zero.
  Variant v = Scalar<int32_t>(BV::kVariantInt32, 0x7FFFFFFF);
  v.SetRaw(BV::kVariantInt8, eight, 1);
  EXPECT_EQ(v.GetInt64(), 1);
  EXPECT_EQ(v.SetRaw(BV::kVariantInt32, eight, 4), BV::kVariantInt32);
  EXPECT_EQ(v.GetInt8(), 1);
  // The first four source bytes, 1, 2, 3, 4, read lowest first, make 0x04030201.
  EXPECT_EQ(v.GetInt64(), 0x04030201);
}

// The size is 6 because the literal also has its own closing zero, yet only "ab" and the first
// zero are kept. For "abc" with size 3 the closing zero lies just outside the given bytes and does
// not count.
TEST(VariantSetRaw, TextStopsAtItsFirstZeroWithinTheSize) {
  Variant v;
  EXPECT_EQ(v.SetRaw(BV::kVariantString, "ab\0cd", 6), BV::kVariantString);
  EXPECT_EQ(DataOf(v), (Bytes{'a', 'b', 0}));
  // Without a zero inside the given bytes there is no text.
  EXPECT_EQ(v.SetRaw(BV::kVariantString, "abc", 3), BV::kVariantEmpty);
  EXPECT_EQ(v.SetRaw(BV::kVariantString, "abc", 0), BV::kVariantEmpty);
}

TEST(VariantSetters, OwnedCopies) {
  Bytes source = {1, 2, 3};
  Variant v = Buffer(source);
  source[0] = 7;
  EXPECT_EQ(DataOf(v), (Bytes{1, 2, 3}));
  EXPECT_EQ(v.GetType(), BV::kVariantBuffer);

  EXPECT_EQ(v.SetString("xy"), BV::kVariantString);
  EXPECT_EQ(DataOf(v), (Bytes{'x', 'y', 0}));
  // A null string is stored as empty text: one zero byte, with the text code, and not as an empty
  // variant.
  EXPECT_EQ(v.SetString(nullptr), BV::kVariantString);
  EXPECT_EQ(DataOf(v), (Bytes{0}));

  EXPECT_EQ(v.SetBuffer(nullptr, 5), BV::kVariantBuffer);
  uint32_t size = 0;
  EXPECT_NE(v.GetData(size), nullptr);
  EXPECT_EQ(size, 5u);

  v.ClearToEmpty();
  EXPECT_EQ(v.GetType(), BV::kVariantEmpty);
  EXPECT_EQ(v.GetData(size), nullptr);
  EXPECT_EQ(size, 0u);
}

// The source lies inside the block that the setter replaces. The new bytes have to be copied out
// before the old block is released; in the other order they would be read from freed memory. From
// {1, 2, 3, 4}, two bytes at offset 1 give {2, 3}, and "hello" from offset 2 gives "llo".
TEST(VariantSetters, BytesTakenFromTheOwnBlock) {
  Variant v = Buffer({1, 2, 3, 4});
  uint32_t size = 0;
  const auto *data = static_cast<const uint8_t *>(v.GetData(size));
  v.SetBuffer(data + 1, 2);
  EXPECT_EQ(DataOf(v), (Bytes{2, 3}));

  Variant text = Text("hello");
  text.SetString(text.GetString() + 2);
  EXPECT_STREQ(text.GetString(), "llo");
}

// Which kind of copy is made depends on the code: an owned buffer is duplicated at a new address,
// while a borrowed one passes on the same address. The borrowed block must therefore outlive the
// copies too.
TEST(VariantAssign, CopiesOwnedBlocksAndBorrowedAddresses) {
  const Variant source = Buffer({4, 5, 6});
  Variant copy;
  EXPECT_EQ(copy.Assign(source), BV::kVariantBuffer);
  uint32_t size = 0;
  EXPECT_NE(copy.GetData(size), source.GetData(size));
  EXPECT_TRUE(copy.Equals(source));

  Variant borrowed = Borrowed(BV::kVariantMemory);
  EXPECT_EQ(copy.Assign(borrowed), BV::kVariantMemory);
  EXPECT_EQ(copy.GetData(size), gBorrowed);

  const Variant emptyBuffer = Buffer({});
  EXPECT_EQ(copy.Assign(emptyBuffer), BV::kVariantBuffer);
  EXPECT_TRUE(copy.Equals(emptyBuffer));

  Variant copied(source);
  Variant assigned;
  assigned = copied;
  EXPECT_TRUE(assigned.Equals(source));
}

// Assignment to itself must not clear the value first, since the source would be gone with it.
TEST(VariantAssign, ToItselfLeavesTheValue) {
  Variant v = Int32List({1, 2});
  const Bytes before = DataOf(v);
  EXPECT_EQ(v.Assign(v), BV::kVariantList);
  EXPECT_EQ(DataOf(v), before);
}

// ---- Equality and order ----

TEST(VariantEquals, SameCodeAndContents) {
  // Owned buffers are equal by their bytes, borrowed memory by address and size. block1 and block2
  // hold the same bytes at different addresses to separate the two rules.
  const Variant buffer = Buffer({1, 2});
  uint8_t block1[2] = {1, 2};
  uint8_t block2[2] = {1, 2};
  Variant borrowed1;
  borrowed1.SetMemory(block1, 2);
  Variant borrowed2;
  borrowed2.SetMemory(block2, 2);
  Variant borrowedShort;
  borrowedShort.SetMemory(block1, 1);
  // Floating values compare as numbers and not as bits: NaN is unequal even to the same NaN, and
  // 0.0 equals -0.0. The codes must match as well, so int32 5 and uint32 5 differ.
  struct Case {
    const char *name;
    Variant a;
    Variant b;
    bool equal;
  } cases[] = {
      {"buffers with the same bytes", buffer, Buffer({1, 2}), true},
      {"buffers with other bytes", buffer, Buffer({1, 3}), false},
      {"empty buffers", Buffer({}), Buffer({}), true},
      {"borrowed, same bytes elsewhere", borrowed1, borrowed2, false},
      {"borrowed, same block", borrowed1, borrowed1, true},
      {"borrowed, same address, other size", borrowed1, borrowedShort, false},
      {"double 1 and int32 1", Scalar(BV::kVariantDouble, 1.0), Scalar<int32_t>(BV::kVariantInt32, 1), false},
      {"int32 5 and uint32 5", Scalar<int32_t>(BV::kVariantInt32, 5), Scalar<uint32_t>(BV::kVariantUInt32, 5), false},
      {"NaN and NaN", Scalar(BV::kVariantDouble, std::nan("")), Scalar(BV::kVariantDouble, std::nan("")), false},
      {"0.0 and -0.0", Scalar(BV::kVariantFloat, 0.0f), Scalar(BV::kVariantFloat, -0.0f), true},
      {"equal texts", Text("ab"), Text("ab"), true},
      {"texts", Text("ab"), Text("ac"), false},
      {"equal lists", Int32List({1, 2}), Int32List({1, 2}), true},
      {"lists", Int32List({1, 2}), Int32List({1}), false},
      {"empty values", Variant(), Variant(), true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.Equals(c.b), c.equal);
    EXPECT_EQ(c.b.Equals(c.a), c.equal);
  }
}

TEST(VariantIsLess, OrderAcrossCodes) {
  const uint64_t all = std::numeric_limits<uint64_t>::max();
  // Size decides before address: borrowed3 starts lower than borrowed2 but is longer, so borrowed2
  // is less. borrowedLow and borrowed2 have the same size, and there the lower address is less.
  uint8_t block[3] = {};
  Variant borrowed2;
  borrowed2.SetConstMemory(block + 1, 2);
  Variant borrowed3;
  borrowed3.SetConstMemory(block, 3);
  Variant borrowedLow;
  borrowedLow.SetConstMemory(block, 2);
  // Numbers of different codes compare by value, so int64 -1 is below uint64 0 although its bits
  // are all set. Blocks go by size first, which puts "b" before "aa". Buffer bytes compare
  // unsigned and text bytes signed, where 0xC3 is -61 and comes before 'a'. Lists go item by item
  // before their count matters: [5] is above [1, 2].
  struct Case {
    const char *name;
    Variant a;
    Variant b;
    bool less;
    bool greater;  // b.IsLess(a)
  } cases[] = {
      {"empty and int32 0", Variant(), Scalar<int32_t>(BV::kVariantInt32, 0), true, false},
      {"empty and empty", Variant(), Variant(), false, false},
      {"int64 -1 and uint64 0", Scalar<int64_t>(BV::kVariantInt64, -1), Scalar<uint64_t>(BV::kVariantUInt64, 0), true,
       false},
      {"int32 2 and double 2.5", Scalar<int32_t>(BV::kVariantInt32, 2), Scalar(BV::kVariantDouble, 2.5), true, false},
      {"int8 -1 and uint8 0", Scalar<int8_t>(BV::kVariantInt8, -1), Scalar<uint8_t>(BV::kVariantUInt8, 0), true, false},
      {"uint8 200 and uint8 100", Scalar<uint8_t>(BV::kVariantUInt8, 200), Scalar<uint8_t>(BV::kVariantUInt8, 100),
       false, true},
      {"int16 -2 and int16 1", Scalar<int16_t>(BV::kVariantInt16, -2), Scalar<int16_t>(BV::kVariantInt16, 1), true,
       false},
      {"uint32 max and uint32 1", Scalar<uint32_t>(BV::kVariantUInt32, 0xFFFFFFFF),
       Scalar<uint32_t>(BV::kVariantUInt32, 1), false, true},
      {"uint64 max and int64 1", Scalar<uint64_t>(BV::kVariantUInt64, all), Scalar<int64_t>(BV::kVariantInt64, 1),
       false, true},
      {"double 3 and uint64 5", Scalar(BV::kVariantDouble, 3.0), Scalar<uint64_t>(BV::kVariantUInt64, 5), true, false},
      {"uint64 max and double 1e30", Scalar<uint64_t>(BV::kVariantUInt64, all), Scalar(BV::kVariantDouble, 1e30), true,
       false},
      {"double -1e30 and int64 min", Scalar(BV::kVariantDouble, -1e30),
       Scalar<int64_t>(BV::kVariantInt64, std::numeric_limits<int64_t>::min()), true, false},
      {"NaN and 1.0", Scalar(BV::kVariantDouble, std::nan("")), Scalar(BV::kVariantDouble, 1.0), false, false},
      {"buffer of 2 and buffer of 3", Buffer({9, 9}), Buffer({0, 0, 0}), true, false},
      {"buffers 01 02 and 01 03", Buffer({1, 2}), Buffer({1, 3}), true, false},
      {"buffer 61 and buffer C3 (unsigned)", Buffer({0x61}), Buffer({0xC3}), true, false},
      {"text a and text b", Text("a"), Text("b"), true, false},
      {"text C3 and text a (signed)", Text("\xC3"), Text("a"), true, false},
      {"text b and text aa (size first)", Text("b"), Text("aa"), true, false},
      {"borrowed by size", borrowed2, borrowed3, true, false},
      {"borrowed by address", borrowedLow, borrowed2, true, false},
      {"[1, 2] and [1, 3]", Int32List({1, 2}), Int32List({1, 3}), true, false},
      {"[1, 2] and [1, 2, 0]", Int32List({1, 2}), Int32List({1, 2, 0}), true, false},
      {"[5] and [1, 2]", Int32List({5}), Int32List({1, 2}), false, true},
      // A scalar against a block compares as 8 bytes of value field.
      {"text a and int32 7", Text("a"), Scalar<int32_t>(BV::kVariantInt32, 7), true, false},
      {"int32 7 and buffer of 8 FF", Scalar<int32_t>(BV::kVariantInt32, 7), Buffer(Bytes(8, 0xFF)), true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.IsLess(c.b), c.less);
    // Both directions are tested because false alone says little: equal values and pairs with NaN
    // are less in neither.
    EXPECT_EQ(c.b.IsLess(c.a), c.greater);
  }
}

// The value is compared with zero and the sign bit is not consulted, so -0.0 is not negative. The
// byte 0xFF is negative only under a signed code: as uint8 it is 255, and a buffer has no sign.
TEST(VariantIsNegative, SignedCodesBelowZero) {
  EXPECT_TRUE(Scalar<int8_t>(BV::kVariantInt8, -1).IsNegative());
  EXPECT_TRUE(Scalar<int64_t>(BV::kVariantInt64, -1).IsNegative());
  EXPECT_TRUE(Scalar(BV::kVariantFloat, -0.5f).IsNegative());
  EXPECT_FALSE(Scalar(BV::kVariantDouble, -0.0).IsNegative());
  EXPECT_FALSE(Scalar(BV::kVariantDouble, std::nan("")).IsNegative());
  EXPECT_FALSE(Scalar<uint8_t>(BV::kVariantUInt8, 0xFF).IsNegative());
  EXPECT_FALSE(Buffer({0xFF}).IsNegative());
}

// ---- Serialised form ----

// One value of each code with its payload, written and read back.
TEST(VariantSerialize, EveryCodeRoundTrips) {
  // Payloads are written lowest byte first, such as 0x1234 as 34 12. readCode and readResult are
  // kept apart because they can disagree: borrowed memory reports E_FAIL and still leaves a filled
  // buffer in the item.
  struct Case {
    const char *name;
    Variant value;
    Bytes payload;
    int32_t readCode;  // the code read back
    BVRESULT readResult;
  } cases[] = {
      {"empty", Variant(), {}, BV::kVariantEmpty, S_OK},
      {"bool", Scalar<uint8_t>(BV::kVariantBool, 1), {1}, BV::kVariantBool, S_OK},
      {"int8", Scalar<int8_t>(BV::kVariantInt8, -2), {0xFE}, BV::kVariantInt8, S_OK},
      {"uint8", Scalar<uint8_t>(BV::kVariantUInt8, 7), {7}, BV::kVariantUInt8, S_OK},
      {"int16", Scalar<int16_t>(BV::kVariantInt16, -2), {0xFE, 0xFF}, BV::kVariantInt16, S_OK},
      {"uint16", Scalar<uint16_t>(BV::kVariantUInt16, 0x1234), {0x34, 0x12}, BV::kVariantUInt16, S_OK},
      {"int32", Scalar<int32_t>(BV::kVariantInt32, 5), {5, 0, 0, 0}, BV::kVariantInt32, S_OK},
      {"uint32", Scalar<uint32_t>(BV::kVariantUInt32, 0xA1B2C3D4), {0xD4, 0xC3, 0xB2, 0xA1}, BV::kVariantUInt32, S_OK},
      {"float", Scalar(BV::kVariantFloat, 1.0f), {0, 0, 0x80, 0x3F}, BV::kVariantFloat, S_OK},
      {"double", Scalar(BV::kVariantDouble, -2.0), {0, 0, 0, 0, 0, 0, 0, 0xC0}, BV::kVariantDouble, S_OK},
      {"int64", Scalar<int64_t>(BV::kVariantInt64, -1), Bytes(8, 0xFF), BV::kVariantInt64, S_OK},
      {"uint64", Scalar<uint64_t>(BV::kVariantUInt64, 0x0102030405060708), {8, 7, 6, 5, 4, 3, 2, 1},
       BV::kVariantUInt64, S_OK},
      // Borrowed memory is read back as an owned copy of its bytes.
      {"memory", Borrowed(BV::kVariantMemory), {1, 2, 3, 0x84}, BV::kVariantBuffer, E_FAIL},
      {"read-only memory", Borrowed(BV::kVariantConstMemory), {1, 2, 3, 0x84}, BV::kVariantBuffer, E_FAIL},
      {"buffer", Buffer({0x2A}), {0x2A}, BV::kVariantBuffer, S_OK},
      {"empty buffer", Buffer({}), {}, BV::kVariantEmpty, E_FAIL},
      {"text", Text("ab"), {'a', 'b', 0}, BV::kVariantString, S_OK},
      {"empty text", Text(""), {0}, BV::kVariantString, S_OK},
      {"list", Int32List({3}), Element(16, 1, 6, {3, 0, 0, 0}), BV::kVariantList, S_OK},
      {"empty list", Int32List({}), {}, BV::kVariantList, S_OK},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const auto size = static_cast<uint32_t>(c.payload.size());
    // In encoding 1 the type word is the variant's own code, and the length counts the header, so
    // a 4-byte int32 has length 16.
    const Bytes expected = Element(size + 12, 1, static_cast<uint32_t>(c.value.GetType()), c.payload);
    EXPECT_EQ(Serialized(c.value), expected);

    Variant read;
    EXPECT_EQ(BV::Deserialize(read, expected.data(), static_cast<uint32_t>(expected.size())), c.readResult);
    EXPECT_EQ(read.GetType(), c.readCode);
    // When the code survives, the values must be equal. When it changes to a buffer, only the
    // bytes can be compared. An empty buffer reads back as an empty value, and neither check
    // applies.
    if (c.readCode == c.value.GetType()) {
      EXPECT_TRUE(read.Equals(c.value));
    } else if (c.readCode != BV::kVariantEmpty) {
      EXPECT_EQ(DataOf(read), c.payload);
    }
  }
}

TEST(VariantSerialize, ListBytesAreTheItemsElements) {
  const Variant list = List({Scalar<int32_t>(BV::kVariantInt32, 5), Text("ab")});
  const Bytes items = {0x10, 0, 0, 0, 0x01, 0, 0, 0, 0x06, 0, 0, 0, 0x05, 0, 0, 0,
                       0x0F, 0, 0, 0, 0x01, 0, 0, 0, 0x0F, 0, 0, 0, 'a',  'b', 0};
  EXPECT_EQ(DataOf(list), items);
  // The int32 element takes 16 bytes and the text element 12 + 3 = 15, so the list's own length is
  // 12 + 31 = 43.
  EXPECT_EQ(Serialized(list), Element(43, 1, 16) + items);

  const Variant *pointers[] = {&list, &list};
  Variant nested;
  EXPECT_EQ(nested.SetList(pointers, 2), BV::kVariantList);
  // A list inside a list keeps its full element with its header, and naming the same list twice
  // writes it twice.
  EXPECT_EQ(DataOf(nested), Element(43, 1, 16) + items + Element(43, 1, 16) + items);
}

// An int32 needs 12 + 4 = 16 bytes, so 15 is refused and 16 is just enough. A missing target is
// refused whatever room is claimed for it.
TEST(VariantSerialize, RefusesTooLittleRoomAndEmptyBorrowedBlocks) {
  const Variant v = Scalar<int32_t>(BV::kVariantInt32, 1);
  uint8_t room[16] = {};
  EXPECT_EQ(BV::SerializeElement(v, nullptr, 16), E_FAIL);
  EXPECT_EQ(BV::SerializeElement(v, room, 15), E_FAIL);
  EXPECT_EQ(BV::SerializeElement(v, room, 16), 16);
  Variant emptyBorrowed;
  emptyBorrowed.SetConstMemory(room, 0);
  EXPECT_EQ(BV::SerializeElement(emptyBorrowed, room, 16), E_FAIL);
}

// Encoding 0 numbers its types differently from encoding 1: int32 is 2 here and 6 there. The
// reader has to look at the encoding word before the type, and after reading, the variant holds
// its native code.
TEST(VariantDeserialize, PortableCodes) {
  struct Case {
    uint32_t portable;
    Bytes payload;
    int32_t code;
  } cases[] = {
      {0, {}, BV::kVariantEmpty},         {1, {1}, BV::kVariantBool},
      {2, {4, 0, 0, 0}, BV::kVariantInt32}, {3, Bytes(8, 1), BV::kVariantInt64},
      {4, {0, 0, 0x80, 0x3F}, BV::kVariantFloat}, {5, Bytes(8, 0), BV::kVariantDouble},
      {8, {1, 2}, BV::kVariantBuffer},    {9, {'x', 0}, BV::kVariantString},
      {10, {}, BV::kVariantList},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.portable);
    const Bytes element = Element(static_cast<uint32_t>(c.payload.size()) + 12, 0, c.portable, c.payload);
    Variant v;
    EXPECT_EQ(BV::Deserialize(v, element.data(), static_cast<uint32_t>(element.size())), S_OK);
    EXPECT_EQ(v.GetType(), c.code);
    EXPECT_EQ(DataOf(v), c.payload);
  }
}

// Bad bytes fail cleanly. The element is copied into a block of exactly its size, so a read past
// the end shows under the address sanitizer.
TEST(VariantDeserialize, MalformedBytes) {
  // The failures fall into two groups. A header with a bad length, encoding or type, or a payload
  // that is missing or not allowed, is refused before the item is touched. Once the payload itself
  // is decoded, a wrong width or a text without its zero leaves the item empty. Callers cannot
  // rely on the old value after E_FAIL.
  struct Case {
    const char *name;
    Bytes bytes;
    bool untouched;  // the item keeps its old value (else it is empty)
  } cases[] = {
      {"no bytes", {}, true},
      {"a short header", Bytes(11, 0), true},
      {"length 0", Element(0, 1, 6, {1, 0, 0, 0}), true},
      {"length 11", Element(11, 1, 6, {1, 0, 0, 0}), true},
      {"length past the data", Element(17, 1, 6, {1, 0, 0, 0}), true},
      {"length far past the data", Element(0xFFFFFFFF, 1, 14, {1}), true},
      {"encoding 2", Element(16, 2, 6, {1, 0, 0, 0}), true},
      {"native code 17", Element(13, 1, 17, {1}), true},
      {"portable code 11", Element(13, 0, 11, {1}), true},
      {"int32 without payload", Element(12, 1, 6), true},
      {"buffer without payload", Element(12, 1, 14), true},
      {"text without payload", Element(12, 1, 15), true},
      {"empty with a payload", Element(13, 1, 0, {1}), true},
      {"int32 of 3 bytes", Element(15, 1, 6, {1, 0, 0}), false},
      {"int16 of 4 bytes", Element(16, 1, 4, {1, 0, 0, 0}), false},
      {"double of 4 bytes", Element(16, 0, 5, {1, 0, 0, 0}), false},
      {"text without its zero", Element(15, 1, 15, {'a', 'b', 'c'}), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> exact(c.bytes);
    Variant item = Buffer({7});
    EXPECT_EQ(BV::Deserialize(item, exact.empty() ? nullptr : exact.data(), static_cast<uint32_t>(exact.size())),
              E_FAIL);
    EXPECT_EQ(item.GetType(), c.untouched ? BV::kVariantBuffer : BV::kVariantEmpty);
  }
}

// The element says 16 while 18 bytes are given; the two bytes after it must be neither read as
// payload nor treated as an error.
TEST(VariantDeserialize, ReadsOnlyTheElementsLength) {
  const Bytes bytes = Element(16, 1, 6, {9, 0, 0, 0}) + Bytes{0xEE, 0xEE};
  Variant v;
  EXPECT_EQ(BV::Deserialize(v, bytes.data(), static_cast<uint32_t>(bytes.size())), S_OK);
  EXPECT_EQ(v.GetInt32(), 9);
  // The element's bytes need no alignment.
  const Bytes shifted = Bytes{0} + Element(16, 1, 6, {8, 0, 0, 0});
  EXPECT_EQ(BV::Deserialize(v, shifted.data() + 1, 16), S_OK);
  EXPECT_EQ(v.GetInt32(), 8);
}

// ---- Lists ----

TEST(VariantList, BuildAndRead) {
  const Variant list = List({Scalar<int32_t>(BV::kVariantInt32, 5), Text("ab"), Int32List({}), Variant()});
  EXPECT_EQ(list.GetType(), BV::kVariantList);
  // One term for each item: 12 + 4 for the int32, 12 + 3 for "ab" with its zero, and a bare header
  // for both the empty list and the empty value.
  EXPECT_EQ(DataOf(list).size(), 16u + 15u + 12u + 12u);
  EXPECT_EQ(list.GetListCount(), 4u);

  Variant item;
  EXPECT_EQ(list.GetListItem(0, item), 0);
  EXPECT_EQ(item.GetInt32(), 5);
  EXPECT_EQ(list.GetListItem(1, item), 0);
  EXPECT_STREQ(item.GetString(), "ab");
  EXPECT_EQ(list.GetListItem(2, item), 0);
  EXPECT_EQ(item.GetType(), BV::kVariantList);
  EXPECT_EQ(item.GetListCount(), 0u);
  EXPECT_EQ(list.GetListItem(3, item), 0);
  EXPECT_EQ(item.GetType(), BV::kVariantEmpty);

  // The old text shows that a failed read clears the item. An index equal to the count is already
  // past the end.
  item = Text("old");
  EXPECT_EQ(list.GetListItem(4, item), -1);
  EXPECT_EQ(item.GetType(), BV::kVariantEmpty);
  item = Text("old");
  // This text is longer than an element header, so the refusal comes from the code of the value
  // and not from too few bytes.
  EXPECT_EQ(Text("abcdefghijklmnop").GetListItem(0, item), -1);
  EXPECT_EQ(item.GetType(), BV::kVariantEmpty);
}

TEST(VariantList, EmptyList) {
  Variant list;
  // The cast picks the form that takes an array of Variants; a bare nullptr would fit the pointer
  // form as well and be ambiguous.
  EXPECT_EQ(list.SetList(static_cast<const Variant *>(nullptr), 0), BV::kVariantList);
  uint32_t size = 99;
  EXPECT_EQ(list.GetData(size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(list.GetListCount(), 0u);
  Variant item;
  EXPECT_EQ(list.GetListItem(0, item), -1);
}

// Both forms must write the same bytes, since callers choose between them only by how their items
// are stored.
TEST(VariantList, PointerAndArrayFormsAgree) {
  const Variant a = Scalar<uint16_t>(BV::kVariantUInt16, 3);
  const Variant b = Buffer({1, 2, 3});
  const Variant items[] = {a, b};
  const Variant *pointers[] = {&a, &b};
  Variant fromItems;
  Variant fromPointers;
  fromItems.SetList(items, 2);
  fromPointers.SetList(pointers, 2);
  EXPECT_TRUE(fromItems.Equals(fromPointers));
}

// The target of the read is the list being read. The item has to be decoded completely before the
// list's bytes are released, which matters most for text and buffers, whose payload is copied from
// those bytes.
TEST(VariantList, ItemReadIntoTheListItself) {
  Variant v = List({Text("first"), Scalar<int32_t>(BV::kVariantInt32, 42)});
  EXPECT_EQ(v.GetListItem(1, v), 0);
  EXPECT_EQ(v.GetType(), BV::kVariantInt32);
  EXPECT_EQ(v.GetInt32(), 42);

  Variant w = List({Text("first"), Buffer({1, 2})});
  EXPECT_EQ(w.GetListItem(0, w), 0);
  EXPECT_STREQ(w.GetString(), "first");
}

// The variant is both target and source. The elements have to be built from its old value, 1,
// before it becomes a list, or the last item would no longer be 1 and the result would not be {1,
// 2, 1}.
TEST(VariantList, ListThatContainsItself) {
  Variant v = Scalar<int32_t>(BV::kVariantInt32, 1);
  const Variant two = Scalar<int32_t>(BV::kVariantInt32, 2);
  const Variant *pointers[] = {&v, &two, &v};
  EXPECT_EQ(v.SetList(pointers, 3), BV::kVariantList);
  EXPECT_TRUE(v.Equals(Int32List({1, 2, 1})));

  Variant inner = Text("x");
  const Variant *again[] = {&inner};
  inner.SetList(again, 1);
  Variant item;
  EXPECT_EQ(inner.GetListItem(0, item), 0);
  EXPECT_STREQ(item.GetString(), "x");
}

// A list's walk stops at the first element that is not whole; items that are whole but cannot be
// decoded are reported and leave the others readable.
TEST(VariantList, MalformedLists) {
  const Bytes good = Element(16, 1, 6, {1, 0, 0, 0});
  // An element shorter than its 12-byte header, or one that reaches past the end, stops the walk:
  // its index and those after it give -1 and are not counted. An element with a usable length is
  // counted even if its contents are bad, so a faulty middle item gives count 3 and results 0, -1,
  // 0.
  struct Case {
    const char *name;
    Bytes bytes;
    uint32_t count;
    std::vector<int32_t> results;  // GetListItem of 0, 1, ...
  } cases[] = {
      {"element length 0", good + Element(0, 1, 6, {2, 0, 0, 0}), 1, {0, -1}},
      {"element length 4", Element(4, 1, 6, {2, 0, 0, 0}) + good, 0, {-1}},
      {"element past the end", good + Element(17, 1, 6, {2, 0, 0, 0}), 1, {0, -1}},
      {"trailing bytes", good + Bytes(11, 0xFF), 1, {0, -1}},
      {"four bytes", Words({16}), 0, {-1}},
      {"bad encoding inside", good + Element(16, 9, 6, {2, 0, 0, 0}) + good, 3, {0, -1, 0}},
      {"text without zero inside", good + Element(14, 1, 15, {'h', 'i'}) + good, 3, {0, -1, 0}},
      {"scalar of the wrong width", Element(13, 1, 6, {1}) + good, 2, {-1, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Variant list = ListOfBytes(c.bytes);
    EXPECT_EQ(list.GetListCount(), c.count);
    for (uint32_t i = 0; i < c.results.size(); ++i) {
      Variant item = Text("old");
      EXPECT_EQ(list.GetListItem(i, item), c.results[i]) << "item " << i;
      // The readable items in the table are int32 values, so the type tells a decoded item from
      // one that was cleared; the old text must not remain in either case.
      EXPECT_EQ(item.GetType(), c.results[i] == 0 ? BV::kVariantInt32 : BV::kVariantEmpty) << "item " << i;
    }
  }
}

TEST(VariantList, BorrowedItemsArriveAsOwnedCopies) {
  uint8_t block[] = {5, 6};
  Variant borrowed;
  borrowed.SetMemory(block, 2);
  const Variant list = List({borrowed});
  // Changing the block after the list is built shows that SetList copied the bytes: the item still
  // reads 5, 6.
  block[0] = 0;
  Variant item;
  // GetListItem reports success for a borrowed element, although Deserialize answers E_FAIL for
  // the same type while filling the item.
  EXPECT_EQ(list.GetListItem(0, item), 0);
  EXPECT_EQ(item.GetType(), BV::kVariantBuffer);
  EXPECT_EQ(DataOf(item), (Bytes{5, 6}));
}

}  // namespace
