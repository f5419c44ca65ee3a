/*
 * Keeps the state a root window owes its controls and logs their requests, while no native window
 * stands behind it. Create() wires the queue to the window, SetRootControl() attaches a control
 * tree, and ReleaseInternalReferences() undoes both. The window and its parts refer to each other,
 * so each such link is matched by a +1 to the self reference count when made and a -1 when cut.
 */
#include "support/FakeRootWindow.h"

namespace BV::Test {

RCPtr<FakeRootWindow> FakeRootWindow::Create() { return Complete(new FakeRootWindow()); }

// Complete() calls this once an RCPtr holds the window; the constructor could not yet hand out
// references to itself.
void FakeRootWindow::ConnectQueue() {
  mQueue->SetDistributor(RCPtr<LNotificationDistributor>(this));
  AdjustSelfReferenceCount(1);
}

FakeRootWindow::FakeRootWindow()
    : mQueue(LNotificationQueue::Create()), mHotKeys(LGlobalHotKeyManager::Create(mQueue->GetPostingReceiver())) {}

void FakeRootWindow::SetRootControl(const RCPtr<LControl> &control) {
  if (mRootControl) {
    AdjustSelfReferenceCount(-1);
    // The local reference keeps the old control alive through Teardown, while GetRootControl()
    // already answers none.
    const RCPtr<LControl> old = mRootControl;
    mRootControl.Reset();
    old->Teardown();
  }
  mRootControl = control;
  if (!mRootControl)
    return;
  if (!mRootControl->GetRootWindow())
    mRootControl->SetRootWindow(RCPtr<IRootWindow>(this));
  AdjustSelfReferenceCount(1);
  mRootControl->UpdateBounds();
}

void FakeRootWindow::SetWindowRect(const RectT<int32_t> &rect) {
  mWindowRects.push_back(rect);
  mWindowRect = rect;
}

RCPtr<LControl> FakeRootWindow::HitTest(const PointT<int32_t> &point, PointT<int32_t> &localPoint, bool) {
  mHitTests.push_back(point);
  localPoint = PointT<int32_t>();
  return RCPtr<LControl>();
}

void FakeRootWindow::SetHoverControl(const RCPtr<LControl> &control) {
  mHoverControls.push_back(control);
  mHoverControl = control;
}

BVRESULT FakeRootWindow::SetCapture(const RCPtr<LControl> &control) {
  if (!control)
    return E_INVALIDARG;
  mCaptures.push_back(control);
  // The temporary reference keeps the old holder alive even if its OnCaptureLost releases the
  // capture. The new holder is stored only afterwards.
  if (mCaptureControl)
    RCPtr<LControl>(mCaptureControl)->OnCaptureLost();
  mCaptureControl = control;
  return S_OK;
}

BVRESULT FakeRootWindow::ReleaseCapture(const RCPtr<LControl> &) {
  ++mCaptureReleases;
  mCaptureControl.Reset();
  return S_OK;
}

CursorHandle FakeRootWindow::SetCursor(CursorHandle cursor) {
  mCursors.push_back(cursor);
  const CursorHandle previous = mCursor;
  mCursor = cursor;
  return previous;
}

void FakeRootWindow::ClearFocusControl(const RCPtr<LControl> &) {
  // With focus on A and B last focused, this leaves no focus and A last focused.
  if (mFocusControl != mLastFocusControl)
    mLastFocusControl = mFocusControl;
  mFocusControl.Reset();
}

void FakeRootWindow::NotifyTextEntryFocus(bool gained, const RCPtr<LControl> &control, int32_t extra) {
  mTextEntryFocus.push_back({gained, control, extra});
}

BVRESULT FakeRootWindow::ReleaseInternalReferences() {
  RemoveAllClients();
  // Takes back the count that SetRootControl added for the attached control.
  SetRootControl(RCPtr<LControl>());
  mHoverControl.Reset();
  mCaptureControl.Reset();
  mFocusControl.Reset();
  mLastFocusControl.Reset();
  // These records hold references too, and would keep controls alive after the window lets go.
  mHoverControls.clear();
  mCaptures.clear();
  mCycledKeys.clear();
  mTextEntryFocus.clear();
  // Disconnecting the queue pairs with ConnectQueue, whose count is taken back next.
  mQueue->Disconnect();
  AdjustSelfReferenceCount(-1);
  return LRefCountedObject::ReleaseInternalReferences();
}

void FakeRootWindow::ClearRecords() {
  mInvalidated.clear();
  mTitles.clear();
  mWindowRects.clear();
  mHitTests.clear();
  mHoverControls.clear();
  mCaptures.clear();
  mCaptureReleases = 0;
  mCursors.clear();
  mCycledKeys.clear();
  mTextEntryFocus.clear();
}

}  // namespace BV::Test
