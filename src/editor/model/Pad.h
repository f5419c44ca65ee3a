#pragma once

#include "editor/model/LeafModule.h"

namespace BV {

// One of the eight pads: MIDI channel, message type and the settings of each message type (note,
// toggled controller, momentary controller, program change). Pad p (its index) starts at offset
// 29 + 13p; its note, controller and program numbers default to 40 + p.
class LPad : public LLeafModuleT<IPad> {
public:
  static RCPtr<LPad> Create();

protected:
  LPad();
  ~LPad() override = default;
};

}  // namespace BV
