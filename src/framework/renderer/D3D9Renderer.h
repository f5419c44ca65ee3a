#pragma once

#include <cstdint>

#include "framework/renderer/Renderer.h"

namespace BV {

// Renderer type kTypeDirect3D9: a back-end that draws nothing. It makes its own contexts but
// never starts one, so the state operations find no active context and do nothing; text has no
// extent; copies between contexts are not implemented.
class LD3D9Renderer : public LRenderer {
public:
  static RCPtr<LD3D9Renderer> Create();

  // 0, leaving the outputs as they are.
  BVRESULT GetFontMetrics(const RCPtr<LFont> &font, int32_t &lineHeight, int32_t &ascent, int32_t &descent) override;
  // The all-zero rectangle.
  RectT<float> MeasureString(const WString &text, const RCPtr<LFont> &font) override;

  int32_t GetType() const override { return kTypeDirect3D9; }
  // An LD3D9RenderContextInfo; 0.
  BVRESULT InitRenderContextInfo(const RectT<int32_t> &viewport, WindowHandle window, int32_t offscreen,
                                 RCPtr<LRenderContextInfo> &contextInfo) override;
  // 0, without starting or finishing anything.
  BVRESULT RenderStart(const RCPtr<LRenderContextInfo> &context) override;
  BVRESULT RenderFinish(const RCPtr<LRenderContextInfo> &context) override;

  void DrawText(const WString &text, const RCPtr<LFont> &font, const PointT<int32_t> &position,
                const RGBAColor &color) override;
  void FrameRect(const RectT<int32_t> &rect, const RGBAColor &color, float lineWidth) override;
  void FillRect(const RectT<int32_t> &rect, const RGBAColor &color, bool blend) override;
  void FillColorRects(ColorRectListT<float> &rects, const PointT<double> &offset, bool keep) override;
  void DrawLine(const PointT<float> &from, const PointT<float> &to, const RGBAColor &color, float width) override;
  void DrawPolyline(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                    const PointT<float> &scale, bool keep) override;
  void DrawLines(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                 const PointT<float> &scale, bool keep) override;
  void DrawPolygon(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                   const PointT<float> &scale, bool keep) override;
  void FillPolygon(PolylineT<float> &polyline, const RGBAColor &color, const PointT<float> &offset,
                   const PointT<float> &scale, bool keep) override;
  void DrawBitmap(const RCPtr<LBitmap> &bitmap, const RectT<int32_t> &destination, int32_t resizeType) override;
  // E_NOTIMPL.
  BVRESULT CopyFromContext(const RCPtr<LRenderContextInfo> &source, const PointT<int32_t> &point,
                           const RectT<int32_t> &sourceRect) override;
  // E_NOTIMPL.
  BVRESULT PresentContext(const RCPtr<LRenderContextInfo> &context, const PointT<int32_t> &point) override;

protected:
  LD3D9Renderer() = default;
  ~LD3D9Renderer() override = default;
};

}  // namespace BV
