#include "framework/window/RootWindow.h"

namespace BV {

namespace {

// The actions of OnMouseButton.
constexpr int32_t kPress = 0;
constexpr int32_t kRelease = 1;
constexpr int32_t kDoubleClick = 2;

// The buttons a control hears of; other values are routed but delivered to nobody.
bool IsKnownButton(int32_t button) { return button == 1 || button == 2 || button == 4; }

// A point of the window's client area in the control's outer coordinates.
PointT<int32_t> RelativeTo(const LControl &control, const PointT<int32_t> &point) {
  const PointT<int32_t> origin = ToIntPoint(control.GetOriginInRoot());
  return {point.x - origin.x, point.y - origin.y};
}

}  // namespace

void LRootWindow::OnMouseButton(int32_t action, int32_t button, uint32_t modifiers, const PointT<int32_t> &point,
                                int32_t pointerIndex) {
  if (!IsActive())
    return;
  // Hover and capture are to see the pointer where the button acted.
  if (GetCursorPos() != point)
    OnMouseMove(point, modifiers, pointerIndex);
  HideToolTip();
  if (action == kRelease)
    DeliverRelease(button, modifiers, point, pointerIndex);
  else if (action == kPress || action == kDoubleClick)
    DeliverPress(button, modifiers, point, pointerIndex, action == kDoubleClick);
}

void LRootWindow::DeliverPress(int32_t button, uint32_t modifiers, const PointT<int32_t> &point, int32_t pointerIndex,
                               bool doubleClick) {
  if (!doubleClick && IsTrackedPointer(pointerIndex))
    mPressedButtons[pointerIndex] |= static_cast<uint32_t>(button);
  PointT<int32_t> localPoint;
  const RCPtr<LControl> target = PointerTarget(point, localPoint);
  if (!target)
    return;
  const RCPtr<LMouseButtonParam> param =
      LMouseButtonParam::Create(button, localPoint, modifiers, doubleClick, GetMouseButtons(), pointerIndex);
  if (doubleClick)
    mDoubleClickFlags |= static_cast<uint32_t>(button);
  else
    mDoubleClickFlags &= ~static_cast<uint32_t>(button);
  if (IsKnownButton(button))
    target->OnMouseDown(param);
}

void LRootWindow::DeliverRelease(int32_t button, uint32_t modifiers, const PointT<int32_t> &point,
                                 int32_t pointerIndex) {
  if (IsTrackedPointer(pointerIndex))
    mPressedButtons[pointerIndex] &= ~static_cast<uint32_t>(button);
  // Only the control that captured the mouse hears of releases.
  const RCPtr<LControl> capture = mCaptureControl;
  if (!capture)
    return;
  const bool doubleClick = (mDoubleClickFlags & static_cast<uint32_t>(button)) != 0;
  mDoubleClickFlags &= ~static_cast<uint32_t>(button);
  const RCPtr<LMouseButtonParam> param = LMouseButtonParam::Create(
      button, RelativeTo(*capture, point), modifiers, doubleClick, GetMouseButtons(), pointerIndex);
  if (IsKnownButton(button))
    capture->OnMouseUp(param);
}

void LRootWindow::OnMouseMove(const PointT<int32_t> &point, uint32_t modifiers, int32_t pointerIndex) {
  if (!IsActive())
    return;
  PointT<int32_t> localPoint;
  const RCPtr<LControl> found = HitTest(point, localPoint, true);
  // During a capture the hover still follows the pointer, but the move goes to the capture.
  const RCPtr<LControl> capture = mCaptureControl;
  if (capture) {
    capture->OnMouseMove(LPointWithModifiersParam::Create(RelativeTo(*capture, point), modifiers, pointerIndex));
    return;
  }
  if (found)
    found->OnMouseMove(LPointWithModifiersParam::Create(localPoint, modifiers, pointerIndex));
}

void LRootWindow::OnMouseWheel(const PointT<int32_t> &point, uint32_t modifiers, int32_t direction) {
  if (!IsActive())
    return;
  HideToolTip();
  PointT<int32_t> localPoint;
  const RCPtr<LControl> target = PointerTarget(point, localPoint);
  if (!target)
    return;
  // The turn keeps window coordinates: it may go on to the focus control.
  const RCPtr<LMouseWheelParam> param = LMouseWheelParam::Create(point, modifiers, direction);
  if (TurnWheel(target, param) == S_FALSE && mFocusControl)
    TurnWheel(RCPtr<LControl>(mFocusControl), param);
}

BVRESULT LRootWindow::TurnWheel(const RCPtr<LControl> &control, const RCPtr<LMouseWheelParam> &param) {
  const bool vertical = param->mDirection == LMouseWheelParam::kDown || param->mDirection == LMouseWheelParam::kUp;
  return vertical ? control->OnMouseWheel(param) : control->OnMouseHWheel(param);
}

RCPtr<LControl> LRootWindow::PointerTarget(const PointT<int32_t> &point, PointT<int32_t> &localPoint) {
  const RCPtr<LControl> capture = mCaptureControl;
  if (!capture)
    return HitTest(point, localPoint, true);
  localPoint = RelativeTo(*capture, point);
  return capture;
}

void LRootWindow::HideToolTip() {
  // The owner stays: the tooltip shows again when the pointer comes back over it.
  if (mToolTipOwner)
    RCPtr<LControl>(mToolTipOwner)->ShowToolTip(false);
}

void LRootWindow::OnKey(const RCPtr<LKeyParam> &key) {
  HideToolTip();
  // The focus control walks the key up the tree and on to the shortcuts; no focus, no key.
  if (mFocusControl)
    RCPtr<LControl>(mFocusControl)->OnKeyInput(key);
}

void LRootWindow::DragEnter(const RCPtr<LDroppedFiles> &files) { mDraggedFiles = files; }

bool LRootWindow::DragOver(const PointT<int32_t> &point) {
  PointT<int32_t> localPoint;
  const RCPtr<LControl> found = HitTest(point, localPoint, false);
  if (found != mDropTarget) {
    mDropTarget = found;
    // Over no control the last answer stands.
    if (found)
      mDropAccepted = found->CanAcceptDrop(mDraggedFiles) ? 1 : 0;
  }
  return mDropAccepted != 0;
}

void LRootWindow::DragLeave() {
  mDraggedFiles.Reset();
  mDropTarget.Reset();
  mDropAccepted = 0;
}

BVRESULT LRootWindow::Drop() {
  // The files and the target stay until the next drag begins or leaves.
  const RCPtr<LControl> target = mDropTarget;
  return target ? target->Drop(mDraggedFiles) : E_FAIL;
}

}  // namespace BV
