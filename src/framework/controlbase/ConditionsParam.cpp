#include "framework/controlbase/ConditionsParam.h"

#include "framework/core/ReuseAllocator.h"

namespace BV {
namespace {

// Built on first use and never destroyed: a parameter may outlive the statics.
ReuseAllocator<LConditionsParam, 4> &Allocator() {
  static auto *pool = new ReuseAllocator<LConditionsParam, 4>(true);
  return *pool;
}

}  // namespace

void *LConditionsParam::operator new(size_t size) { return Allocator().Allocate(size); }

void LConditionsParam::operator delete(void *memory) { Allocator().Free(memory); }

WString LConditionsParam::ToString() const { return WString::Format(u"(%g, %g)", mPoint.x, mPoint.y); }

}  // namespace BV
