/*
 * Turns a row's state into one look and shows it. The value, condition, enabled, separator and
 * alternate changes all end in UpdateLook, which takes the number from GetLookIndex and repaints
 * the row. The other overrides keep the row unfocusable, choose its tooltip, hand a drop-down
 * press to the parent and leave scroll moves of rows placed below another to that other row.
 */
#include "framework/controls/ListBoxItem.h"

#include "framework/core/Geometry.h"

namespace BV {

// The first match wins: separator, then disabled, then the mouse looks, to which the shifts are
// added. A selected, alternate row under the pointer gives 1 + 3 + 7 = 11.
int32_t LListBoxItem::GetLookIndex() {
  const bool selected = GetNormalizedValue() >= 0.5;
  if (mSeparator)
    return kLookSeparator;
  if (!IsEnabled(true))
    return selected ? kLookDisabledSelected : kLookDisabled;
  const uint32_t conditions = GetConditions();
  const bool hovered = (conditions & kHoverOrHighlight) != 0;
  const bool tracking = HasCapture();
  const bool dragging = (conditions & kLeftDragging) != 0;
  int32_t look = kLookNormal;
  // A captured press dragged off the row falls back to the hover look. With the capture but no
  // left drag the row stays normal, even under the pointer.
  if (tracking && dragging)
    look = hovered ? kLookPressed : kLookHover;
  else if (hovered && !tracking)
    look = kLookHover;
  if (mAlternate)
    look += kAlternateShift;
  return selected ? look + kSelectedShift : look;
}

BVRESULT LListBoxItem::UpdateLook() {
  ShowLook(GetLookIndex(), true);
  const RectT<double> &bounds = GetBounds();
  InvalidateRect({0.0, 0.0, bounds.width, bounds.height}, false);
  return S_OK;
}

void LListBoxItem::SetSeparator(bool separator) {
  if (separator == mSeparator)
    return;
  mSeparator = separator;
  if (separator)
    SetText(WString());
  UpdateLook();
}

void LListBoxItem::SetAlternate(bool alternate) {
  if (alternate == mAlternate)
    return;
  mAlternate = alternate;
  UpdateLook();
}

void LListBoxItem::OnValueChanged() {
  LControl::OnValueChanged();
  UpdateLook();
}

void LListBoxItem::OnConditionsChanged(const RCPtr<LConditionsParam> &param) {
  LControl::OnConditionsChanged(param);
  UpdateLook();
}

void LListBoxItem::SetEnabled(bool enabled) {
  LControl::SetEnabled(enabled);
  UpdateLook();
}

BVRESULT LListBoxItem::OnDescriptorApplied() {
  LControl::OnDescriptorApplied();
  SetNotFocusable(true);
  return S_OK;
}

WString LListBoxItem::GetToolTipText() { return IsTextTruncated() ? GetText() : LControl::GetToolTipText(); }

BVRESULT LListBoxItem::BeginMouseTracking(int32_t button, int32_t x, int32_t y) {
  const RCPtr<LControl> &parent = GetParent();
  if (!mDropDownMode || !parent)
    return LControl::BeginMouseTracking(button, x, y);
  // The list scrolls its rows, so the row's place in the list's own coordinates is its bounds
  // origin less the list's scroll offset.
  const PointT<double> origin = GetPositionInParent();
  // A press at (5, 3) on a row whose origin is (0, 28) reaches the list as (5, 31).
  return parent->BeginMouseTracking(button, x + static_cast<int32_t>(RoundHalfAway(origin.x)),
                                    y + static_cast<int32_t>(RoundHalfAway(origin.y)));
}

BVRESULT LListBoxItem::OnParentScrolled(const PointT<double> &oldOffset, const PointT<double> &newOffset) {
  if (mPlacedBelowRow)
    return S_OK;
  return LControl::OnParentScrolled(oldOffset, newOffset);
}

}  // namespace BV
