/*
 * Tests a region of the plane kept as a list of integer rectangles, and the shared pool its nodes
 * come from. Most tests build a region, read its nodes back as edges and compare them with
 * rectangles worked out by hand. The random test applies each operation both to a region and to a
 * plain pixel mask, then checks that the two agree and that the nodes stay disjoint. The count of
 * live nodes is shared by all regions, so checks for zero need every earlier region to be
 * destroyed first.
 */
#include "framework/renderer/Region.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <random>
#include <thread>
#include <vector>

namespace BV {

// GoogleTest finds this by argument-dependent lookup, which is why it stands in the namespace of
// the type it prints.
void PrintTo(const EdgeRect &r, std::ostream *os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

}  // namespace BV

namespace {

using BV::EdgeRect;
using BV::LRegion;
using BV::PointT;
using BV::RectT;
using testing::UnorderedElementsAre;

// The nodes of a region in list order.
std::vector<EdgeRect> Nodes(const LRegion &region) {
  BV::Array<RectT<int32_t>> rects;
  region.GetRects(rects);
  std::vector<EdgeRect> nodes;
  for (const RectT<int32_t> &r : rects)
    nodes.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
  return nodes;
}

void AddAll(LRegion &region, std::initializer_list<EdgeRect> rects) {
  for (const EdgeRect &r : rects)
    region.AddRect(r);
}

// Adds up the nodes one by one, so a pixel covered by two nodes counts twice and a correct total
// also speaks for disjoint nodes. The width is widened first to keep the product in 64 bits.
int64_t Area(const LRegion &region) {
  int64_t area = 0;
  for (const EdgeRect &r : Nodes(region))
    area += int64_t{r.right - r.left} * (r.bottom - r.top);
  return area;
}

// Right and bottom edges are exclusive, hence the strict comparisons: 0-10 and 10-20 share an edge
// but no pixel.
bool Overlap(const EdgeRect &a, const EdgeRect &b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// ---- A pixel mask over a small window of the plane, the oracle of the random tests ----

constexpr int kOrigin = -16;
// Random edges lie between -2 and 36 + 16 = 52, and a shift of up to 8 either way makes that -10
// to 60, still inside the window.
constexpr int kSize = 80;  // covers -16 <= x, y < 64

class Mask {
public:
  // An empty or inverted rectangle runs neither loop to a pixel and leaves the mask alone, which
  // is what the region is expected to do with it.
  void Set(const EdgeRect &r, bool value) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        mBits[Index(x, y)] = value;
  }
  static Mask Of(const LRegion &region) {
    Mask mask;
    for (const EdgeRect &r : Nodes(region))
      mask.Set(r, true);
    return mask;
  }
  // With negateOther false this is the intersection, with true the difference: a pixel set in both
  // then gives true != true, so it is cleared.
  Mask And(const Mask &other, bool negateOther) const {
    Mask result;
    for (size_t i = 0; i < mBits.size(); ++i)
      result.mBits[i] = mBits[i] && (other.mBits[i] != negateOther);
    return result;
  }
  Mask Shifted(int dx, int dy) const {
    Mask result;
    for (int y = kOrigin; y < kOrigin + kSize; ++y)
      for (int x = kOrigin; x < kOrigin + kSize; ++x)
        if (mBits[Index(x, y)])
          result.mBits[Index(x + dx, y + dy)] = true;
    return result;
  }
  bool operator==(const Mask &other) const = default;

private:
  // Rows follow one another: (-16, -16) is bit 0 and (0, 0) is bit 16 * 80 + 16 = 1296. Callers
  // must stay inside the window, since a failed expectation is recorded but does not end the
  // function.
  static size_t Index(int x, int y) {
    EXPECT_TRUE(x >= kOrigin && x < kOrigin + kSize && y >= kOrigin && y < kOrigin + kSize) << x << ", " << y;
    return static_cast<size_t>((y - kOrigin) * kSize + (x - kOrigin));
  }

  std::vector<bool> mBits = std::vector<bool>(kSize * kSize);
};

// Every node is a non-empty rectangle, no two overlap, and together they cover `expected`.
testing::AssertionResult CoversExactly(const LRegion &region, const Mask &expected) {
  const std::vector<EdgeRect> nodes = Nodes(region);
  if (region.GetRectCount() != static_cast<int32_t>(nodes.size()))
    return testing::AssertionFailure() << "GetRectCount disagrees with GetRects";
  // These checks look at the nodes themselves because the mask cannot show such errors: an empty
  // node sets no bit, and an overlap sets the same bit twice.
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].right <= nodes[i].left || nodes[i].bottom <= nodes[i].top)
      return testing::AssertionFailure() << "empty node " << testing::PrintToString(nodes[i]);
    for (size_t j = i + 1; j < nodes.size(); ++j)
      if (Overlap(nodes[i], nodes[j]))
        return testing::AssertionFailure() << "overlapping nodes " << testing::PrintToString(nodes[i]) << " and "
                                           << testing::PrintToString(nodes[j]);
  }
  if (!(Mask::Of(region) == expected))
    return testing::AssertionFailure() << "covers other pixels";
  return testing::AssertionSuccess();
}

