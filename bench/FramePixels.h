#pragma once

// Whether two offscreen frames of the 2D back-end hold the same pixels: a baseline is only
// timed once it paints what the project's code paints.

#include <cstdint>

#include "framework/renderer/gdi/GDIRenderContextInfo.h"

namespace BV::Bench {

inline bool SamePixels(const RCPtr<LRenderContextInfo> &a, const RCPtr<LRenderContextInfo> &b, int32_t width,
                       int32_t height) {
  Platform::Bitmap &first = RCPtr<LGDIRenderContextInfo>::DynamicCast(a)->GetCurrentSurface()->GetBitmap();
  Platform::Bitmap &second = RCPtr<LGDIRenderContextInfo>::DynamicCast(b)->GetCurrentSurface()->GetBitmap();
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      Platform::Argb pa = 0, pb = 1;
      first.GetPixel(x, y, pa);
      second.GetPixel(x, y, pb);
      if (pa != pb)
        return false;
    }
  }
  return true;
}

}  // namespace BV::Bench
