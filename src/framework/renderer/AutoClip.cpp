/*
 * Ties one push on the renderer's state stack to a C++ scope: a constructor pushes a state, a clip
 * or a translation, and the destructor undoes it with a single PopState. Instances must therefore
 * end in the reverse order of their making, as nested scopes do.
 */
#include "framework/renderer/AutoClip.h"

#include <stdexcept>

#include "framework/core/Exception.h"

namespace BV {

CAutoClip::CAutoClip(const RCPtr<LRenderer> &renderer) : mRenderer(renderer) { mRenderer->PushState(); }

CAutoClip::CAutoClip(const RCPtr<LRenderer> &renderer, const LClipSpec &spec) : mRenderer(renderer) {
  switch (spec.flavour) {
  case LClipSpec::kPushState:
    mRenderer->PushState();
    break;
  case LClipSpec::kPushClip:
    mRenderer->PushClip(spec.bounds, spec.clip, spec.stencil, spec.relative);
    break;
  case LClipSpec::kPushTranslation:
    mRenderer->PushTranslate(spec.offset);
    break;
  default:
    // The destructor does not run after a constructor that throws, so no PopState follows without
    // a push.
    BV_THROW(std::runtime_error, "Unknown PushClip flavor", "BV::CAutoClip::CAutoClip");
  }
}

CAutoClip::CAutoClip(const RCPtr<LRenderer> &renderer, const RectT<double> &bounds, const RectT<double> &clip,
                     const RCPtr<LStencil> &stencil)
    : CAutoClip(renderer, bounds, clip, stencil, true) {}

CAutoClip::CAutoClip(const RCPtr<LRenderer> &renderer, const RectT<double> &bounds, const RectT<double> &clip,
                     const RCPtr<LStencil> &stencil, bool relative)
    : mRenderer(renderer) {
  mRenderer->PushClip(bounds, clip, stencil, relative);
}

CAutoClip::~CAutoClip() { mRenderer->PopState(); }

}  // namespace BV