// What Normalize promises beyond the covered pixels: nothing left that one node could hold
// instead of two, side by side in one band or one above the other in one column.
testing::AssertionResult IsMerged(const LRegion &region) {
  const std::vector<EdgeRect> nodes = Nodes(region);
  // Both loops run over all nodes, so each pair is seen in both orders and one direction of each
  // test is enough. A node never matches itself unless it is empty.
  for (const EdgeRect &a : nodes) {
    for (const EdgeRect &b : nodes) {
      if (a.top == b.top && a.bottom == b.bottom && a.right == b.left)
        return testing::AssertionFailure() << "side by side: " << testing::PrintToString(a) << testing::PrintToString(b);
      if (a.left == b.left && a.right == b.right && a.bottom == b.top)
        return testing::AssertionFailure() << "stacked: " << testing::PrintToString(a) << testing::PrintToString(b);
    }
  }
  return testing::AssertionSuccess();
}

class RandomRegions : public testing::Test {
protected:
  // Mostly proper rectangles inside 0..40, now and then an empty or inverted one.
  EdgeRect RandomRect() {
    std::uniform_int_distribution<int> position(0, 36);
    // Extents of -2, -1 and 0 give the inverted and empty rectangles, 3 of the 19 values in each
    // direction.
    std::uniform_int_distribution<int> extent(-2, 16);
    const int left = position(mRandom);
    const int top = position(mRandom);
    return {left, top, left + extent(mRandom), top + extent(mRandom)};
  }

  // A region of one to three rectangles and its pixels.
  Mask RandomRegion(LRegion &region) {
    // The mask starts empty, so the region passed in must be empty too for the two to match.
    Mask mask;
    for (int n = std::uniform_int_distribution<int>(1, 3)(mRandom); n > 0; --n) {
      const EdgeRect r = RandomRect();
      region.AddRect(r);
      mask.Set(r, true);
    }
    return mask;
  }

  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(mRandom); }

  // The fixed seed gives the same engine output on each run, so a failing trial and step can be
  // reached again.
  std::mt19937 mRandom{20240601};
};

