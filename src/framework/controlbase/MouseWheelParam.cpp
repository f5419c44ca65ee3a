#include "framework/controlbase/MouseWheelParam.h"

#include "framework/core/ReuseAllocator.h"

namespace BV {

namespace {

// Built on first use and never destroyed: a parameter a control kept may outlive the statics.
ReuseAllocator<LMouseWheelParam, 4> &Allocator() {
  static auto *pool = new ReuseAllocator<LMouseWheelParam, 4>(true);
  return *pool;
}

}  // namespace

RCPtr<LMouseWheelParam> LMouseWheelParam::Create(const PointT<int32_t> &point, uint32_t modifiers,
                                                 int32_t direction) {
  return RCPtr<LMouseWheelParam>(new LMouseWheelParam(point, modifiers, direction));
}

void *LMouseWheelParam::operator new(size_t size) { return Allocator().Allocate(size); }

void LMouseWheelParam::operator delete(void *memory) { Allocator().Free(memory); }

WString LMouseWheelParam::ToString() const {
  return LPointWithModifiersParam::ToString() + WString::Format(u"  direction: %s", mDirection != kDown ? u"up" : u"down");
}

}  // namespace BV
