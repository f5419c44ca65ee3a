/*
 * Keeps a pair of equally sized images for a context and moves finished pixels to its window. The
 * region steers both ends of a frame: BeginRender reads it to decide whether old pixels survive,
 * and Flush to choose what to copy, so it has to be set before the frame begins.
 */
#include "framework/renderer/gdi/GDIRenderContextInfo.h"

#include <utility>

#include "framework/core/Array.h"

namespace BV {

RCPtr<LGDIRenderContextInfo> LGDIRenderContextInfo::Create(const RectT<int32_t> &viewport, WindowHandle window,
                                                           int32_t offscreen) {
  return RCPtr<LGDIRenderContextInfo>(new LGDIRenderContextInfo(viewport, window, offscreen));
}

LGDIRenderContextInfo::LGDIRenderContextInfo(const RectT<int32_t> &viewport, WindowHandle window, int32_t offscreen)
    : LRenderContextInfo(viewport, window, offscreen),
      mCurrentSurface(LGDIRendererOffscreenSurface::Create(viewport.width, viewport.height, window)),
      mOtherSurface(LGDIRendererOffscreenSurface::Create(viewport.width, viewport.height, window)) {}

void LGDIRenderContextInfo::GetMaxViewportSize(int32_t &width, int32_t &height) const {
  width = kMaxViewportSide;
  height = kMaxViewportSide;
}

bool LGDIRenderContextInfo::RegionIsWholeViewport() const {
  // An empty region, or one of several rectangles, counts as partial whatever it covers.
  if (GetRegion().GetRectCount() != 1)
    return false;
  EdgeRect bounds;
  GetRegion().GetBounds(bounds);
  const RectT<int32_t> &viewport = GetViewport();
  // The region's bounds are edges, not sizes: a 300 by 200 viewport at 10, 20 is compared as 10,
  // 20, 310, 220.
  return bounds == EdgeRect{viewport.x, viewport.y, viewport.x + viewport.width, viewport.y + viewport.height};
}

void LGDIRenderContextInfo::BeginRender() {
  const RectT<int32_t> &viewport = GetViewport();
  const PointT<int32_t> size = mCurrentSurface->GetSize();
  // A partial frame redraws only its region, so resizing here would lose the pixels around it.
  // Testing one image is enough, as both are resized together.
  if (size == PointT<int32_t>{viewport.width, viewport.height} && !RegionIsWholeViewport())
    return;
  mCurrentSurface->Resize(viewport.width, viewport.height);
  mOtherSurface->Resize(viewport.width, viewport.height);
}

void LGDIRenderContextInfo::Flush() {
  // Comes before the early return so that an offscreen context's drawing is finished too;
  // LGDIRenderer::CopyFromContext reads from that surface.
  mCurrentSurface->GetGraphics().Flush();
  if (GetOffscreen() || !mWindowTarget)
    return;
  Array<RectT<int32_t>> rects;
  GetRegion().GetRects(rects);
  for (uint32_t i = rects.GetCount(); i-- > 0;) {
    const RectT<int32_t> &rect = rects.GetData()[i];
    mCurrentSurface->Blit(*mWindowTarget, {rect.x, rect.y}, rect);
  }
}

// Only the pointers trade places, so a Graphics taken from the current surface earlier now draws
// into the other one.
void LGDIRenderContextInfo::SwapSurfaces() { std::swap(mCurrentSurface, mOtherSurface); }

}  // namespace BV
