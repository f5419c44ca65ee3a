/*
 * Sets a tree row's indent, with the width of its check box as the unit.
 */
#include "framework/controls/TreeViewItem.h"

#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/controls/Button.h"

namespace BV {

void LTreeViewItem::SetIndent(int32_t depth) {
  const RCPtr<LButton> checkBox = GetCheckBox();
  const RCPtr<LControlDescriptor> &descriptor = GetDescriptor();
  if (!checkBox || !descriptor || !descriptor->GetLayout())
    return;
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  descriptor->GetLayout()->GetAxisPlacement(0, position, size);
  // Assigned, not added, so repeated calls don't accumulate: depth 2 with a 16-wide check box
  // gives 32.
  position.abs = depth * checkBox->GetBounds().width;
  SetAxisPlacement(0, position, size);
}

}  // namespace BV
