#pragma once

#include "editor/model/LeafModule.h"

namespace BV {

// The pitch wheel: its MIDI channel.
class LPitchWheel : public LLeafModuleT<IPitchWheel> {
public:
  static RCPtr<LPitchWheel> Create();

protected:
  LPitchWheel();
  ~LPitchWheel() override = default;
};

}  // namespace BV
