#pragma once

#include "framework/controls/SplitterBase.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"

namespace BV {

// A vertical bar moved left and right (skin class "Framework.SplitterV").
class LSplitterV : public LSplitterBase {
public:
  LSplitterV(const RCPtr<LControl> &parent, const WString &name) : LSplitterBase(parent, name, kVertical) {}

protected:
  ~LSplitterV() override = default;
};

}  // namespace BV
