#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "framework/renderer/Bitmap.h"
#include "framework/renderer/PurgableObjectCache.h"
#include "framework/renderer/Renderer.h"
#include "framework/renderer/fonts/FontRenderer.h"
#include "framework/renderer/opengl/GLDisplayList.h"
#include "framework/renderer/opengl/GLRenderContextInfo.h"
#include "framework/renderer/opengl/GLTexture.h"
#include "platform/gl/GlDisplay.h"

namespace BV {

// Where OpenGL draws for a window: the GL display on the window layer's X connection and the
// window's X window, made with the visual of LGLRenderer::ChooseWindowFormat. A null display
// means the window cannot be drawn into with OpenGL.
struct GLWindowTarget {
  const Platform::GlDisplay *display = nullptr;
  Platform::GlDrawable drawable = 0;
};

// The OpenGL back-end (renderer type kTypeOpenGL): OpenGL 1.1 on the window's X window through
// GLX, with a top-left, pixel-exact projection and clipping by the scissor box. Polylines,
// polygons and colour-rectangle lists are kept as display lists and bitmaps as one texture per
// owning image, in caches that drop their idle entries once five minutes have passed since the
// last purge. Text goes through the FreeType font renderer and its glyph atlas.
//
// The renderer owns one rendering context, current only between RenderStart and RenderFinish.
// Textured drawing (bitmaps, text, copies of contexts) leaves texturing on and every other drawing
// turns it off when it finds it on, since a software renderer pays dearly for each switch.
// UI thread only.
class LGLRenderer : public LRenderer {
public:
  using TickSource = std::function<uint32_t()>;
  // Where a window's GL target comes from when it is not the window layer's own answer
  // (Platform::Window::GetGlDisplay and GetGlDrawable), which an empty resolver takes.
  using WindowResolver = std::function<GLWindowTarget(WindowHandle)>;

  static constexpr uint32_t kListCacheCapacity = 256;
  static constexpr uint32_t kTextureCacheCapacity = 64;

  // The renderer for the window, drawing text through the font renderer (may be null: no
  // text). Without a tick source it reads the application's clock. A window whose format cannot
  // be set up shows the driver message box and throws a runtime error.
  static RCPtr<LGLRenderer> Create(const RCPtr<LFontRenderer> &fontRenderer, WindowHandle window,
                                   WindowResolver resolver = {}, TickSource ticks = {});

  // The pixel format the renderer settles on for windows of the display. An X window's visual is
  // fixed when it is made, so the window layer makes its drawing windows with this format's
  // visual before it asks for a renderer.
  static Platform::GlResult<int> ChooseWindowFormat(const Platform::GlDisplay &display);

  // E_FAIL without a font renderer.
  BVRESULT GetFontMetrics(const RCPtr<LFont> &font, int32_t &lineHeight, int32_t &ascent, int32_t &descent) override;
  // The all-zero rectangle without a font renderer.
  RectT<float> MeasureString(const WString &text, const RCPtr<LFont> &font) override;

  int32_t GetType() const override { return kTypeOpenGL; }
  // A context on the window (the renderer's own window when null). The window must have the
  // renderer's pixel format: otherwise the driver message box and a runtime error, the context
  // made being left in `contextInfo`.
  BVRESULT InitRenderContextInfo(const RectT<int32_t> &viewport, WindowHandle window, int32_t offscreen,
                                 RCPtr<LRenderContextInfo> &contextInfo) override;
  // Sets the viewport and a projection of one unit per pixel with y growing downwards.
  BVRESULT SetViewport(const RectT<int32_t> &viewport) override;
  // Makes the rendering context current on the context's window. E_INVALIDARG for a context
  // this back-end did not make and E_FAIL when the context cannot be made current: the context
  // is started all the same, and nothing is drawn into it.
  BVRESULT RenderStart(const RCPtr<LRenderContextInfo> &context) override;
  // Presents a window's frame (by a swap, a back-to-front copy or a flush, as the pixel format
  // allows) or keeps an offscreen frame as the context's texture.
  BVRESULT RenderFinish(const RCPtr<LRenderContextInfo> &context) override;

