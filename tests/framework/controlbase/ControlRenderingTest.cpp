/*
 * Tests how a control tree is drawn, at two levels. The first fixture renders through a recording
 * renderer and checks the calls made, the order in which controls painted and which controls were
 * put off to a later pass. The second paints through the GDI renderer into an offscreen bitmap and
 * compares pixels. In both, the root is first placed in a fake window, and drawing happens between
 * RenderStart and RenderFinish with an update region and an array that collects the deferred
 * controls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/renderer/AutoClip.h"
#include "framework/renderer/Region.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "framework/renderer/gdi/GDIRenderer.h"
#include "support/FakeRootWindow.h"
#include "support/RecordingRenderer.h"
#include "support/TestApplication.h"
#include "PaintedControls.h"

namespace controltest {
namespace {

using BV::LRegion;
using BV::RCPtrArray;
using BV::Test::FakeRootWindow;
using BV::Test::RecordingRenderer;
using Log = std::vector<std::string>;

// Colours are opaque and written as alpha, red, green, blue with one byte each. Tests compare them
// exactly, so no blending may take place between them.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
// Differs from the three painted colours, so a pixel that still has it was not touched.
constexpr uint32_t kMarker = 0xFF808080;

inline void Docked(LayoutFields &f) {
  f.XIsDocked = true;
  f.YIsDocked = true;
}

// A text box: its label follows its scroll offset.
class ScrollingLabel : public TestControl {
public:
  static RCPtr<ScrollingLabel> Create(const RCPtr<LControl> &parent, const WString &name) {
    return RCPtr<ScrollingLabel>(new ScrollingLabel(parent, name));
  }

private:
  ScrollingLabel(const RCPtr<LControl> &parent, const WString &name) : TestControl(parent, name, nullptr) {
    // The one difference from a plain TestControl, so any difference between the two in the scroll
    // test comes from this switch.
    SetTextFollowsScroll(true);
  }
};

// A 200 x 100 window whose root shows a solid look; a parent of 100 x 50 with two looks holds a
// child of 20 x 20. Drawn through the recording renderer.
class RenderPassTest : public ::testing::Test {
protected:
  void SetUp() override {
    window->SetRootControl(root);
    SkinParent({SolidLook(kRed), SolidLook(kBlue)});
  }

  // A descriptor applied to the parent takes its children away: the child joins it again.
  void SkinParent(const Looks &looks) {
    ApplySkin(parent, At(10, 10, 100, 50), looks);
    // The child has to rejoin after the parent's descriptor and before its own is applied.
    // SkinParent can therefore be called again in the middle of a test with other looks.
    child->SetParent(parent);
    ApplySkin(child, At(0, 0, 20, 20), {SolidLook(kGreen)});
  }

  // Renders the whole tree; the deferred controls by name.
  std::vector<std::string> RenderAll() {
    // Both records are emptied first, so the checks after a call see this pass alone.
    renderer->calls.clear();
    log.clear();
    renderer->RenderStart(context);
    LRegion update;
    update.AddRect({0, 0, 200, 100});
    RCPtrArray<LControl> deferred;
    // The last argument is the pass: 0 draws the normal tree and collects controls that do not
    // clip, 1 draws one such control. The update region covers the whole window, so nothing is
    // skipped for being outside it.
    EXPECT_EQ(root->Render(renderer, update, deferred, 0), S_OK);
    renderer->RenderFinish(context);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < deferred.GetCount(); ++i)
      names.push_back(Name(*deferred.ElementAt(i)));
    return names;
  }

  // How many fills covered a rectangle of the size.
  int Fills(int32_t width, int32_t height) const {
    // Fills are recorded relative to their control, so a parent at 10, 10 still counts as 0, 0,
    // 100, 50. The size alone tells the controls apart, which is why each has its own.
    return static_cast<int>(std::count(renderer->calls.begin(), renderer->calls.end(),
                                       RecordingRenderer::FillCall({0, 0, width, height}, true)));
  }

  const RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create();
  const RCPtr<FakeRootWindow> window = FakeRootWindow::Create();
  const RCPtr<TestControl> root = MakeSkinnedControl(RCPtr<LControl>(), u"root", At(0, 0, 200, 100), {SolidLook(kGreen)});
  // Declared before the controls that keep its address, so it is destroyed after them.
  Log log;
  const RCPtr<PaintLogControl> parent = PaintLogControl::Create(root, u"parent", &log);
  const RCPtr<PaintLogControl> child = PaintLogControl::Create(RCPtr<LControl>(), u"child", &log);
  const RCPtr<RecordingRenderer> renderer = RecordingRenderer::Create();
  const RCPtr<BV::LRenderContextInfo> context = BV::Test::FakeRenderContextInfo::Create({0, 0, 200, 100});
};

TEST_F(RenderPassTest, LookWeightsDecideWhatIsDrawnAndAtWhichOpacity) {
  // Children are drawn once for each look with a weight above 0, at that look's opacity, between
  // the parent's content and its overlay. With weights 1 and 0.5 the child logs three entries at
  // 1.00 and three at 0.50, while the parent's own three stay at 1.00. With no weighted look the
  // child is left out.
  struct Case {
    const char *name;
    float first, second;
    int parentFills;
    Log expected;
  };
  const Case cases[] = {
      {"all weights 0: content and overlay only", 0.0f, 0.0f, 0,
       {"parent content 1.00", "parent overlay 1.00", "parent render 1.00"}},
      {"the first look alone", 1.0f, 0.0f, 1,
       {"parent content 1.00", "child content 1.00", "child overlay 1.00", "child render 1.00", "parent overlay 1.00",
        "parent render 1.00"}},
      {"weights 1 and 0.5: the child twice", 1.0f, 0.5f, 2,
       {"parent content 1.00", "child content 1.00", "child overlay 1.00", "child render 1.00", "child content 0.50",
        "child overlay 0.50", "child render 0.50", "parent overlay 1.00", "parent render 1.00"}},
  };
  for (const Case &c : cases) {
    parent->SetLookWeight(0, c.first, false);
    parent->SetLookWeight(1, c.second, false);
    EXPECT_TRUE(RenderAll().empty()) << c.name;
    EXPECT_EQ(log, c.expected) << c.name;
    // Each look's client part and border parts: one fill per weighted look.
    EXPECT_EQ(Fills(100, 50), c.parentFills) << c.name;
    EXPECT_EQ(Fills(20, 20), c.parentFills) << c.name;
  }
}

TEST_F(RenderPassTest, AGapInTheLookListStillDrawsTheChildrenOverTheWholeControl) {
  SkinParent({nullptr, SolidLook(kBlue)});
  // Selects the empty place in the list. The blue look is therefore not drawn, yet the child is
  // drawn once, and the client area of the missing look is the full 100 x 50.
  parent->ShowLook(0, false);
  RenderAll();
  EXPECT_EQ(Fills(100, 50), 0);
  EXPECT_EQ(Fills(20, 20), 1);
  EXPECT_EQ(parent->GetClientRect(0), (RectT<double>{0, 0, 100, 50}));
  // Without any look the children are not drawn.
  SkinParent({});
  RenderAll();
  EXPECT_EQ(Fills(20, 20), 0);
}

TEST_F(RenderPassTest, AChildThatDoesNotClipIsDeferredToTheWindow) {
  // At 90, 40 with a size of 30 x 30 it reaches 20 pixels past the right and bottom edges of its
  // 100 x 50 parent, and it does not clip there.
  const RCPtr<PaintLogControl> floating = ApplySkin(PaintLogControl::Create(parent, u"floating", &log),
                                                    At(90, 40, 30, 30, NoClip), {SolidLook(kGreen)});
  const RCPtr<PaintLogControl> hidden = ApplySkin(PaintLogControl::Create(parent, u"hidden", &log),
                                                  At(0, 0, 30, 30, NoClip), {SolidLook(kGreen)});
  // Hidden before rendering, so although it does not clip either, it must not be put on the
  // deferred list.
  hidden->SetVisible(false);
  EXPECT_EQ(RenderAll(), (std::vector<std::string>{"floating"}));
  EXPECT_EQ(std::count(log.begin(), log.end(), "floating render 1.00"), 0);

  renderer->RenderStart(context);
  LRegion update;
  update.AddRect({0, 0, 200, 100});
  RCPtrArray<LControl> deferred;
  // The pass and the clipping have to match: a control that does not clip is refused in pass 0,
  // and one that clips is refused in pass 1.
  EXPECT_EQ(floating->Render(renderer, update, deferred, 0), E_INVALIDARG);
  EXPECT_EQ(child->Render(renderer, update, deferred, 1), E_INVALIDARG);
  EXPECT_EQ(floating->Render(renderer, update, deferred, 1), S_OK);
  renderer->RenderFinish(context);
  // The test does not clear the calls between the two passes, so one fill means that the control
  // was drawn in the second pass and not in the first.
  EXPECT_EQ(Fills(30, 30), 1);
}

TEST_F(RenderPassTest, OnlyATextBoxLabelFollowsItsScroll) {
  using BV::Test::InsetText;
  using BV::Test::SolidPart;
  RCPtr<LLookDescriptor> labelled = SolidLook(kRed);
  labelled->SetTextProperties(InsetText(0, 0, 0, 0, 0.0f, 0.0f), SolidPart(0xFF000000, 1, 1));
  const RCPtr<TestControl> label = MakeSkinnedControl(root, u"label", At(0, 60, 100, 20), {labelled});
  const RCPtr<ScrollingLabel> textBox = ApplySkin(ScrollingLabel::Create(root, u"textBox"), At(100, 60, 100, 20),
                                                  {labelled});
  // The casts give both pointers one common type, without which the braced list could not be
  // formed.
  for (LControl *control : {static_cast<LControl *>(label.Get()), static_cast<LControl *>(textBox.Get())}) {
    control->SetText(u"abc");
    control->SetScrollOffset({7, 3});
  }
  RenderAll();
  std::vector<RecordingRenderer::Call> texts;
  std::copy_if(renderer->calls.begin(), renderer->calls.end(), std::back_inserter(texts),
               [](const RecordingRenderer::Call &call) { return call.name == "DrawText"; });
  ASSERT_EQ(texts.size(), 2u);
  // Text rectangles are relative to their control, so the 100 pixels between the two controls do
  // not count. The label ignores its offset, the text box moves by -7 and -3, and the differences
  // are 7 and 3.
  EXPECT_EQ(texts[0].rect.x - texts[1].rect.x, 7);
  EXPECT_EQ(texts[0].rect.y - texts[1].rect.y, 3);
}

// The tree painted through the 2D back-end into an offscreen frame of 120 x 60 that starts as the
// marker colour.
class ControlPixelTest : public ::testing::Test {
protected:
  static constexpr int32_t kWidth = 120;
  static constexpr int32_t kHeight = 60;

  void SetUp() override {
    window->SetRootControl(root);
    RCPtr<BV::LRenderContextInfo> made;
    ASSERT_EQ(renderer->InitRenderContextInfo({0, 0, kWidth, kHeight}, nullptr, 1, made), S_OK);
    // The renderer returns the general context type; the cast gives access to the surface that
    // Pixel reads.
    context = RCPtr<BV::LGDIRenderContextInfo>::DynamicCast(made);
    // Drawing stays open from here until TearDown, so the marker fill and the painting done by the
    // test body fall inside one frame.
    renderer->RenderStart(context);
    renderer->FillRect({0, 0, kWidth, kHeight}, BV::Test::Color(kMarker), false);
  }
  void TearDown() override { renderer->RenderFinish(context); }

  void Paint(const BV::EdgeRect &dirty) {
    LRegion update;
    update.AddRect(dirty);
    RCPtrArray<LControl> deferred;
    // Clips to the whole frame and not to the dirty area, so whatever stays unpainted outside that
    // area is the work of the update region.
    const BV::CAutoClip clip(renderer, {0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight}, RCPtr<BV::LStencil>());
    root->Render(renderer, update, deferred, 0);
  }

  uint32_t Pixel(int32_t x, int32_t y) const {
    // Drawing may still be waiting in the graphics object, so it is flushed before the bitmap is
    // read.
    context->GetCurrentSurface()->GetGraphics().Flush();
    BV::Platform::Argb argb = 0;
    EXPECT_EQ(context->GetCurrentSurface()->GetBitmap().GetPixel(x, y, argb), BV::Platform::Status::Ok);
    return argb;
  }

  template <class Expected>
  void ExpectPixels(Expected expected) const {
    // The fatal check leaves the function at the first wrong pixel instead of reporting up to 7200
    // of them.
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        ASSERT_EQ(Pixel(x, y), expected(x, y)) << "pixel " << x << ", " << y;
  }

  const RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create();
  const RCPtr<FakeRootWindow> window = FakeRootWindow::Create();
  // A red client area inside a blue border 4 pixels wide.
  const RCPtr<TestControl> root =
      MakeSkinnedControl(RCPtr<LControl>(), u"root", At(0, 0, kWidth, kHeight), {FramedLook(kRed, kBlue, 4)});
  RCPtr<BV::LGDIRenderer> renderer = BV::LGDIRenderer::Create();
  RCPtr<BV::LGDIRenderContextInfo> context;
};

bool Inside(const RectT<int32_t> &rect, int32_t x, int32_t y) {
  // The right and bottom edges are outside: a rectangle at 4 with width 112 holds x from 4 to 115.
  return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

TEST_F(ControlPixelTest, ChildrenAreCutAtTheClientAreaUnlessDockedOnBothAxes) {
  // Undocked, reaching over the top-left border: cut at the client area.
  MakeSkinnedControl(root, u"inner", At(-10, -10, 40, 30), {SolidLook(kGreen)});
  // Docked on both axes, reaching into the left border.
  MakeSkinnedControl(root, u"corner", At(-4, 40, 10, 10, Docked), {SolidLook(kGreen)});
  // The dirty area leaves out the right part of the frame.
  Paint({0, 0, 100, kHeight});
  // The border takes 4 pixels on each side: 120 - 8 = 112 and 60 - 8 = 52.
  const RectT<int32_t> client{4, 4, 112, 52};
  // Child positions count from the client area, so -10 becomes -6 in the frame. The control
  // reaches from -6 to 34 and from -6 to 24, and cutting at 4 leaves 30 x 20.
  const RectT<int32_t> inner{4, 4, 30, 20};
  // -4 and 40 become 0 and 44 in the frame. Docked on both axes, the control keeps its full size
  // and covers part of the left border.
  const RectT<int32_t> corner{0, 44, 10, 10};
  ExpectPixels([&](int32_t x, int32_t y) {
    if (x >= 100)
      return kMarker;
    if (Inside(inner, x, y) || Inside(corner, x, y))
      return kGreen;
    return Inside(client, x, y) ? kRed : kBlue;
  });
}

TEST_F(ControlPixelTest, ALookClipRegionLimitsTheLookButNotTheChildren) {
  const RCPtr<TestControl> panel = MakeSkinnedControl(root, u"panel", At(0, 0, 112, 52), {SolidLook(kGreen)});
  MakeSkinnedControl(panel, u"child", At(50, 0, 20, 10), {SolidLook(kBlue)});
  LRegion left;
  left.AddRect({0, 0, 40, 52});
  ASSERT_EQ(panel->SetLookClipRegion(0, left), S_OK);
  Paint({0, 0, kWidth, kHeight});
  // The region is 40 wide in the panel's own coordinates, so frame column 43 is the last green
  // one. At 45 the red of the root shows through.
  EXPECT_EQ(Pixel(4 + 39, 10), kGreen);
  EXPECT_EQ(Pixel(4 + 41, 10), kRed);
  // The child lies right of the look's region and is drawn all the same.
  EXPECT_EQ(Pixel(4 + 55, 5), kBlue);
}

}  // namespace
}  // namespace controltest
