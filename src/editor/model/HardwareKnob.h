#pragma once

#include "editor/model/LeafModule.h"

namespace BV {

// One of the four knobs: MIDI channel, controller number and value range. Knob k (its index)
// starts at offset 13 + 4k and sends controller 74 + k by default.
class LHardwareKnob : public LLeafModuleT<IHardwareKnob> {
public:
  static RCPtr<LHardwareKnob> Create();

protected:
  LHardwareKnob();
  ~LHardwareKnob() override = default;
};

}  // namespace BV
