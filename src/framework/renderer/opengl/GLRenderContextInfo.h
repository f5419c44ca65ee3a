#pragma once

#include <cstdint>

#include <GL/gl.h>

#include "framework/core/Result.h"
#include "framework/renderer/RenderContextInfo.h"
#include "platform/gl/GlDisplay.h"

namespace BV {

// A window (or offscreen target) drawn with OpenGL. The window's drawable on the renderer's GL
// display takes the place of a device context: the renderer gets both from the window and keeps
// the display alive longer than this object.
class LGLRenderContextInfo : public LRenderContextInfo {
public:
  // Reads the largest viewport of the current OpenGL context; (0, 0) when there is none.
  LGLRenderContextInfo(const RectT<int32_t> &viewport, WindowHandle window, int32_t offscreen,
                       const Platform::GlDisplay &display, Platform::GlDrawable drawable);

  void GetMaxViewportSize(int32_t &width, int32_t &height) const override;
  // Shows the back buffer of a window's drawable; nothing for an offscreen context.
  void SwapBuffers() const;
  // Called when this context becomes the active one; the renderer makes its rendering context
  // current on the drawable itself. Returns 0.
  BVRESULT Activate() { return S_OK; }
  // Copies the viewport's pixels of the frame just drawn into the context's texture, a texture
  // of the viewport's size. Needs the renderer's context current.
  void CaptureViewport();
  // The texture holding the offscreen image last captured; 0 before the first capture.
  GLuint GetTexture() const { return mTexture; }

  Platform::GlDrawable GetDrawable() const { return mDrawable; }

protected:
  // Deletes the texture when the renderer's context is current; otherwise it dies with the
  // context.
  ~LGLRenderContextInfo() override;

private:
  GLuint mTexture = 0;
  int32_t mMaxViewportWidth = 0;
  int32_t mMaxViewportHeight = 0;
  const Platform::GlDisplay &mDisplay;
  Platform::GlDrawable mDrawable;
};

}  // namespace BV
