#pragma once

#include <cstdint>

#include "framework/core/Geometry.h"
#include "framework/core/RefCountedObject.h"

namespace BV {

// A stencil of a given size, carried by the render state for clips that want one. The back-ends
// draw nothing with it.
class LStencil : public virtual LRefCountedObject {
public:
  static RCPtr<LStencil> Create(int32_t width, int32_t height);

  int32_t GetWidth() const { return mWidth; }
  int32_t GetHeight() const { return mHeight; }
  // Always (0, 0, width, height).
  const RectT<int32_t> &GetRect() const { return mRect; }

protected:
  ~LStencil() override = default;

private:
  LStencil(int32_t width, int32_t height);

  int32_t mWidth;
  int32_t mHeight;
  RectT<int32_t> mRect;
};

}  // namespace BV
