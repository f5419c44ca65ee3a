#pragma once

#include "framework/controlbase/Control.h"
#include "framework/controlbase/IPopupMenu.h"
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

// STAND-IN for the pop-up menu (skin class "Framework.PopupMenu"). It keeps the descriptor it is
// given and opens at the pointer, so that a control's context menu runs from end to end; it
// shows no rows, takes no keys and raises no commands. The real pop-up menu, a checked list box
// that turns the descriptor into rows, replaces this class.
class LPopupMenu : public LControl, public IPopupMenu {
public:
  LPopupMenu(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  // Keeps a copy of the descriptor, so the owner's is never changed; E_INVALIDARG for null.
  BVRESULT SetMenuDescriptor(const RCPtr<LMenuDescriptor> &descriptor) override;
  // Places the menu at the pointer, moved left or up as far as needed to stay inside the
  // window but never beyond its left or top edge, shows it and gives it the focus. 0.
  BVRESULT Popup() override;

  // The menu's own copy of the descriptor; null before one was set.
  const RCPtr<LMenuDescriptor> &GetShownDescriptor() const { return mDescriptor; }

protected:
  ~LPopupMenu() override = default;

private:
  RCPtr<LMenuDescriptor> mDescriptor;
};

}  // namespace BV
