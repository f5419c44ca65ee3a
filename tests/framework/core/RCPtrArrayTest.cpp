/*
 * Checks arrays of counted pointers: what each operation returns, which slots it leaves, and how
 * it changes the reference counts. The fixture keeps one reference to each of three items, so a
 * count of 1 means that no array holds the item any more. Tests fill an array, change it, and then
 * compare its raw pointers and the counts. Bad positions are reported in two ways, by an exception
 * when removing and by an error code when inserting or swapping.
 */
#include "framework/core/RCPtrArray.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "framework/core/ConstRCPtrArray.h"
#include "framework/core/LRCPtrArray.h"
#include "framework/core/TaggableObject.h"
#include "framework/core/StringT.h"
#include "support/ThrowText.h"

namespace {

// Its name and namespace appear in the exception text checked below, so renaming it breaks that
// test.
class Item : public BV::LTaggableObject {};

// Three counted items the arrays of a test point at; each test checks the counts it leaves.
class PointerArray : public ::testing::Test {
protected:
  PointerArray() : a(new Item), b(new Item), c(new Item) {}

  template <class Array>
  void Fill(Array &array) {
    for (const BV::RCPtr<Item> &item : {a, b, c})
      array.AddItem(item);
  }

  // Collects raw pointers, so that taking the snapshot does not change the counts under test.
  template <class Array>
  std::vector<const Item *> Pointees(const Array &array) {
    std::vector<const Item *> pointees;
    for (uint32_t i = 0; i < array.GetCount(); ++i)
      pointees.push_back(array.GetData()[i].Get());
    return pointees;
  }

