/*
 * Builds contexts that pass viewport, window and offscreen value to the base class, yet report a
 * largest viewport of 0 x 0 whatever they were given.
 */
#include "framework/renderer/D3D9RenderContextInfo.h"

namespace BV {

RCPtr<LD3D9RenderContextInfo> LD3D9RenderContextInfo::Create(const RectT<int32_t> &viewport, WindowHandle window,
                                                             int32_t offscreen) {
  return RCPtr<LD3D9RenderContextInfo>(new LD3D9RenderContextInfo(viewport, window, offscreen));
}

void LD3D9RenderContextInfo::GetMaxViewportSize(int32_t &width, int32_t &height) const {
  width = 0;
  height = 0;
}

}  // namespace BV
