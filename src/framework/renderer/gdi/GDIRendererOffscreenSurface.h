#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/Geometry.h"
#include "framework/core/RefCountedObject.h"
#include "framework/renderer/RenderContextInfo.h"
#include "platform/draw/Bitmap.h"
#include "platform/draw/Graphics.h"

namespace BV {

// One image a render context draws a frame into: a premultiplied bitmap of the viewport's size
// with a drawing surface on it whose translation and clip persist from frame to frame.
class LGDIRendererOffscreenSurface : public virtual LRefCountedObject {
public:
  static RCPtr<LGDIRendererOffscreenSurface> Create(int32_t width, int32_t height, WindowHandle window);

  // Replaces the image with a new, transparent one of the size (a side of 0 or less becomes 1)
  // and a fresh drawing surface on it.
  void Resize(int32_t width, int32_t height);
  // The image's width and height; 0 x 0 when it could not be made.
  PointT<int32_t> GetSize() const;
  // Draws the source rectangle of the image, pixel for pixel, with its top left at the point.
  Platform::Status Blit(Platform::Graphics &target, const PointT<int32_t> &point, const RectT<int32_t> &source) const;

  WindowHandle GetWindow() const { return mWindow; }
  Platform::Graphics &GetGraphics() { return *mGraphics; }
  Platform::Bitmap &GetBitmap() { return mBitmap; }

protected:
  ~LGDIRendererOffscreenSurface() override = default;

private:
  explicit LGDIRendererOffscreenSurface(WindowHandle window) : mWindow(window) {}

  WindowHandle mWindow;
  Platform::Bitmap mBitmap;
  std::unique_ptr<Platform::Graphics> mGraphics;
};

}  // namespace BV
