/*
 * Checks byte buffers whose template arguments set a grain for rounding the capacity up and a
 * slack for how much spare room survives a shrink. The tests drive SetSize, SetCapacity, the fills
 * and GetDataAt on plain buffers, then the reference-counted form and its copies. Expected
 * contents are compared through BytesOf, which looks at the size and ignores spare capacity.
 * Failure cases run on buffers whose allocator argument is Heap, so a single flag on the shared
 * gHeap makes their allocations fail while the other buffers are untouched.
 */
#include "framework/core/Buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "framework/core/Allocator.h"
#include "framework/core/LBuffer.h"

namespace {

// The system heap, until a test declares it exhausted.
class ExhaustibleAllocator : public BV::IAllocator {
public:
  void *Alloc(size_t size) override { return exhausted ? nullptr : System().Alloc(size); }
  void *AllocZeroed(size_t count, size_t size) override {
    return exhausted ? nullptr : System().AllocZeroed(count, size);
  }
  // A size of 0 passes even when exhausted, because such a call gives memory back instead of
  // asking for it.
  void *Realloc(void *block, size_t size) override {
    return exhausted && size != 0 ? nullptr : System().Realloc(block, size);
  }
  // Ignores the flag, so blocks obtained before exhaustion can still be returned by SetSize(0) and
  // by destructors.
  BVRESULT Free(void *block) override { return System().Free(block); }

