#include "framework/window/RootWindow.h"

namespace BV {

void LRootWindow::SetFocusControl(const RCPtr<LControl> &control) { mFocusControl = control; }

void LRootWindow::ClearFocusControl(const RCPtr<LControl> &) {
  if (mFocusControl != mLastFocusControl)
    mLastFocusControl = mFocusControl;
  mFocusControl.Reset();
}

void LRootWindow::SaveAndClearFocus() {
  SetHoverControl(RCPtr<LControl>());
  if (!mRootControl)
    return;
  // Focusing the root control keeps the focus where it is inside the tree; taking it away then
  // leaves the control that had it as the last-focused one.
  const RCPtr<LControl> root = mRootControl;
  root->SetFocus(true);
  root->KillFocus();
}

void LRootWindow::RestoreFocus() {
  if (!mFocusControl && mLastFocusControl &&
      mLastFocusControl->GetTopLevelControl()->GetRootWindow().Get() == static_cast<IRootWindow *>(this)) {
    RCPtr<LControl>(mLastFocusControl)->SetFocus(true);
    return;
  }
  if (mRootControl)
    RCPtr<LControl>(mRootControl)->SetFocus(true);
}

void LRootWindow::CycleFocus(const RCPtr<LKeyParam> &tabKey) {
  if (!IsActive() || mServices->IsModal())
    return;
  const bool forward = !tabKey || (tabKey->GetKeyCode().code & KeyCode::kShift) == 0;
  IApplicationServices *application = GetApplication();
  if (application && application->GetRootWindows().GetCount() >= 2) {
    ActivateNeighbour(forward);
    return;
  }
  if (!mRootControl)
    return;
  const RCPtr<LControl> root = mRootControl;
  root->KillFocus();
  root->SetFocus(forward);
}

void LRootWindow::ActivateNeighbour(bool forward) {
  const RCPtrArray<LRootWindow> &windows = GetApplication()->GetRootWindows();
  const int32_t count = static_cast<int32_t>(windows.GetCount());
  int32_t index = count - 1;
  while (index >= 0 && windows.ElementAt(static_cast<uint32_t>(index)).Get() != this)
    --index;
  index += forward ? 1 : -1;
  if (index < 0)
    index = count - 1;
  else if (index >= count)
    index = 0;
  IWindowOSServices *services = windows.ElementAt(static_cast<uint32_t>(index))->mServices;
  if (services && !services->IsActive())
    services->SetFocus();
}

void LRootWindow::NotifyTextEntryFocus(bool gained, const RCPtr<LControl> &control, int32_t extra) {
  // Only text boxes report, so a gain with a control counts as one of a text-entry control.
  if (mServices && (!gained || control))
    mServices->SetTextEntryFocus(gained, extra);
}

}  // namespace BV
