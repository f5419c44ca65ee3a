#pragma once

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"

// The device view's status object: it holds nothing; the device view only hands it out.
class LStatusView : public virtual BV::LRefCountedObject {
public:
  static BV::RCPtr<LStatusView> Create() { return BV::RCPtr<LStatusView>(new LStatusView()); }

private:
  LStatusView() = default;
  ~LStatusView() override = default;
};
