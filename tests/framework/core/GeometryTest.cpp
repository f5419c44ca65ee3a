/*
 * Checks how points and rectangles convert between double, float and 32-bit integers, and how they
 * are rounded, snapped to pixels and intersected. Most checks are driven by tables: a case struct
 * pairs an input with its expected result, a fixture carries it, and the TEST_P body runs once for
 * each entry of the list below it. The tables gather around ties, range limits, not-a-number and
 * signed zero. RoundPoint and SnapRectToPixels change their argument in place, while the
 * intersections write through a result parameter and return whether there is an overlap.
 */
#include "framework/core/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace BV {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of
// PointT. A failed comparison then shows coordinates.
template <typename T>
void PrintTo(const PointT<T> &p, std::ostream *os) {
  *os << "(" << p.x << ", " << p.y << ")";
}

template <typename T>
void PrintTo(const RectT<T> &r, std::ostream *os) {
  *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

}  // namespace BV

namespace {

using BV::PointT;
using BV::RectT;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
// Not equal to itself under ==, so results that may hold it are compared with Same.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Equal values, with not-a-number equal to itself and the sign of zero counted.
bool Same(double a, double b) {
  // The == alone would reject two not-a-number values and accept 0.0 against -0.0; the isnan and
  // signbit parts turn both answers round.
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

struct DoubleToIntCase {
  double value;
  int32_t expected;
};

class DoubleToInt : public testing::TestWithParam<DoubleToIntCase> {};

TEST_P(DoubleToInt, RoundsHalvesAwayFromZeroAndSaturates) {
  const auto [value, expected] = GetParam();
  // Only x is compared, because the result for -value is not always -expected: 1e10 gives kMax and
  // -1e10 gives kMin, but -kMax is kMin + 1.
  EXPECT_EQ(BV::ToIntPoint(PointT<double>{value, -value}).x, expected) << value;
  // One value in all four fields shows that sizes round and saturate just as positions do.
  EXPECT_EQ(BV::ToIntRect(RectT<double>{value, value, value, value}),
            (RectT<int32_t>{expected, expected, expected, expected}));
}

// Near the limits rounding and saturation meet: 2147483646.5 reaches kMax by rounding alone, while
// 2147483646.4 stays one below. At the other end -2147483647.5 rounds away from zero to kMin, and
// -2147483647.4 stays at kMin + 1. Not-a-number goes to kMin.
INSTANTIATE_TEST_SUITE_P(
    Values, DoubleToInt,
    testing::Values(DoubleToIntCase{0.5, 1}, DoubleToIntCase{-0.5, -1}, DoubleToIntCase{2.5, 3},
                    DoubleToIntCase{-2.5, -3}, DoubleToIntCase{2.4999, 2},
                    DoubleToIntCase{-2.4999, -2}, DoubleToIntCase{-0.0, 0},
                    DoubleToIntCase{3.49, 3}, DoubleToIntCase{1e10, kMax},
                    DoubleToIntCase{-1e10, kMin}, DoubleToIntCase{kNaN, kMin},
                    DoubleToIntCase{kInf, kMax}, DoubleToIntCase{-kInf, kMin},
                    DoubleToIntCase{2147483647.0, kMax}, DoubleToIntCase{2147483647.4, kMax},
                    DoubleToIntCase{2147483646.5, kMax}, DoubleToIntCase{2147483646.4, kMax - 1},
                    DoubleToIntCase{-2147483648.0, kMin}, DoubleToIntCase{-2147483648.4, kMin},
                    DoubleToIntCase{-2147483647.5, kMin},
                    DoubleToIntCase{-2147483647.4, kMin + 1}));

// Different values in x and y would expose a swapped coordinate or one result used for both.
TEST(Geometry, ToIntPointConvertsEachCoordinate) {
  EXPECT_EQ(BV::ToIntPoint(PointT<double>{0.5, -0.5}), (PointT<int32_t>{1, -1}));
  EXPECT_EQ(BV::ToIntPoint(PointT<double>{1e10, -1e10}), (PointT<int32_t>{kMax, kMin}));
  EXPECT_EQ(BV::ToIntPoint(PointT<double>{kNaN, 3.49}), (PointT<int32_t>{kMin, 3}));
}

struct FloatToIntCase {
  float value;
  int32_t expected;
};

class FloatToInt : public testing::TestWithParam<FloatToIntCase> {};

TEST_P(FloatToInt, RoundsInDoubleAndSaturatesAtTwoToThe31) {
  const auto [value, expected] = GetParam();
  EXPECT_EQ(BV::ToIntPoint(PointT<float>{value, 0.0f}), (PointT<int32_t>{expected, 0})) << value;
}

// 2^31 is exact as a float but one more than kMax, so it has to saturate. Floats just below it lie
// 128 apart, which makes 2147483520 the next one down, and that converts unchanged.
INSTANTIATE_TEST_SUITE_P(
    Values, FloatToInt,
    testing::Values(FloatToIntCase{2147483648.0f, kMax}, FloatToIntCase{-2147483648.0f, kMin},
                    FloatToIntCase{1e20f, kMax}, FloatToIntCase{-1e20f, kMin},
                    FloatToIntCase{std::numeric_limits<float>::quiet_NaN(), kMin},
                    FloatToIntCase{2147483520.0f, 2147483520},  // the largest float below 2^31
                    FloatToIntCase{0.5f, 1}, FloatToIntCase{-2.5f, -3},
                    FloatToIntCase{1.49999988f, 1},  // in float arithmetic + 0.5 would give 2
                    FloatToIntCase{-0.0f, 0}));

TEST(Geometry, ToIntRectRoundsEdgeAndSizeApart) {
  // The right edge lies at 0.8, which would round to 1, yet x and width each round to 0 on their
  // own and the result is empty.
  EXPECT_EQ(BV::ToIntRect({0.4, 0.4, 0.4, 0.4}), (RectT<int32_t>{0, 0, 0, 0}));
  // The right edge becomes 2 although 0.5 + 0.5 is 1.
  EXPECT_EQ(BV::ToIntRect({0.5, 0, 0.5, 0}), (RectT<int32_t>{1, 0, 1, 0}));
}

// A double has 53 significant bits, so a 32-bit integer fits without rounding and the results can
// be compared with ==.
TEST(Geometry, ToDoubleIsExact) {
  EXPECT_EQ(BV::ToDoublePoint({kMin, kMax}), (PointT<double>{-2147483648.0, 2147483647.0}));
  EXPECT_EQ(BV::ToDoubleRect({kMin, kMax, -1, 7}),
            (RectT<double>{-2147483648.0, 2147483647.0, -1.0, 7.0}));
}

struct ToFloatCase {
  double value;
  float expected;
};

class ToFloat : public testing::TestWithParam<ToFloatCase> {};

TEST_P(ToFloat, RoundsToNearestAndSaturatesAtTwoToThe23) {
  const auto [value, expected] = GetParam();
  EXPECT_EQ(BV::ToFloatPoint(PointT<double>{value, value}), (PointT<float>{expected, expected}))
      << value;
}

// The limit is 8388608, which is 2^23. Just below it floats are 0.5 apart, so 8388607.5 passes
// through unchanged, while 8388608.4 comes back as the limit. Not-a-number goes to the lower
// limit, as in the integer conversions.
INSTANTIATE_TEST_SUITE_P(Values, ToFloat,
                         testing::Values(ToFloatCase{1e9, 8388608.0f},
                                         ToFloatCase{-1e9, -8388608.0f},
                                         ToFloatCase{kNaN, -8388608.0f},
                                         ToFloatCase{8388608.0, 8388608.0f},
                                         ToFloatCase{8388608.4, 8388608.0f},
                                         ToFloatCase{-8388608.5, -8388608.0f},
                                         ToFloatCase{8388607.5, 8388607.5f},
                                         ToFloatCase{0.1, 0.1f}, ToFloatCase{-2.75, -2.75f}));

TEST(Geometry, AddRoundedPointAddsTheRoundedOffsetAndSaturates) {
  // The offset is rounded before it is added: 2.5 becomes 3 and 10 + 3 is 13; -2.5 becomes -3 and
  // gives -13.
  EXPECT_EQ(BV::AddRoundedPoint({10, -10}, {2.5, -2.5}), (PointT<int32_t>{13, -13}));
  EXPECT_EQ(BV::AddRoundedPoint({10, -10}, {0.4, -0.4}), (PointT<int32_t>{10, -10}));
  EXPECT_EQ(BV::AddRoundedPoint({kMax, kMin}, {1.0, -1.0}), (PointT<int32_t>{kMax, kMin}));
  // Saturation happens twice. Not-a-number first becomes kMin and then 5 is added, giving kMin +
  // 5; 1e10 becomes kMax, and adding 5 to that stops at kMax again.
  EXPECT_EQ(BV::AddRoundedPoint({5, 5}, {kNaN, 1e10}), (PointT<int32_t>{kMin + 5, kMax}));
}

struct RoundCase {
  double value;
  double expected;
};

class RoundPointValue : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundPointValue, RoundsHalvesAwayFromZero) {
  const auto [value, expected] = GetParam();
  PointT<double> point{value, -value};
  BV::RoundPoint(point);
  EXPECT_TRUE(Same(point.x, expected)) << value << " gave " << point.x;
  // The mirrored input must give the mirrored result, except that not-a-number stays as it is and
  // zero must be positive: -0.4 has to give 0.0, and Same would reject -0.0.
  EXPECT_TRUE(Same(point.y, std::isnan(expected) || expected == 0 ? expected : -expected))
      << -value << " gave " << point.y;
}

// 3e9 does not fit in 32 bits, so rounding must not pass through int32_t. From 2^52 on doubles are
// whole numbers; adding 0.5 to the odd 4503599627370497 would be a tie that goes to the even
// neighbour 4503599627370498, so such values must be left alone.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundPointValue,
    testing::Values(RoundCase{2.5, 3.0}, RoundCase{2.4999, 2.0}, RoundCase{0.4, 0.0},
                    RoundCase{0.5, 1.0}, RoundCase{3e9, 3e9}, RoundCase{3e9 + 0.5, 3e9 + 1},
                    RoundCase{4503599627370495.5, 4503599627370496.0},
                    RoundCase{4503599627370497.0, 4503599627370497.0},  // odd, above 2^52
                    RoundCase{1e300, 1e300}, RoundCase{kInf, kInf}, RoundCase{kNaN, kNaN}));

