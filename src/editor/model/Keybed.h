#pragma once

#include "editor/model/LeafModule.h"

namespace BV {

// The keybed: transpose, MIDI channel and keybed curve.
class LKeybed : public LLeafModuleT<IKeybed> {
public:
  static RCPtr<LKeybed> Create();

protected:
  LKeybed();
  ~LKeybed() override = default;
};

}  // namespace BV
