/*
 * Makes a control draggable from the moment it is pressed and removes it from its parent once
 * dropped.
 */
#include "framework/controls/DropperBase.h"

namespace BV {

BVRESULT LDropperBase::OnDescriptorApplied() {
  SetNotFocusable(true);
  SetVisible(true);
  return S_OK;
}

void LDropperBase::OnConditionsChanged(const RCPtr<LConditionsParam> &param) {
  if (param->Changed(kLeftPressed) && (param->mNew & kLeftPressed) != 0) {
    SetDragMode(kDragCarry, kDragHorizontal | kDragVertical);
    SetDragThreshold(0);
  }
}

void LDropperBase::OnDragEnd() {
  LControl::OnDragEnd();
  const RCPtr<LControl> parent = GetParent();
  // Deferred because this method is still running on the object being released.
  if (parent)
    parent->ReleaseChildLater(RCPtr<LControl>(this));
}

}  // namespace BV
