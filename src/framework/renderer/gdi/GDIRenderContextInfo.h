#pragma once

#include <cstdint>

#include "framework/core/Geometry.h"
#include "framework/renderer/RenderContextInfo.h"
#include "framework/renderer/gdi/GDIRendererOffscreenSurface.h"
#include "platform/draw/Graphics.h"

namespace BV {

// A render context of the GDI+ back-end: two offscreen images of the viewport's size. A frame is
// drawn into the current one; a window's context then copies the rectangles of its region from
// it to the window. The images keep their pixels from frame to frame, so that a frame only
// redraws what it presents.
class LGDIRenderContextInfo : public LRenderContextInfo {
public:
  static constexpr int32_t kMaxViewportSide = 4096;

  static RCPtr<LGDIRenderContextInfo> Create(const RectT<int32_t> &viewport, WindowHandle window, int32_t offscreen);

  void GetMaxViewportSize(int32_t &width, int32_t &height) const override;

  const RCPtr<LGDIRendererOffscreenSurface> &GetCurrentSurface() const { return mCurrentSurface; }
  const RCPtr<LGDIRendererOffscreenSurface> &GetOtherSurface() const { return mOtherSurface; }

  // Readies the images for a frame: both are made anew, empty, when their size is not the
  // viewport's or when the region asks for the whole viewport; otherwise they are kept.
  void BeginRender();
  // Finishes the frame's drawing. A window's context then copies each rectangle of its region
  // from the current image to the same place of the window's drawing target; the region stays.
  void Flush();
  // The two images change places.
  void SwapSurfaces();

  // Where the window shows its pixels while it paints: the window layer sets it around the
  // frames it renders from its paint and clears it after. Without one (outside a paint), or for
  // an offscreen context, Flush copies nothing.
  void SetWindowTarget(Platform::Graphics *target) { mWindowTarget = target; }

protected:
  ~LGDIRenderContextInfo() override = default;

private:
  LGDIRenderContextInfo(const RectT<int32_t> &viewport, WindowHandle window, int32_t offscreen);

  bool RegionIsWholeViewport() const;

  RCPtr<LGDIRendererOffscreenSurface> mCurrentSurface;
  RCPtr<LGDIRendererOffscreenSurface> mOtherSurface;
  Platform::Graphics *mWindowTarget = nullptr;
};

}  // namespace BV
