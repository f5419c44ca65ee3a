/*
 * Keeps labels out of the keyboard focus and offers truncated text as the tooltip.
 */
#include "framework/controls/Label.h"

namespace BV {

BVRESULT LLabel::OnDescriptorApplied() {
  LControl::OnDescriptorApplied();
  SetNotFocusable(true);
  return S_OK;
}

WString LLabel::GetToolTipText() { return IsTextTruncated() ? GetText() : LControl::GetToolTipText(); }

}  // namespace BV
