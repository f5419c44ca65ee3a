/*
 * Implements the whole renderer interface without producing output, so callers can run their usual
 * sequence of context, start, draw and finish calls against it. The only object it makes for them
 * is the context from InitRenderContextInfo. Starting, finishing and font metrics report success,
 * the drawing calls ignore their arguments, and the two copying calls report an error code.
 */
#include "framework/renderer/D3D9Renderer.h"

#include "framework/renderer/D3D9RenderContextInfo.h"

namespace BV {

RCPtr<LD3D9Renderer> LD3D9Renderer::Create() { return RCPtr<LD3D9Renderer>(new LD3D9Renderer()); }

// Success here does not mean the outputs were written. A font measured through this renderer keeps
// its line height of -1, so LFont::EnsureMetrics asks again on every request.
BVRESULT LD3D9Renderer::GetFontMetrics(const RCPtr<LFont> &, int32_t &, int32_t &, int32_t &) { return S_OK; }

RectT<float> LD3D9Renderer::MeasureString(const WString &, const RCPtr<LFont> &) { return {}; }

BVRESULT LD3D9Renderer::InitRenderContextInfo(const RectT<int32_t> &viewport, WindowHandle window, int32_t offscreen,
                                              RCPtr<LRenderContextInfo> &contextInfo) {
  // Replaces whatever context the caller's pointer held before.
  contextInfo = LD3D9RenderContextInfo::Create(viewport, window, offscreen);
  return S_OK;
}

BVRESULT LD3D9Renderer::RenderStart(const RCPtr<LRenderContextInfo> &) { return S_OK; }

BVRESULT LD3D9Renderer::RenderFinish(const RCPtr<LRenderContextInfo> &) { return S_OK; }

void LD3D9Renderer::DrawText(const WString &, const RCPtr<LFont> &, const PointT<int32_t> &, const RGBAColor &) {}

void LD3D9Renderer::FrameRect(const RectT<int32_t> &, const RGBAColor &, float) {}

void LD3D9Renderer::FillRect(const RectT<int32_t> &, const RGBAColor &, bool) {}

// The list's changed flag is not cleared, here or for the polylines below, so a list marked as
// changed remains so after the call.
void LD3D9Renderer::FillColorRects(ColorRectListT<float> &, const PointT<double> &, bool) {}

void LD3D9Renderer::DrawLine(const PointT<float> &, const PointT<float> &, const RGBAColor &, float) {}

void LD3D9Renderer::DrawPolyline(PolylineT<float> &, const RGBAColor &, const PointT<float> &, const PointT<float> &,
                                 bool) {}

void LD3D9Renderer::DrawLines(PolylineT<float> &, const RGBAColor &, const PointT<float> &, const PointT<float> &,
                              bool) {}

void LD3D9Renderer::DrawPolygon(PolylineT<float> &, const RGBAColor &, const PointT<float> &, const PointT<float> &,
                                bool) {}

void LD3D9Renderer::FillPolygon(PolylineT<float> &, const RGBAColor &, const PointT<float> &, const PointT<float> &,
                                bool) {}

void LD3D9Renderer::DrawBitmap(const RCPtr<LBitmap> &, const RectT<int32_t> &, int32_t) {}

// Unlike the drawing calls, this one tells the caller that nothing was copied.
BVRESULT LD3D9Renderer::CopyFromContext(const RCPtr<LRenderContextInfo> &, const PointT<int32_t> &,
                                        const RectT<int32_t> &) {
  return E_NOTIMPL;
}

BVRESULT LD3D9Renderer::PresentContext(const RCPtr<LRenderContextInfo> &, const PointT<int32_t> &) {
  return E_NOTIMPL;
}

}  // namespace BV