TEST_F(RandomRegions, EveryOperationKeepsDisjointNodesThatCoverTheExpectedPixels) {
  ASSERT_EQ(LRegion::GetLiveNodeCount(), 0);
  for (int trial = 0; trial < 40; ++trial) {
    // Lives inside the loop body, so its nodes go back before the live count is checked after the
    // last trial.
    LRegion region;
    Mask expected;
    for (int step = 0; step < 150; ++step) {
      const int operation = Pick(9);
      SCOPED_TRACE(testing::Message() << "trial " << trial << ", step " << step << ", operation " << operation);
      switch (operation) {
      // Two of the nine operations add a rectangle, which keeps the region from being emptied too
      // soon by those that take away.
      case 0:
      case 1: {
        const EdgeRect r = RandomRect();
        region.AddRect(r);
        expected.Set(r, true);
        break;
      }
      case 2: {
        const EdgeRect r = RandomRect();
        region.SubtractRect(r);
        expected.Set(r, false);
        break;
      }
      case 3: {
        const EdgeRect r = RandomRect();
        Mask cut;
        cut.Set(r, true);
        LRegion removed;
        region.SubtractRect(r, &removed);
        // What was removed is the old content inside the cut, so this must be compared before the
        // cut is cleared from the expected pixels.
        ASSERT_TRUE(CoversExactly(removed, expected.And(cut, false)));
        expected.Set(r, false);
        break;
      }
      case 4: {
        LRegion other;
        const Mask otherMask = RandomRegion(other);
        region.Subtract(other);
        expected = expected.And(otherMask, true);
        break;
      }
      case 5: {
        LRegion other;
        const Mask otherMask = RandomRegion(other);
        region.Intersect(other);
        expected = expected.And(otherMask, false);
        ASSERT_TRUE(CoversExactly(other, otherMask)) << "the other region changed";
        break;
      }
      case 6: {
        region.Normalize();
        // Only the merging is checked here; that the pixels stayed the same is checked after the
        // switch, as for the other operations.
        ASSERT_TRUE(IsMerged(region));
        break;
      }
      case 7: {
        std::uniform_real_distribution<double> position(0.0, 36.0);
        std::uniform_real_distribution<double> extent(0.0, 16.0);
        const RectT<double> r{position(mRandom), position(mRandom), extent(mRandom), extent(mRandom)};
        region.AddDoubleRect(r);
        const auto round = [](double v) { return static_cast<int32_t>(std::lround(v)); };
        // Position and size are rounded separately. With x = 0.5 and width 0.5 both become 1 and
        // the node spans 1 to 2, whereas rounding the right edge, 1.0, would leave nothing.
        expected.Set({round(r.x), round(r.y), round(r.x) + round(r.width), round(r.y) + round(r.height)}, true);
        break;
      }
      case 8: {
        const int dx = Pick(17) - 8;
        const int dy = Pick(17) - 8;
        region.Offset(dx, dy);
        ASSERT_TRUE(CoversExactly(region, expected.Shifted(dx, dy)));
        // Moved back at once, so that shifts do not add up over the steps and carry pixels out of
        // the mask's window.
        region.Offset(-dx, -dy);
        break;
      }
      }
      ASSERT_TRUE(CoversExactly(region, expected));
    }
    LRegion copy;
    copy.AddRegion(region);
    // Copying into an empty region gives one node for each node of the source, without merging or
    // splitting.
    EXPECT_EQ(Nodes(copy).size(), Nodes(region).size());
    EXPECT_TRUE(CoversExactly(copy, expected));
  }
  EXPECT_EQ(LRegion::GetLiveNodeCount(), 0) << "nodes were not returned to the pool";
}

// ---- Adding ----

TEST(LRegion, EmptyRectanglesAddNothing) {
  // The last two are inverted. They are not turned round: {8, 0, 2, 10} adds nothing rather than
  // the area from 2 to 8.
  for (const EdgeRect &r : {EdgeRect{5, 0, 5, 10}, EdgeRect{0, 5, 10, 5}, EdgeRect{8, 0, 2, 10}, EdgeRect{0, 9, 4, 1}}) {
    LRegion region;
    region.AddRect({0, 0, 3, 3});
    region.AddRect(r);
    EXPECT_THAT(Nodes(region), testing::ElementsAre(EdgeRect{0, 0, 3, 3})) << testing::PrintToString(r);
  }
}

