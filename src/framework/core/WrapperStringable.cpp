#include "framework/core/WrapperStringable.h"

namespace BV {

RCPtr<LWrapperStringable> LWrapperStringable::Create(const WString &text) {
  return RCPtr<LWrapperStringable>(new LWrapperStringable(text));
}

WString LWrapperStringable::ToString() const { return *this; }

LWrapperStringable::~LWrapperStringable() = default;

}  // namespace BV
