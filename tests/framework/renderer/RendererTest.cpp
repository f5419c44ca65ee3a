/*
 * Checks the state handling that LRenderer gives its back ends: starting and finishing contexts,
 * saving and restoring states, clips, stencils and creation by type. RecordingRenderer logs the
 * hook calls it receives, so a test can compare both the order of those calls and the state left
 * in the active context. RenderStart must come before state operations for them to have an effect,
 * and contexts must be finished innermost first. The fixture keeps one context started, while the
 * plain tests build their own renderers.
 */
#include "framework/renderer/Renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "support/ThrowText.h"
#include "support/RecordingRenderer.h"

namespace {

using BV::LRenderContextInfo;
using BV::LRenderer;
using BV::LStencil;
using BV::PointT;
using BV::RCPtr;
using BV::RectT;
using BV::RenderState;
using BV::RGBAColor;
using BV::Test::FakeRenderContextInfo;
using BV::Test::RecordingRenderer;
using Calls = std::vector<RecordingRenderer::Call>;

// Expected messages stop at "Line ", so no test depends on a particular line number in the
// renderer source.
constexpr const char *kRendererSource = "framework/renderer/Renderer : Line ";

// A renderer with one context started, the recorded calls of the set-up cleared.
class ActiveRenderer : public ::testing::Test {
protected:
  // The members declared below are initialised before this body runs, so the renderer and context
  // already exist here.
  ActiveRenderer() { renderer->RenderStart(context); }
  // RenderFinish throws when nothing is started, and an exception leaving a destructor ends the
  // program, hence the check of the count. The members are destroyed only after this body, so the
  // context is still alive.
  ~ActiveRenderer() override {
    if (renderer->GetContextCount() > 0)
      renderer->RenderFinish(context);
  }

  RenderState &State() { return context->GetState(); }
  size_t SavedStates() const { return context->GetStateStack().size(); }
  // Sets the state through the hooks and forgets those calls.
  void Prepare(PointT<double> origin, RectT<double> clip) {
    // Translate adds to the origin instead of replacing it. The result equals the argument only
    // because a fresh context starts at (0, 0), so call Prepare before any other move.
    renderer->Translate(origin);
    renderer->SetClipRect(clip);
    renderer->calls.clear();
  }