TEST(LRegion, OverlappingAddsCoverEachPixelOnce) {
  LRegion region;
  AddAll(region, {{0, 0, 10, 10}, {5, 5, 15, 15}});
  // The old square loses its 5 by 5 corner and is left as an L of two nodes; with the new square
  // that makes three, covering 100 + 100 - 25 = 175 pixels.
  EXPECT_EQ(region.GetRectCount(), 3);
  EXPECT_EQ(Area(region), 175);
  EdgeRect bounds{1, 1, 1, 1};
  EXPECT_TRUE(region.GetBounds(bounds));
  EXPECT_EQ(bounds, (EdgeRect{0, 0, 15, 15}));
  // The new rectangle is whole and first; the old one lost what it covers.
  EXPECT_EQ(Nodes(region).front(), (EdgeRect{5, 5, 15, 15}));
}

TEST(LRegion, GetRectsListsTheNodesAsPositionAndSize) {
  LRegion region;
  AddAll(region, {{0, 0, 10, 10}, {20, 30, 25, 32}});
  BV::Array<RectT<int32_t>> rects;
  // An item already in the array shows that the call replaces the contents instead of appending to
  // them.
  rects.AddItem({9, 9, 9, 9});
  region.GetRects(rects);
  ASSERT_EQ(rects.GetCount(), 2u);
  EXPECT_EQ(rects.ElementAt(0), (RectT<int32_t>{20, 30, 5, 2}));
  EXPECT_EQ(rects.ElementAt(1), (RectT<int32_t>{0, 0, 10, 10}));
}

struct DoubleRectCase {
  RectT<double> rect;
  EdgeRect expected;
};

class AddDoubleRect : public testing::TestWithParam<DoubleRectCase> {};

TEST_P(AddDoubleRect, RoundsPositionAndSizeToWholePixels) {
  const auto &[rect, expected] = GetParam();
  LRegion region;
  region.AddDoubleRect(rect);
  EXPECT_THAT(Nodes(region), testing::ElementsAre(expected));
}

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// In the first case the position rounds to 0, 1 and the size to 10, 9, giving the edges 0, 1, 10,
// 10.
INSTANTIATE_TEST_SUITE_P(
    Rects, AddDoubleRect,
    testing::Values(DoubleRectCase{{0.4, 0.5, 9.5, 9.4}, {0, 1, 10, 10}},
                    DoubleRectCase{{2.49, 3.51, 0.5, 1.49}, {2, 4, 3, 5}},
                    // Left of zero the halves go away from zero too.
                    DoubleRectCase{{-0.5, -1.4, 2.0, 2.0}, {-1, -1, 1, 1}},
                    // Far values saturate instead of wrapping.
                    DoubleRectCase{{10.0, 0.0, 1e12, 5.0}, {10, 0, kMax, 5}}));

TEST(LRegion, AddDoubleRectThatRoundsToNothingAddsNothing) {
  LRegion region;
  region.AddDoubleRect({1.0, 1.0, 0.49, 10.0});
  EXPECT_EQ(region.GetRectCount(), 0);
}

TEST(LRegion, AddRegionPrependsCopiesWithoutRemovingOverlaps) {
  LRegion region;
  LRegion other;
  region.AddRect({0, 0, 10, 10});
  AddAll(other, {{5, 0, 15, 10}, {20, 0, 30, 10}});
  // The pixels from 5 to 10 end up in two nodes, so the disjointness that AddRect keeps is lost
  // here unless the two regions are disjoint beforehand.
  region.AddRegion(other);
  EXPECT_THAT(Nodes(region), UnorderedElementsAre(EdgeRect{0, 0, 10, 10}, EdgeRect{5, 0, 15, 10},
                                                  EdgeRect{20, 0, 30, 10}));
  EXPECT_EQ(Nodes(region).back(), (EdgeRect{0, 0, 10, 10}));
  EXPECT_EQ(other.GetRectCount(), 2);
}

// ---- Subtracting and intersecting ----

