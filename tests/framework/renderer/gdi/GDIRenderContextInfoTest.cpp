/*
 * Checks how a GDI render context keeps its images between frames and copies them to a window. A
 * bitmap filled with grey plays the window, and RedFrame runs a whole frame from RenderStart to
 * RenderFinish, so a red window pixel shows that it was copied. The context's region decides what
 * is copied and, when it covers the whole viewport, also makes the next RenderStart replace the
 * images. Offscreen contexts are read through their current surface instead.
 */
#include "framework/renderer/gdi/GDIRenderContextInfo.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "framework/renderer/gdi/GDIRenderer.h"
#include "platform/draw/Bitmap.h"
#include "platform/draw/Brush.h"
#include "platform/draw/Graphics.h"

namespace BV {
namespace {

using Platform::Argb;

constexpr Argb kRed = 0xFFFF0000;
constexpr Argb kGrey = 0xFF808080;

RGBAColor Red() {
  RGBAColor color;
  color.SetARGB(kRed);
  return color;
}

Argb PixelOf(Platform::Bitmap &bitmap, int32_t x, int32_t y) {
  Argb argb = 0;
  EXPECT_EQ(bitmap.GetPixel(x, y, argb), Platform::Status::Ok);
  return argb;
}

Argb SurfacePixel(const RCPtr<LGDIRenderContextInfo> &context, int32_t x, int32_t y) {
  // Flushing first makes sure that finished drawing is in the bitmap before it is read.
  context->GetCurrentSurface()->GetGraphics().Flush();
  return PixelOf(context->GetCurrentSurface()->GetBitmap(), x, y);
}

// A window's context over a grey stand-in for the window's pixels.
class GDIRenderContextInfoTest : public ::testing::Test {
protected:
  static constexpr int32_t kSize = 20;

  RCPtr<LGDIRenderContextInfo> NewContext(int32_t offscreen) {
    RCPtr<LRenderContextInfo> made;
    renderer->InitRenderContextInfo({0, 0, kSize, kSize}, nullptr, offscreen, made);
    return RCPtr<LGDIRenderContextInfo>::DynamicCast(made);
  }

  // One frame that fills the whole surface red, presenting the region.
  void RedFrame(const RCPtr<LGDIRenderContextInfo> &context) {
    // The target must be in place when RenderFinish copies the region, and is taken away again
    // once the frame is over.
    context->SetWindowTarget(&windowGraphics);
    renderer->RenderStart(context);
    renderer->FillRect({0, 0, kSize, kSize}, Red(), true);
    renderer->RenderFinish(context);
    context->SetWindowTarget(nullptr);
    windowGraphics.Flush();
  }

  RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create([] { return 0u; });
  Platform::Bitmap window{kSize, kSize, Platform::PixelFormat::PArgb32};
  // Draws into window, so it has to be declared after it.
  Platform::Graphics windowGraphics{window};

  void SetUp() override { windowGraphics.FillRectangle(Platform::SolidBrush(kGrey), {0, 0, kSize, kSize}); }
};

TEST_F(GDIRenderContextInfoTest, RenderFinishCopiesExactlyTheRegionToTheWindow) {
  RCPtr<LGDIRenderContextInfo> context = NewContext(0);
  // Region rectangles are left, top, right and bottom, with the last two exclusive: this one
  // covers columns 2 to 5 and rows 3 and 4. FillRect takes a width and height instead.
  context->GetRegion().AddRect({2, 3, 6, 5});
  context->GetRegion().AddRect({10, 10, 12, 20});
  RedFrame(context);
  for (int32_t y = 0; y < kSize; ++y) {
    for (int32_t x = 0; x < kSize; ++x) {
      const bool inRegion = (x >= 2 && x < 6 && y >= 3 && y < 5) || (x >= 10 && x < 12 && y >= 10);
      ASSERT_EQ(PixelOf(window, x, y), inRegion ? kRed : kGrey) << x << ", " << y;
    }
  }
  EXPECT_EQ(context->GetRegion().GetRectCount(), 2) << "the region stays";
}

TEST_F(GDIRenderContextInfoTest, OffscreenContextCopiesNothingToTheWindow) {
  RCPtr<LGDIRenderContextInfo> context = NewContext(1);
  context->GetRegion().AddRect({0, 0, kSize, kSize});
  RedFrame(context);
  EXPECT_EQ(PixelOf(window, 5, 5), kGrey);
  EXPECT_EQ(SurfacePixel(context, 5, 5), kRed);
}

// The images keep their pixels from frame to frame, unless the viewport's size changed or the
// whole viewport is to be presented: then both are made anew, empty.
TEST_F(GDIRenderContextInfoTest, ImagesAreRemadeOnlyForANewSizeOrAWholeViewport) {
  RCPtr<LGDIRenderContextInfo> context = NewContext(1);
  context->GetRegion().AddRect({0, 0, 5, 5});
  RedFrame(context);
  // This frame draws nothing, so red at (1, 1) can only come from the frame before.
  renderer->RenderStart(context);
  EXPECT_EQ(SurfacePixel(context, 1, 1), kRed) << "kept";
  renderer->RenderFinish(context);

  context->GetRegion().AddRect({0, 0, kSize, kSize});
  renderer->RenderStart(context);
  EXPECT_EQ(SurfacePixel(context, 1, 1), 0u) << "whole viewport: remade";
  renderer->FillRect({0, 0, 2, 2}, Red(), true);
  // The red just drawn must be gone in the next frame, which is the first to start with the new
  // viewport size.
  renderer->SetViewport({0, 0, 30, 25});
  renderer->RenderFinish(context);

  // With the region empty, only the new size can be the reason for new images.
  context->GetRegion().Clear();
  renderer->RenderStart(context);
  EXPECT_EQ(context->GetCurrentSurface()->GetSize(), (PointT<int32_t>{30, 25}));
  EXPECT_EQ(context->GetOtherSurface()->GetSize(), (PointT<int32_t>{30, 25}));
  EXPECT_EQ(SurfacePixel(context, 1, 1), 0u) << "new size: remade";
  renderer->RenderFinish(context);
}

TEST_F(GDIRenderContextInfoTest, EmptyViewportStillGetsOnePixelImages) {
  RCPtr<LRenderContextInfo> made;
  // Both a zero width and a negative height are raised to 1.
  ASSERT_EQ(renderer->InitRenderContextInfo({0, 0, 0, -3}, nullptr, 1, made), S_OK);
  RCPtr<LGDIRenderContextInfo> context = RCPtr<LGDIRenderContextInfo>::DynamicCast(made);
  EXPECT_EQ(context->GetCurrentSurface()->GetSize(), (PointT<int32_t>{1, 1}));
}

}  // namespace
}  // namespace BV
