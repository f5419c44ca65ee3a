#include "support/FakeRootWindow.h"

namespace BV::Test {

void FakeRootWindow::SetRootControl(const RCPtr<LControl> &control) {
  if (mRootControl) {
    AdjustSelfReferenceCount(-1);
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

BVRESULT FakeRootWindow::ReleaseInternalReferences() {
  SetRootControl(RCPtr<LControl>());
  mHoverControl.Reset();
  return LRefCountedObject::ReleaseInternalReferences();
}

void FakeRootWindow::ClearRecords() {
  mInvalidated.clear();
  mTitles.clear();
  mWindowRects.clear();
  mHitTests.clear();
}

}  // namespace BV::Test
