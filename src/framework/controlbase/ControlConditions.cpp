/*
 * Packs a control's focus, hover, capture, press, drag, enabled and visible states into one bit
 * mask and reports what changed since the mask last recorded in mConditionsParam. UpdateConditions
 * drives this: it records the new mask first, then swaps the cursor, sends the notifications and
 * corrects the hover. A change of the enabled or visible bit is passed down to the children, whose
 * own bits depend on their ancestors. SetEnabled changes the layout flag, moves the focus and then
 * runs the same update.
 */
#include <iterator>

#include "framework/controlbase/Control.h"

namespace BV {
namespace {

// The notifications of the condition groups, in the order they are sent, with their bits.
struct ConditionGroup {
  const char16_t *name;
  uint32_t bits;
};

// A group with two bits is sent once if either changes: going from pressed to pressed and dragging
// sends the drag notification a single time.
constexpr ConditionGroup kConditionGroups[] = {
    {u"NID_HAS_FOCUS_CONDITION_CHANGE", LControl::kHasFocus},
    {u"NID_CONTAINS_FOCUS_CONDITION_CHANGE", LControl::kContainsFocus},
    {u"NID_HOVER_CONDITION_CHANGE", LControl::kHoverOrHighlight},
    {u"NID_CAPTURE_CONDITION_CHANGE", LControl::kCapture},
    {u"NID_LEFT_DRAG_CONDITION_CHANGE", LControl::kLeftPressed | LControl::kLeftDragging},
    {u"NID_MIDDLE_DRAG_CONDITION_CHANGE", LControl::kMiddlePressed | LControl::kMiddleDragging},
    {u"NID_RIGHT_DRAG_CONDITION_CHANGE", LControl::kRightPressed | LControl::kRightDragging},
    {u"NID_ENABLED_CONDITION_CHANGE", LControl::kEnabled},
    {u"NID_VISIBLITY_CONDITION_CHANGE", LControl::kVisible},
};

bool Began(uint32_t old, uint32_t now, uint32_t bit) { return (now & bit) != 0 && (old & bit) == 0; }
bool Ended(uint32_t old, uint32_t now, uint32_t bit) { return Began(now, old, bit); }

}  // namespace

bool LControl::IsEnabled(bool withAncestors) const {
  for (const LControl *control = this; control; control = withAncestors ? control->mParent.Get() : nullptr)
    if (!control->Fields().IsEnabled)
      return false;
  return true;
}

uint32_t LControl::GetConditions() const {
  // The position in this array is the bit number, so the order has to match the condition
  // constants. mCapture at index 3 gives 1 << 3 = 8, and the enabled entry at index 10 gives 1024.
  const bool flags[] = {mHasFocus,    mContainsFocus, mHover,       mCapture,      mPressed[0],
                        mPressed[1],  mPressed[2],    mDragging[0], mDragging[1],  mDragging[2],
                        IsEnabled(false) && (!mParent || mParent->IsEnabled(true)), IsVisible(true),
                        mHover || mHighlighted};
  uint32_t mask = 0;
  for (uint32_t bit = 0; bit < std::size(flags); ++bit)
    if (flags[bit])
      mask |= 1u << bit;
  return mask;
}

void LControl::OnConditionsChanged(const RCPtr<LConditionsParam> &) {}

void LControl::UpdateConditions() {
  const uint32_t now = GetConditions();
  if (now == mConditionsParam->mNew)
    return;
  // Listeners run below and may drop the last outside reference; this one keeps the control alive
  // until the end.
  const RCPtr<LControl> self(this);
  const uint32_t old = mConditionsParam->mNew;
  // Recorded before anything is sent, so a nested call compares against this state and returns at
  // once if nothing more changed.
  RecordConditions(now);
  ShowConditionCursor(old, now);
  // A drag ends before the listeners hear of the change, but begins only after they have.
  if (mDragMode != kDragNone && Ended(old, now, kLeftDragging))
    OnDragEnd();
  OnConditionsChanged(mConditionsParam);
  Send(kConditionChange, mConditionsParam);
  // A listener may change the state again: each group compares the masks of this change.
  for (const ConditionGroup &group : kConditionGroups)
    if (((old ^ now) & group.bits) != 0)
      Send(group.name, mConditionsParam);
  if (mDragMode != kDragNone && Began(old, now, kLeftDragging))
    OnDragBegin();
  CorrectHover(old, now);
  if (((old ^ now) & (kEnabled | kVisible)) != 0)
    for (uint32_t i = mChildren.GetCount(); i-- > 0;)
      RCPtr<LControl>(mChildren.GetAt(i, kInsertionOrder))->UpdateConditions();
}

void LControl::RecordConditions(uint32_t now) {
  mConditionsParam->mOld = mConditionsParam->mNew;
  mConditionsParam->mNew = now;
  mConditionsParam->mPoint = mPressPoint;
}

void LControl::ShowConditionCursor(uint32_t old, uint32_t now) {
  const RCPtr<IRootWindow> &rootWindow = GetRootWindow();
  if (!mCursor || !rootWindow)
    return;
  // While the mouse is captured the cursor stays as it is; the saved one returns once both hover
  // and capture are gone.
  if (Began(old, now, kHover) && (now & kCapture) == 0)
    mSavedCursor = rootWindow->SetCursor(mCursor);
  else if ((Ended(old, now, kHover) && (now & kCapture) == 0) || (Ended(old, now, kCapture) && (now & kHover) == 0))
    rootWindow->SetCursor(mSavedCursor);
}

void LControl::CorrectHover(uint32_t old, uint32_t now) {
  const bool hidden = mHover && Ended(old, now, kVisible) && (now & kCapture) == 0;
  const bool released = Ended(old, now, kCapture) && !mHover;
  const RCPtr<IRootWindow> &rootWindow = GetRootWindow();
  if (!(hidden || released) || !rootWindow)
    return;
  // The hover moves to the control really under the pointer.
  PointT<int32_t> localPoint;
  rootWindow->HitTest(rootWindow->GetCursorPos(), localPoint, true);
}

void LControl::SetEnabled(bool enabled) {
  if (!mLayout || mLayout->IsEnabled == enabled)
    return;
  const RCPtr<LControl> self(this);
  // Set before UpdateConditions, which builds the enabled bit from it.
  mLayout->IsEnabled = enabled;
  if (!enabled && (mHasFocus || mContainsFocus) && mParent)
    mParent->SetFocus(true);
  else if (enabled && CanTakeFocus() && mParent && mParent->mHasFocus)
    SetFocus(true);
  UpdateConditions();
  InvalidateArea();
}

}  // namespace BV
