/*
 * Pins down a Direct3D 9 renderer that can be created and supplies a context but renders nothing.
 * Starting a frame, changing state, drawing and measuring have no effect, while copying between
 * contexts reports E_NOTIMPL. The tests give outputs and context known values first and then check
 * which of them are still there.
 */
#include "framework/renderer/D3D9Renderer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "framework/renderer/Bitmap.h"
#include "framework/renderer/D3D9RenderContextInfo.h"
#include "framework/renderer/Font.h"

namespace {

using BV::LRenderContextInfo;
using BV::LRenderer;
using BV::PointT;
using BV::RCPtr;
using BV::RectT;

class D3D9RendererTest : public ::testing::Test {
protected:
  // The default initialisers below have already run, so the renderer exists; this call fills the
  // context pointer, which is null until then.
  D3D9RendererTest() { renderer->InitRenderContextInfo({1, 2, 300, 200}, nullptr, 0, context); }

  RCPtr<LRenderer> renderer = LRenderer::Create(LRenderer::kTypeDirect3D9, {0, 0, 10, 10}, nullptr);
  RCPtr<LRenderContextInfo> context;
};

TEST_F(D3D9RendererTest, IsMadeByTypeWithAContextOfItsOwnThatHasNoArea) {
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->GetType(), LRenderer::kTypeDirect3D9);
  ASSERT_TRUE(context);
  // The cast gives null for a context of another class, so this checks the concrete type behind
  // the base pointer.
  EXPECT_TRUE(dynamic_cast<BV::LD3D9RenderContextInfo *>(context.Get()));
  EXPECT_EQ(context->GetViewport(), (RectT<int32_t>{1, 2, 300, 200}));
  // Starting at -1 shows that the call really writes the zeros.
  int32_t width = -1;
  int32_t height = -1;
  context->GetMaxViewportSize(width, height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

TEST_F(D3D9RendererTest, FramesStartNothingSoStateOperationsChangeNothing) {
  EXPECT_EQ(renderer->RenderStart(context), S_OK);
  EXPECT_EQ(renderer->RenderStart(context), S_OK) << "never started, so never reentered";
  EXPECT_EQ(renderer->RenderStart(RCPtr<LRenderContextInfo>()), S_OK);
  // Inside a running frame these calls would save a state, move the origin and narrow the clip.
  // Here the stack stays empty, the origin (0, 0) and the clip that of a default state.
  renderer->PushState();
  renderer->Translate({5, 6});
  renderer->SetClipRect({1, 1, 2, 2});
  // Success is reported although the viewport keeps its old rectangle, as the check further down
  // shows.
  EXPECT_EQ(renderer->SetViewport({0, 0, 1, 1}), S_OK);
  EXPECT_EQ(context->GetState().origin, (PointT<double>{0, 0}));
  EXPECT_EQ(context->GetState().clipRect, BV::RenderState().clipRect);
  EXPECT_TRUE(context->GetStateStack().empty());
  EXPECT_EQ(context->GetViewport(), (RectT<int32_t>{1, 2, 300, 200}));
  EXPECT_EQ(renderer->RenderFinish(context), S_OK);
  EXPECT_EQ(renderer->RenderFinish(RCPtr<LRenderContextInfo>()), S_OK);
}

TEST_F(D3D9RendererTest, DrawsAndMeasuresNothingAndCopiesAreNotImplemented) {
  const RCPtr<BV::LFont> font(new BV::LFont(u"Any Sans", 9.0f, 0));
  // Three different values that are not 0 make it visible that the outputs are left alone. S_OK
  // therefore does not mean that metrics were delivered, and callers must initialise the
  // variables.
  int32_t lineHeight = 7;
  int32_t ascent = 8;
  int32_t descent = 9;
  EXPECT_EQ(renderer->GetFontMetrics(font, lineHeight, ascent, descent), S_OK);
  EXPECT_EQ(lineHeight, 7);
  EXPECT_EQ(ascent, 8);
  EXPECT_EQ(descent, 9);
  EXPECT_EQ(renderer->MeasureString(u"Text", font), (RectT<float>{}));

  renderer->RenderStart(context);
  // A null bitmap, an unknown resize type: nothing is drawn, so nothing is refused.
  renderer->DrawBitmap(RCPtr<BV::LBitmap>(), {0, 0, 10, 10}, 7);
  renderer->DrawText(u"Text", font, {1, 1}, BV::RGBAColor{1, 1, 1, 1});
  renderer->FillFrameRect({0, 0, 5, 5}, BV::RGBAColor{1, 0, 0, 1}, BV::RGBAColor{0, 1, 0, 1}, 1.0f);
  // A single point encloses no area; the call must accept it like the other odd arguments.
  BV::PolylineT<float> polyline;
  polyline.GetPoints().AddItem({0, 0});
  renderer->FillPolygon(polyline, BV::RGBAColor{1, 1, 1, 1}, {0, 0}, {1, 1}, true);
  // Unlike drawing, copying returns a failure code, so a caller can tell that no pixels were
  // transferred.
  EXPECT_EQ(renderer->CopyFromContext(context, {0, 0}, {0, 0, 5, 5}), E_NOTIMPL);
  EXPECT_EQ(renderer->PresentContext(context, {0, 0}), E_NOTIMPL);
  renderer->RenderFinish(context);
}

}  // namespace
