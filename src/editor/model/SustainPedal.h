#pragma once

#include "editor/model/LeafModule.h"

namespace BV {

// The sustain pedal: MIDI channel, controller number and the values sent when it is pressed
// and released.
class LSustainPedal : public LLeafModuleT<ISustainPedal> {
public:
  static RCPtr<LSustainPedal> Create();

protected:
  LSustainPedal();
  ~LSustainPedal() override = default;
};

}  // namespace BV