  void DrawText(const WString &text, const RCPtr<LFont> &font, const PointT<int32_t> &position,
                const RGBAColor &color) override;
  void FrameRect(const RectT<int32_t> &rect, const RGBAColor &color, float lineWidth) override;
  // Blend false replaces the pixels of the rectangle, within the clip, with the colour.
  void FillRect(const RectT<int32_t> &rect, const RGBAColor &color, bool blend) override;
  // Draws the last rectangle first, so the first ends up on top.
  void FillColorRects(ColorRectListT<float> &rects, const PointT<double> &offset, bool keep) override;
  void DrawLine(const PointT<float> &from, const PointT<float> &to, const RGBAColor &color, float width) override;
  void DrawPolyline(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                    const PointT<float> &scale, bool keep) override;
  void DrawLines(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                 const PointT<float> &scale, bool keep) override;
  // The outline is closed only when the last point repeats the first.
  void DrawPolygon(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                   const PointT<float> &scale, bool keep) override;
  void FillPolygon(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                   const PointT<float> &scale, bool keep) override;
  // A null bitmap throws the failed result E_INVALIDARG; an unknown resize type throws a logic
  // error unless the sizes are equal. Tiles at the edges are drawn whole and cut by the clip; a
  // bitmap without pixels draws nothing.
  void DrawBitmap(const RCPtr<LBitmap> &bitmap, const RectT<int32_t> &destination, int32_t resizeType) override;
  // E_INVALIDARG unless the source is an offscreen context of this back-end.
  BVRESULT CopyFromContext(const RCPtr<LRenderContextInfo> &source, const PointT<int32_t> &point,
                           const RectT<int32_t> &sourceRect) override;
  // Draws the offscreen context's last frame at the point, replacing what is there.
  // E_INVALIDARG unless the context is an offscreen context of this back-end.
  BVRESULT PresentContext(const RCPtr<LRenderContextInfo> &context, const PointT<int32_t> &point) override;

  void SetClipRect(const RectT<double> &rect) override;
  void Translate(const PointT<double> &offset) override;

  // The chosen pixel format and what it offers.
  int GetPixelFormat() const { return mPixelFormat; }
  bool IsDoubleBuffered() const { return mDescriptor.doubleBuffer; }
  bool SwapsByCopy() const { return mDescriptor.swapCopy; }

protected:
  LGLRenderer(const RCPtr<LFontRenderer> &fontRenderer, WindowHandle window, WindowResolver resolver,
              TickSource ticks);
  ~LGLRenderer() override;

private:
  using ListCache = PurgableObjectCache<LGLDisplayList, PolylineT<float>, intptr_t, &PolylineT<float>::GetHandle>;
  using RectListCache =
      PurgableObjectCache<LGLDisplayList, ColorRectListT<float>, intptr_t, &ColorRectListT<float>::GetHandle>;
  using TextureCache = PurgableObjectCache<LGLTexture, RCPtr<LBitmap>, uintptr_t, &LBitmap::GetHandle>;

  enum class Shape { Segments, Lines, Outline, Fill };

  // The pixel format negotiation on a hidden window; throws after the driver message box.
  void SetUpContext(const GLWindowTarget &target);
  // Whether the display's extension string names the extension.
  bool HasExtension(const Platform::GlDisplay &display, std::string_view name) const;
  [[noreturn]] void Fail(const char16_t *messageId, const Platform::GlError &error, int line) const;
  GLWindowTarget Resolve(WindowHandle window) const;
  BVRESULT Activate(LGLRenderContextInfo &context);
  void ReleaseContext() const;
  static void SetInitialState();
  void SetScissor(const RectT<double> &rect) const;
  void PresentWindowFrame(const LGLRenderContextInfo &context) const;
  void DrawCached(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                  const PointT<float> &scale, bool keep, Shape shape);
  static void IssueShape(const PolylineT<float> &polyline, Shape shape);
  ListCache &CacheOf(Shape shape);
  void DrawTexturedQuad(GLuint texture, const float texCoords[4], const float quad[4]) const;
  static RCPtr<LGLRenderContextInfo> OffscreenContext(const RCPtr<LRenderContextInfo> &context);
  void PurgeCaches(const LGLRenderContextInfo *finished);

  RCPtr<LFontRenderer> mFontRenderer;
  WindowHandle mWindow;
  WindowResolver mResolver;
  TickSource mTicks;
  PurgeSchedule mPurgeSchedule;
  ListCache mFillCache{kListCacheCapacity};
  ListCache mOutlineCache{kListCacheCapacity};
  ListCache mSegmentCache{kListCacheCapacity};
  ListCache mStripCache{kListCacheCapacity};
  RectListCache mColorRectCache{kListCacheCapacity};
  TextureCache mTextureCache{kTextureCacheCapacity};
  const Platform::GlDisplay *mDisplay = nullptr;
  Platform::GlContext mContext = nullptr;
  Platform::GlPixelFormat mDescriptor;
  int mPixelFormat = 0;
  // The drawable the context was last made current on.
  Platform::GlDrawable mCurrentDrawable = 0;
};

// Makes LRenderer::Create build this back-end, with the FreeType text path, for kTypeOpenGL;
// each window gives its own GL target unless a resolver is given. The window layer calls it once,
// on the UI thread, before it makes its first window.
void RegisterGLRenderer(LGLRenderer::WindowResolver resolver = {});

}  // namespace BV
