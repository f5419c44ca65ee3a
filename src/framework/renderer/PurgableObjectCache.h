#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/core/HashedList.h"
#include "framework/core/RCPtr.h"

namespace BV {

// One entry of a PurgableObjectCache: the key it holds and the cached object, null when the
// entry is free.
template <class T, class Id>
struct PurgableCacheEntry {
  Id key{};
  RCPtr<T> object;
  // The cache's use counter at the entry's last lookup; 0 once cleared.
  uint32_t lastUse = 0;
  // Lookups since the entry was last cleared, stopping at the largest value.
  uint32_t hits = 0;

  bool IsFree() const { return !object; }
  // Drops the object and the use record; the key stays.
  void Clear() {
    object.Reset();
    lastUse = 0;
    hits = 0;
  }
};

// A fixed number of cached objects that a back-end keeps between frames, found by an id that
// GetId derives from the caller's Source, through an index of 2^Bits buckets (HashBits gives an
// id's bucket). A new id in a full cache takes the first free entry, else the least recently
// used one (ties: fewer hits, then the first). The cache never builds objects: a lookup hands
// back the entry's slot and the caller fills it when it is empty.
//
// Used on the UI thread only.
template <class T, class Source, class Id, auto GetId, uint32_t Bits = 8, auto HashBits = &GetBits<Bits, 4, Id>>
class PurgableObjectCache {
public:
  using Entry = PurgableCacheEntry<T, Id>;

  // `capacity` entries, all free; it must be at least 1.
  explicit PurgableObjectCache(uint32_t capacity) : mEntries(CheckedCapacity(capacity)) {}
  PurgableObjectCache(const PurgableObjectCache &) = delete;
  PurgableObjectCache &operator=(const PurgableObjectCache &) = delete;

  // The object slot of the entry now holding the source's id, counted as a use. Reset clears
  // the entry of an id already held, so the slot comes back empty. The object of an entry taken
  // over for a new id goes to `evicted` when given, else it is released.
  RCPtr<T> &GetEntry(const Source &source, bool reset, RCPtr<T> *evicted = nullptr) {
    const Id id = std::invoke(GetId, source);
    Entry *entry;
    if (const IndexEntry *found = mIndex.Find(id)) {
      entry = &mEntries[found->position];
      if (reset)
        entry->Clear();
    } else {
      entry = &TakeEntry(id, evicted);
    }
    if (entry->hits != std::numeric_limits<uint32_t>::max())
      ++entry->hits;
    entry->lastUse = ++mUseCounter;
    return entry->object;
  }

  // Clears the entry of the source's id (which keeps the id) and returns 0; 1 when the id is
  // not held.
  int32_t Remove(const Source &source) {
    const IndexEntry *found = mIndex.Find(std::invoke(GetId, source));
    if (!found)
      return 1;
    mEntries[found->position].Clear();
    return 0;
  }

  // Clears every entry last used before `mark`, a value of the use counter, comparing across
  // its wrap-around; returns the number of objects dropped.
  uint32_t Purge(uint32_t mark) {
    uint32_t dropped = 0;
    for (Entry &entry : mEntries) {
      if (static_cast<int32_t>(entry.lastUse - mark) < 0) {
        if (!entry.IsFree())
          ++dropped;
        entry.Clear();
      }
    }
    return dropped;
  }

  // Drops the objects not looked up since the previous call (since construction the first time)
  // and starts the next purge period; returns the number of objects dropped.
  uint32_t PurgeUnused() {
    const uint32_t dropped = Purge(mPurgeMark);
    // The last lookup before now has the counter's current value; the mark lies just past it, so
    // that lookup too belongs to the period that ends here.
    mPurgeMark = mUseCounter + 1;
    return dropped;
  }

  uint32_t GetCapacity() const { return static_cast<uint32_t>(mEntries.size()); }
  // The number of lookups so far (wrapping around).
  uint32_t GetUseCounter() const { return mUseCounter; }
  const Entry &GetEntryAt(uint32_t position) const { return mEntries.at(position); }

private:
  // Where the entry of an id is.
  struct IndexEntry {
    Id id;
    uint32_t position;
  };

  static uint32_t CheckedCapacity(uint32_t capacity) {
    if (capacity == 0)
      BV_THROW(std::invalid_argument, "capacity 0", "BV::PurgableObjectCache::PurgableObjectCache");
    return capacity;
  }

  // A cleared entry for a new id: the next never-used entry while there is one, else the
  // first free entry, else the least recently used.
  Entry &TakeEntry(const Id &id, RCPtr<T> *evicted) {
    uint32_t position = mIndex.GetCount();
    if (position >= mEntries.size()) {
      position = ChooseVictim();
      mIndex.Remove(mEntries[position].key);
    }
    Entry &entry = mEntries[position];
    if (evicted)
      *evicted = std::move(entry.object);
    entry.Clear();
    entry.key = id;
    mIndex.Add({id, position});
    return entry;
  }

  uint32_t ChooseVictim() const {
    uint32_t victim = 0;
    for (uint32_t i = 0; i < mEntries.size(); ++i) {
      const Entry &entry = mEntries[i];
      if (entry.IsFree())
        return i;
      const Entry &chosen = mEntries[victim];
      const uint32_t age = mUseCounter - entry.lastUse;
      const uint32_t chosenAge = mUseCounter - chosen.lastUse;
      if (age > chosenAge || (age == chosenAge && entry.hits < chosen.hits))
        victim = i;
    }
    return victim;
  }

  std::vector<Entry> mEntries;
  HashedList<IndexEntry, Id, &IndexEntry::id, Bits, HashBits> mIndex;
  uint32_t mUseCounter = 0;
  uint32_t mPurgeMark = 0;
};

// When the idle entries of a renderer's caches are due to be purged: once more than five minutes
// have passed since the last purge, on the application's 32-bit millisecond clock. The unsigned
// difference stays right across the clock's wrap-around.
class PurgeSchedule {
public:
  static constexpr uint32_t kIntervalMs = 300000;

  // The first period starts at `now`.
  explicit PurgeSchedule(uint32_t now) : mLastPurge(now) {}

  bool IsDue(uint32_t now) const { return now - mLastPurge > kIntervalMs; }
  // Starts the next period at `now`, the time of the purge just done.
  void Restart(uint32_t now) { mLastPurge = now; }

private:
  uint32_t mLastPurge;
};

}  // namespace BV