struct IntersectIntCase {
  RectT<int32_t> a;
  RectT<int32_t> b;
  // What has to be written to the result, also when overlaps is false.
  RectT<int32_t> expected;
  bool overlaps;
};

class IntersectInt : public testing::TestWithParam<IntersectIntCase> {};

TEST_P(IntersectInt, WritesTheOverlapEvenWhenEmpty) {
  const auto &c = GetParam();
  // Both orders of the arguments must give the same rectangle and the same answer.
  for (const auto &[first, second] : {std::pair{c.a, c.b}, std::pair{c.b, c.a}}) {
    // No expected rectangle contains -7, so a field that is left unwritten fails the comparison.
    RectT<int32_t> result{-7, -7, -7, -7};
    EXPECT_EQ(BV::IntersectIntRect(first, second, result), c.overlaps);
    EXPECT_EQ(result, c.expected);
  }
}

// The result runs from the larger left edge to the smaller right edge. For {100, 200, 5, 5} that
// is from 100 to 10, so the width is -90, and likewise 10 - 200 gives the height -190. One size
// that is not positive is enough for false, as with {3, 20, 4, -10}. In the last case the true
// width lies below kMin and stops there.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntersectInt,
    testing::Values(IntersectIntCase{{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, true},
                    IntersectIntCase{{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}, false},
                    IntersectIntCase{{0, 0, 10, 10}, {2, 3, 1, 1}, {2, 3, 1, 1}, true},
                    IntersectIntCase{{0, 0, 10, 10}, {100, 200, 5, 5}, {100, 200, -90, -190},
                                     false},
                    IntersectIntCase{{0, 0, 10, 10}, {3, 20, 4, 4}, {3, 20, 4, -10}, false},
                    // Edges beyond the 32-bit range: computed wide, sizes saturated.
                    IntersectIntCase{{2147483000, 0, 2000, 10}, {0, 0, kMax, 10},
                                     {2147483000, 0, 647, 10}, true},
                    IntersectIntCase{{kMin, 0, 1, 1}, {2147483000, 0, 600, 1},
                                     {2147483000, 0, kMin, 1}, false}));

