/*
 * Finds the control under a client point and keeps hover, tooltip and capture in step with one
 * another. HitTest can pass what it finds to SetHoverControl, which lets the current capture
 * decide what counts as hovered, then moves the tooltip and sends the leave and enter calls.
 * Pointer queries ask the window while it is active and the application otherwise.
 */
#include "framework/window/RootWindow.h"

#include <cstdint>
#include <limits>

namespace BV {

namespace {

// The name of the cursor a control without a cursor of its own shows.
constexpr const char16_t *kArrowCursor = u"UI_CURSOR_ARROW";

// A control that left every tree: it has no parent and no window.
bool IsDetached(const LControl &control) { return !control.GetParent() && !control.GetRootWindow(); }

}  // namespace

RCPtr<LControl> LRootWindow::HitTest(const PointT<int32_t> &point, PointT<int32_t> &localPoint, bool updateHover) {
  localPoint = PointT<int32_t>();
  if (!mRootControl)
    return RCPtr<LControl>();
  // The search runs in the root control's own coordinates: with its bounds at (10, 20), the point
  // (15, 50) is passed on as (5, 30).
  const RectT<double> &bounds = mRootControl->GetBounds();
  const PointT<int32_t> origin = ToIntPoint(PointT<double>{bounds.x, bounds.y});
  RCPtr<LControl> found;
  PointT<int32_t> hitPoint;
  int32_t bestLevel = std::numeric_limits<int32_t>::min();
  mRootControl->HitTest(found, {point.x - origin.x, point.y - origin.y}, true, hitPoint, bestLevel);
  // During a capture the hover may end up empty while the control found is still returned.
  if (updateHover)
    SetHoverControl(found);
  localPoint = hitPoint;
  return found;
}

void LRootWindow::SetHoverControl(const RCPtr<LControl> &control) {
  // During a capture nothing but the capture control is under the pointer.
  const RCPtr<LControl> hover = !mCaptureControl || control == mCaptureControl ? control : RCPtr<LControl>();
  if (hover == mHoverControl)
    return;
  // The capture control gets no tooltip either, so hovering during a capture hides the one
  // showing.
  const RCPtr<LControl> candidate =
      hover && hover != mCaptureControl ? FindToolTipCandidate(hover) : RCPtr<LControl>();
  // Moving between controls that share a tooltip owner leaves the tooltip as it is.
  if (candidate != mToolTipOwner) {
    if (mToolTipOwner)
      RCPtr<LControl>(mToolTipOwner)->ShowToolTip(false);
    mToolTipOwner = candidate;
    if (candidate)
      candidate->ShowToolTip(true);
  }
  const RCPtr<LControl> old = mHoverControl;
  // Until this call returns, GetHoverControl still answers with the old control.
  if (old && !IsDetached(*old))
    old->OnMouseLeave();
  mHoverControl = hover;
  if (hover)
    hover->OnMouseEnter();
}

RCPtr<LControl> LRootWindow::FindToolTipCandidate(const RCPtr<LControl> &control) const {
  const RCPtr<LControl> owner = control->GetToolTipOwner();
  return owner && !owner->GetToolTipText().IsEmpty() ? owner : RCPtr<LControl>();
}

BVRESULT LRootWindow::SetCapture(const RCPtr<LControl> &control) {
  if (!control)
    return E_INVALIDARG;
  // The same control is told too: its capture ends and starts again.
  if (mCaptureControl)
    RCPtr<LControl>(mCaptureControl)->OnCaptureLost();
  // Stored only after the old control was told: its OnCaptureLost may call ReleaseCapture, which
  // would empty a member set earlier.
  mCaptureControl = control;
  return S_OK;
}

BVRESULT LRootWindow::ReleaseCapture(const RCPtr<LControl> &) {
  mCaptureControl.Reset();
  return S_OK;
}

void LRootWindow::OnCaptureChanged() {
  // The control ends its capture itself, through ReleaseCapture.
  if (mCaptureControl)
    RCPtr<LControl>(mCaptureControl)->OnCaptureLost();
}

uint32_t LRootWindow::GetMouseButtons() {
  if (!mServices)
    return 0;
  if (mServices->IsActive())
    return mServices->GetMouseButtons();
  IApplicationServices *application = GetApplication();
  return application ? application->GetMouseButtons() : 0;
}

PointT<int32_t> LRootWindow::GetCursorPos() {
  if (!mServices)
    return PointT<int32_t>();
  if (mServices->IsActive())
    return mServices->GetCursorPos();
  IApplicationServices *application = GetApplication();
  if (!application)
    return PointT<int32_t>();
  PointT<int32_t> point;
  // The application's position is in screen coordinates, the window's in client ones.
  mServices->ScreenToClient(point, application->GetCursorPos());
  return point;
}

CursorHandle LRootWindow::SetCursor(CursorHandle cursor) {
  if (!mServices)
    return nullptr;
  IApplicationServices *application = GetApplication();
  if (!cursor && application)
    cursor = application->GetCursor(kArrowCursor);
  return mServices->SetCursor(cursor);
}

}  // namespace BV
