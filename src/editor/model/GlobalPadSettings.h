#pragma once

#include "editor/model/LeafModule.h"

namespace BV {

// The setting shared by all pads: their velocity curve.
class LGlobalPadSettings : public LLeafModuleT<IGlobalPadSettings> {
public:
  static RCPtr<LGlobalPadSettings> Create();

protected:
  LGlobalPadSettings();
  ~LGlobalPadSettings() override = default;
};

}  // namespace BV
