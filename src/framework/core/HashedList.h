#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "framework/core/Pair.h"
#include "framework/core/RCPtrArray.h"

namespace BV {

// Bits Shift to Shift + Bits - 1 of an integer or pointer key: the bucket of a hashed list.
template <uint32_t Bits, uint32_t Shift, class Key>
uint32_t GetBits(const Key &key) {
  uint64_t value;
  if constexpr (std::is_pointer_v<Key>)
    value = reinterpret_cast<uintptr_t>(key);
  else
    value = static_cast<std::make_unsigned_t<Key>>(key);
  return static_cast<uint32_t>((value >> Shift) & ((uint64_t{1} << Bits) - 1));
}

// A set of values found by a key each value carries.
template <class T, class Key>
class IHashedList {
public:
  virtual ~IHashedList() = default;

  virtual uint32_t GetCount() const = 0;
  virtual void RemoveAll() = 0;
  // Stores `value` under its key: replaces the value of an entry with that key and returns false,
  // or adds an entry and returns true.
  virtual bool Add(const T &value) = 0;
  // The stored value of `key`, or `defaultValue`.
  virtual T *Find(const Key &key, T *defaultValue = nullptr) = 0;
  // Removes the entry of `key`; false when there is none.
  virtual bool Remove(const Key &key) = 0;
};

// A hashed list of 2^Bits buckets. GetKey gives a value's key (a function or a member function
// of T); Bucket gives a key's bucket (GetBits). Each bucket is an array of counted key-value
// pairs: a new key goes to the end of its bucket and searches run from the end, so the newest
// entry of a bucket is found first. A stored value keeps its address until it is removed.
template <class T, class Key, auto GetKey, uint32_t Bits = 8, auto Bucket = &GetBits<Bits, 0, Key>>
class HashedList : public IHashedList<T, Key> {
public:
  using Entry = LPair<Key, T>;

  HashedList() = default;
  HashedList(const HashedList &) = delete;
  HashedList &operator=(const HashedList &) = delete;

  uint32_t GetCount() const override { return mCount; }

  void RemoveAll() override {
    for (auto &bucket : mBuckets)
      bucket.SetCount(0);
    mCount = 0;
  }

  bool Add(const T &value) override {
    const Key key = std::invoke(GetKey, value);
    if (T *stored = Find(key)) {
      *stored = value;
      return false;
    }
    BucketOf(key).AddItem(Entry::Create(key, value));
    ++mCount;
    return true;
  }

  T *Find(const Key &key, T *defaultValue = nullptr) override {
    BucketArray &bucket = BucketOf(key);
    const int32_t index = IndexIn(bucket, key);
    return index < 0 ? defaultValue : &bucket.GetData()[index]->GetValue();
  }

  bool Remove(const Key &key) override {
    BucketArray &bucket = BucketOf(key);
    const int32_t index = IndexIn(bucket, key);
    if (index < 0)
      return false;
    bucket.RemoveItems(static_cast<uint32_t>(index), 1);
    --mCount;
    return true;
  }

private:
  using BucketArray = RCPtrArray<Entry, 1, 0>;

  BucketArray &BucketOf(const Key &key) {
    return mBuckets[std::invoke(Bucket, key) & ((uint32_t{1} << Bits) - 1)];
  }

  // The index of the newest entry of `key` in `bucket`, or -1.
  static int32_t IndexIn(const BucketArray &bucket, const Key &key) {
    for (uint32_t i = bucket.GetCount(); i-- > 0;)
      if (bucket.GetData()[i]->GetKey() == key)
        return static_cast<int32_t>(i);
    return -1;
  }

  uint32_t mCount = 0;
  BucketArray mBuckets[uint32_t{1} << Bits];
};

}  // namespace BV
