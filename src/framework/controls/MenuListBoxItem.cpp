/*
 * Finds the shortcut label among the row's children at each call, so a row without one is
 * accepted.
 */
#include "framework/controls/MenuListBoxItem.h"

namespace BV {

void LMenuListBoxItem::SetHotKeyText(const WString &text) {
  if (const RCPtr<LLabel> label = GetHotKeyLabel())
    label->SetText(text);
}

RCPtr<LLabel> LMenuListBoxItem::GetHotKeyLabel() const {
  return RCPtr<LLabel>::DynamicCast(FindChild(kHotKeyLabelName));
}

}  // namespace BV
