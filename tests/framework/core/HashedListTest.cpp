/*
 * Checks a hashed list that finds objects by a key they carry, the bit extraction that picks its
 * buckets, and a map between counted objects built for lookup by pointer. Keys are chosen to share
 * a bucket, so that replacing and removing are tested with a neighbour in the same chain. The map
 * tests follow reference counts to see when each side is taken and released.
 */
#include "framework/core/HashedList.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "framework/core/RCPtrMap.h"
#include "framework/core/RefCountedObject.h"

namespace {

// A cached object found by its handle.
struct Cached {
  intptr_t mHandle = 0;
  int mData = 0;
  intptr_t GetHandle() const { return mHandle; }
};

using List = BV::HashedList<Cached, intptr_t, &Cached::GetHandle, 8, &BV::GetBits<8, 4, intptr_t>>;

TEST(GetBits, TakesBitsFromTheShift) {
  // 0x1234 shifted right by 4 is 0x123, and its low 8 bits are 0x23.
  EXPECT_EQ((BV::GetBits<8, 4, int>(0x1234)), 0x23u);
  EXPECT_EQ((BV::GetBits<8, 0, int>(-1)), 0xFFu);
  EXPECT_EQ((BV::GetBits<8, 4, const int *>(reinterpret_cast<const int *>(0xABC0))), 0xBCu);
}

TEST(HashedList, AddReplacesTheValueOfAKnownKey) {
  List list;
  EXPECT_TRUE(list.Add({0x10, 1}));
  // 0x10 gives bucket 1, and 0x1010 shifted by 4 is 0x101, whose low 8 bits are 1 as well.
  EXPECT_TRUE(list.Add({0x1010, 2}));  // same bucket
  EXPECT_TRUE(list.Add({0x20, 3}));
  EXPECT_EQ(list.GetCount(), 3u);

  Cached *stored = list.Find(0x10);
  ASSERT_NE(stored, nullptr);
  // False means that no entry was added; the value is still overwritten.
  EXPECT_FALSE(list.Add({0x10, 4}));
  EXPECT_EQ(list.GetCount(), 3u);
  EXPECT_EQ(list.Find(0x10), stored);  // replaced in place
  EXPECT_EQ(stored->mData, 4);
  EXPECT_EQ(list.Find(0x1010)->mData, 2);

  Cached fallback;
  EXPECT_EQ(list.Find(0x30, &fallback), &fallback);
  EXPECT_EQ(list.Find(0x30), nullptr);
}

TEST(HashedList, RemoveTakesOnlyItsKey) {
  List list;
  list.Add({0x10, 1});
  list.Add({0x1010, 2});
  Cached *kept = list.Find(0x1010);
  EXPECT_TRUE(list.Remove(0x10));
  EXPECT_FALSE(list.Remove(0x10));
  EXPECT_EQ(list.GetCount(), 1u);
  EXPECT_EQ(list.Find(0x10), nullptr);
  EXPECT_EQ(list.Find(0x1010), kept);  // other entries keep their address

  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(list.Find(0x1010), nullptr);
  EXPECT_TRUE(list.Add({0x1010, 5}));
}

class Font : public virtual BV::LRefCountedObject {};
class FontFile : public virtual BV::LRefCountedObject {};

TEST(RCPtrMap, MapsObjectsByIdentityAndHoldsBothSides) {
  BV::RCPtr<Font> font(new Font), other(new Font);
  BV::RCPtr<FontFile> file(new FontFile), second(new FontFile);
  {
    BV::RCPtrMap<Font, FontFile> map;
    // A missing key yields a pointer to an empty value, which is why the result is dereferenced
    // before the test.
    EXPECT_FALSE(*map.Lookup(font.Get()));
    EXPECT_FALSE(*map.FindEntry(font.Get()));

    EXPECT_TRUE(map.Set(font, file));
    EXPECT_TRUE(map.Set(other, file));
    // One reference from the local pointer, one from the map's key.
    EXPECT_EQ(font->GetRefCount(), 2);
    EXPECT_EQ(map.Lookup(font.Get())->Get(), file.Get());

    EXPECT_FALSE(map.Set(font, second));
    EXPECT_EQ(map.GetCount(), 2u);
    EXPECT_EQ(map.Lookup(font.Get())->Get(), second.Get());
    EXPECT_EQ((*map.FindEntry(font.Get()))->GetKey().Get(), font.Get());

    EXPECT_TRUE(map.Remove(other.Get()));
    EXPECT_EQ(other->GetRefCount(), 1);
    EXPECT_FALSE(*map.Lookup(other.Get()));
    // Both of the map's references to file are gone: replacing the value under font released one,
    // removing other the second.
    EXPECT_EQ(file->GetRefCount(), 1);
  }
  EXPECT_EQ(font->GetRefCount(), 1);
  EXPECT_EQ(second->GetRefCount(), 1);
}

}  // namespace
