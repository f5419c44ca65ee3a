/*
 * Builds the reference-counted validation data, whose protected constructor bars direct creation.
 */
#include "framework/controls/TextValidationParams.h"

namespace BV {

RCPtr<LTextValidationParams> LTextValidationParams::Create(const WString &text) {
  return RCPtr<LTextValidationParams>(new LTextValidationParams(text));
}

}  // namespace BV
