/*
 * Turns a text into a counted object: Create copies it into the wrapper's WString base, and
 * ToString returns that base by value.
 */
#include "framework/core/WrapperStringable.h"

namespace BV {

RCPtr<LWrapperStringable> LWrapperStringable::Create(const WString &text) {
  return RCPtr<LWrapperStringable>(new LWrapperStringable(text));
}

WString LWrapperStringable::ToString() const { return *this; }

LWrapperStringable::~LWrapperStringable() = default;

RCPtr<LTaggableObject> MakeStringTag(const WString &text) { return RCPtr<LTaggableObject>(LWrapperStringable::Create(text)); }

}  // namespace BV
