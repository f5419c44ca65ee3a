/*
 * Checks what a control does with its looks: which one is shown, how clip regions, images and
 * fonts reach them, and how their labels and borders affect size. Controls are built under a root
 * in a fake window that records repaint requests, and these records are cleared before a step
 * whose repaint matters. Text has fixed measures, so widths follow from counting characters.
 * Several tests also use a control without looks to pin down the failure results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/core/Array.h"
#include "support/FakeRootWindow.h"
#include "support/FixedMeasurer.h"
#include "support/MeasuringApplication.h"
#include "PaintedControls.h"

namespace controltest {
namespace {

using BV::LFont;
using BV::LRegion;
using BV::Test::FakeRootWindow;
using BV::Test::InsetText;
using BV::Test::SolidPart;

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

// A look whose label fills the look, left and top aligned.
RCPtr<LLookDescriptor> LabelLook() {
  RCPtr<LLookDescriptor> look = SolidLook(kRed);
  look->SetTextProperties(InsetText(0, 0, 0, 0, 0.0f, 0.0f), SolidPart(0xFF000000, 1, 1));
  return look;
}

// Copies the region's rectangles into a standard vector, so that a test can compare them with a
// braced list.
std::vector<RectT<int32_t>> Rects(const LRegion &region) {
  BV::Array<RectT<int32_t>> rects;
  region.GetRects(rects);
  return std::vector<RectT<int32_t>>(rects.begin(), rects.end());
}

// A window with a root control; texts are measured 10 pixels a character, 12 a line.
class ControlLooksTest : public ::testing::Test {
protected:
  void SetUp() override { window->SetRootControl(root); }

  // Lists one weight per look slot in index order, including slots that hold no look.
  std::vector<float> Weights(const LControl &control) const {
    std::vector<float> weights;
    for (uint32_t i = 0; i < control.GetLookCount(); ++i)
      weights.push_back(control.GetLookWeight(static_cast<int32_t>(i)));
    return weights;
  }

  // Must come before the window and the controls, as members are built in the order written and
  // texts are measured by this application's measurer.
  const RCPtr<BV::Test::MeasuringApplication> application =
      BV::Test::MeasuringApplication::Create(BV::Test::FixedMeasurer::Create(10.0f, 12));
  const RCPtr<FakeRootWindow> window = FakeRootWindow::Create();
  const RCPtr<TestControl> root = MakeSkinnedControl(RCPtr<LControl>(), u"root", At(0, 0, 400, 300), {});
};

TEST_F(ControlLooksTest, LookWeightsAndTheCurrentLook) {
  const RCPtr<TestControl> control =
      MakeSkinnedControl(root, u"control", At(0, 0, 100, 40), {SolidLook(kRed), nullptr, SolidLook(kBlue)});
  // A first application shows look 0.
  EXPECT_EQ(Weights(*control), (std::vector<float>{1.0f, 0.0f, 0.0f}));
  // With false as the last argument the other weights stay; with true, as further down, they drop
  // to 0.
  EXPECT_EQ(control->SetLookWeight(2, 0.25f, false), S_OK);
  EXPECT_EQ(Weights(*control), (std::vector<float>{1.0f, 0.0f, 0.25f}));
  window->ClearRecords();
  // Out of range: the old weight stays, the others still go.
  EXPECT_EQ(control->SetLookWeight(2, 1.5f, true), S_OK);
  EXPECT_EQ(Weights(*control), (std::vector<float>{0.0f, 0.0f, 0.25f}));
  EXPECT_EQ(window->mInvalidated, (std::vector<RectT<int32_t>>{{0, 0, 100, 40}}));
  EXPECT_EQ(control->GetFirstWeightedLookIndex(), 2);
  // Index -1 stands for the current look, which is the first one with a weight. SetLookWeight does
  // not accept it and wants a real slot, here 0 to 2.
  EXPECT_EQ(control->GetLook(-1), control->GetLook(2));
  EXPECT_EQ(control->SetLookWeight(3, 1.0f, false), E_INVALIDARG);
  EXPECT_EQ(control->SetLookWeight(-1, 1.0f, false), E_INVALIDARG);
  // No look weighted: the first look there is.
  control->SetLookWeight(2, 0.0f, false);
  EXPECT_EQ(control->GetFirstWeightedLookIndex(), -1);
  EXPECT_EQ(control->GetLook(-1), control->GetLook(0));
  // Looks follow the control's size.
  control->ApplyBounds({0, 0, 60.4, 20});
  // The width of 60.4 reaches the looks as 60 whole pixels. Look 2 is resized as well although no
  // look has a weight now, so showing it later needs no new layout.
  EXPECT_EQ(control->GetLook(0)->GetWidth(), 60);
  EXPECT_EQ(control->GetLook(2)->GetHeight(), 20);
}

TEST_F(ControlLooksTest, ALookCoversWhatAnotherLooksClipRegionLeaves) {
  const RCPtr<TestControl> control =
      MakeSkinnedControl(root, u"control", At(0, 0, 100, 40), {SolidLook(kRed), SolidLook(kBlue)});
  // Look 0 gets the control's area minus the clip region of look 1. Look 1 has none yet, so
  // nothing is taken away and look 0 covers all of it.
  EXPECT_EQ(control->SetLookClipRegionFromLook(0, 1), S_OK);
  EXPECT_EQ(Rects(control->GetLook(0)->GetClipRegion()), (std::vector<RectT<int32_t>>{{0, 0, 100, 40}}));
  LRegion left;
  left.AddRect({0, 0, 50, 40});
  EXPECT_EQ(control->SetLookClipRegion(1, left), S_OK);
  // Has to be called again after look 1's region changed. Look 1 holds x from 0 to 50, which
  // leaves 50 to 100 for look 0.
  EXPECT_EQ(control->SetLookClipRegionFromLook(0, 1), S_OK);
  EXPECT_EQ(Rects(control->GetLook(0)->GetClipRegion()), (std::vector<RectT<int32_t>>{{50, 0, 50, 40}}));
  control->ClearLookClipRegions();
  EXPECT_EQ(control->GetLook(0)->GetClipRegion().GetRectCount(), 0);

  const RCPtr<TestControl> bare = MakeSkinnedControl(root, u"bare", At(0, 0, 10, 10), {});
  // Without looks both calls answer E_INVALIDARG, while setting an image or a text part on such a
  // control answers E_FAIL.
  EXPECT_EQ(bare->SetLookClipRegionFromLook(0, 1), E_INVALIDARG);
  EXPECT_EQ(bare->SetLookClipRegion(0, left), E_INVALIDARG);
}

TEST_F(ControlLooksTest, ImagesAndTextPartsGoToTheResolvedLook) {
  const RCPtr<TestControl> control =
      MakeSkinnedControl(root, u"control", At(0, 0, 100, 40), {SolidLook(kRed), SolidLook(kBlue)});
  const RCPtr<BV::LBitmap> image = BV::Test::PatternBitmap(2, 2, [](int32_t, int32_t) { return kGreen; });
  window->ClearRecords();
  // The hidden look changes without a repaint, the shown one with one.
  EXPECT_EQ(control->SetLookImage(image, BV::LRenderer::kResizeStretch, 1, true), S_OK);
  EXPECT_TRUE(window->mInvalidated.empty());
  EXPECT_EQ(control->SetLookImage(image, BV::LRenderer::kResizeStretch, 0, true), S_OK);
  EXPECT_EQ(window->mInvalidated, (std::vector<RectT<int32_t>>{{0, 0, 100, 40}}));
  // The 2 x 2 image is green throughout and stretched over the look, so the point shows green
  // instead of the look's own red.
  EXPECT_EQ(control->GetLookColorAt({50, 20}, 0), kGreen);
  EXPECT_EQ(control->SetLookImage(RCPtr<BV::LBitmap>(), 0, 0, false), S_OK);
  // The first call removed the image, so the second has nothing to change and says so with
  // S_FALSE.
  EXPECT_EQ(control->SetLookImage(RCPtr<BV::LBitmap>(), 0, 0, false), S_FALSE);
  EXPECT_EQ(control->SetLookTextPart(RCPtr<BV::LVisualPart>(), -1), E_INVALIDARG);

  const RCPtr<TestControl> bare = MakeSkinnedControl(root, u"bare", At(0, 0, 10, 10), {});
  EXPECT_EQ(bare->SetLookImage(image, 0, 0, false), E_FAIL);
  EXPECT_EQ(bare->SetLookTextPart(RCPtr<BV::LVisualPart>(), 0), E_FAIL);
  EXPECT_EQ(bare->GetLookColorAt({1, 1}, 0), BV::LVisualPart::kNoColor);
}

TEST_F(ControlLooksTest, InheritedFontsFollowTheParentExplicitOnesStay) {
  const auto inherit = [](const WString &face, float size, bool relative) {
    // Captures by value, because the returned function runs after the parameters of the outer one
    // are gone.
    return [=](LSkinDescriptor &skin) {
      skin.FontInheritsFromParent = true;
      skin.FontName = face;
      skin.FontSize = size;
      skin.FontSizeIsRelative = relative;
    };
  };
  const RCPtr<TestControl> parent = MakeSkinnedControl(root, u"parent", At(0, 0, 100, 40), {LabelLook()});
  // An empty name and size 0 leave both to the parent, so this control ends up with exactly the
  // parent's font.
  const RCPtr<TestControl> follower =
      MakeSkinnedControl(parent, u"follower", At(0, 0, 10, 10), {LabelLook()}, inherit(WString(), 0, false));
  const RCPtr<TestControl> half =
      MakeSkinnedControl(parent, u"half", At(0, 0, 10, 10), {}, inherit(WString(), 0.5f, true));
  const RCPtr<TestControl> fixed =
      MakeSkinnedControl(parent, u"fixed", At(0, 0, 10, 10), {}, inherit(u"DejaVu Serif", 10, false));
  // Not inheriting: the application's default font.
  EXPECT_EQ(parent->GetFont(), application->GetAppDefaultFont());
  EXPECT_EQ(follower->GetFont(), application->GetAppDefaultFont());
  EXPECT_EQ(parent->GetLook(0)->GetLabelText()->GetFont(), parent->GetFont());

  // A change on the parent reaches the children at once, without a call on them, and goes on into
  // the label text of their looks.
  EXPECT_EQ(parent->SetFont(u"DejaVu Sans Mono", 14.0f, LFont::kStyleBold, false), S_OK);
  EXPECT_EQ(parent->SetFont(u"DejaVu Sans Mono", 14.0f, LFont::kStyleBold, false), S_FALSE);
  EXPECT_EQ(follower->GetFont(), parent->GetFont());
  EXPECT_EQ(follower->GetLook(0)->GetLabelText()->GetFont(), parent->GetFont());
  // The relative size multiplies the parent's: 0.5 * 14 = 7. Name and style come from the parent.
  EXPECT_EQ(half->GetFont(), LFont::Get(u"DejaVu Sans Mono", 7.0f, LFont::kStyleBold));
  // Name and size are its own, but the bold style still follows the parent because the skin sets
  // no style here.
  EXPECT_EQ(fixed->GetFont(), LFont::Get(u"DejaVu Serif", 10.0f, LFont::kStyleBold));
  EXPECT_EQ(parent->ApplyFont(RCPtr<LFont>()), E_INVALIDARG);
}

// Uses no fixture, so there is no application that could supply a default font. Name and size must
// both be given; a style of -1 falls back to regular.
TEST(ControlFontTest, WithoutADefaultFontOnlyAFullyGivenFontIsMade) {
  const RCPtr<TestControl> control = MakeControl(RCPtr<LControl>(), u"lonely");
  EXPECT_EQ(control->SetFont(WString(), 0.0f, -1, false), E_FAIL);
  EXPECT_EQ(control->SetFont(u"DejaVu Sans", 0.0f, -1, false), E_FAIL);
  // The failed calls leave the control without a font, not with a partly filled one.
  EXPECT_FALSE(control->GetFont());
  EXPECT_EQ(control->SetFont(u"DejaVu Sans", 11.0f, -1, false), S_OK);
  EXPECT_EQ(control->GetFont(), LFont::Get(u"DejaVu Sans", 11.0f, LFont::kStyleRegular));
}

TEST_F(ControlLooksTest, TextIsTruncatedWhenItsFirstLineIsTooWide) {
  struct Case {
    const char *name;
    const char16_t *text;
    bool labelled;
    bool expected;
  };
  // The look is 100 wide and a character 10, so 10 characters just fit and 11 need 110. The second
  // line of 120 is ignored. A look that has no label cannot show its text, which counts as
  // truncated.
  const Case cases[] = {
      {"fits", u"abcdefghij", true, false},
      {"first line wider", u"abcdefghijk", true, true},
      {"only the second line wider", u"abc\nabcdefghijkl", true, false},
      {"a look without a label but a text", u"abc", false, true},
  };
  for (const Case &c : cases) {
    const RCPtr<TestControl> control =
        MakeSkinnedControl(root, u"control", At(0, 0, 100, 40), {c.labelled ? LabelLook() : SolidLook(kGreen)});
    control->SetText(c.text);
    EXPECT_EQ(control->IsTextTruncated(), c.expected) << c.name;
    control->Teardown();
  }
  const RCPtr<TestControl> bare = MakeSkinnedControl(root, u"bare", At(0, 0, 10, 10), {});
  bare->SetText(u"a long text");
  // Without looks the answer is false, however long the text is.
  EXPECT_FALSE(bare->IsTextTruncated());
}

TEST_F(ControlLooksTest, ExpandingLabelsGrowTheControl) {
  const auto expand = [](double width, double maximum, bool expandY) {
    return At(0, 0, width, 12, [=](LayoutFields &f) {
      f.TextOverflowXType = LayoutFields::kOverflowExpand;
      // A maximum of 0 sets no limit, so the first control can grow freely from 98 to 100.
      f.XMaxSizeAbs = maximum;
      if (expandY)
        f.TextOverflowYType = LayoutFields::kOverflowExpand;
    });
  };
  // "abcdefghij" is 100 wide, 2 more than the control.
  const RCPtr<TestControl> grows = MakeSkinnedControl(root, u"grows", expand(98, 0, false), {LabelLook()});
  grows->SetText(u"abcdefghij");
  EXPECT_EQ(grows->GetBounds(), (RectT<double>{0, 0, 100, 12}));
  // The maximum stops it and the label wraps; the height grows to the two wrapped lines.
  const RCPtr<TestControl> wraps = MakeSkinnedControl(root, u"wraps", expand(50, 99, true), {LabelLook()});
  // The text needs 110 but may have 99, so it breaks at the space into two lines of 12, giving a
  // height of 24. The width stays at the maximum and does not shrink to the longer line's 60.
  wraps->SetText(u"abcd efghij");
  EXPECT_EQ(wraps->GetBounds(), (RectT<double>{0, 0, 99, 24}));
  EXPECT_TRUE(wraps->GetLook(0)->GetLabelText()->GetWrap());
}

TEST_F(ControlLooksTest, TheChildrenExtentHoldsTheBorderBeyondTheClientArea) {
  const RCPtr<TestControl> frame = MakeSkinnedControl(root, u"frame", At(0, 0, 100, 40), {FramedLook(kRed, kBlue, 3)});
  MakeSkinnedControl(frame, u"child", At(0, 0, 30, 20), {SolidLook(kGreen)});
  // The border of 3 is taken off on both sides: 100 - 6 = 94 and 40 - 6 = 34.
  EXPECT_EQ(frame->GetClientRect(), (RectT<double>{3, 3, 94, 34}));
  // 3 + 30 from the client origin, plus the border of 3 on the far side.
  EXPECT_EQ(frame->GetChildrenExtent(0, 0, 0), 36.0);
  // The last argument picks the axis; 1 is vertical, where the sum is 3 + 20 + 3 = 26.
  EXPECT_EQ(frame->GetChildrenExtent(0, 0, 1), 26.0);
}

}  // namespace
}  // namespace controltest