TEST(Geometry, IntersectRectNeedsMoreThanEpsilonOfOverlap) {
  RectT<double> result;
  EXPECT_TRUE(BV::IntersectRect({0, 0, 10, 10}, {2.5, 2.5, 10, 10}, result));
  EXPECT_EQ(result, (RectT<double>{2.5, 2.5, 7.5, 7.5}));
  // Touching along an edge.
  EXPECT_FALSE(BV::IntersectRect({0, 0, 10, 10}, {10, 2, 5, 5}, result));
  EXPECT_EQ(result, (RectT<double>{10, 2, 0, 5}));
  EXPECT_FALSE(BV::IntersectRect({0, 0, 10, 10}, {2, 10, 5, 5}, result));
  EXPECT_EQ(result.height, 0.0);
  // Apart: negative size, written all the same.
  EXPECT_FALSE(BV::IntersectRect({0, 0, 1, 1}, {3, 0, 1, 1}, result));
  EXPECT_EQ(result, (RectT<double>{3, 0, -2, 1}));
  // A sliver of a few epsilons still counts.
  EXPECT_TRUE(BV::IntersectRect({0, 0, 1, 1}, {1 - 1e-15, 0, 1, 1}, result));
  // A width of 1e-16 is positive but smaller than the double epsilon of about 2.2e-16, so it does
  // not count as overlap.
  EXPECT_FALSE(BV::IntersectRect({0, 0, 1e-16, 1}, {0, 0, 1, 1}, result));
}

