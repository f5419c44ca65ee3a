#pragma once

#include "framework/controls/SplitterBase.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"

namespace BV {

// A horizontal bar moved up and down (skin class "Framework.SplitterH").
class LSplitterH : public LSplitterBase {
public:
  LSplitterH(const RCPtr<LControl> &parent, const WString &name) : LSplitterBase(parent, name, kHorizontal) {}

protected:
  ~LSplitterH() override = default;
};

}  // namespace BV
