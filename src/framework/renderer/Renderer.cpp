/*
 * Chooses and creates back-ends by type, tracks the contexts being drawn, and maintains the
 * origin, clip, opacity and stencil of the active one. RenderStart and RenderFinish nest, the last
 * context started being the first finished. Within a context, PushClip and PushTranslate save the
 * state through PushState before changing it, and PopState brings it back.
 */
#include "framework/renderer/Renderer.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "framework/core/ApplicationServices.h"
#include "framework/core/Exception.h"
#include "framework/renderer/D3D9Renderer.h"
#include "platform/thread/Clock.h"

namespace BV {
namespace {

// The back-ends by type: the one that draws nothing is always there, the others register.
// Written at start-up on the UI thread only.
std::array<LRenderer::Factory, 3> &Factories() {
  // Built on the first call, so registration during static initialisation finds it ready. A null
  // slot makes Create throw until RegisterFactory fills it.
  static std::array<LRenderer::Factory, 3> factories{
      nullptr, nullptr, [](WindowHandle) -> RCPtr<LRenderer> { return LD3D9Renderer::Create(); }};
  return factories;
}

bool IsKnownType(int32_t type) { return type >= LRenderer::kTypeOpenGL && type <= LRenderer::kTypeDirect3D9; }

}  // namespace

RCPtr<LRenderer> LRenderer::Create(int32_t type, const RectT<int32_t> & /*clientRect*/, WindowHandle window) {
  if (!IsKnownType(type) || !Factories()[type])
    BV_THROW(std::domain_error, "", "BV::LRenderer::Create");
  return Factories()[type](window);
}

BVRESULT LRenderer::RegisterFactory(int32_t type, Factory factory) {
  if (!IsKnownType(type))
    return E_INVALIDARG;
  Factories()[type] = factory;
  return S_OK;
}

uint32_t LRenderer::ApplicationTickCount() {
  IApplicationServices *application = GetApplication();
  return application ? application->GetTickCount() : Platform::MonotonicMilliseconds();
}

BVRESULT LRenderer::SetViewport(const RectT<int32_t> &viewport) {
  if (LRenderContextInfo *context = GetActiveContext())
    context->SetViewport(viewport);
  return S_OK;
}

BVRESULT LRenderer::SetStencil(const RCPtr<LStencil> &stencil) {
  if (LRenderContextInfo *context = GetActiveContext())
    context->GetState().stencil = stencil;
  return S_OK;
}

BVRESULT LRenderer::RenderStart(const RCPtr<LRenderContextInfo> &context) {
  if (!context)
    BV_THROW(std::runtime_error, "Render context is NULL", "BV::LRenderer::RenderStart");
  // Searches the whole stack, not just its top: a context has one state and one stack of saved
  // states, which nested drawing into it would mix up.
  if (std::find(mContexts.begin(), mContexts.end(), context) != mContexts.end())
    BV_THROW(std::runtime_error, "Render context reentered.", "BV::LRenderer::RenderStart");
  mContexts.push_back(context);
  return S_OK;
}

BVRESULT LRenderer::RenderFinish(const RCPtr<LRenderContextInfo> &context) {
  if (mContexts.empty() || mContexts.back() != context)
    BV_THROW(std::runtime_error, "RenderFinish context does not match RenderStart context",
             "BV::LRenderer::RenderFinish");
  mContexts.pop_back();
  return S_OK;
}

void LRenderer::FillFrameRect(const RectT<int32_t> &rect, const RGBAColor &fillColor, const RGBAColor &frameColor,
                              float frameWidth) {
  // The fill goes first so that the frame lands on top of it.
  if (fillColor.a > 0.0f)
    FillRect(rect, fillColor, true);
  if (frameColor.a > 0.0f)
    FrameRect(rect, frameColor, frameWidth);
}

void LRenderer::PushTranslate(const PointT<double> &offset) {
  LRenderContextInfo *context = GetActiveContext();
  // With nothing saved, the offset is ignored; a matching PopState then finds the stack empty and
  // does nothing either.
  if (!context || context->GetStateStack().empty())
    return;
  PushState();
  PointT<double> rounded = offset;
  RoundPoint(rounded);
  Translate(rounded);
  // The clip is relative to the origin, so it moves back by the same amount to stay put on the
  // target: origin 10 and clip 0 moved by 5 become 15 and -5, still 10.
  RectT<double> &clip = context->GetState().clipRect;
  clip.x -= rounded.x;
  clip.y -= rounded.y;
}

void LRenderer::PushClip(const RectT<double> &bounds, const RectT<double> &clip, const RCPtr<LStencil> &stencil,
                         bool relative) {
  LRenderContextInfo *context = GetActiveContext();
  if (!context)
    return;
  RenderState &state = context->GetState();
  PointT<double> topLeft{bounds.x, bounds.y};
  // Bounds in target coordinates become an offset from the current origin: 100 with an origin of
  // 30 gives 70, which Translate adds back to 100.
  if (!relative) {
    topLeft.x -= state.origin.x;
    topLeft.y -= state.origin.y;
  }
  RoundPoint(topLeft);
  PushState();

  RectT<double> visible = clip;
  // A relative clip is cut down to the bounds and the current clip; otherwise `clip` replaces the
  // current one and counts from the new origin.
  if (relative) {
    IntersectRect(visible, bounds, visible);
    IntersectRect(visible, state.clipRect, visible);
    // Nothing in common: an empty clip. Snapping would turn the negative size into the gap
    // between the rectangles and draw there.
    visible.width = std::max(visible.width, 0.0);
    visible.height = std::max(visible.height, 0.0);
  }
  SnapRectToPixels(visible);
  SetClipRect(visible);
  Translate(topLeft);
  if (relative) {
    state.clipRect.x -= topLeft.x;
    state.clipRect.y -= topLeft.y;
  }

  if (stencil) {
    if (state.stencilSet) {
      SetStencil(LStencil::Create(stencil->GetWidth(), stencil->GetHeight()));
    } else {
      SetStencil(stencil);
      state.stencilSet = 1;
    }
  }
}

void LRenderer::PushState() {
  if (LRenderContextInfo *context = GetActiveContext())
    context->GetStateStack().push_back(context->GetState());
}

void LRenderer::PopState() {
  LRenderContextInfo *context = GetActiveContext();
  if (!context || context->GetStateStack().empty())
    return;
  // Taken out before pop_back destroys the element.
  const RenderState saved = std::move(context->GetStateStack().back());
  context->GetStateStack().pop_back();
  RenderState &state = context->GetState();
  // Translate adds to the origin, so it gets the difference: from 100 back to 30 is -70.
  Translate({saved.origin.x - state.origin.x, saved.origin.y - state.origin.y});
  state.opacity = saved.opacity;
  SetClipRect(saved.clipRect);
  SetStencil(saved.stencil);
  state.stencilSet = saved.stencilSet;
}

void LRenderer::SetClipRect(const RectT<double> &rect) {
  if (LRenderContextInfo *context = GetActiveContext())
    context->GetState().clipRect = rect;
}

// Leaves the clip rectangle's numbers alone, so the clip moves along with the origin unless the
// caller shifts it back.
void LRenderer::Translate(const PointT<double> &offset) {
  if (LRenderContextInfo *context = GetActiveContext()) {
    context->GetState().origin.x += offset.x;
    context->GetState().origin.y += offset.y;
  }
}

}  // namespace BV
