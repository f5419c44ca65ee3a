#pragma once

#include <cstdint>

#include "framework/core/Geometry.h"
#include "framework/renderer/Stencil.h"

namespace BV {

// Where and how a render context draws: everything drawn is moved by the origin and clipped to
// the clip rectangle, which is given relative to the origin. Copies share the stencil.
struct RenderState {
  // So large that drawing before any clip is set is not clipped: the single-precision values of
  // -5e15 and 1e16, widened.
  static constexpr double kUnclippedStart = static_cast<double>(-5e15f);
  static constexpr double kUnclippedSize = static_cast<double>(1e16f);

  PointT<double> origin;
  RectT<double> clipRect{kUnclippedStart, kUnclippedStart, kUnclippedSize, kUnclippedSize};
  float opacity = 1.0f;
  // Set by a clip that installed a stencil.
  uint8_t stencilSet = 0;
  RCPtr<LStencil> stencil;
};

}  // namespace BV
