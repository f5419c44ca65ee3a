#pragma once

#include <cstdint>

#include "framework/core/Geometry.h"
#include "framework/renderer/Renderer.h"
#include "framework/renderer/Stencil.h"

namespace BV {

// What a CAutoClip pushes: the state alone, a clip (bounds, clip, stencil, relative) or a
// translation (offset).
struct LClipSpec {
  static constexpr int32_t kPushState = 0;
  static constexpr int32_t kPushClip = 1;
  static constexpr int32_t kPushTranslation = 2;

  int32_t flavour = kPushState;
  RectT<double> bounds;
  RectT<double> clip;
  RCPtr<LStencil> stencil;
  bool relative = false;
  PointT<double> offset;
};

// Pushes a render state when made and pops it when it goes out of scope, keeping the renderer
// alive in between.
class CAutoClip {
public:
  // PushState.
  explicit CAutoClip(const RCPtr<LRenderer> &renderer);
  // Pushes the clip its flavour asks for; an unknown flavour throws and pushes nothing.
  CAutoClip(const RCPtr<LRenderer> &renderer, const LClipSpec &spec);
  // PushClip, relative.
  CAutoClip(const RCPtr<LRenderer> &renderer, const RectT<double> &bounds, const RectT<double> &clip,
            const RCPtr<LStencil> &stencil);
  CAutoClip(const RCPtr<LRenderer> &renderer, const RectT<double> &bounds, const RectT<double> &clip,
            const RCPtr<LStencil> &stencil, bool relative);
  ~CAutoClip();

  CAutoClip(const CAutoClip &) = delete;
  CAutoClip &operator=(const CAutoClip &) = delete;

private:
  RCPtr<LRenderer> mRenderer;
};

}  // namespace BV
