#pragma once

#include "framework/controls/CheckedListBoxItem.h"
#include "framework/controls/Label.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"

namespace BV {

// One row of a pop-up menu (skin class "Framework.MenuItem"): a checked row whose "checkBox"
// shows the entry's check mark and whose label child "hotKeyLabel" shows the entry's shortcut
// text beside the label. UI thread only.
class LMenuListBoxItem : public LCheckedListBoxItem {
public:
  static constexpr const char16_t *kHotKeyLabelName = u"hotKeyLabel";

  LMenuListBoxItem(const RCPtr<LControl> &parent, const WString &name) : LCheckedListBoxItem(parent, name) {}

  // Sets the text of "hotKeyLabel"; nothing without it.
  void SetHotKeyText(const WString &text);
  // The child "hotKeyLabel"; null when there is none.
  RCPtr<LLabel> GetHotKeyLabel() const;

protected:
  ~LMenuListBoxItem() override = default;
};

}  // namespace BV
