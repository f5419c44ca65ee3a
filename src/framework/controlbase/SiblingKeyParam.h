#pragma once

#include <cstdint>

#include "framework/controlbase/KeyCode.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"

namespace BV {

class LControl;

// A key offered to control-local hot keys ("NID_SIBLING_KEY"): the key, the control where it
// arrived, and the answer: -1 until a hot key takes the key, then 0.
class LSiblingKeyParam : public virtual LRefCountedObject {
public:
  static RCPtr<LSiblingKeyParam> Create(const KeyCode &key, const RCPtr<LControl> &control);

  const KeyCode mKey;
  const RCPtr<LControl> mControl;
  int32_t mResult = -1;

protected:
  ~LSiblingKeyParam() override;

private:
  LSiblingKeyParam(const KeyCode &key, const RCPtr<LControl> &control);
};

}  // namespace BV
