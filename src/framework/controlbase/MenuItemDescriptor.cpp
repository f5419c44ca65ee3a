/*
 * Builds single menu entries and copies them whole: CreateSeparator and Clone both start from
 * Create and then set what the constructor does not take, and Clone leaves the sub-entries to the
 * base class's CloneItemsInto.
 */
#include "framework/controlbase/MenuItemDescriptor.h"

namespace BV {

RCPtr<LMenuItemDescriptor> LMenuItemDescriptor::Create(const WString &label, const WString &commandId, bool enabled,
                                                       bool checked) {
  return RCPtr<LMenuItemDescriptor>(new LMenuItemDescriptor(label, commandId, enabled, checked));
}

RCPtr<LMenuItemDescriptor> LMenuItemDescriptor::CreateSeparator() {
  const RCPtr<LMenuItemDescriptor> separator = Create(WString(), WString(), true, false);
  separator->mSeparator = true;
  return separator;
}

RCPtr<LMenuItemDescriptor> LMenuItemDescriptor::Clone() const {
  const RCPtr<LMenuItemDescriptor> copy = Create(mLabel, mCommandId, mEnabled, mChecked);
  // The constructor takes none of these three, so each is copied by hand.
  copy->mHotKeyText = mHotKeyText;
  copy->mHelpText = mHelpText;
  copy->mSeparator = mSeparator;
  CloneItemsInto(*copy);
  return copy;
}

}  // namespace BV
