#include "framework/controlbase/PointWithModifiersParam.h"

#include "framework/core/ReuseAllocator.h"

namespace BV {

namespace {

// Built on first use and never destroyed: a parameter a control kept may outlive the statics.
ReuseAllocator<LPointWithModifiersParam, 32> &Allocator() {
  static auto *pool = new ReuseAllocator<LPointWithModifiersParam, 32>(true);
  return *pool;
}

}  // namespace

RCPtr<LPointWithModifiersParam> LPointWithModifiersParam::Create(const PointT<int32_t> &point, uint32_t modifiers,
                                                                 int32_t pointerIndex) {
  return RCPtr<LPointWithModifiersParam>(new LPointWithModifiersParam(point, modifiers, pointerIndex));
}

void *LPointWithModifiersParam::operator new(size_t size) { return Allocator().Allocate(size); }

void LPointWithModifiersParam::operator delete(void *memory) { Allocator().Free(memory); }

WString LPointWithModifiersParam::ToString() const {
  return LPointParam::ToString() + WString::Format(u"  modifiers: 0x%08x", mModifiers);
}

}  // namespace BV
