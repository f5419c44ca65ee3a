#pragma once

#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/controls/CheckedListBoxItem.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"

namespace BV {

// A row of a tree view (skin class "Framework.TreeViewItem"): a checked row whose check box is
// the expander of its item, placed further right the deeper its item lies. UI thread only.
class LTreeViewItem : public LCheckedListBoxItem {
public:
  LTreeViewItem(const RCPtr<LControl> &parent, const WString &name) : LCheckedListBoxItem(parent, name) {}

  // The row's horizontal placement becomes its skin placement moved right by `depth` widths of
  // its check box; nothing without a check box.
  void SetIndent(int32_t depth);

protected:
  ~LTreeViewItem() override = default;
};

}  // namespace BV
