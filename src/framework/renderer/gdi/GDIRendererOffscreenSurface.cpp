#include "framework/renderer/gdi/GDIRendererOffscreenSurface.h"

#include <algorithm>

namespace BV {

RCPtr<LGDIRendererOffscreenSurface> LGDIRendererOffscreenSurface::Create(int32_t width, int32_t height,
                                                                         WindowHandle window) {
  RCPtr<LGDIRendererOffscreenSurface> surface(new LGDIRendererOffscreenSurface(window));
  surface->Resize(width, height);
  return surface;
}

void LGDIRendererOffscreenSurface::Resize(int32_t width, int32_t height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  mGraphics.reset();
  // An image of the size already is cleared where it lies: each whole frame asks for a new one,
  // and fresh memory of a window's size costs many times its clearing.
  const bool reused = mBitmap.GetLastStatus() == Platform::Status::Ok && mBitmap.GetWidth() == width &&
                      mBitmap.GetHeight() == height;
  // The format windows are drawn from fastest; a failure stays as the bitmap's last status.
  if (!reused)
    mBitmap = Platform::Bitmap(width, height, Platform::PixelFormat::PArgb32);
  mGraphics = std::make_unique<Platform::Graphics>(mBitmap);
  if (reused)
    mGraphics->Clear(0);
}

PointT<int32_t> LGDIRendererOffscreenSurface::GetSize() const { return {mBitmap.GetWidth(), mBitmap.GetHeight()}; }

Platform::Status LGDIRendererOffscreenSurface::Blit(Platform::Graphics &target, const PointT<int32_t> &point,
                                                    const RectT<int32_t> &source) const {
  // Only the part of the source inside the image is drawn, where it would have been drawn.
  RectT<int32_t> inside;
  if (!IntersectIntRect(source, {0, 0, mBitmap.GetWidth(), mBitmap.GetHeight()}, inside))
    return Platform::Status::Ok;
  const float x = float(point.x) + float(inside.x - source.x);
  const float y = float(point.y) + float(inside.y - source.y);
  return target.DrawImage(mBitmap, Platform::PointF{x, y},
                          Platform::RectI{inside.x, inside.y, inside.width, inside.height});
}

}  // namespace BV
