#pragma once

#include "framework/controlbase/MenuDescriptor.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"

namespace BV {

// What a control needs of the pop-up menu it creates from the skin's "contextMenu" template: the
// menu class (a control of a higher library) implements it, and a control finds it on the
// created control by a run-time cast.
class IPopupMenu {
public:
  // Builds the menu's rows from its own copy of the descriptor; E_INVALIDARG for null.
  virtual BVRESULT SetMenuDescriptor(const RCPtr<LMenuDescriptor> &descriptor) = 0;
  // Opens the menu at the pointer, inside the window, and gives it the focus. 0.
  virtual BVRESULT Popup() = 0;

protected:
  ~IPopupMenu() = default;
};

}  // namespace BV
