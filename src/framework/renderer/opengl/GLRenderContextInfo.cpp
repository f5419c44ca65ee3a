#include "framework/renderer/opengl/GLRenderContextInfo.h"

#include "framework/renderer/opengl/GLErrors.h"

namespace BV {

LGLRenderContextInfo::LGLRenderContextInfo(const RectT<int32_t> &viewport, WindowHandle window, int32_t offscreen,
                                           const Platform::GlDisplay &display, Platform::GlDrawable drawable)
    : LRenderContextInfo(viewport, window, offscreen), mDisplay(display), mDrawable(drawable) {
  GLint dims[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
  mMaxViewportWidth = dims[0];
  mMaxViewportHeight = dims[1];
  DrainGLErrors();
}

void LGLRenderContextInfo::GetMaxViewportSize(int32_t &width, int32_t &height) const {
  width = mMaxViewportWidth;
  height = mMaxViewportHeight;
}

void LGLRenderContextInfo::SwapBuffers() const {
  if (GetOffscreen() == 0) {
    mDisplay.SwapBuffers(mDrawable);
  }
}

}  // namespace BV
