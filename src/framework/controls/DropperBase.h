#pragma once

#include "framework/controlbase/Control.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

// The behaviour both droppers share: a small token the user picks up with the left button and
// carries over the window. The press itself starts the drag; at its end the token is offered to
// the control under the pointer and then leaves its parent. Never focused. UI thread only.
class LDropperBase : public LControl {
public:
  LDropperBase(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  // Not focusable and visible. 0.
  BVRESULT OnDescriptorApplied() override;
  // A left press makes the next drag a carry on both axes with no threshold.
  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override;
  // Drops the token where it is, then has the parent release it at the next idle pass.
  void OnDragEnd() override;

protected:
  ~LDropperBase() override = default;
};

}  // namespace BV
