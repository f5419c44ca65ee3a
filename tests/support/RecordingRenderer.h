/*
 * Lets tests check drawing without a back-end: the code under test draws through the renderer
 * interface, and the overrides turn its calls into Call values in one list, which a test compares
 * with the calls it expects. Recorded and expected calls come from the same static helpers,
 * TranslateCall to TextCall, so the fields that a call does not use hold the same empty values on
 * both sides. The list only grows here, so a test that looks at one phase has to clear it first.
 */
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "framework/renderer/Renderer.h"

namespace BV::Test {

// A render context of no back-end, for renderers that draw nothing.
class FakeRenderContextInfo : public LRenderContextInfo {
public:
  static RCPtr<FakeRenderContextInfo> Create(const RectT<int32_t> &viewport = {0, 0, 100, 100},
                                             WindowHandle window = nullptr, int32_t offscreen = 0) {
    return RCPtr<FakeRenderContextInfo>(new FakeRenderContextInfo(viewport, window, offscreen));
  }

  void GetMaxViewportSize(int32_t &width, int32_t &height) const override { width = height = 4096; }

private:
  using LRenderContextInfo::LRenderContextInfo;
};

// A renderer that draws nothing and records, in order, the calls a back-end would act on: the
// state hooks Translate, SetClipRect and SetStencil with their arguments, the rectangle drawing
// calls and DrawText. Everything else of the base is left as it is.
class RecordingRenderer : public LRenderer {
public:
  // The helpers below fill this aggregate by position, so a field added or moved here has to be
  // added or moved in each of them.
  struct Call {
    std::string name;
    PointT<double> offset;     // Translate
    RectT<double> clip;        // SetClipRect
    const LStencil *stencil;   // SetStencil
    RectT<int32_t> rect;       // FillRect, FrameRect; DrawText's position as x and y
    bool blend;                // FillRect
    std::u16string text;       // DrawText
    uint32_t color;            // DrawText, as 0xAARRGGBB

    // Compares every field, the doubles exactly and the stencil by address, so an expected offset
    // has to be the very value passed, not one close to it.
    friend bool operator==(const Call &, const Call &) = default;
    // GoogleTest finds this by argument-dependent lookup and uses it when a comparison fails. Each
    // UTF-16 unit of the text is narrowed to one char, so only ASCII text prints as it is.
    friend void PrintTo(const Call &call, std::ostream *out) {
      *out << call.name << " offset (" << call.offset.x << ", " << call.offset.y << ") clip (" << call.clip.x
           << ", " << call.clip.y << ", " << call.clip.width << ", " << call.clip.height << ") stencil "
           << call.stencil << " rect (" << call.rect.x << ", " << call.rect.y << ", " << call.rect.width << ", "
           << call.rect.height << ") blend " << call.blend << " text \""
           << std::string(call.text.begin(), call.text.end()) << "\" color " << std::hex << call.color << std::dec;
    }
  };

  static RCPtr<RecordingRenderer> Create() { return RCPtr<RecordingRenderer>(new RecordingRenderer()); }

  static Call TranslateCall(PointT<double> offset) { return {"Translate", offset, {}, nullptr, {}, false, {}, 0}; }
  static Call ClipCall(RectT<double> clip) { return {"SetClipRect", {}, clip, nullptr, {}, false, {}, 0}; }
  static Call StencilCall(const LStencil *stencil) { return {"SetStencil", {}, {}, stencil, {}, false, {}, 0}; }
  static Call FillCall(RectT<int32_t> rect, bool blend) {
    return {"FillRect", {}, {}, nullptr, rect, blend, {}, 0};
  }
  static Call FrameCall(RectT<int32_t> rect) { return {"FrameRect", {}, {}, nullptr, rect, false, {}, 0}; }
  // Text at (5, 7) is kept as the rectangle {5, 7, 0, 0}, since DrawText is given a position but
  // no size.
  static Call TextCall(const std::u16string &text, PointT<int32_t> position, uint32_t color) {
    return {"DrawText", {}, {}, nullptr, {position.x, position.y, 0, 0}, false, text, color};
  }

  using LRenderer::GetActiveContext;
  using LRenderer::GetContextCount;

  std::vector<Call> calls;

  BVRESULT GetFontMetrics(const RCPtr<LFont> &, int32_t &, int32_t &, int32_t &) override { return E_NOTIMPL; }
  // Every string measures as an empty rectangle, so layout that depends on the size of text sees
  // zero here.
  RectT<float> MeasureString(const WString &, const RCPtr<LFont> &) override { return {}; }
  int32_t GetType() const override { return kTypeGdiPlus; }
  BVRESULT InitRenderContextInfo(const RectT<int32_t> &viewport, WindowHandle window, int32_t offscreen,
                                 RCPtr<LRenderContextInfo> &contextInfo) override {
    contextInfo = FakeRenderContextInfo::Create(viewport, window, offscreen);
    return S_OK;
  }

  // The base is called first, as in the two overrides below, so that its own handling still
  // happens. The list keeps only the stencil's address and no reference, so a test has to hold the
  // stencil while it compares; otherwise a new one could get the same address.
  BVRESULT SetStencil(const RCPtr<LStencil> &stencil) override {
    LRenderer::SetStencil(stencil);
    calls.push_back(StencilCall(stencil.Get()));
    return S_OK;
  }
  void SetClipRect(const RectT<double> &rect) override {
    LRenderer::SetClipRect(rect);
    calls.push_back(ClipCall(rect));
  }
  void Translate(const PointT<double> &offset) override {
    LRenderer::Translate(offset);
    calls.push_back(TranslateCall(offset));
  }

  // The font is not recorded, so the same text in another font gives an equal call.
  void DrawText(const WString &text, const RCPtr<LFont> &, const PointT<int32_t> &position,
                const RGBAColor &color) override {
    calls.push_back(TextCall(text.GetChars(), position, color.GetARGB()));
  }
  void FrameRect(const RectT<int32_t> &rect, const RGBAColor &, float) override {
    calls.push_back(FrameCall(rect));
  }
  // The colour is dropped: two fills of one rectangle in different colours compare equal.
  void FillRect(const RectT<int32_t> &rect, const RGBAColor &, bool blend) override {
    calls.push_back(FillCall(rect, blend));
  }
  // The drawing calls from here on leave no entry in the list, so a test cannot tell from it that
  // they were made.
  void FillColorRects(ColorRectListT<float> &, const PointT<double> &, bool) override {}
  void DrawLine(const PointT<float> &, const PointT<float> &, const RGBAColor &, float) override {}
  void DrawPolyline(PolylineT<float> &, const RGBAColor &, const PointT<float> &, const PointT<float> &,
                    bool) override {}
  void DrawLines(PolylineT<float> &, const RGBAColor &, const PointT<float> &, const PointT<float> &,
                 bool) override {}
  void DrawPolygon(PolylineT<float> &, const RGBAColor &, const PointT<float> &, const PointT<float> &,
                   bool) override {}
  void FillPolygon(PolylineT<float> &, const RGBAColor &, const PointT<float> &, const PointT<float> &,
                   bool) override {}
  void DrawBitmap(const RCPtr<LBitmap> &, const RectT<int32_t> &, int32_t) override {}
  BVRESULT CopyFromContext(const RCPtr<LRenderContextInfo> &, const PointT<int32_t> &,
                           const RectT<int32_t> &) override {
    return E_NOTIMPL;
  }
  BVRESULT PresentContext(const RCPtr<LRenderContextInfo> &, const PointT<int32_t> &) override { return E_NOTIMPL; }

private:
  RecordingRenderer() = default;
};

}  // namespace BV::Test
