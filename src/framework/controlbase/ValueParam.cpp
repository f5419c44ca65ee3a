#include "framework/controlbase/ValueParam.h"

#include "framework/core/ReuseAllocator.h"

namespace BV {
namespace {

// Built on first use and never destroyed: a parameter may outlive the statics.
ReuseAllocator<LValueParam, 4> &Allocator() {
  static auto *pool = new ReuseAllocator<LValueParam, 4>(true);
  return *pool;
}

}  // namespace

void *LValueParam::operator new(size_t size) { return Allocator().Allocate(size); }

void LValueParam::operator delete(void *memory) { Allocator().Free(memory); }

WString LValueParam::ToString() const { return WString::Format(u"ValueParam = %lf", mNormalized); }

}  // namespace BV
