/*
 * Turns pointer, click and wheel input into state, hook calls and notifications. A press goes
 * through OnMouseDown, which settles the focus, to BeginMouseTracking, which captures the pointer;
 * OnMouseMove turns the press into a drag once it has gone far enough, and OnMouseUp decides about
 * a click. These steps share mCapture and the per-button slots of mPressed and mDragging, which
 * OnCaptureLost clears. Wheel turns, edit commands and drops are instead offered from control to
 * control until one takes them.
 */
#include <algorithm>
#include <cstdlib>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/CursorByName.h"
#include "framework/controlbase/MenuDescriptor.h"

namespace BV {
namespace {

uint32_t Now() {
  IApplicationServices *application = GetApplication();
  return application ? application->GetTickCount() : 0;
}

}  // namespace

int32_t LControl::ButtonIndex(int32_t button) {
  switch (button) {
  case kLeftButton:
    return 0;
  case kMiddleButton:
    return 1;
  case kRightButton:
    return 2;
  default:
    // Callers must test for -1 before they use the result as an index into mPressed or mDragging.
    return -1;
  }
}

void LControl::Send(const char16_t *name, const RCPtr<LRefCountedObject> &data) {
  Notify(LNotification::Create(name, data));
}

bool LControl::IsInputEnabled() const { return IsVisible(true) && IsEnabled(true); }

// --- pointer ---

BVRESULT LControl::OnMouseEnter() {
  mHover = true;
  UpdateConditions();
  return S_OK;
}

BVRESULT LControl::OnMouseLeave() {
  mHover = false;
  UpdateConditions();
  return S_OK;
}

BVRESULT LControl::OnMouseDown(const RCPtr<LMouseButtonParam> &param) {
  if (!param || ButtonIndex(param->mButton) < 0)
    return E_INVALIDARG;
  // With the capture held, input is still processed after the control was disabled or hidden, so
  // that a press under way can come to its end.
  if (!mCapture && !IsInputEnabled())
    return S_FALSE;
  // Focus changes and handlers can release the last outside reference; this one keeps the control
  // alive until the method returns.
  const RCPtr<LControl> self(this);
  if (!mCapture) {
    if (!DefersFocusToParent())
      SetFocus(true);
    else if (mParent)
      mParent->FocusFromClick(self);
  }
  switch (param->mButton) {
  case kLeftButton:
    mLastLeftPress = param;
    OnLeftButtonDown(param);
    break;
  case kMiddleButton:
    OnMiddleButtonDown(param);
    break;
  default:
    OnRightButtonDown(param);
    break;
  }
  Send(kMouseDown, param);
  // A second button pressed during the capture does not start tracking again, so the press point
  // stays that of the first.
  if (!mCapture)
    BeginMouseTracking(param->mButton, param->mPoint.x, param->mPoint.y);
  return S_OK;
}

BVRESULT LControl::BeginMouseTracking(int32_t button, int32_t x, int32_t y) {
  if (!IsInputEnabled() || mCapture)
    return S_FALSE;
  const RCPtr<IRootWindow> rootWindow = GetRootWindow();
  const int32_t index = ButtonIndex(button);
  if (button != 0) {
    // The handlers ran before this and may have taken time, so the window is asked whether the
    // button is still down. Button 0 starts tracking without a press and skips the test.
    if (index < 0 || !rootWindow || (rootWindow->GetMouseButtons() & static_cast<uint32_t>(button)) == 0)
      return S_FALSE;
    // The press point is kept in the parent's coordinates so that a control moving under the
    // pointer does not count as pointer travel. Pressed at 10 in a control at x 100 it is 110;
    // with the control at 130 it reads back as -20.
    mPressPoint = {x + mBounds.x, y + mBounds.y};
    mPendingDragOffset = PointT<double>();
  }
  StopScrollAnimation(0);
  StopScrollAnimation(1);
  mCapture = true;
  mPressTick = Now();
  mLastMoveTick = mPressTick;
  ResetFlingVelocity();
  if (rootWindow)
    rootWindow->SetCapture(RCPtr<LControl>(this));
  if (index >= 0)
    mPressed[index] = true;
  if (button == kLeftButton)
    mDragMode = kDragNone;
  UpdateConditions();
  // With a threshold of 0 the press counts as a drag at once, without waiting for a move.
  if (mDragThreshold == 0 && index >= 0) {
    mPressed[index] = false;
    mDragging[index] = true;
    UpdateConditions();
    if (mDragging[0] && mDragMode != kDragNone)
      OnDrag(LPointWithModifiersParam::Create({x, y}, 0, 0));
  }
  return S_OK;
}

BVRESULT LControl::OnMouseMove(const RCPtr<LPointWithModifiersParam> &param) {
  if (!param)
    return E_INVALIDARG;
  if (!mCapture && !IsInputEnabled())
    return S_FALSE;
  mCurrentMoveTick = Now();
  if (AnyPressed()) {
    const PointT<int32_t> press = ToIntPoint(PointT<double>{mPressPoint.x - mBounds.x, mPressPoint.y - mBounds.y});
    // The longer of the two axis distances counts: from (10, 10) to (13, 15) it is 5, which
    // reaches a threshold of 5.
    const int32_t distance = std::max(std::abs(param->mPoint.x - press.x), std::abs(param->mPoint.y - press.y));
    if (distance >= mDragThreshold) {
      // Overrides see the pointer at the press point before the drag begins.
      OnMouseMove(LPointWithModifiersParam::Create(press, param->mModifiers, 0));
      // Only one button becomes the dragging one, the first pressed in the order left, middle,
      // right; the other presses are dropped.
      for (int32_t i = 0; i < 3; ++i) {
        if (mPressed[i]) {
          mDragging[i] = true;
          break;
        }
      }
      mPressed[0] = mPressed[1] = mPressed[2] = false;
      UpdateConditions();
    }
  }
  OnMouseMoved(param);
  Send(kMouseMove, param);
  if (mDragging[0] && mDragMode != kDragNone)
    OnDrag(param);
  // This is updated last, so that OnMouseMoved and OnDrag can still compare the two times.
  mLastMoveTick = mCurrentMoveTick;
  return S_OK;
}

BVRESULT LControl::OnMouseUp(const RCPtr<LMouseButtonParam> &param) {
  if (!param || ButtonIndex(param->mButton) < 0)
    return E_INVALIDARG;
  if (!mCapture && !IsInputEnabled())
    return S_FALSE;
  const RCPtr<LControl> self(this);
  const int32_t index = ButtonIndex(param->mButton);
  switch (param->mButton) {
  case kLeftButton:
    OnLeftButtonUp(param);
    break;
  case kMiddleButton:
    OnMiddleButtonUp(param);
    break;
  default:
    OnRightButtonUp(param);
    break;
  }
  // The decision is made here because OnCaptureLost clears the slots below. A release away from
  // the control is no click, while a drag that has no drag mode still counts as one.
  const bool click = mHover && (mPressed[index] || (mDragging[index] && mDragMode == kDragNone));
  if (index == 0 && mDragging[0] && mDragMode == kDragScroll)
    StartFling();
  Send(kMouseUp, param);
  // With several buttons down, the capture lasts until the last one is released.
  if (mCapture && param->mButtonsHeld == 0)
    OnCaptureLost();
  // The enabled state is read again because the handlers above may have changed it. OnClick comes
  // last, when the capture state has already been cleared.
  if (click && IsEnabled(false) && (!mParent || mParent->IsEnabled(true)))
    OnClick(param);
  return S_OK;
}

BVRESULT LControl::OnCaptureLost() {
  if (!mCapture)
    return S_FALSE;
  const RCPtr<LControl> self(this);
  // Cleared before ReleaseCapture, so that a nested call from the window returns at the test
  // above.
  mCapture = false;
  for (int32_t i = 0; i < 3; ++i)
    mPressed[i] = mDragging[i] = false;
  const RCPtr<IRootWindow> rootWindow = GetRootWindow();
  const BVRESULT result = rootWindow ? rootWindow->ReleaseCapture(self) : S_OK;
  UpdateConditions();
  mLastLeftPress.Reset();
  return result;
}

void LControl::OnLeftButtonDown(const RCPtr<LMouseButtonParam> &) {}
void LControl::OnLeftButtonUp(const RCPtr<LMouseButtonParam> &) {}
void LControl::OnMiddleButtonDown(const RCPtr<LMouseButtonParam> &) {}
void LControl::OnMiddleButtonUp(const RCPtr<LMouseButtonParam> &) {}
void LControl::OnRightButtonDown(const RCPtr<LMouseButtonParam> &) {}
void LControl::OnRightButtonUp(const RCPtr<LMouseButtonParam> &) {}
void LControl::OnMouseMoved(const RCPtr<LPointWithModifiersParam> &) {}

BVRESULT LControl::SetDragThreshold(int32_t threshold) {
  if (threshold < 0)
    return E_INVALIDARG;
  mDragThreshold = threshold;
  return S_OK;
}

// --- clicks ---

BVRESULT LControl::OnClick(const RCPtr<LMouseButtonParam> &param) {
  if (!param)
    return E_INVALIDARG;
  switch (param->mButton) {
  case kLeftButton:
    return OnLeftClick(param);
  case kMiddleButton:
    return OnMiddleClick(param);
  case kRightButton:
    return OnRightClick(param);
  default:
    return E_INVALIDARG;
  }
}

BVRESULT LControl::OnLeftClick(const RCPtr<LMouseButtonParam> &param) {
  if (!param)
    return E_INVALIDARG;
  OnLeftClicked(param);
  Send(kLeftClick, param);
  return S_OK;
}

BVRESULT LControl::OnMiddleClick(const RCPtr<LMouseButtonParam> &param) {
  if (!param)
    return E_INVALIDARG;
  OnMiddleClicked(param);
  Send(kMiddleClick, param);
  return S_OK;
}

BVRESULT LControl::OnRightClick(const RCPtr<LMouseButtonParam> &param) {
  if (!param)
    return E_INVALIDARG;
  OnRightClicked(param);
  Send(kRightClick, param);
  // The menu is asked for after the hook and the notification, so a handler can still set or
  // change it.
  if (const RCPtr<LMenuDescriptor> menu = GetMenuDescriptor())
    ShowContextMenu(menu);
  return S_OK;
}

void LControl::OnLeftClicked(const RCPtr<LMouseButtonParam> &) {}
void LControl::OnMiddleClicked(const RCPtr<LMouseButtonParam> &) {}
void LControl::OnRightClicked(const RCPtr<LMouseButtonParam> &) {}

// --- wheel ---

BVRESULT LControl::OnMouseWheel(const RCPtr<LMouseWheelParam> &param) { return RouteMouseWheel(param); }

BVRESULT LControl::OnMouseHWheel(const RCPtr<LMouseWheelParam> &param) { return RouteMouseWheel(param); }

// S_FALSE passes the wheel on; any other result, errors included, ends the route in
// RouteMouseWheel.
BVRESULT LControl::OnWheel(const RCPtr<LMouseWheelParam> &) { return S_FALSE; }

BVRESULT LControl::OnHWheel(const RCPtr<LMouseWheelParam> &) { return S_FALSE; }

bool LControl::IsUnclipped(bool ancestorsToo) const {
  for (const LControl *control = this; control; control = ancestorsToo ? control->mParent.Get() : nullptr)
    if (!control->Fields().ClipToParent)
      return true;
  return false;
}

BVRESULT LControl::RouteMouseWheel(const RCPtr<LMouseWheelParam> &param) {
  if (!param)
    return -1;
  const bool vertical = param->mDirection == LMouseWheelParam::kDown || param->mDirection == LMouseWheelParam::kUp;
  const RCPtr<IRootWindow> rootWindow = GetRootWindow();
  RCPtrArray<LControl> visited;
  RCPtr<LControl> control(this);
  while (control) {
    const BVRESULT result = vertical ? control->OnWheel(param) : control->OnHWheel(param);
    if (result != S_FALSE)
      return result;
    if (!control->IsUnclipped(true) || !rootWindow) {
      control = control->mParent;
      continue;
    }
    // Past a pop-up the wheel goes to what lies beneath it, not to the pop-up's parent.
    visited.AddItem(control);
    // All controls visited so far are excluded together, or the hit test could return an earlier
    // one and the loop would not end. The marks are lifted right after it, so other hit tests are
    // not affected.
    for (uint32_t i = 0; i < visited.GetCount(); ++i)
      visited.ElementAt(i)->SetHitTestExcluded(true);
    PointT<int32_t> localPoint;
    control = rootWindow->HitTest(param->mPoint, localPoint, true);
    for (uint32_t i = 0; i < visited.GetCount(); ++i)
      visited.ElementAt(i)->SetHitTestExcluded(false);
  }
  return S_FALSE;
}

// --- edit commands and drops ---

bool LControl::AcceptsEditCommands() { return false; }

RCPtr<LControl> LControl::GetEditTarget() {
  if (AcceptsEditCommands())
    return RCPtr<LControl>(this);
  // The nearest control upwards that accepts edit commands is the target; the result is null if
  // the chain has none.
  return mParent ? mParent->GetEditTarget() : RCPtr<LControl>();
}

bool LControl::CanPerformEdit(int32_t) { return false; }

bool LControl::CanAcceptDrop(const RCPtr<LDroppedFiles> &files) { return mParent && mParent->CanAcceptDrop(files); }

BVRESULT LControl::Drop(const RCPtr<LDroppedFiles> &files) { return mParent ? mParent->Drop(files) : S_FALSE; }

// --- cursor and highlight ---

void LControl::SetCursor(CursorHandle cursor) {
  if (cursor == mCursor)
    return;
  const CursorHandle previous = mCursor;
  mCursor = cursor;
  if (!mHover)
    return;
  const CursorHandle shown = ApplyCursor();
  // What ApplyCursor returned is saved only when no cursor was set before, so replacing one cursor
  // by another keeps the value saved first.
  if (!previous)
    mSavedCursor = shown;
}

CursorHandle LControl::ApplyCursor() {
  const RCPtr<IRootWindow> &rootWindow = GetRootWindow();
  if (!rootWindow)
    return nullptr;
  // A null mCursor shows the arrow, so clearing the cursor under the pointer takes effect at once.
  return rootWindow->SetCursor(mCursor ? mCursor : GetCursorByName(u"UI_CURSOR_ARROW"));
}

void LControl::SetHoverHighlight(bool highlight) {
  if (highlight == mHighlighted)
    return;
  mHighlighted = highlight;
  UpdateConditions();
}

}  // namespace BV
