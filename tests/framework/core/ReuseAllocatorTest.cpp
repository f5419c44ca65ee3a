/*
 * Exercises a pool that hands out cells of one size and keeps freed cells for the next request.
 * The tests recognise reuse by comparing addresses, first on the pool itself and then through a
 * class whose operator new and delete go to it. The last test shares a locked pool among threads.
 */
#include "framework/core/ReuseAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"

namespace {

// Three doubles take 24 bytes, which the alignment pads to 32.
struct alignas(16) Param {
  double mValues[3];
};

using Pool = BV::ReuseAllocator<Param, 4>;

TEST(ReuseAllocator, ReusesTheLastFreedCellFirst) {
  Pool pool(false);
  void *first = pool.Allocate(sizeof(Param));
  void *second = pool.Allocate(sizeof(Param));
  void *third = pool.Allocate(sizeof(Param));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % alignof(std::max_align_t), 0u);
  EXPECT_EQ(std::set<void *>({first, second, third}).size(), 3u);

  pool.Free(first);
  pool.Free(third);
  EXPECT_EQ(pool.Allocate(sizeof(Param)), third);
  EXPECT_EQ(pool.Allocate(sizeof(Param)), first);
  pool.Free(nullptr);
  // The first and third cells were handed out again above, so each of the three is freed exactly
  // once here.
  for (void *cell : {first, second, third})
    pool.Free(cell);
}

TEST(ReuseAllocator, OtherSizesAreHeapBlocks) {
  Pool pool(true);
  void *cell = pool.Allocate(sizeof(Param));
  pool.Free(cell);
  for (size_t size : {size_t{0}, size_t{1}, sizeof(Param) + 8, size_t{4096}}) {
    void *block = pool.Allocate(size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    std::memset(block, 0xA5, size);
    pool.Free(block);  // back to the heap (the sanitizers check how), not onto the free list
  }
  // The cell freed at the start is still next in line. Had one of the blocks joined the free list,
  // that block would come back instead.
  EXPECT_EQ(pool.Allocate(sizeof(Param)), cell);
  EXPECT_NE(pool.Allocate(sizeof(Param)), cell);
}

// A pooled class as the notification parameters are: its own operator new and delete use the
// pool, so a constructor that throws gives its cell back.
class PooledParam : public virtual BV::LRefCountedObject {
public:
  explicit PooledParam(bool fail) {
    if (fail)
      throw std::runtime_error("construction failed");
  }
  static Pool &Allocator() {
    static Pool pool(true);
    return pool;
  }
  static void *operator new(size_t size) { return Allocator().Allocate(size); }
  // Free gets no size, so the pool has to tell a cell from a heap block by the pointer alone.
  static void operator delete(void *memory) { Allocator().Free(memory); }

protected:
  ~PooledParam() override = default;
};

// Inherits the pooled operator new, but the 32 extra bytes make it larger than a cell.
class LargerParam : public PooledParam {
public:
  LargerParam() : PooledParam(false) {}
  double mExtra[4] = {};
};

TEST(ReuseAllocator, PooledClassesGiveTheirCellsBack) {
  const PooledParam *first = nullptr;
  {
    BV::RCPtr<PooledParam> param(new PooledParam(false));
    // The address is kept only for comparison; the object is gone after this block.
    first = param.Get();
  }
  // When the constructor throws, the new expression calls the class's operator delete. If the cell
  // were lost there, the next object could not get the first address.
  EXPECT_THROW(new PooledParam(true), std::runtime_error);
  BV::RCPtr<PooledParam> again(new PooledParam(false));
  EXPECT_EQ(again.Get(), first);
  BV::RCPtr<PooledParam> larger(new LargerParam);
  EXPECT_NE(larger.Get(), first);
}

TEST(ReuseAllocator, LockedPoolNeverHandsOneCellToTwoThreads) {
  BV::ReuseAllocator<Param, 1> pool(true);
  std::atomic<int> clashes{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&pool, &clashes, t] {
      std::vector<Param *> held;
      for (int round = 0; round < 300; ++round) {
        // All eight cells are filled before any is checked, so a cell handed out twice shows a
        // foreign thread number or index.
        for (int i = 0; i < 8; ++i) {
          auto *param = static_cast<Param *>(pool.Allocate(sizeof(Param)));
          param->mValues[0] = t;
          param->mValues[1] = i;
          held.push_back(param);
        }
        for (int i = 0; i < 8; ++i)
          if (held[i]->mValues[0] != t || held[i]->mValues[1] != i)
            ++clashes;
        for (Param *param : held)
          pool.Free(param);
        held.clear();
      }
    });
  for (std::thread &thread : threads)
    thread.join();
  EXPECT_EQ(clashes.load(), 0);
}

}  // namespace
