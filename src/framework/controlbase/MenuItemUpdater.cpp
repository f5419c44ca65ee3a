#include "framework/controlbase/MenuItemUpdater.h"

#include <utility>

#include "framework/controlbase/Control.h"

namespace BV {

RCPtr<LMenuItemUpdater> LMenuItemUpdater::Create(const RCPtr<LControl> &control) {
  return RCPtr<LMenuItemUpdater>(new LMenuItemUpdater(control));
}

LMenuItemUpdater::LMenuItemUpdater(const RCPtr<LControl> &control) : mControl(control) {
  if (mControl)
    mControl->AdjustSelfReferenceCount(1);
}

void LMenuItemUpdater::ReleaseControl() {
  // The control may go with this reference: its count is set right before.
  const RCPtr<LControl> control = std::move(mControl);
  if (control)
    control->AdjustSelfReferenceCount(-1);
}

}  // namespace BV
