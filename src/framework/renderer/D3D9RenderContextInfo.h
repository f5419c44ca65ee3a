#pragma once

#include <cstdint>

#include "framework/renderer/RenderContextInfo.h"

namespace BV {

// The render context of the renderer type that draws nothing (LD3D9Renderer): it has no
// drawable area.
class LD3D9RenderContextInfo : public LRenderContextInfo {
public:
  static RCPtr<LD3D9RenderContextInfo> Create(const RectT<int32_t> &viewport, WindowHandle window,
                                              int32_t offscreen);

  // 0 x 0.
  void GetMaxViewportSize(int32_t &width, int32_t &height) const override;

protected:
  ~LD3D9RenderContextInfo() override = default;

private:
  LD3D9RenderContextInfo(const RectT<int32_t> &viewport, WindowHandle window, int32_t offscreen)
      : LRenderContextInfo(viewport, window, offscreen) {}
};

}  // namespace BV
