#include "framework/renderer/PolylineT.h"

#include <gtest/gtest.h>

#include "framework/renderer/ColorRectListT.h"

namespace {

// Back-ends keep their drawing of a list under the object's address; a list that is new there,
// or whose contents were replaced by a copy, must be rebuilt.
template <class List>
class DrawingList : public ::testing::Test {};

using Lists = ::testing::Types<BV::PolylineT<float>, BV::ColorRectListT<float>>;
TYPED_TEST_SUITE(DrawingList, Lists);

TYPED_TEST(DrawingList, IsChangedWhenNewOrCopiedInto) {
  TypeParam drawn;
  EXPECT_TRUE(drawn.IsChanged());
  drawn.SetChanged(false);

  TypeParam other;
  other.SetChanged(false);
  drawn = other;
  EXPECT_TRUE(drawn.IsChanged());
  EXPECT_TRUE(TypeParam(other).IsChanged());
  EXPECT_NE(TypeParam::GetHandle(drawn), TypeParam::GetHandle(other));
}

TEST(PolylineT, CopiesPointsAndWidth) {
  BV::PolylineT<float> line;
  line.GetPoints().AddItem({1, 2});
  line.GetPoints().AddItem({3, 4});
  line.SetLineWidth(2.5f);
  const BV::PolylineT<float> copy(line);
  ASSERT_EQ(copy.GetPoints().GetCount(), 2u);
  EXPECT_EQ(copy.GetPoints().GetData()[1], (BV::PointT<float>{3, 4}));
  EXPECT_EQ(copy.GetLineWidth(), 2.5f);
}

}  // namespace
