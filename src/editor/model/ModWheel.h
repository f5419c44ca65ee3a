#pragma once

#include "editor/model/LeafModule.h"

namespace BV {

// The mod wheel: MIDI channel, controller number and value range.
class LModWheel : public LLeafModuleT<IModWheel> {
public:
  static RCPtr<LModWheel> Create();

protected:
  LModWheel();
  ~LModWheel() override = default;
};

}  // namespace BV
