#include "framework/controls/MenuActivationParam.h"

#include "framework/core/ReuseAllocator.h"

namespace BV {
namespace {

// Built on first use and never destroyed: a parameter may outlive the statics.
ReuseAllocator<LMenuActivationParam, 4> &Allocator() {
  static auto *pool = new ReuseAllocator<LMenuActivationParam, 4>(true);
  return *pool;
}

}  // namespace

void *LMenuActivationParam::operator new(size_t size) { return Allocator().Allocate(size); }

void LMenuActivationParam::operator delete(void *memory) { Allocator().Free(memory); }

}  // namespace BV
