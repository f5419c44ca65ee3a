/*
 * Decides which control holds the keyboard focus and moves it through the control tree. SetFocus
 * passes the request down to a focusable child if there is one, takes the focus itself if it can,
 * and otherwise turns to the top control. The state lies in two flags: mHasFocus marks the holder
 * and mContainsFocus the controls above it. OnChildFocused climbs from a new holder to set the
 * marks, and KillFocus follows them down to clear the old one.
 */
#include "framework/controlbase/Control.h"

namespace BV {

// --- focusability ---

bool LControl::IsNotFocusable(bool inherited) const {
  if (!inherited)
    return mNotFocusable;
  // The control's own flag is tested before its stop mark, so a control that is itself not
  // focusable stays so. The mark only shields it, and what lies below it, from the controls
  // further up.
  for (const LControl *control = this; control; control = control->mParent.Get()) {
    if (control->mNotFocusable)
      return true;
    if (control->mStopsFocusInheritance)
      return false;
  }
  return false;
}

bool LControl::DefersFocusToParent() const {
  return mNotFocusable || (mParent && !mStopsFocusInheritance && mParent->IsNotFocusable(true));
}

bool LControl::IsFocusable() {
  return IsInputEnabled() && !HasFocusableChild() && !DefersFocusToParent();
}

bool LControl::HasFocusableChild() {
  if (!IsInputEnabled() || mNotFocusable)
    return false;
  for (uint32_t i = 0; i < mChildren.GetCount(); ++i) {
    const RCPtr<LControl> child = mChildren.GetAt(i, kInsertionOrder);
    if (child->CanTakeFocus())
      return true;
  }
  return false;
}

void LControl::SetNotFocusable(bool notFocusable) {
  // The sign of TabStop mirrors the flag, negative for not focusable, and both must change
  // together. Switching off turns 3 into -3 and 0 into -1; switching on again turns -3 into 3, but
  // -1 into 1.
  const bool signAgrees = !mLayout || (mLayout->TabStop < 0) == notFocusable;
  if (notFocusable == mNotFocusable && signAgrees)
    return;
  mNotFocusable = notFocusable;
  if (!signAgrees)
    mLayout->TabStop = mLayout->TabStop == 0 ? -1 : -mLayout->TabStop;
  if (!mParent)
    return;
  const RCPtr<LControl> parent = mParent;
  parent->mChildren.OnOrderChanged();
  // A parent that holds the focus itself hands it to the child that can now take it. In the other
  // direction the parent looks for a new holder, after the flag has already ruled this control
  // out.
  if (CanTakeFocus() && parent->mHasFocus)
    SetFocus(true);
  else if (notFocusable && mHasFocus)
    parent->SetFocus(true);
}

// --- tab order ---

RCPtr<LControl> LControl::GetNextTabChild(const RCPtr<LControl> &child, bool backwards) {
  const int32_t start = FindChildIndex(child, kTabOrder);
  if (start < 0)
    return RCPtr<LControl>();
  const int32_t count = static_cast<int32_t>(mChildren.GetCount());
  if (count == 1)
    return child->IsInputEnabled() ? child : RCPtr<LControl>();
  // Going back by count - 1 avoids a negative remainder: with 4 children and start 1 the walk
  // visits 0, 3 and 2, then ends at 1.
  const int32_t step = backwards ? count - 1 : 1;
  for (int32_t i = (start + step) % count; i != start; i = (i + step) % count) {
    const RCPtr<LControl> &candidate = mChildren.GetAt(static_cast<uint32_t>(i), kTabOrder);
    if (candidate->IsInputEnabled())
      return candidate;
  }
  return RCPtr<LControl>();
}

RCPtr<LControl> LControl::FindFocusableChild(bool first) {
  const uint32_t count = mChildren.GetCount();
  if (count == 0)
    return RCPtr<LControl>();
  const RCPtr<LControl> start = mChildren.GetAt(first ? 0 : count - 1, kTabOrder);
  if (start->CanTakeFocus())
    return start;
  for (RCPtr<LControl> child = GetNextTabChild(start, !first); child && child != start;
       child = GetNextTabChild(child, !first))
    if (child->CanTakeFocus())
      return child;
  return RCPtr<LControl>();
}

RCPtr<LControl> LControl::GetFirstFocusableChild() { return FindFocusableChild(true); }

RCPtr<LControl> LControl::GetLastFocusableChild() { return FindFocusableChild(false); }

// --- focus ---

RCPtr<LControl> LControl::GetFocusedChild() {
  for (uint32_t i = mChildren.GetCount(); i-- > 0;) {
    const RCPtr<LControl> &child = mChildren.GetAt(i, kInsertionOrder);
    if (child->mHasFocus || child->mContainsFocus)
      return child;
  }
  return RCPtr<LControl>();
}

bool LControl::CanReleaseFocus() { return true; }

BVRESULT LControl::FocusFromClick(const RCPtr<LControl> &clicked) {
  if (!DefersFocusToParent())
    SetFocus(true);
  else if (mParent)
    mParent->FocusFromClick(clicked);
  return S_OK;
}

BVRESULT LControl::SetFocus(bool first) {
  const RCPtr<LControl> self(this);
  const RCPtr<IRootWindow> rootWindow = GetRootWindow();
  if (!mHasFocus && rootWindow) {
    const RCPtr<LControl> focus = rootWindow->GetFocusControl();
    if (focus && !focus->CanReleaseFocus())
      return E_FAIL;
  }
  if (HasFocusableChild()) {
    // If the focus is already somewhere below, the request follows it down and leaves it there,
    // unless that child can no longer take it.
    RCPtr<LControl> target = mContainsFocus ? GetFocusedChild() : RCPtr<LControl>();
    if (mContainsFocus && !target)
      return E_FAIL;
    if (!target || !target->CanTakeFocus())
      target = first ? GetFirstFocusableChild() : GetLastFocusableChild();
    return target ? target->SetFocus(first) : E_FAIL;
  }
  if (IsFocusable()) {
    if (mHasFocus)
      return S_OK;
    BVRESULT result = S_OK;
    // The focus comes back up from a descendant. KillFocus makes the old holder clear the window's
    // record, so SetFocusControl has to come after it.
    if (mContainsFocus) {
      mHasFocus = true;
      mContainsFocus = false;
      const RCPtr<LControl> child = GetFocusedChild();
      if (child)
        child->KillFocus();
      else
        result = E_FAIL;
    } else {
      mHasFocus = true;
      if (mParent && !mParent->OnChildFocused(self))
        result = E_FAIL;
    }
    if (rootWindow)
      rootWindow->SetFocusControl(self);
    UpdateConditions();
    return result;
  }
  const RCPtr<LControl> top = GetTopLevelControl();
  // A top control that cannot take the focus itself has nowhere further to send it.
  if (mHasFocus || top == self)
    return E_FAIL;
  // Without the focus in this tree there is nothing to move, and S_FALSE leaves it where it is.
  if (!top->mHasFocus && !top->mContainsFocus)
    return S_FALSE;
  return top->SetFocus(true);
}

bool LControl::OnChildFocused(const RCPtr<LControl> &child) {
  const RCPtr<LControl> self(this);
  if (mContainsFocus) {
    for (uint32_t i = mChildren.GetCount(); i-- > 0;) {
      const RCPtr<LControl> other = mChildren.GetAt(i, kInsertionOrder);
      // The new path is already marked when this runs, so child must be left out or the fresh
      // focus would be killed. Controls further up were marked by the old holder, and the climb
      // can end here.
      if (other != child && (other->mHasFocus || other->mContainsFocus))
        return other->KillFocus() > 0;
    }
    return false;
  }
  mContainsFocus = true;
  if (mHasFocus) {
    mHasFocus = false;
    UpdateConditions();
    return true;
  }
  const bool result = !mParent || mParent->OnChildFocused(self);
  UpdateConditions();
  return result;
}

BVRESULT LControl::KillFocus() {
  const RCPtr<LControl> self(this);
  if (mHasFocus) {
    mHasFocus = false;
    UpdateConditions();
    if (const RCPtr<IRootWindow> rootWindow = GetRootWindow())
      rootWindow->ClearFocusControl(self);
    return S_FALSE;
  }
  mContainsFocus = false;
  const RCPtr<LControl> child = GetFocusedChild();
  const BVRESULT childResult = child ? child->KillFocus() : E_FAIL;
  UpdateConditions();
  return childResult >= 0 ? 1 : 0;
}

}  // namespace BV
