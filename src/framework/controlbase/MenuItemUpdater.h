#pragma once

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"

namespace BV {

class LControl;

// What a menu holds to ask a control for the state of its entries before they show. Its
// reference to the control counts as an internal reference of the control: when the control's
// last reference from outside goes, the control cuts the link and the updater holds no control.
class LMenuItemUpdater : public virtual LRefCountedObject {
public:
  static RCPtr<LMenuItemUpdater> Create(const RCPtr<LControl> &control);

  // The control that answers for the entries; null once it is gone.
  const RCPtr<LControl> &GetControl() const { return mControl; }
  // Lets the control go; called by the control as it drops its internal references.
  void ReleaseControl();

protected:
  explicit LMenuItemUpdater(const RCPtr<LControl> &control);
  ~LMenuItemUpdater() override = default;

private:
  RCPtr<LControl> mControl;
};

}  // namespace BV