struct SnapCase {
  RectT<double> rect;
  RectT<double> expected;
};

class Snap : public testing::TestWithParam<SnapCase> {};

TEST_P(Snap, MovesEveryEdgeDownToItsPixel) {
  // A copy, because the parameter is const and the snapping works in place.
  RectT<double> rect = GetParam().rect;
  BV::SnapRectToPixels(rect);
  EXPECT_EQ(rect, GetParam().expected);
}

// The new size is the distance between the snapped edges, not a rounded size. For {-0.25, -3, 0.5,
// 2} the left edge goes to -1 and the right edge 0.25 to 0, so a width of 0.5 becomes 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Snap,
    testing::Values(
        // The width turns positive first (7.5, 2.25, 3, 1.5); the right edge 10.5 then snaps to
        // 10 and the bottom edge 3.75 to 3.
        SnapCase{{10.5, 2.25, -3.0, 1.5}, {7, 2, 3, 1}},
        SnapCase{{-1.5, 0, 1.0, 0}, {-2, 0, 1, 0}},
        SnapCase{{1.5, 2.5, -1.0, -2.0}, {0, 0, 1, 2}},
        SnapCase{{-0.25, -3.0, 0.5, 2.0}, {-1, -3, 1, 2}},
        SnapCase{{4, 5, 6, 7}, {4, 5, 6, 7}},
        // Just below a whole number, by less than a relative epsilon: counted as on it.
        SnapCase{{2.9999999999999996, 0.9999999999999999, 1, 1}, {3, 1, 1, 1}},
        // Clearly below: floored.
        SnapCase{{2.999999, 0.99, 1, 1}, {2, 0, 1, 1}}));

}  // namespace
