#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/renderer/AutoClip.h"
#include "framework/renderer/Region.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "framework/renderer/gdi/GDIRenderer.h"

namespace BV::Test {

// The colour painted at a point of a control (outer coordinates) when the tree of `root` is
// drawn offscreen through the 2D back-end into a frame of width × height.
inline uint32_t OffscreenPixel(const RCPtr<LControl> &root, int32_t width, int32_t height,
                               const RCPtr<LControl> &control, int32_t x, int32_t y) {
  const RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
  RCPtr<LRenderContextInfo> made;
  EXPECT_EQ(renderer->InitRenderContextInfo({0, 0, width, height}, nullptr, 1, made), S_OK);
  const RCPtr<LGDIRenderContextInfo> context = RCPtr<LGDIRenderContextInfo>::DynamicCast(made);
  renderer->RenderStart(context);
  {
    LRegion update;
    update.AddRect({0, 0, width, height});
    RCPtrArray<LControl> deferred;
    const CAutoClip clip(renderer, {0, 0, double(width), double(height)}, {0, 0, double(width), double(height)},
                         RCPtr<LStencil>());
    root->Render(renderer, update, deferred, 0);
  }
  context->GetCurrentSurface()->GetGraphics().Flush();
  const PointT<double> origin = control->GetOriginInRoot();
  Platform::Argb argb = 0;
  EXPECT_EQ(context->GetCurrentSurface()->GetBitmap().GetPixel(static_cast<int32_t>(origin.x) + x,
                                                               static_cast<int32_t>(origin.y) + y, argb),
            Platform::Status::Ok);
  renderer->RenderFinish(context);
  return argb;
}

}  // namespace BV::Test
