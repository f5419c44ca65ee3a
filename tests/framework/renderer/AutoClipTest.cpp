/*
 * Checks that constructing a CAutoClip saves the renderer's state and applies a clip or a
 * translation, and that destroying it brings the former state back. The fixture connects a
 * recording renderer to a fake context: the context shows the resulting state, the recorded calls
 * show how it was reached. Inner braces end a clip's life early, so the assertions behind them
 * test its destructor.
 */
#include "framework/renderer/AutoClip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ThrowText.h"
#include "support/RecordingRenderer.h"

namespace {

using BV::CAutoClip;
using BV::LClipSpec;
using BV::LRenderer;
using BV::PointT;
using BV::RCPtr;
using BV::RectT;
using BV::Test::FakeRenderContextInfo;
using BV::Test::RecordingRenderer;
using Calls = std::vector<RecordingRenderer::Call>;

// A renderer drawing into a context whose origin is (100, 50), with one state saved so that
// translations apply.
class AutoClipTest : public ::testing::Test {
protected:
  // The frame is started first so that the translation and the clip reach the context. The
  // recorded calls are cleared last, which leaves a test with only the calls it causes itself.
  AutoClipTest() {
    renderer->RenderStart(context);
    renderer->Translate({100, 50});
    renderer->SetClipRect({0, 0, 400, 300});
    renderer->PushState();
    renderer->calls.clear();
  }
  // A destructor's body runs before the members are destroyed, so renderer and context both still
  // exist here.
  ~AutoClipTest() override { renderer->RenderFinish(context); }

  size_t SavedStates() const { return context->GetStateStack().size(); }
  RCPtr<LRenderer> Renderer() const { return renderer; }

  RCPtr<RecordingRenderer> renderer = RecordingRenderer::Create();
  RCPtr<FakeRenderContextInfo> context = FakeRenderContextInfo::Create();
};

TEST_F(AutoClipTest, RestoresTheStateWhenItGoesOutOfScope) {
  {
    const CAutoClip clip(Renderer(), {10, 10, 50, 50}, {0, 0, 20, 20}, nullptr);
    // One state comes from the fixture's PushState and one from the clip.
    EXPECT_EQ(SavedStates(), 2u);
    // The origin (100, 50) moves by the corner of the bounds, (10, 10), to (110, 60).
    EXPECT_EQ(context->GetState().origin, (PointT<double>{110, 60}));
    // The temporary that Renderer() returned is gone by now, which leaves the fixture's reference
    // and the clip's.
    EXPECT_EQ(renderer->GetRefCount(), 2) << "the clip keeps the renderer";
  }
  EXPECT_EQ(SavedStates(), 1u);
  EXPECT_EQ(context->GetState().origin, (PointT<double>{100, 50}));
  EXPECT_EQ(context->GetState().clipRect, (RectT<double>{0, 0, 400, 300}));
  EXPECT_EQ(renderer->GetRefCount(), 1);
}

TEST_F(AutoClipTest, PushesByFlavour) {
  const RectT<double> bounds{10, 10, 20, 20};
  const RectT<double> area{0, 0, 15, 100};
  struct Case {
    const char *what;
    int32_t flavour;
    bool relative;
    PointT<double> offset;
    Calls pushed;
  };
  // Rectangles are x, y, width, height. The bounds span 10 to 30 on both axes and the area ends at
  // x = 15, so the relative clip is their intersection {10, 10, 5, 20}. The absolute clip takes
  // the area as it is and translates by (-90, -40), from origin (100, 50) to (10, 10). The
  // translation of 3.5 arrives as the whole number 4. The first case has an offset too, but a
  // plain state push ignores it, and saving a state adds no recorded call.
  const Case cases[] = {
      {"state", LClipSpec::kPushState, true, {3, 3}, {}},
      {"relative clip", LClipSpec::kPushClip, true, {},
       {RecordingRenderer::ClipCall({10, 10, 5, 20}), RecordingRenderer::TranslateCall({10, 10})}},
      {"absolute clip", LClipSpec::kPushClip, false, {},
       {RecordingRenderer::ClipCall(area), RecordingRenderer::TranslateCall({-90, -40})}},
      {"translation", LClipSpec::kPushTranslation, true, {3.5, 0}, {RecordingRenderer::TranslateCall({4, 0})}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    LClipSpec spec;
    spec.flavour = c.flavour;
    spec.bounds = bounds;
    spec.clip = area;
    spec.relative = c.relative;
    spec.offset = c.offset;
    renderer->calls.clear();
    {
      const CAutoClip clip(Renderer(), spec);
      EXPECT_EQ(renderer->calls, c.pushed);
      EXPECT_EQ(SavedStates(), 2u);
    }
    EXPECT_EQ(SavedStates(), 1u);
    EXPECT_EQ(context->GetState().origin, (PointT<double>{100, 50}));
  }
}

TEST_F(AutoClipTest, TheShortFormsPushARelativeOrAGivenClip) {
  const RectT<double> bounds{10, 10, 20, 20};
  {
    const CAutoClip clip(Renderer(), bounds, bounds, nullptr);
    EXPECT_EQ(context->GetState().origin, (PointT<double>{110, 60}));
  }
  {
    // With the last argument false the bounds' corner becomes the origin itself instead of being
    // added to (100, 50).
    const CAutoClip clip(Renderer(), bounds, bounds, nullptr, false);
    EXPECT_EQ(context->GetState().origin, (PointT<double>{10, 10}));
  }
  {
    const CAutoClip clip(Renderer());
    EXPECT_EQ(SavedStates(), 2u);
  }
  EXPECT_EQ(SavedStates(), 1u);
}

TEST_F(AutoClipTest, AnUnknownFlavourPushesNothing) {
  LClipSpec spec;
  spec.flavour = 3;
  try {
    const CAutoClip clip(Renderer(), spec);
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    ExpectTextWithLine(e, "Runtime Error : Unknown PushClip flavor : BV::CAutoClip::CAutoClip : "
                          "framework/renderer/AutoClip : Line ");
  }
  // A constructor that throws gets no destructor call, so a state pushed before the exception
  // would stay on the stack.
  EXPECT_EQ(SavedStates(), 1u);
  EXPECT_TRUE(renderer->calls.empty());
  EXPECT_EQ(renderer->GetRefCount(), 1);
}

}  // namespace
