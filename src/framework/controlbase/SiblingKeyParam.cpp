/*
 * Defines the constructor and destructor here, where the control's full type is included; the
 * header only declares it beside the reference it holds.
 */
#include "framework/controlbase/SiblingKeyParam.h"

#include "framework/controlbase/Control.h"

namespace BV {

RCPtr<LSiblingKeyParam> LSiblingKeyParam::Create(const KeyCode &key, const RCPtr<LControl> &control) {
  return RCPtr<LSiblingKeyParam>(new LSiblingKeyParam(key, control));
}

LSiblingKeyParam::LSiblingKeyParam(const KeyCode &key, const RCPtr<LControl> &control)
    : mKey(key), mControl(control) {}

LSiblingKeyParam::~LSiblingKeyParam() = default;

}  // namespace BV
