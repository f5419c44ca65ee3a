#pragma once

#include "framework/core/Result.h"

namespace BV {

// What a control needs of the tooltip control it creates from the skin's "toolTip" template: the
// tooltip class (a control of a higher library) implements it, and a control finds it on the
// created control by a run-time cast.
class IToolTip {
public:
  // Arms the tooltip that just got its text: it sizes and places itself near the pointer and
  // shows itself after the hover delay. 0.
  virtual BVRESULT BeginShow() = 0;
  // Hides the tooltip and has its parent release it. 0.
  virtual BVRESULT Hide() = 0;

protected:
  ~IToolTip() = default;
};

}  // namespace BV
