#include "framework/controls/PopupMenu.h"

#include "framework/controls/PointerPlacement.h"

namespace BV {

BVRESULT LPopupMenu::SetMenuDescriptor(const RCPtr<LMenuDescriptor> &descriptor) {
  if (!descriptor)
    return E_INVALIDARG;
  mDescriptor = descriptor->Clone();
  return S_OK;
}

BVRESULT LPopupMenu::Popup() {
  PlaceAtPointer(*this, 0);
  SetVisible(true);
  if (!HasFocus())
    SetFocus(true);
  return S_OK;
}

}  // namespace BV