  BV::RCPtr<Item> a, b, c;
};

TEST_F(PointerArray, RemoveItemMovesTheReferenceOut) {
  BV::RCPtrArray<Item> array;
  Fill(array);
  EXPECT_EQ(a->GetRefCount(), 2);

  // Starts out holding c, so the test can see that the call releases the old content.
  BV::RCPtr<Item> out = c;
  // Returns the number of items left, here 2 of 3.
  EXPECT_EQ(array.RemoveItem(0, out), 2);
  EXPECT_EQ(out.Get(), a.Get());
  EXPECT_EQ(a->GetRefCount(), 2);  // the array's reference went into `out`
  EXPECT_EQ(c->GetRefCount(), 2);  // what `out` held was released
  EXPECT_EQ(Pointees(array), (std::vector<const Item *>{b.Get(), c.Get()}));

  EXPECT_EQ(array.RemoveLastItem(out), 1);
  EXPECT_EQ(out.Get(), c.Get());
  EXPECT_EQ(array.RemoveLastItem(out), 0);
  EXPECT_EQ(array.RemoveLastItem(out), E_FAIL);
  // The failed call still cleared `out`, which held b until then.
  EXPECT_FALSE(out);
  EXPECT_EQ(b->GetRefCount(), 1);
}

TEST_F(PointerArray, RemoveItemPastTheEndThrowsNamingTheArrayClass) {
  BV::RCPtrArray<BV::LTaggableObject> array;
  BV::ConstRCPtrArray<Item, 16, 16> constArray;
  for (int i = 0; i < 3; ++i) {
    array.AddItem(BV::RCPtr<BV::LTaggableObject>(new Item));
    constArray.AddItem(a);
  }
  BV::RCPtr<BV::LTaggableObject> out;
  try {
    array.RemoveItem(3, out);
    FAIL() << "no exception";
  } catch (const std::out_of_range &e) {
    ExpectTextWithLine(e, "Out of Range : BV::RCPtrArray<BV::LTaggableObject,1,0>::RemoveItem : "
                          "framework/core/RCPtrArray : Line ");
  }
  BV::ConstRCPtr<Item> constOut;
  try {
    constArray.RemoveItem(3, constOut);
    FAIL() << "no exception";
  } catch (const std::out_of_range &e) {
    ExpectTextWithLine(e, "Out of Range : BV::ConstRCPtrArray<(anonymous namespace)::Item,16,16>::RemoveItem : "
                          "framework/core/ConstRCPtrArray : Line ");
  }
  // A run past the end throws the same and removes nothing.
  EXPECT_THROW(constArray.RemoveItems(1, 3), std::out_of_range);
  EXPECT_EQ(constArray.GetCount(), 3u);
  // One reference from the fixture and three from the slots of constArray.
  EXPECT_EQ(a->GetRefCount(), 4);
  // An empty run right at the end is allowed, and the unchanged count comes back.
  EXPECT_EQ(array.RemoveItems(3, 0), 3);
}

TEST_F(PointerArray, SetCountReleasesTheTailAndGrowsWithNulls) {
  {
    BV::RCPtrArray<Item> array;
    Fill(array);
    EXPECT_EQ(array.SetCount(1), 1);
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_EQ(c->GetRefCount(), 1);
    EXPECT_EQ(array.SetCount(4), 4);
    EXPECT_EQ(Pointees(array), (std::vector<const Item *>{a.Get(), nullptr, nullptr, nullptr}));

    // With 4 items, position 4 would be the last valid one for an insertion.
    EXPECT_EQ(array.InsertDefault(5, 1), E_INVALIDARG);
    EXPECT_EQ(array.InsertDefault(0, 2), 6);
    EXPECT_EQ(array.InsertItem(7, b), E_INVALIDARG);
    // InsertItem returns the position of the new item, while InsertDefault above returned the new
    // count. Position 6 equals the count here, so the item is appended.
    EXPECT_EQ(array.InsertItem(6, b), 6);
    EXPECT_EQ(Pointees(array), (std::vector<const Item *>{nullptr, nullptr, a.Get(), nullptr, nullptr, nullptr, b.Get()}));
    EXPECT_EQ(array.Find(b.Get()), 6);
    EXPECT_EQ(array.Find(c.Get()), -1);
    EXPECT_EQ(a->GetRefCount(), 2);
  }
  // Destroying the array released what it held.
  EXPECT_EQ(a->GetRefCount(), 1);
  EXPECT_EQ(b->GetRefCount(), 1);
}

TEST_F(PointerArray, SwapAndAssignKeepOneReferencePerSlot) {
  BV::RCPtrArray<Item> array;
  Fill(array);
  EXPECT_EQ(array.Swap(0, 2), S_OK);
  EXPECT_EQ(array.Swap(0, 3), E_INVALIDARG);
  EXPECT_EQ(Pointees(array), (std::vector<const Item *>{c.Get(), b.Get(), a.Get()}));

  BV::RCPtrArray<Item, 16, 16> copy(1, 32);
  EXPECT_EQ(copy.Assign(array), 3);
  // The source is the array itself, which grows while it is being read; the three original items
  // must be copied exactly once.
  EXPECT_EQ(copy.Append(copy), 6);
  EXPECT_EQ(Pointees(copy), (std::vector<const Item *>{c.Get(), b.Get(), a.Get(), c.Get(), b.Get(), a.Get()}));
  // The fixture, `array` and two slots of `copy`.
  EXPECT_EQ(a->GetRefCount(), 4);

  // Inserting an element of the array itself while its storage moves.
  EXPECT_EQ(copy.InsertItem(0, copy.GetData()[5]), 0);
  EXPECT_EQ(copy.GetData()[0].Get(), a.Get());
  EXPECT_EQ(copy.RemoveAll(), S_OK);
  // The fixture and `array` remain; all references of `copy` are gone, including the one from the
  // insertion.
  EXPECT_EQ(a->GetRefCount(), 2);
}

TEST_F(PointerArray, CountedNamedArray) {
  BV::RCPtr<BV::LRCPtrArray<Item>> looks = BV::LRCPtrArray<Item>::Create(3, 8);
  EXPECT_EQ(looks->GetCount(), 3u);
  EXPECT_FALSE(looks->GetData()[2]);
  looks->GetData()[1] = a;
  // The text is the name, and it is empty until one is set.
  EXPECT_TRUE(looks->ToString().IsEmpty());
  looks->SetName(BV::WString(u"Knob"));
  EXPECT_TRUE(looks->ToString().Equals(u"Knob"));
  // The last reference to the array goes, and with it the array's reference to a.
  looks.Reset();
  EXPECT_EQ(a->GetRefCount(), 1);
}

}  // namespace
