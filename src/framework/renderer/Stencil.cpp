/*
 * Makes reference-counted stencils whose rectangle starts at the origin and spans the given size.
 */
#include "framework/renderer/Stencil.h"

namespace BV {

LStencil::LStencil(int32_t width, int32_t height)
    : mWidth(width), mHeight(height), mRect{0, 0, width, height} {}

RCPtr<LStencil> LStencil::Create(int32_t width, int32_t height) {
  return RCPtr<LStencil>(new LStencil(width, height));
}

}  // namespace BV
