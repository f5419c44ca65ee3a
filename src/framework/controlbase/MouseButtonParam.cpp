#include "framework/controlbase/MouseButtonParam.h"

#include "framework/core/ReuseAllocator.h"

namespace BV {

namespace {

// Built on first use and never destroyed: a parameter a control kept may outlive the statics.
ReuseAllocator<LMouseButtonParam, 32> &Allocator() {
  static auto *pool = new ReuseAllocator<LMouseButtonParam, 32>(true);
  return *pool;
}

}  // namespace

RCPtr<LMouseButtonParam> LMouseButtonParam::Create(int32_t button, const PointT<int32_t> &point, uint32_t modifiers,
                                                   bool doubleClick, uint32_t buttonsHeld, int32_t pointerIndex) {
  return RCPtr<LMouseButtonParam>(
      new LMouseButtonParam(button, point, modifiers, doubleClick, buttonsHeld, pointerIndex));
}

void *LMouseButtonParam::operator new(size_t size) { return Allocator().Allocate(size); }

void LMouseButtonParam::operator delete(void *memory) { Allocator().Free(memory); }

}  // namespace BV