  bool exhausted = false;

private:
  static BV::IAllocator &System() { return BV::GetSystemAllocator(); }
};

ExhaustibleAllocator gHeap;
// The buffer templates take this function as an argument, so it must have linkage and return the
// same allocator each time; a block then goes back to the heap it came from.
BV::IAllocator &Heap() { return gHeap; }

using Grain4 = BV::BufferT<4, 0, 8>;
using Text = BV::BufferT<1, 128, 8>;
using Exact = BV::BufferT<1, 0, 8>;

// Copies exactly GetSize() bytes. A null pointer with size 0 gives an empty vector.
std::vector<uint8_t> BytesOf(const BV::IBuffer &buffer) {
  const auto *data = static_cast<const uint8_t *>(buffer.GetData());
  return std::vector<uint8_t>(data, data + buffer.GetSize());
}

// A 10-byte buffer holding 0, 1, ..., 9.
struct TenBytes : public ::testing::Test {
  TenBytes() {
    for (uint8_t i = 0; i < 10; ++i)
      buffer.GetElements()[i] = i;
  }
  // Members are constructed before the constructor body runs, so the loop above already has its 10
  // bytes to write.
  Exact buffer{10};
};

TEST(BufferT, GrowsByTheGrainAndShrinksBeyondTheThreshold) {
  Grain4 buffer;
  // 5 rounds up to the next multiple of the grain, 8, while the returned size stays 5.
  EXPECT_EQ(buffer.SetSize(5), 5u);
  EXPECT_EQ(buffer.GetCapacity(), 8u);
  std::memcpy(buffer.GetData(), "abcde", 5);
  const void *block = buffer.GetData();
  // 8 still fits the capacity, so the block must not move.
  buffer.SetSize(8);
  EXPECT_EQ(buffer.GetData(), block);
  EXPECT_EQ(buffer.GetCapacity(), 8u);
  buffer.SetSize(1);  // 7 spare bytes exceed grain - 1
  // The remaining 1 byte rounds up to one grain of 4, and the first byte survives the move.
  EXPECT_EQ(buffer.GetCapacity(), 4u);
  EXPECT_EQ(buffer.GetSize(), 1u);
  EXPECT_EQ(*buffer.GetElements(), 'a');
}

// A buffer shrinks only when capacity minus size is greater than max(slack, grain - 1). For Text
// that limit is 128: 200 - 72 = 128 stays, 200 - 71 = 129 shrinks. For Grain4 it is 3, so going
// from 8 to 0 frees the block.
TEST(BufferT, ShrinkThresholdIsTheLargerOfSlackAndGrainLessOne) {
  struct Case {
    const char *name;
    // Each row builds its own buffer type, so it hands back the capacity, the one result all the
    // types have in common.
    std::function<uint32_t()> capacityAfter;
    uint32_t expected;
  };
  const Case cases[] = {
      {"slack 128 keeps 128 spare", [] { Text b(200); b.SetSize(72); return b.GetCapacity(); }, 200},
      {"slack 128 shrinks at 129", [] { Text b(200); b.SetSize(71); return b.GetCapacity(); }, 71},
      {"slack 0 grain 1 shrinks at 1", [] { Exact b(10); b.SetSize(9); return b.GetCapacity(); }, 9},
      {"grain 1024 keeps 1024", [] { BV::BufferT<1024, 1024, 8> b(2048); b.SetSize(1024); return b.GetCapacity(); }, 2048},
      {"grain 1024 shrinks at 1025", [] { BV::BufferT<1024, 1024, 8> b(2048); b.SetSize(1023); return b.GetCapacity(); }, 1024},
      {"grain 128 slack 6400", [] { BV::BufferT<128, 6400, 8> b(6528); b.SetSize(128); return b.GetCapacity(); }, 6528},
      {"to 0 beyond the threshold frees", [] { Grain4 b(8); b.SetSize(0); return b.GetCapacity(); }, 0},
      {"to 0 within the threshold keeps", [] { Text b(100); b.SetSize(0); return b.GetCapacity(); }, 100},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.capacityAfter(), c.expected) << c.name;
}

TEST(BufferT, ConstructionWithCapacityKeepsTheExactBlockAndZeroes) {
  // The arguments are size, capacity and zeroing. The 90 spare bytes are within the slack of 128,
  // so the larger block is kept.
  Text buffer(10, 100, true);
  EXPECT_EQ(buffer.GetCapacity(), 100u);
  EXPECT_EQ(buffer.GetSize(), 10u);
  EXPECT_EQ(BytesOf(buffer), std::vector<uint8_t>(10, 0));

  Exact exact(10, 100, false);  // no slack: the spare 90 bytes go at once
  EXPECT_EQ(exact.GetCapacity(), 10u);
}

TEST(BufferT, SetCapacityReplacesWithoutCopyingAndZeroFrees) {
  Grain4 buffer(6);
  std::memcpy(buffer.GetData(), "abcdef", 6);
  const void *block = buffer.GetData();
  // Size 6 had already been rounded to 8, and 7 rounds to 8 as well, so there is nothing to
  // replace.
  EXPECT_EQ(buffer.SetCapacity(7), 7u);  // same rounded capacity: block and contents stay
  EXPECT_EQ(buffer.GetData(), block);
  EXPECT_EQ(std::memcmp(buffer.GetData(), "abcdef", 6), 0);
  // The return value is the requested 9; the block behind it is rounded to 12.
  EXPECT_EQ(buffer.SetCapacity(9), 9u);
  EXPECT_EQ(buffer.GetCapacity(), 12u);
  EXPECT_EQ(buffer.SetCapacity(0), 0u);
  EXPECT_EQ(buffer.GetCapacity(), 0u);
  EXPECT_EQ(buffer.GetData(), nullptr);
}

TEST(BufferT, GrowingKeepsTheContents) {
  Exact buffer(3);
  std::memcpy(buffer.GetData(), "xyz", 3);
  // Going from 3 to 5000 bytes needs a larger block, so the old bytes must be carried over.
  buffer.SetSize(5000);
  EXPECT_EQ(std::memcmp(buffer.GetData(), "xyz", 3), 0);
}

TEST_F(TenBytes, Fill8ToTheEnd) {
  // A count of -1 means up to the end: from offset 3 that is 7 bytes.
  EXPECT_EQ(buffer.Fill8(0xFF, 3, -1), S_OK);
  EXPECT_EQ(BytesOf(buffer), (std::vector<uint8_t>{0, 1, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(TenBytes, Fill16WholeUnitsToTheEndUnaligned) {
  // From offset 1 there are 9 bytes left, which makes 4 whole units at 1, 3, 5 and 7. The odd last
  // byte keeps its 9.
  EXPECT_EQ(buffer.Fill16(0xA1B2, 1, -1), S_OK);
  const std::vector<uint8_t> bytes = BytesOf(buffer);
  EXPECT_EQ(bytes[0], 0);
  for (int i = 1; i < 9; i += 2) {
    uint16_t unit;
    // The units start at odd offsets, so they are copied out instead of read through a uint16_t
    // pointer. Comparing whole units also keeps the check independent of byte order.
    std::memcpy(&unit, &bytes[i], 2);
    EXPECT_EQ(unit, 0xA1B2) << i;
  }
  EXPECT_EQ(bytes[9], 9);
}

TEST_F(TenBytes, FillsOutsideTheSizeChangeNothing) {
  struct Case {
    const char *name;
    std::function<BVRESULT(Exact &)> fill;
    BVRESULT expected;
  };
  // The wrapping rows pick values whose 32-bit sum looks valid: 0xFFFFFFF8 + 10 gives 2, and 4 + 2
  // * INT32_MAX also gives 2. An end computed in 32 bits would pass the bounds check of 10. An
  // offset equal to the size is allowed as long as nothing has to be written.
  const Case cases[] = {
      {"8 past the end", [](Exact &b) { return b.Fill8(0, 8, 3); }, E_INVALIDARG},
      {"8 to the end from beyond it", [](Exact &b) { return b.Fill8(0, 11, -1); }, E_INVALIDARG},
      {"8 offset wraps in 32 bits", [](Exact &b) { return b.Fill8(0, 0xFFFFFFF8u, 10); }, E_INVALIDARG},
      {"8 offset at the end, nothing", [](Exact &b) { return b.Fill8(0, 10, 0); }, S_OK},
      {"8 to the end from the end", [](Exact &b) { return b.Fill8(0, 10, -1); }, S_OK},
      {"16 past the end", [](Exact &b) { return b.Fill16(0, 2, 5); }, E_INVALIDARG},
      {"16 doubled count wraps in 32 bits", [](Exact &b) { return b.Fill16(0, 4, INT32_MAX); }, E_INVALIDARG},
      {"16 offset wraps in 32 bits", [](Exact &b) { return b.Fill16(0, 0xFFFFFFF8u, 5); }, E_INVALIDARG},
      {"16 to the end from beyond it", [](Exact &b) { return b.Fill16(0, 11, -1); }, E_INVALIDARG},
      {"16 half a unit left", [](Exact &b) { return b.Fill16(0, 9, -1); }, S_OK},
  };
  const std::vector<uint8_t> before = BytesOf(buffer);
  for (const auto &c : cases) {
    EXPECT_EQ(c.fill(buffer), c.expected) << c.name;
    // All rows share the fixture's buffer, so it is compared after each one; a stray write shows
    // up under the row that made it.
    EXPECT_EQ(BytesOf(buffer), before) << c.name;
  }
}

TEST_F(TenBytes, GetDataAtOnlyBelowTheSize) {
  const auto *data = static_cast<const uint8_t *>(buffer.GetData());
  EXPECT_EQ(BV::GetDataAt(buffer, 0), data);
  EXPECT_EQ(BV::GetDataAt(buffer, 9), data + 9);
  // 10 is the size itself and thus the first refused offset; the top values would wrap if anything
  // were added to them.
  for (const uint32_t offset : {10u, 11u, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu})
    EXPECT_EQ(BV::GetDataAt(buffer, offset), nullptr) << offset;
  const BV::IBuffer &readOnly = buffer;
  EXPECT_EQ(BV::GetDataAt(readOnly, 0xFFFFFFFFu), nullptr);
  EXPECT_EQ(BV::GetDataAt(Exact(), 0), nullptr);
}

TEST_F(TenBytes, ResizedCopyTakesWhatFitsFromTheOffset) {
  auto source = BV::LBufferT<1, 0, 8>::Create(10);
  std::memcpy(source->GetData(), buffer.GetData(), 10);
  // The arguments are size, then offset. From 8 only two bytes remain, so the rest of the copy is
  // zero; an offset at or beyond the size gives zeroes throughout.
  EXPECT_EQ(BytesOf(*source->CreateResizedCopy(4, 8)), (std::vector<uint8_t>{8, 9, 0, 0}));
  EXPECT_EQ(BytesOf(*source->CreateResizedCopy(3, 2)), (std::vector<uint8_t>{2, 3, 4}));
  EXPECT_EQ(BytesOf(*source->CreateResizedCopy(3, 10)), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(BytesOf(*source->CreateResizedCopy(2, 0xFFFFFFFFu)), (std::vector<uint8_t>{0, 0}));

  const BV::RCPtr<BV::LRefCountedObject> copy = source->CreateCopy();
  // CreateCopy returns the general reference-counted type, so the buffer interface has to be
  // recovered by a cast, which shares the object and adds a reference.
  const auto bytes = BV::RCPtr<BV::LIBuffer>::DynamicCast(copy);
  ASSERT_TRUE(bytes);
  EXPECT_NE(bytes->GetData(), source->GetData());
  EXPECT_EQ(BytesOf(*bytes), BytesOf(buffer));
  EXPECT_EQ(bytes->GetRefCount(), 2);  // copy and bytes
}

TEST(LBufferT, CreateGivesOneReference) {
  // 100 bytes round up to one grain of 512, and the 412 spare bytes stay within the slack.
  auto buffer = BV::LBufferT<512, 512, 8>::Create(100, 0, true);
  EXPECT_EQ(buffer->GetRefCount(), 1);
  EXPECT_EQ(buffer->GetCapacity(), 512u);
  EXPECT_EQ(BytesOf(*buffer), std::vector<uint8_t>(100, 0));
}

class ExhaustedHeap : public ::testing::Test {
protected:
  // gHeap outlives the test, so the flag is cleared here, even if the test body ends early;
  // otherwise later users of Heap would fail too.
  ~ExhaustedHeap() override { gHeap.exhausted = false; }
};

TEST_F(ExhaustedHeap, AllocationFailureThrowsAndKeepsTheBuffer) {
  using Buffer = BV::BufferT<4, 0, 8, uint8_t *, Heap>;
  Buffer buffer(5);
  std::memcpy(buffer.GetData(), "abcde", 5);
  gHeap.exhausted = true;

  // The first two work on the existing buffer and must leave it as it was; the others fail while
  // constructing a new one.
  const std::function<void()> failing[] = {
      [&] { buffer.SetSize(100); },
      [&] { buffer.SetCapacity(100); },
      [] { Buffer fresh(1); },
      [] { Buffer fresh(1, 100, true); },
      [] { BV::LBufferT<1, 128, 8, uint8_t *, Heap>::Create(10); },
  };
  for (size_t i = 0; i < std::size(failing); ++i) {
    try {
      failing[i]();
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "no failure from case " << i;
    } catch (const std::bad_alloc &e) {
      // The text tells the framework's own exception from one thrown by the standard library's
      // operator new.
      EXPECT_STREQ(e.what(), "bad allocation") << i;
    }
  }
  EXPECT_EQ(buffer.GetSize(), 5u);
  EXPECT_EQ(buffer.GetCapacity(), 8u);
  EXPECT_EQ(std::memcmp(buffer.GetData(), "abcde", 5), 0);
  EXPECT_EQ(buffer.SetSize(0), 0u);  // freeing needs no heap
}

TEST(BufferT, CapacityBeyond32BitsIsAnAllocationFailure) {
  BV::BufferT<1024, 1024, 8> buffer;
  // Rounding 0xFFFFFFFF up to a multiple of 1024 gives 2^32, which would become 0 in 32 bits and
  // look like a tiny request.
  EXPECT_THROW(buffer.SetSize(0xFFFFFFFFu), std::bad_alloc);
  EXPECT_EQ(buffer.GetCapacity(), 0u);
}

}  // namespace
