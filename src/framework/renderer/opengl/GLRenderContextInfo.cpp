/*
 * Keeps the OpenGL state of one render target: viewport limits queried once at construction, so
 * later reads need no current context, and a texture that CaptureViewport creates on demand and
 * refills with each captured frame.
 */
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

LGLRenderContextInfo::~LGLRenderContextInfo() {
  if (mTexture != 0 && glIsTexture(mTexture)) {
    glDeleteTextures(1, &mTexture);
    DrainGLErrors();
  }
}

void LGLRenderContextInfo::CaptureViewport() {
  // A stored name that the current context does not know as a texture is replaced too, not just a
  // missing one.
  if (mTexture == 0 || !glIsTexture(mTexture)) {
    glGenTextures(1, &mTexture);
  }
  glBindTexture(GL_TEXTURE_2D, mTexture);
  // Only level 0 is ever filled; the default minifying filter expects mipmaps and would leave the
  // texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  // The copy respecifies the texture's storage each time, so a changed viewport size needs no
  // separate handling.
  const RectT<int32_t> &viewport = GetViewport();
  // The texture rows run from the bottom of the viewport up, as the framebuffer's do.
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, viewport.x, viewport.y, viewport.width, viewport.height, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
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