TEST(LRegion, SubtractRectSplitsANodeAroundTheHole) {
  LRegion region;
  region.AddRect({0, 0, 30, 30});
  LRegion removed;
  region.SubtractRect({10, 10, 20, 20}, &removed);
  // The pieces above and below keep the full width, and those beside the hole have only its
  // height: 300 + 300 + 100 + 100 pixels, which is 900 less the hole's 100.
  EXPECT_THAT(Nodes(region), UnorderedElementsAre(EdgeRect{0, 0, 30, 10}, EdgeRect{0, 20, 30, 30},
                                                  EdgeRect{0, 10, 10, 20}, EdgeRect{20, 10, 30, 20}));
  EXPECT_THAT(Nodes(removed), testing::ElementsAre(EdgeRect{10, 10, 20, 20}));
}

TEST(LRegion, RectanglesThatOnlyTouchAreNotSubtracted) {
  LRegion region;
  region.AddRect({0, 0, 10, 10});
  for (const EdgeRect &r : {EdgeRect{10, 0, 20, 10}, EdgeRect{-5, 0, 0, 10}, EdgeRect{0, 10, 10, 15}})
    region.SubtractRect(r);
  EXPECT_THAT(Nodes(region), testing::ElementsAre(EdgeRect{0, 0, 10, 10}));
}

TEST(LRegion, SubtractingAnEmptyOrInvertedRectangleChangesNothing) {
  for (const EdgeRect &r : {EdgeRect{8, 0, 2, 10}, EdgeRect{5, 0, 5, 10}, EdgeRect{0, 8, 10, 2}}) {
    LRegion region;
    region.AddRect({0, 0, 10, 10});
    LRegion removed;
    region.SubtractRect(r, &removed);
    EXPECT_THAT(Nodes(region), testing::ElementsAre(EdgeRect{0, 0, 10, 10})) << testing::PrintToString(r);
    EXPECT_EQ(removed.GetRectCount(), 0);
  }
}

TEST(LRegion, IntersectWithADisjointRegionEmptiesIt) {
  LRegion region;
  LRegion other;
  region.AddRect({0, 0, 10, 10});
  other.AddRect({10, 0, 20, 10});
  region.Intersect(other);
  EXPECT_EQ(region.GetRectCount(), 0);
  // Starts with other values to show that a failed call still writes the bounds, setting them to
  // the empty rectangle.
  EdgeRect bounds{1, 2, 3, 4};
  EXPECT_FALSE(region.GetBounds(bounds));
  EXPECT_EQ(bounds, EdgeRect{});
}

TEST(LRegion, ARegionMinusItselfIsEmptyAndItsIntersectionWithItselfIsItself) {
  LRegion region;
  AddAll(region, {{0, 0, 10, 10}, {5, 5, 15, 15}});
  // The argument is the very list being changed, so the operation has to hold up when its own
  // input alters under it.
  region.Intersect(region);
  EXPECT_EQ(Area(region), 175);
  LRegion removed;
  region.Subtract(region, &removed);
  EXPECT_EQ(region.GetRectCount(), 0);
  EXPECT_EQ(Area(removed), 175);
}

// ---- Normalize ----

struct NormalizeCase {
  // In the order of adding. Each new node goes to the front, so Normalize meets them in reverse.
  std::vector<EdgeRect> added;
  std::vector<EdgeRect> expected;
};

void PrintTo(const NormalizeCase &c, std::ostream *os) {
  *os << testing::PrintToString(c.added) << " -> " << testing::PrintToString(c.expected);
}

class Normalize : public testing::TestWithParam<NormalizeCase> {};

