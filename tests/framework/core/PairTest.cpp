/*
 * Checks pairs of values and the counted objects that wrap a plain value, a string or another
 * class. It covers ordering, default values, the text an object gives for itself, and whether a
 * value survives a trip through a base class pointer.
 */
#include "framework/core/Pair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/core/Array.h"
#include "framework/core/Holder.h"
#include "framework/core/StringT.h"
#include "framework/core/TrafficLight.h"
#include "framework/core/Wrapper.h"
#include "framework/core/WrapperStringable.h"

namespace {

using StringPair = BV::Pair<BV::WString, BV::WString>;

TEST(Pair, OrdersByFirstThenSecond) {
  // The two pairs starting with "a" can only be put in order by their second string.
  std::vector<StringPair> pairs = {{u"b", u"a"}, {u"a", u"z"}, {u"a", u"b"}};
  std::sort(pairs.begin(), pairs.end());
  EXPECT_TRUE(pairs[0].mFirst.Equals(u"a") && pairs[0].mSecond.Equals(u"b"));
  EXPECT_TRUE(pairs[1].mFirst.Equals(u"a") && pairs[1].mSecond.Equals(u"z"));
  EXPECT_TRUE(pairs[2].mFirst.Equals(u"b"));
}

// Passed to LPair as a template argument; it turns the key into the text of the pair.
BV::WString IdText(const int &id) { return BV::WString::Format(u"%u", static_cast<unsigned>(id)); }

TEST(LPair, TextIsTheKeyThroughItsFunction) {
  auto pair = BV::LPair<int, double, &IdText>::Create(40, 0.5);
  EXPECT_TRUE(pair->ToString().Equals(u"40"));
  pair->SetValue(0.25);
  EXPECT_EQ(pair->GetValue(), 0.25);

  auto plain = BV::LPair<int, int>::Create(1, 2);
  // Without a text function the default text appears. Position 0 means that it starts this way;
  // more may follow.
  EXPECT_EQ(plain->ToString().Find(u"LRefCountedObject::ToString() not overridden"), 0);
}

TEST(Holders, StartZeroAndCarryTheirValue) {
  auto flag = BV::LHolder<bool>::Create();
  EXPECT_FALSE(flag->GetValue());
  auto index = BV::LHolder<int>::Create(7);
  BV::RCPtr<BV::LRefCountedObject> data = index;
  EXPECT_EQ(BV::RCPtr<BV::LHolder<int>>::DynamicCast(data)->GetValue(), 7);

  auto text = BV::LWrapperStringable::Create(u"status");
  BV::RCPtr<BV::LTaggableObject> tag = text;
  EXPECT_TRUE(tag->ToString().Equals(u"status"));
  EXPECT_EQ(text->GetLength(), 6u);

  auto light = BV::LWrapper<BV::TrafficLight>::Create();
  EXPECT_NE(light->Set(), 0);
  EXPECT_TRUE(light->IsSignaled());
  // Asked twice, because a check must not reset the signal.
  EXPECT_TRUE(light->IsSignaled());

  auto names = BV::LWrapper<BV::Array<int>>::Create();
  names->AddItem(3);
  EXPECT_EQ(names->GetCount(), 1u);
}

}  // namespace
