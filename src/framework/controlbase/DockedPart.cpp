/*
 * Builds docked parts through a factory function and hands out the drawable that their part
 * descriptor supplies.
 */
#include "framework/controlbase/DockedPart.h"

namespace BV {

RCPtr<LDockedPart> LDockedPart::Create(const RCPtr<LVisualPartDescriptor> &part, const Placement &placement) {
  return RCPtr<LDockedPart>(new LDockedPart(part, placement));
}

RCPtr<LVisualPart> LDockedPart::GetVisualPart() const { return mPart ? mPart->GetVisualPart() : RCPtr<LVisualPart>(); }

}  // namespace BV
