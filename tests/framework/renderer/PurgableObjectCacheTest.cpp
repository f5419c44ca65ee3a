/*
 * Exercises a fixed-size object cache and the schedule that tells when a purge is due. The tests
 * drive the cache through a helper that fills the slot on a miss, as a caller would, and then read
 * the entries back by position. Each lookup advances a use counter by one and stamps the entry it
 * lands on, so the expected victims and counts follow from the order of lookups. Stamps and clock
 * readings are 32-bit and wrap around.
 */
#include "framework/renderer/PurgableObjectCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>

#include "framework/core/Holder.h"
#include "framework/renderer/PolylineT.h"

namespace {

using BV::LHolder;
using BV::PurgeSchedule;
using BV::RCPtr;
using Object = LHolder<int>;

int SameId(const int &key) { return key; }
using Cache = BV::PurgableObjectCache<Object, int, int, &SameId>;

// Looks the key up; on a miss fills the slot with an object carrying the key, as the back-ends
// do. True on a hit.
bool Use(Cache &cache, int key) {
  // Held by reference, so that the assignment below stores the object in the cache itself; with a
  // copy every later lookup would miss.
  RCPtr<Object> &slot = cache.GetEntry(key, false);
  if (slot)
    return true;
  slot = Object::Create(key);
  return false;
}

// The key held by the object cached at each position, 0 for a free entry.
std::vector<int> Contents(const Cache &cache) {
  std::vector<int> keys;
  for (uint32_t i = 0; i < cache.GetCapacity(); ++i) {
    const auto &entry = cache.GetEntryAt(i);
    // Reads the object and not the entry's key, which outlives a removal. Keys in the tests start
    // at 1, as 0 stands for a free entry.
    keys.push_back(entry.IsFree() ? 0 : entry.object->GetValue());
  }
  return keys;
}

void UseAll(Cache &cache, std::initializer_list<int> keys) {
  for (const int key : keys)
    Use(cache, key);
}

TEST(PurgableObjectCache, EvictsTheLeastRecentlyUsed) {
  Cache cache(2);
  EXPECT_FALSE(Use(cache, 1));
  EXPECT_FALSE(Use(cache, 2));
  EXPECT_TRUE(Use(cache, 1));
  EXPECT_FALSE(Use(cache, 3));
  // The stamps were 3 for key 1 and 2 for key 2, so key 3 took position 1.
  EXPECT_EQ(Contents(cache), (std::vector<int>{1, 3})) << "2 was used longest ago";
  EXPECT_FALSE(Use(cache, 2));
  EXPECT_EQ(Contents(cache), (std::vector<int>{2, 3})) << "1 was used before 3";
  EXPECT_EQ(cache.GetUseCounter(), 5u);
}

TEST(PurgableObjectCache, CountsHitsUntilTheEntryIsCleared) {
  Cache cache(2);
  UseAll(cache, {1, 1, 1});
  // The miss that fills the entry counts too: one miss and two hits make 3.
  EXPECT_EQ(cache.GetEntryAt(0).hits, 3u);
  EXPECT_EQ(cache.GetEntryAt(0).lastUse, 3u);

  EXPECT_FALSE(cache.GetEntry(1, true)) << "a reset lookup comes back empty";
  EXPECT_EQ(cache.GetEntryAt(0).hits, 1u);
  EXPECT_EQ(cache.GetEntryAt(0).lastUse, 4u);
}

TEST(PurgableObjectCache, RemoveEmptiesTheEntryButKeepsItsKey) {
  Cache cache(2);
  UseAll(cache, {1, 2});
  EXPECT_EQ(cache.Remove(1), 0);
  EXPECT_EQ(cache.Remove(99), 1);
  EXPECT_EQ(Contents(cache), (std::vector<int>{0, 2}));

  EXPECT_FALSE(Use(cache, 1)) << "found again, empty";
  EXPECT_EQ(Contents(cache), (std::vector<int>{1, 2})) << "nothing evicted";
}

TEST(PurgableObjectCache, ANewKeyTakesTheFirstFreeEntryBeforeEvicting) {
  Cache cache(3);
  UseAll(cache, {1, 2, 3});
  // Removed in the opposite order to their positions, so that key 4 landing at position 1 shows
  // the choice goes by position, not by time of removal.
  cache.Remove(3);
  cache.Remove(2);
  EXPECT_FALSE(Use(cache, 4));
  EXPECT_EQ(Contents(cache), (std::vector<int>{1, 4, 0}));
  EXPECT_FALSE(Use(cache, 5));
  EXPECT_EQ(Contents(cache), (std::vector<int>{1, 4, 5}));
  EXPECT_FALSE(Use(cache, 2)) << "the key of a reused entry is gone";
  EXPECT_EQ(Contents(cache), (std::vector<int>{2, 4, 5}));
}

TEST(PurgableObjectCache, PurgeDropsWhatWasUsedBeforeTheMark) {
  Cache cache(3);
  UseAll(cache, {1, 2, 3});
  // The mark itself is kept: stamps 1 and 2 lie before 3 and go, stamp 3 stays.
  EXPECT_EQ(cache.Purge(3), 2u);
  EXPECT_EQ(Contents(cache), (std::vector<int>{0, 0, 3}));
  EXPECT_EQ(cache.GetEntryAt(0).lastUse, 0u);
  EXPECT_EQ(cache.Purge(3), 0u) << "free entries drop nothing";

  EXPECT_FALSE(Use(cache, 4));
  EXPECT_EQ(Contents(cache), (std::vector<int>{4, 0, 3}));
}

TEST(PurgableObjectCache, PurgeComparesAcrossTheCounterWrapAround) {
  Cache cache(2);
  UseAll(cache, {1, 2});
  // Modulo 2^32, 1 - 0xFFFFFFF0 is 17, so the use lies 17 steps after the mark.
  EXPECT_EQ(cache.Purge(0xFFFFFFF0u), 0u) << "uses 1 and 2 come after a mark just before the wrap";
  EXPECT_EQ(cache.Purge(0x70000000u), 2u) << "a mark ahead within half the counter range";
}

TEST(PurgableObjectCache, EachPurgePeriodDropsWhatItDidNotUse) {
  Cache cache(3);
  UseAll(cache, {1, 2});
  EXPECT_EQ(cache.PurgeUnused(), 0u) << "everything was used in the first period";
  UseAll(cache, {1, 3});
  // The second period holds stamps 3 and 4, for keys 1 and 3; key 2 still has stamp 2.
  EXPECT_EQ(cache.PurgeUnused(), 1u) << "2 was the last use of the first period";
  EXPECT_EQ(Contents(cache), (std::vector<int>{1, 0, 3}));
  EXPECT_EQ(cache.PurgeUnused(), 2u);
  EXPECT_EQ(Contents(cache), (std::vector<int>{0, 0, 0}));
}

TEST(PurgableObjectCache, FindsPolylinesByTheirIdentity) {
  using PathCache = BV::PurgableObjectCache<Object, BV::PolylineT<float>, intptr_t, &BV::PolylineT<float>::GetHandle>;
  PathCache cache(4);
  const BV::PolylineT<float> first;
  BV::PolylineT<float> second;
  cache.GetEntry(first, false) = Object::Create(1);
  second = first;
  EXPECT_FALSE(cache.GetEntry(second, false)) << "a copy is another polyline";
  EXPECT_TRUE(cache.GetEntry(first, false));
}

TEST(PurgableObjectCache, NeedsAnEntry) { EXPECT_THROW(Cache(0), std::invalid_argument); }

// The elapsed time must exceed 300000: 301000 - 1000 is exactly that and not due, one more is.
// Across the wrap, 0x10 - 0xFFFFFF00 is 272 in unsigned arithmetic.
TEST(PurgeSchedule, IsDueOnlyAfterTheIntervalAcrossTheClockWrapAround) {
  struct Case {
    uint32_t start;
    uint32_t now;
    bool due;
  };
  const Case cases[] = {
      {1000, 1000, false},
      {1000, 301000, false},
      {1000, 301001, true},
      {0xFFFFFF00u, 0xFFFFFF00u + 1000u, false},       // wraps to 0x2E8
      {0xFFFFFF00u, 0xFFFFFF00u + 300001u, true},      // wraps to 0x49421
      {0xFFFFFF00u, 0x10u, false},                     // just after the wrap
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.now);
    EXPECT_EQ(PurgeSchedule(c.start).IsDue(c.now), c.due);
  }
}

TEST(PurgeSchedule, RestartBeginsTheNextPeriod) {
  PurgeSchedule schedule(0);
  ASSERT_TRUE(schedule.IsDue(400000));
  schedule.Restart(400000);
  EXPECT_FALSE(schedule.IsDue(700000));
  EXPECT_TRUE(schedule.IsDue(700001));
}

}  // namespace