TEST_P(Normalize, MergesWhatTouches) {
  const auto &[added, expected] = GetParam();
  LRegion region;
  for (const EdgeRect &r : added)
    region.AddRect(r);
  region.Normalize();
  EXPECT_THAT(Nodes(region), testing::UnorderedElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Normalize,
    testing::Values(
        NormalizeCase{{{0, 0, 10, 5}, {10, 0, 20, 5}}, {{0, 0, 20, 5}}},
        NormalizeCase{{{0, 0, 10, 5}, {0, 5, 10, 9}}, {{0, 0, 10, 9}}},
        // Listed as 0-10, 20-30, 10-20: the last pair both touches and is out of order.
        NormalizeCase{{{10, 0, 20, 5}, {20, 0, 30, 5}, {0, 0, 10, 5}}, {{0, 0, 30, 5}}},
        // Two rectangles of different heights side by side are cut into three bands, and the
        // middle band is joined into one node.
        NormalizeCase{{{0, 0, 10, 10}, {10, 5, 20, 20}}, {{0, 0, 10, 5}, {0, 5, 20, 10}, {10, 10, 20, 20}}},
        // A ring of four rectangles stays four.
        NormalizeCase{{{0, 0, 30, 10}, {0, 20, 30, 30}, {0, 10, 10, 20}, {20, 10, 30, 20}},
                      {{0, 0, 30, 10}, {0, 10, 10, 20}, {20, 10, 30, 20}, {0, 20, 30, 30}}},
        // Three stacked pieces of one column become one.
        NormalizeCase{{{0, 7, 4, 9}, {0, 0, 4, 3}, {0, 3, 4, 7}}, {{0, 0, 4, 9}}},
        NormalizeCase{{}, {}}));

// ---- Queries ----

TEST(LRegion, IntersectsRectNeedsACommonPixel) {
  LRegion region;
  region.AddRect({0, 0, 10, 10});
  // Only the pixel (9, 9) is common, the last one inside the node.
  EXPECT_TRUE(region.IntersectsRect({9, 9, 20, 20}));
  EXPECT_FALSE(region.IntersectsRect({10, 0, 20, 10}));
  EXPECT_FALSE(region.IntersectsRect({0, -5, 10, 0}));
  EXPECT_FALSE(region.IntersectsRect({5, 0, 3, 10})) << "an inverted rectangle covers no pixel";
  EXPECT_FALSE(LRegion().IntersectsRect({0, 0, 10, 10}));
}

struct RectFCase {
  RectT<double> rect;
  PointT<double> offset;
  bool expected;
};

class IntersectsRectF : public testing::TestWithParam<RectFCase> {};

TEST_P(IntersectsRectF, TestsTheMovedRoundedRectangle) {
  const auto &[rect, offset, expected] = GetParam();
  LRegion region;
  region.AddRect({0, 0, 10, 10});
  EXPECT_EQ(region.IntersectsRectF(rect, offset), expected);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The offset counts before the test: 20 - 15 = 5 brings a rectangle inside, and 2 + 8 = 10 puts
// one on the exclusive edge. A NaN position meets nothing, while a huge size still covers the
// node.
INSTANTIATE_TEST_SUITE_P(
    Rects, IntersectsRectF,
    testing::Values(RectFCase{{2, 2, 3, 3}, {0, 0}, true},
                    RectFCase{{2, 2, 0, 3}, {0, 0}, false},
                    RectFCase{{-20, -20, 15, 15}, {0, 0}, false},
                    RectFCase{{-20, 2, 25, 3}, {0, 0}, true},
                    RectFCase{{20, 2, 3, 3}, {-15, 0}, true},
                    RectFCase{{2, 2, 3, 3}, {8, 0}, false},
                    // 9.6 rounds to 10, on the node's edge; 9.4 to 9, inside.
                    RectFCase{{9.6, 2, 5, 3}, {0, 0}, false},
                    RectFCase{{9.4, 2, 5, 3}, {0, 0}, true},
                    RectFCase{{kNaN, 2, 5, 3}, {0, 0}, false},
                    RectFCase{{2, 2, 1e300, 1e300}, {0, 0}, true}));

TEST(LRegion, OffsetMovesEveryNode) {
  LRegion region;
  AddAll(region, {{0, 0, 10, 10}, {20, 0, 30, 5}});
  region.Offset(-3, 4);
  EXPECT_THAT(Nodes(region), UnorderedElementsAre(EdgeRect{-3, 4, 7, 14}, EdgeRect{17, 4, 27, 9}));
}

// ---- The node pool ----

TEST(RegionNodePool, ReusesItsBlockFirstInFirstOutAndTakesTheRestFromTheHeap) {
  ASSERT_EQ(LRegion::GetLiveNodeCount(), 0) << "another test left nodes alive";
  std::vector<BV::RegionNode *> nodes;
  for (int i = 0; i < 600; ++i) {
    BV::RegionNode *node = LRegion::AllocNode();
    // The cast picks out the rectangle part of the node, so that it can be compared with an empty
    // one.
    ASSERT_EQ(static_cast<EdgeRect &>(*node), EdgeRect{});
    ASSERT_EQ(node->next, nullptr);
    node->left = i;
    node->next = node;  // so that a reused node shows whether it was zeroed
    nodes.push_back(node);
  }
  EXPECT_EQ(LRegion::GetLiveNodeCount(), 600);
  // With nothing alive the whole block is free: the first 512 nodes are its slots.
  const auto [low, high] = std::minmax_element(nodes.begin(), nodes.begin() + 512, std::less<>());
  // The lowest and highest addresses span exactly 512 nodes, which, as all are distinct, leaves no
  // gap between the slots. std::less orders pointers even where the built-in comparison would not
  // be specified.
  const uintptr_t blockStart = reinterpret_cast<uintptr_t>(*low);
  const uintptr_t blockEnd = reinterpret_cast<uintptr_t>(*high) + sizeof(BV::RegionNode);
  EXPECT_EQ(blockEnd - blockStart, 512 * sizeof(BV::RegionNode));
  // The remaining 88 of the 600 nodes must lie outside the block.
  for (size_t i = 512; i < nodes.size(); ++i) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(nodes[i]);
    EXPECT_TRUE(address < blockStart || address >= blockEnd) << "node " << i << " lies in the block";
  }
  // Released in reverse order, the block's slots come back in that order; heap nodes go.
  for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
    LRegion::FreeNode(*node);
  EXPECT_EQ(LRegion::GetLiveNodeCount(), 0);
  std::vector<BV::RegionNode *> again;
  // One more than the block holds, so the last has to come from the heap.
  for (int i = 0; i < 513; ++i)
    again.push_back(LRegion::AllocNode());
  // rend() - 512 stands at nodes[511], the first slot released, and runs down to nodes[0]. The
  // heap nodes, released before these, are left out of the comparison.
  EXPECT_TRUE(std::equal(again.begin(), again.begin() + 512, nodes.rend() - 512));
  EXPECT_EQ(static_cast<EdgeRect &>(*again.front()), EdgeRect{}) << "a reused node comes zeroed";
  EXPECT_EQ(again.front()->next, nullptr);
  const uintptr_t extra = reinterpret_cast<uintptr_t>(again.back());
  EXPECT_TRUE(extra < blockStart || extra >= blockEnd);
  for (BV::RegionNode *node : again)
    LRegion::FreeNode(node);
  EXPECT_EQ(LRegion::GetLiveNodeCount(), 0);
}

TEST(RegionNodePool, ServesSeveralThreadsAtOnce) {
  constexpr int kThreads = 4;
  // Sized before the threads start. Each thread writes only its own element, so no lock is needed.
  std::vector<int64_t> areas(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([t, &areas] {
      LRegion region;
      for (int i = 0; i < 2000; ++i) {
        region.AddRect({i % 50, t, i % 50 + 7, t + 200});
        if (i % 7 == 0)
          region.SubtractRect({i % 40, 0, i % 40 + 3, 300});
        if (i % 100 == 99)
          region.Normalize();
      }
      // Everything added before lies within x 0 to 56 and y 0 to 203, so this rectangle covers it
      // all. The area is then 60 * 300 = 18000 whatever came before, unless nodes were mixed up
      // between threads.
      region.AddRect({0, 0, 60, 300});
      areas[t] = Area(region);
    });
  }
  // Joining comes before the areas and the live count are read: by then each thread has destroyed
  // its region and returned its nodes.
  for (std::thread &thread : threads)
    thread.join();
  for (int64_t area : areas)
    EXPECT_EQ(area, 60 * 300);
  EXPECT_EQ(LRegion::GetLiveNodeCount(), 0);
}

}  // namespace
