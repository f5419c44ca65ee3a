#pragma once

#include "framework/controlbase/Control.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

// Static text or picture (skin class "Framework.Label"): its text is the "LABEL" entry of its
// string table or what the program sets. A label never takes the keyboard focus, whatever its
// skin says, and shows its whole text as tooltip when the text does not fit. UI thread only.
class LLabel : public LControl {
public:
  LLabel(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  // Makes the label not focusable again after every descriptor (a skin switch too). 0.
  BVRESULT OnDescriptorApplied() override;
  // The label's own text while it is truncated in its look, else LControl's tooltip text.
  WString GetToolTipText() override;

protected:
  ~LLabel() override = default;
};

}  // namespace BV
