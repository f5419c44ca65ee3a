/*
 * Checks which control a hit test from the root finds and which local point it reports. A table
 * gives each case a function that alters a fresh tree, a point in root coordinates and the
 * expected name and point. The cases cover edges, overlays that do not clip, levels, transparent
 * pixels, look weights and excluded controls.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "framework/controlbase/Control.h"
#include "support/FakeRootWindow.h"
#include "support/TestApplication.h"
#include "PaintedControls.h"

namespace controltest {
namespace {

using BV::Test::FakeRootWindow;

// The top byte is alpha: both colours are opaque, while the 0x00FF0000 used further down is fully
// clear.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;

// The level is captured by value because the returned function runs after this call has ended.
Layout Z(int32_t z) {
  return [z](LayoutFields &f) {
    f.ClipToParent = false;
    f.Z_Order = z;
  };
}

// A 200 x 100 window whose root shows an opaque look, with a panel of 50 x 40 at (10, 10).
struct HitTree {
  HitTree() { window->SetRootControl(root); }

  std::string Hit(const PointT<int32_t> &point, PointT<int32_t> &hitPoint) {
    RCPtr<LControl> result;
    // No level is lower than this start value, so it cannot hide a control that the search finds.
    int32_t level = INT_MIN;
    root->HitTest(result, point, true, hitPoint, level);
    return result ? Name(*result) : "none";
  }

  const RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create();
  const RCPtr<FakeRootWindow> window = FakeRootWindow::Create();
  const RCPtr<TestControl> root =
      MakeSkinnedControl(RCPtr<LControl>(), u"root", At(0, 0, 200, 100), {SolidLook(kGreen)});
  const RCPtr<TestControl> panel = MakeSkinnedControl(root, u"panel", At(10, 10, 50, 40), {SolidLook(kRed)});
};

// A clear client part under an image whose left half is transparent.
void HalfTransparentPanel(HitTree &t) {
  // Replaces the solid look, which would be hit at every pixel, so that the image alone decides.
  ApplySkin(t.panel, At(10, 10, 50, 40), {SolidLook(0x00FF0000)});
  // The image is as large as the panel, so stretching keeps its columns in place: 0 to 24 are
  // clear and 25 to 49 red. The root's x 20 falls on column 10, x 45 on column 35.
  ASSERT_EQ(t.panel->SetLookImage(BV::Test::PatternBitmap(50, 40, [](int32_t x, int32_t) { return x < 25 ? 0u : kRed; }),
                                  BV::LRenderer::kResizeStretch, 0, true),
            S_OK);
}

TEST(ControlHitTest, FindsTheTopmostPaintedControl) {
  struct Case {
    const char *name;
    std::function<void(HitTree &)> setup;
    PointT<int32_t> point;
    std::string expected;
    PointT<int32_t> hitPoint;
  };
  const Case cases[] = {
      {"inside the panel", nullptr, {59, 49}, "panel", {49, 39}},
      {"the right edge is outside", nullptr, {60, 30}, "root", {60, 30}},
      {"the bottom edge is outside", nullptr, {30, 50}, "root", {30, 50}},
      {"a child that does not clip, outside its parent",
       [](HitTree &t) { MakeSkinnedControl(t.panel, u"popup", At(40, 30, 40, 40, NoClip), {SolidLook(kRed)}); },
       {85, 75},
       "popup",
       {35, 35}},
      {"the higher overlay wins over a later one",
       [](HitTree &t) {
         // Both overlays cover (40, 40) in the root. The one in the root is made later, but its
         // level 1 loses to 2.
         MakeSkinnedControl(t.panel, u"high", At(0, 0, 100, 80, Z(2)), {SolidLook(kRed)});
         MakeSkinnedControl(t.root, u"low", At(0, 0, 150, 90, Z(1)), {SolidLook(kRed)});
       },
       {40, 40},
       "high",
       {30, 30}},
      {"an alpha-0 pixel of an image part is not hit", HalfTransparentPanel, {20, 20}, "root", {20, 20}},
      {"an opaque pixel of the same image part is hit", HalfTransparentPanel, {45, 20}, "panel", {35, 10}},
      {"a control without a weighted look hides itself and its children",
       [](HitTree &t) {
         // This opaque child covers the whole panel, so it would be hit if the panel's zero weight
         // did not hide it too.
         MakeSkinnedControl(t.panel, u"inner", At(0, 0, 50, 40), {SolidLook(kRed)});
         t.panel->SetLookWeight(0, 0.0f, true);
       },
       {20, 20},
       "root",
       {20, 20}},
      {"an excluded control is passed over", [](HitTree &t) { t.panel->SetHitTestExcluded(true); }, {20, 20}, "root",
       {20, 20}},
  };
  for (const Case &c : cases) {
    HitTree tree;
    if (c.setup)
      c.setup(tree);
    // A point outside every control, so a hit test that leaves it unset cannot pass by chance.
    PointT<int32_t> hitPoint{-1, -1};
    EXPECT_EQ(tree.Hit(c.point, hitPoint), c.expected) << c.name;
    EXPECT_EQ(hitPoint, c.hitPoint) << c.name;
  }
}

}  // namespace
}  // namespace controltest
