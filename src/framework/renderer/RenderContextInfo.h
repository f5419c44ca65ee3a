#pragma once

#include <cstdint>
#include <deque>

#include "framework/core/Geometry.h"
#include "framework/core/RefCountedObject.h"
#include "framework/renderer/Region.h"
#include "framework/renderer/RenderState.h"

namespace BV::Platform {
class Window;
}  // namespace BV::Platform

namespace BV {

// The platform window a renderer draws into; null for none.
using WindowHandle = Platform::Window *;

// One target of a renderer (a window, or an offscreen image): the area to present, the viewport,
// the current render state and the states saved by the pushes of the frame being drawn. Each
// back-end derives its own, made by its InitRenderContextInfo.
class LRenderContextInfo : public virtual LRefCountedObject {
public:
  // The largest viewport the back-end can draw into.
  virtual void GetMaxViewportSize(int32_t &width, int32_t &height) const = 0;

  WindowHandle GetWindow() const { return mWindow; }
  // Nonzero for a context that is never copied to a window.
  int32_t GetOffscreen() const { return mOffscreen; }
  // The area to be presented; the window fills it before it renders.
  LRegion &GetRegion() { return mRegion; }
  const LRegion &GetRegion() const { return mRegion; }
  const RectT<int32_t> &GetViewport() const { return mViewport; }
  void SetViewport(const RectT<int32_t> &viewport) { mViewport = viewport; }
  RenderState &GetState() { return mState; }
  const RenderState &GetState() const { return mState; }
  // Saved states, pushed and popped at the back.
  std::deque<RenderState> &GetStateStack() { return mStateStack; }
  const std::deque<RenderState> &GetStateStack() const { return mStateStack; }

protected:
  // An empty region, the default state and no saved state.
  LRenderContextInfo(const RectT<int32_t> &viewport, WindowHandle window, int32_t offscreen)
      : mWindow(window), mOffscreen(offscreen), mViewport(viewport) {}
  ~LRenderContextInfo() override = default;

private:
  WindowHandle mWindow;
  int32_t mOffscreen;
  LRegion mRegion;
  RectT<int32_t> mViewport;
  RenderState mState;
  std::deque<RenderState> mStateStack;
};

}  // namespace BV
