/*
 * Creates a named descriptor whose look list and font are still "not given".
 */
#include "framework/controlbase/SkinDescriptor.h"

namespace BV {

RCPtr<LSkinDescriptor> LSkinDescriptor::Create(const WString &name) {
  return RCPtr<LSkinDescriptor>(new LSkinDescriptor(name));
}

}  // namespace BV