  RCPtr<RecordingRenderer> renderer = RecordingRenderer::Create();
  RCPtr<FakeRenderContextInfo> context = FakeRenderContextInfo::Create();
};

// ---- render contexts

TEST(LRendererContexts, StartingANullContextThrowsAndPushesNothing) {
  const RCPtr<RecordingRenderer> renderer = RecordingRenderer::Create();
  try {
    renderer->RenderStart(RCPtr<LRenderContextInfo>());
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    ExpectTextWithLine(e, std::string("Runtime Error : Render context is NULL : BV::LRenderer::RenderStart : ") +
                              kRendererSource);
  }
  EXPECT_EQ(renderer->GetContextCount(), 0u);
}

// The reference count of the outer context shows who holds it: 1 for the local pointer, 2 while it
// is started, and 1 again after its finish. Both misuses, starting a context twice and finishing
// one that is not innermost, throw and leave the stack as it was.
TEST(LRendererContexts, NestedContextsEndInReverseOrder) {
  const RCPtr<RecordingRenderer> renderer = RecordingRenderer::Create();
  const RCPtr<FakeRenderContextInfo> outer = FakeRenderContextInfo::Create();
  const RCPtr<FakeRenderContextInfo> inner = FakeRenderContextInfo::Create();

  EXPECT_EQ(renderer->RenderStart(outer), S_OK);
  EXPECT_EQ(outer->GetRefCount(), 2) << "the stack holds a reference";
  try {
    renderer->RenderStart(outer);
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    ExpectTextWithLine(
        e, std::string("Runtime Error : Render context reentered. : BV::LRenderer::RenderStart : ") + kRendererSource);
  }
  EXPECT_EQ(renderer->GetContextCount(), 1u);

  EXPECT_EQ(renderer->RenderStart(inner), S_OK);
  EXPECT_EQ(renderer->GetActiveContext(), inner.Get());
  try {
    renderer->RenderFinish(outer);
    FAIL() << "no exception";
  } catch (const std::runtime_error &e) {
    ExpectTextWithLine(e, std::string("Runtime Error : RenderFinish context does not match RenderStart context : "
                                      "BV::LRenderer::RenderFinish : ") +
                              kRendererSource);
  }
  EXPECT_EQ(renderer->GetActiveContext(), inner.Get()) << "a failed finish leaves the context started";

  EXPECT_EQ(renderer->RenderFinish(inner), S_OK);
  EXPECT_EQ(renderer->GetActiveContext(), outer.Get());
  EXPECT_EQ(renderer->RenderFinish(outer), S_OK);
  EXPECT_EQ(renderer->GetActiveContext(), nullptr);
  EXPECT_EQ(outer->GetRefCount(), 1);
  EXPECT_THROW(renderer->RenderFinish(outer), std::runtime_error) << "nothing is started";
}

// The inner context starts at (0, 0) instead of inheriting from the outer one, and its changes
// stay its own. Once it is finished, the next Translate reaches the outer context.
TEST(LRendererContexts, StateOperationsWorkOnTheInnermostContext) {
  const RCPtr<RecordingRenderer> renderer = RecordingRenderer::Create();
  const RCPtr<FakeRenderContextInfo> outer = FakeRenderContextInfo::Create();
  const RCPtr<FakeRenderContextInfo> inner = FakeRenderContextInfo::Create();
  renderer->RenderStart(outer);
  renderer->RenderStart(inner);
  renderer->Translate({4, 5});
  renderer->SetViewport({1, 2, 3, 4});
  EXPECT_EQ(inner->GetState().origin, (PointT<double>{4, 5}));
  EXPECT_EQ(inner->GetViewport(), (RectT<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(outer->GetState().origin, (PointT<double>{0, 0}));
  renderer->RenderFinish(inner);
  renderer->Translate({1, 1});
  EXPECT_EQ(outer->GetState().origin, (PointT<double>{1, 1}));
  renderer->RenderFinish(outer);
}

// With no active context there is no state to save or change, so no hook may be called, not even
// for a clip that brings a stencil. SetViewport still reports success.
TEST(LRendererContexts, StateOperationsWithoutAContextDoNothing) {
  const RCPtr<RecordingRenderer> renderer = RecordingRenderer::Create();
  renderer->PushState();
  renderer->PushTranslate({1, 1});
  renderer->PushClip({0, 0, 5, 5}, {0, 0, 5, 5}, LStencil::Create(1, 1), true);
  renderer->PopState();
  EXPECT_EQ(renderer->SetViewport({0, 0, 1, 1}), S_OK);
  EXPECT_TRUE(renderer->calls.empty());
}

TEST(LRenderContextInfo, StartsWithTheDefaultStateAndNothingToPresent) {
  const RCPtr<FakeRenderContextInfo> context = FakeRenderContextInfo::Create({1, 2, 300, 200}, nullptr, 1);
  const RenderState &state = context->GetState();
  EXPECT_EQ(state.origin, (PointT<double>{0, 0}));
  // The width is exactly twice the distance from the left edge to zero, and the height likewise,
  // so the default clip is centred on the origin.
  EXPECT_EQ(state.clipRect, (RectT<double>{-5000000136282112.0, -5000000136282112.0, 10000000272564224.0,
                                           10000000272564224.0}));
  EXPECT_EQ(state.opacity, 1.0f);
  EXPECT_EQ(state.stencilSet, 0);
  EXPECT_FALSE(state.stencil);
  EXPECT_TRUE(context->GetStateStack().empty());
  EXPECT_EQ(context->GetRegion().GetRectCount(), 0);
  EXPECT_EQ(context->GetViewport(), (RectT<int32_t>{1, 2, 300, 200}));
  EXPECT_EQ(context->GetOffscreen(), 1);
  EXPECT_EQ(context->GetWindow(), nullptr);
}

// ---- creation by type

RCPtr<LRenderer> MakeRecordingRenderer(BV::WindowHandle) { return RecordingRenderer::Create(); }

TEST(LRendererCreate, UnknownOrUnregisteredTypesAreDomainErrors) {
  // The type that draws nothing needs no registration (see D3D9RendererTest).
  for (const int32_t type : {3, -1, LRenderer::kTypeOpenGL, LRenderer::kTypeGdiPlus}) {
    SCOPED_TRACE(type);
    try {
      LRenderer::Create(type, {0, 0, 10, 10}, nullptr);
      FAIL() << "no exception";
    } catch (const std::domain_error &e) {
      ExpectTextWithLine(e, std::string("Domain Error : BV::LRenderer::Create : ") + kRendererSource);
    }
  }
}

TEST(LRendererCreate, MakesTheRegisteredBackEnd) {
  EXPECT_EQ(LRenderer::RegisterFactory(3, &MakeRecordingRenderer), E_INVALIDARG);
  ASSERT_EQ(LRenderer::RegisterFactory(LRenderer::kTypeGdiPlus, &MakeRecordingRenderer), S_OK);
  const RCPtr<LRenderer> renderer = LRenderer::Create(LRenderer::kTypeGdiPlus, {0, 0, 10, 10}, nullptr);
  // The registry is static and outlives the test. The factory is taken out before the next
  // assertion, because a failing ASSERT_TRUE returns at once and would leave it there for later
  // tests.
  LRenderer::RegisterFactory(LRenderer::kTypeGdiPlus, nullptr);
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->GetType(), LRenderer::kTypeGdiPlus);
  EXPECT_THROW(LRenderer::Create(3, {}, nullptr), std::domain_error);
}

// ---- saving and restoring states

TEST_F(ActiveRenderer, PopStateRestoresEverythingThroughTheHooks) {
  const RCPtr<LStencil> saved = LStencil::Create(8, 8);
  Prepare({10, 20}, {1, 2, 3, 4});
  renderer->SetStencil(saved);
  // These two fields are written straight into the state, since no recorded call stands for them.
  // PopState has to bring them back as well.
  State().stencilSet = 1;
  State().opacity = 0.5f;
  renderer->PushState();

  const RCPtr<LStencil> other = LStencil::Create(2, 2);
  renderer->Translate({5, 5});
  renderer->SetClipRect({0, 0, 9, 9});
  renderer->SetStencil(other);
  State().stencilSet = 0;
  State().opacity = 0.25f;
  renderer->calls.clear();

  renderer->PopState();
  // The move back is the saved origin minus the current one: (10, 20) - (15, 25) = (-5, -5). The
  // saved clip and stencil follow as they were, in this order.
  EXPECT_EQ(renderer->calls, (Calls{RecordingRenderer::TranslateCall({-5, -5}),
                                    RecordingRenderer::ClipCall({1, 2, 3, 4}),
                                    RecordingRenderer::StencilCall(saved.Get())}));
  EXPECT_EQ(State().origin, (PointT<double>{10, 20}));
  EXPECT_EQ(State().clipRect, (RectT<double>{1, 2, 3, 4}));
  EXPECT_EQ(State().opacity, 0.5f);
  EXPECT_EQ(State().stencil.Get(), saved.Get());
  EXPECT_EQ(State().stencilSet, 1);
  EXPECT_EQ(SavedStates(), 0u);
  EXPECT_EQ(other->GetRefCount(), 1) << "the replaced stencil is released";
}

TEST_F(ActiveRenderer, PopStateWithNothingSavedChangesNothing) {
  Prepare({3, 4}, {0, 0, 10, 10});
  renderer->PopState();
  EXPECT_TRUE(renderer->calls.empty());
  EXPECT_EQ(State().origin, (PointT<double>{3, 4}));
  EXPECT_EQ(State().clipRect, (RectT<double>{0, 0, 10, 10}));
}

// PushTranslate needs a state saved earlier. Without one it neither moves the origin nor saves
// anything, so the PopState after it finds nothing to restore.
TEST_F(ActiveRenderer, PushTranslateWithNothingSavedDoesNothing) {
  renderer->PushTranslate({7, 7});
  renderer->PopState();
  EXPECT_TRUE(renderer->calls.empty());
  EXPECT_EQ(SavedStates(), 0u);
  EXPECT_EQ(State().origin, (PointT<double>{0, 0}));
}

TEST_F(ActiveRenderer, PushTranslateRoundsAndKeepsTheClipOnItsPixels) {
  Prepare({100, 100}, {10, 10, 20, 20});
  renderer->PushState();
  // Halves round away from zero, so (2.5, -2.5) becomes (3, -3). The clip moves the opposite way,
  // from (10, 10) to (7, 13), and its corner stays on pixel 110 in both directions: 100 + 10 = 103
  // + 7 and 97 + 13.
  renderer->PushTranslate({2.5, -2.5});
  EXPECT_EQ(renderer->calls, (Calls{RecordingRenderer::TranslateCall({3, -3})}));
  EXPECT_EQ(State().origin, (PointT<double>{103, 97}));
  EXPECT_EQ(State().clipRect, (RectT<double>{7, 13, 20, 20}));
  // One entry comes from PushState and one from PushTranslate itself, so a single PopState undoes
  // just the move.
  EXPECT_EQ(SavedStates(), 2u);

  renderer->PopState();
  EXPECT_EQ(State().origin, (PointT<double>{100, 100}));
  EXPECT_EQ(State().clipRect, (RectT<double>{10, 10, 20, 20}));
}

// ---- clips

TEST_F(ActiveRenderer, RelativeClipIsTheSnappedIntersectionInTheNewOrigin) {
  Prepare({100, 50}, {-10, -10, 200, 200});
  renderer->PushClip({10.4, 20.6, 50, 30}, {-5, 0.5, 30, 100.2}, nullptr, true);
  // clip within bounds: (10.4, 20.6) to (25, 50.6), snapped to (10, 20) to (25, 50).
  EXPECT_EQ(renderer->calls, (Calls{RecordingRenderer::ClipCall({10, 20, 15, 30}),
                                    RecordingRenderer::TranslateCall({10, 21})}));
  EXPECT_EQ(State().origin, (PointT<double>{110, 71}));
  EXPECT_EQ(State().clipRect, (RectT<double>{0, -1, 15, 30}));
  EXPECT_EQ(SavedStates(), 1u);
}

TEST_F(ActiveRenderer, RelativeClipIsNarrowedByTheCurrentClip) {
  Prepare({0, 0}, {0, 0, 20, 20});
  // The rectangles overlap the current clip from (10, 10) to (20, 20). Seen from the new origin at
  // (10, 10), that is a 10 by 10 clip at zero.
  renderer->PushClip({10, 10, 50, 50}, {0, 0, 100, 100}, nullptr, true);
  EXPECT_EQ(State().clipRect, (RectT<double>{0, 0, 10, 10}));
}

TEST_F(ActiveRenderer, RelativeClipOutsideTheBoundsIsEmpty) {
  // The first rectangle ends at x = 50 and the second begins at x = 100. Either side may be zero,
  // so the test does not fix how an empty clip is written.
  renderer->PushClip({0, 0, 50, 50}, {100, 0, 10, 10}, nullptr, true);
  const RectT<double> clip = State().clipRect;
  EXPECT_TRUE(clip.width == 0 || clip.height == 0) << clip.x << ", " << clip.y << ", " << clip.width << ", "
                                                   << clip.height;
}

TEST_F(ActiveRenderer, AbsoluteClipMovesTheOriginToTheBounds) {
  Prepare({100, 50}, {0, 0, 10, 10});
  // The move is the first rectangle's corner minus the current origin: (130 - 100, 60 - 50) = (30,
  // 10). The second rectangle, with 0.5 snapped to 0, becomes the clip and is not narrowed by the
  // current 10 by 10 one.
  renderer->PushClip({130, 60, 40, 40}, {0.5, 0, 500, 500}, nullptr, false);
  EXPECT_EQ(renderer->calls, (Calls{RecordingRenderer::ClipCall({0, 0, 500, 500}),
                                    RecordingRenderer::TranslateCall({30, 10})}));
  EXPECT_EQ(State().origin, (PointT<double>{130, 60}));
  EXPECT_EQ(State().clipRect, (RectT<double>{0, 0, 500, 500}));
}

TEST_F(ActiveRenderer, ASecondStenciledClipInstallsAFreshStencil) {
  const RCPtr<LStencil> stencil = LStencil::Create(10, 20);
  const RectT<double> area{0, 0, 50, 50};

  renderer->PushClip(area, area, stencil, true);
  EXPECT_EQ(State().stencil.Get(), stencil.Get());
  EXPECT_EQ(State().stencilSet, 1);

  // stencilSet is already 1, so the same stencil is not installed again. A new one of equal size
  // takes its place, and the first stays untouched for the saved state that still refers to it.
  renderer->PushClip(area, area, stencil, true);
  const RCPtr<LStencil> fresh = State().stencil;
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh.Get(), stencil.Get());
  EXPECT_EQ(fresh->GetRect(), (RectT<int32_t>{0, 0, 10, 20}));
  EXPECT_EQ(renderer->calls.back(), RecordingRenderer::StencilCall(fresh.Get()));

  renderer->calls.clear();
  renderer->PushClip(area, area, nullptr, true);
  EXPECT_EQ(renderer->calls.size(), 2u) << "no stencil call without a stencil";
  EXPECT_EQ(State().stencil.Get(), fresh.Get());

  // Three clips were pushed. Two pops return to the state after the first push, and the third to
  // the state without a stencil; by then only the local pointer still holds it.
  renderer->PopState();
  renderer->PopState();
  EXPECT_EQ(State().stencil.Get(), stencil.Get());
  renderer->PopState();
  EXPECT_FALSE(State().stencil);
  EXPECT_EQ(State().stencilSet, 0);
  EXPECT_EQ(stencil->GetRefCount(), 1);
}

// ---- drawing helpers of the base

TEST(LRendererFillFrameRect, DrawsOnlyTheVisibleParts) {
  const RectT<int32_t> rect{1, 2, 3, 4};
  const RGBAColor opaque{1, 1, 1, 1};
  const RGBAColor clear{1, 1, 1, 0};
  struct Case {
    RGBAColor fill;
    RGBAColor frame;
    Calls expected;
  };
  const Case cases[] = {
      {opaque, opaque, {RecordingRenderer::FillCall(rect, true), RecordingRenderer::FrameCall(rect)}},
      {opaque, clear, {RecordingRenderer::FillCall(rect, true)}},
      {clear, opaque, {RecordingRenderer::FrameCall(rect)}},
      {clear, clear, {}},
  };
  for (const Case &c : cases) {
    const RCPtr<RecordingRenderer> renderer = RecordingRenderer::Create();
    renderer->FillFrameRect(rect, c.fill, c.frame, 1.0f);
    EXPECT_EQ(renderer->calls, c.expected);
  }
}

}  // namespace
