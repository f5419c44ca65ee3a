#pragma once

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"

namespace BV {

// The data of a notification that listeners may veto: one that sets `cancel` stops what was
// announced.
class LCancelArgs : public virtual LRefCountedObject {
public:
  static RCPtr<LCancelArgs> Create() { return RCPtr<LCancelArgs>(new LCancelArgs()); }

  bool cancel = false;

protected:
  LCancelArgs() = default;
  ~LCancelArgs() override = default;
};

}  // namespace BV
