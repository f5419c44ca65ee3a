#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/Geometry.h"
#include "framework/core/StringT.h"
#include "framework/renderer/ColorRectListT.h"
#include "framework/renderer/MeasurementRenderer.h"
#include "framework/renderer/PolylineT.h"
#include "framework/renderer/RGBAColor.h"
#include "framework/renderer/RenderContextInfo.h"
#include "framework/renderer/Stencil.h"

namespace BV {

class LBitmap;

// Everything that is drawn goes through a renderer. It draws into render contexts: the context
// given to RenderStart is active until its RenderFinish, and contexts may nest (the innermost is
// active). The state operations work on the active context's render state and its stack of saved
// states, so that nested drawing code can move the origin and narrow the clip and restore both
// on the way out (see CAutoClip). Drawing coordinates are relative to the active origin.
//
// A back-end that overrides SetClipRect, Translate or SetStencil calls the base first; the base
// pushes and pops reach those three through the virtual table, so the overrides see every change.
// With no active context the state operations do nothing.
class LRenderer : public LMeasurementRenderer {
public:
  static constexpr int32_t kTypeOpenGL = 0;
  static constexpr int32_t kTypeGdiPlus = 1;
  static constexpr int32_t kTypeDirect3D9 = 2;

  // How DrawBitmap fits a bitmap to a destination of another size (the skin's words).
  static constexpr int32_t kResizeStretch = 0;
  static constexpr int32_t kResizeTile = 1;
  static constexpr int32_t kResizeCenter = 2;

  using Factory = RCPtr<LRenderer> (*)(WindowHandle window);

  // A renderer of the type for the window, made by the factory its back-end registered
  // (kTypeDirect3D9, which draws nothing, needs none). A type other than the three, or one whose
  // back-end has not registered, throws a domain error. The client rectangle is not used.
  static RCPtr<LRenderer> Create(int32_t type, const RectT<int32_t> &clientRect, WindowHandle window);
  // Makes Create use `factory` for `type` (one of the three); E_INVALIDARG for another type.
  // Back-ends are registered once, on the UI thread, before the first window is made.
  static BVRESULT RegisterFactory(int32_t type, Factory factory);

  virtual int32_t GetType() const = 0;
  // A new context of this back-end for the viewport and window; offscreen is nonzero for a
  // context never copied to a window.
  virtual BVRESULT InitRenderContextInfo(const RectT<int32_t> &viewport, WindowHandle window, int32_t offscreen,
                                         RCPtr<LRenderContextInfo> &contextInfo) = 0;
  // Stores the active context's viewport; returns 0.
  virtual BVRESULT SetViewport(const RectT<int32_t> &viewport);
  // Stores the stencil (may be null) in the active state; returns 0.
  virtual BVRESULT SetStencil(const RCPtr<LStencil> &stencil);
  // Makes the context active. Throws for a null context and for one already started.
  virtual BVRESULT RenderStart(const RCPtr<LRenderContextInfo> &context);
  // Ends the active context; throws when `context` is not the active one.
  virtual BVRESULT RenderFinish(const RCPtr<LRenderContextInfo> &context);

  virtual void DrawText(const WString &text, const RCPtr<LFont> &font, const PointT<int32_t> &position,
                        const RGBAColor &color) = 0;
  // The outline of the rectangle.
  virtual void FrameRect(const RectT<int32_t> &rect, const RGBAColor &color, float lineWidth) = 0;
  // Blend true draws over what is there; false replaces the pixels.
  virtual void FillRect(const RectT<int32_t> &rect, const RGBAColor &color, bool blend) = 0;
  // FillRect (blending) when the fill colour is not fully transparent, then FrameRect when the
  // frame colour is not.
  virtual void FillFrameRect(const RectT<int32_t> &rect, const RGBAColor &fillColor, const RGBAColor &frameColor,
                             float frameWidth);
  virtual void FillColorRects(ColorRectListT<float> &rects, const PointT<double> &offset, bool keep) = 0;
  virtual void DrawLine(const PointT<float> &from, const PointT<float> &to, const RGBAColor &color,
                        float width) = 0;
  // The polyline operations draw the points moved by the offset and scaled by the scale, with
  // the polyline's own line width. Keep true lets a back-end keep what it built for the next
  // frame. DrawPolyline: the points in pairs, each pair one segment.
  virtual void DrawPolyline(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                            const PointT<float> &scale, bool keep) = 0;
  // The points as one connected line.
  virtual void DrawLines(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                         const PointT<float> &scale, bool keep) = 0;
  // The points as an outline.
  virtual void DrawPolygon(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                           const PointT<float> &scale, bool keep) = 0;
  // The closed figure filled with the colour.
  virtual void FillPolygon(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                           const PointT<float> &scale, bool keep) = 0;
  // resizeType: kResizeStretch, kResizeTile or kResizeCenter.
  virtual void DrawBitmap(const RCPtr<LBitmap> &bitmap, const RectT<int32_t> &destination, int32_t resizeType) = 0;
  // Copies part of another context's offscreen image into the active context at the point.
  virtual BVRESULT CopyFromContext(const RCPtr<LRenderContextInfo> &source, const PointT<int32_t> &point,
                                   const RectT<int32_t> &sourceRect) = 0;
  virtual BVRESULT PresentContext(const RCPtr<LRenderContextInfo> &context, const PointT<int32_t> &point) = 0;

  // Saves the state and moves the origin by the offset rounded to whole pixels, keeping the clip
  // on the same pixels. Does nothing at all when no state is saved yet.
  virtual void PushTranslate(const PointT<double> &offset);
  // Saves the state, clips and moves the origin to the bounds. Relative: bounds and clip are
  // relative to the current origin and the new clip is the clip within the bounds and the current
  // clip; otherwise the bounds are absolute and the clip is taken as given. A stencil is installed
  // (a fresh one of its size when a stencil is set already).
  virtual void PushClip(const RectT<double> &bounds, const RectT<double> &clip, const RCPtr<LStencil> &stencil,
                        bool relative);
  virtual void PushState();
  // Restores the last saved state; nothing when none is saved.
  virtual void PopState();
  virtual void SetClipRect(const RectT<double> &rect);
  // Adds the offset to the origin.
  virtual void Translate(const PointT<double> &offset);
  // The active context's current state, where drawing code reads its origin and clip; null with
  // no active context.
  RenderState *GetRenderState() const {
    LRenderContextInfo *context = GetActiveContext();
    return context ? &context->GetState() : nullptr;
  }
  // How many states the active context has saved and not restored yet; 0 with no active context.
  size_t GetSavedStateCount() const {
    LRenderContextInfo *context = GetActiveContext();
    return context ? context->GetStateStack().size() : 0;
  }

protected:
  LRenderer() = default;
  ~LRenderer() override = default;

  // The application's millisecond clock, which times the purges of the back-ends' caches; the
  // platform's monotonic clock while there is no application object.
  static uint32_t ApplicationTickCount();
  // The active context (the last one started), or null.
  LRenderContextInfo *GetActiveContext() const { return mContexts.empty() ? nullptr : mContexts.back().Get(); }
  // The number of contexts started and not finished.
  size_t GetContextCount() const { return mContexts.size(); }

private:
  std::vector<RCPtr<LRenderContextInfo>> mContexts;
};

}  // namespace BV
