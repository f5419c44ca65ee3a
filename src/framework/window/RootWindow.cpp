/*
 * Holds a control tree and connects it to the window services it was given. Invalidated areas are
 * clipped, gathered in a locked region and passed to the services as a paint request, while a
 * request to end a modal loop waits for the next idle pass. The services pointer may be null, and
 * after ReleaseInternalReferences it stays so; the cached rectangle then answers questions about
 * size and place. Create and SetRootControl raise the self-reference count, and the matching
 * teardown has to lower it again.
 */
#include "framework/window/RootWindow.h"

#include "framework/controlbase/ControlFactory.h"
#include "framework/controlbase/LayoutDescriptor.h"

namespace BV {

namespace {

// The shortcut table prefix of a root control's string table.
constexpr const char16_t *kWindowShortcutPrefix = u"GHK";

}  // namespace

RCPtr<LRootWindow> LRootWindow::Create(const RCPtr<LRenderer> &renderer, IWindowOSServices *services) {
  const RCPtr<LRootWindow> window(new LRootWindow(renderer, services));
  // The window becomes its own distributor and so refers to itself. The adjustment below accounts
  // for that, and ReleaseInternalReferences takes it back.
  window->SetDistributor(RCPtr<LNotificationDistributor>(window));
  window->AdjustSelfReferenceCount(1);
  return window;
}

LRootWindow::LRootWindow(const RCPtr<LRenderer> &renderer, IWindowOSServices *services)
    : mRenderer(renderer), mServices(services), mHotKeys(LGlobalHotKeyManager::Create(GetPostingReceiver())) {}

LRootWindow::~LRootWindow() {
  // References into the control tree go before the root control, and the renderer after it, so
  // controls destroyed here go while the renderer is still held.
  mHotKeys.Reset();
  mFocusControl.Reset();
  mLastFocusControl.Reset();
  mHoverControl.Reset();
  mDropTarget.Reset();
  mToolTipOwner.Reset();
  mCaptureControl.Reset();
  mRootControl.Reset();
  mRenderer.Reset();
  mDraggedFiles.Reset();
}

RectT<int32_t> LRootWindow::GetWindowRect() {
  if (!mServices)
    return mWindowRect;
  RectT<int32_t> client = mWindowRect;
  mServices->GetClientRect(client.x, client.y, client.width, client.height);
  PointT<int32_t> origin{client.x, client.y};
  // Client point 0,0 turned into screen coordinates gives the origin. The result is cached for the
  // time when there are no services.
  mServices->ClientToScreen(origin, PointT<int32_t>());
  mWindowRect = {origin.x, origin.y, client.width, client.height};
  return mWindowRect;
}

PointT<int32_t> LRootWindow::GetClientSize() {
  // The size alone: asking for the window's place on the screen waits for the display server,
  // and invalidation and painting ask for the size all the time.
  if (mServices) {
    RectT<int32_t> client = mWindowRect;
    mServices->GetClientRect(client.x, client.y, client.width, client.height);
    // Only the size is taken over: client.x and client.y are client coordinates here, whereas the
    // cached x and y are a place on the screen.
    mWindowRect.width = client.width;
    mWindowRect.height = client.height;
  }
  return {mWindowRect.width, mWindowRect.height};
}

void LRootWindow::SetWindowRect(const RectT<int32_t> &rect) {
  // The comparison also refreshes the cached rectangle; an unchanged one causes no move and no
  // repaint.
  if (!mServices || rect == GetWindowRect())
    return;
  mServices->SetWindowRect(rect.x, rect.y, rect.width, rect.height);
  if (mRootControl) {
    const RectT<double> &bounds = mRootControl->GetBounds();
    const RCPtr<LLayoutDescriptor> &layout = mRootControl->GetLayout();
    mRootControl->InvalidateRect({0.0, 0.0, bounds.width, bounds.height}, layout ? layout->ClipToParent : true);
  }
}

PointT<int32_t> LRootWindow::GetClientOriginOnScreen() {
  if (!mServices)
    return {mWindowRect.x, mWindowRect.y};
  PointT<int32_t> origin;
  mServices->ClientToScreen(origin, PointT<int32_t>());
  return origin;
}

void LRootWindow::SetTitle(const WString &title) {
  if (mServices)
    mServices->SetTitle(title);
}

BVRESULT LRootWindow::SetRootControl(const RCPtr<LControl> &control) {
  // Every reference into the old tree is dropped before it is torn down, so none is left pointing
  // at a dead control.
  mFocusControl.Reset();
  mLastFocusControl.Reset();
  mHoverControl.Reset();
  mCaptureControl.Reset();
  mDropTarget.Reset();
  if (mRootControl) {
    // Balances the increase made when this root control was set. The local below keeps the control
    // alive through its Teardown.
    AdjustSelfReferenceCount(-1);
    const RCPtr<LControl> old = std::move(mRootControl);
    old->Teardown();
    mHotKeys->GetHotKeyMap().Clear();
  }
  if (!control)
    return S_OK;
  mRootControl = control;
  const RCPtr<LStringTable> strings = control->GetStringTable();
  if (strings)
    mHotKeys->GetHotKeyMap().LoadFromStringTable(strings, kWindowShortcutPrefix);
  // A control made by SetRootControlByName was already given this window, so the link is set only
  // where it is missing.
  if (!control->GetRootWindow())
    control->SetRootWindow(RCPtr<IRootWindow>(this));
  control->SetFillPlacement();
  // With the keyboard already here the control gets the focus at once. Otherwise the window asks
  // for it, and the control's turn comes with the focus event.
  if (!mFocusControl && mServices) {
    if (mServices->HasFocus())
      control->SetFocus(true);
    else
      mServices->SetFocus();
  }
  AdjustSelfReferenceCount(1);
  const PointT<int32_t> client = GetClientSize();
  InvalidateRect({0, 0, client.x, client.y});
  UpdateSizeLimits();
  return S_OK;
}

BVRESULT LRootWindow::SetRootControlByName(const WString &name) {
  // Stays null for an empty name or without a control factory, and SetRootControl then just
  // removes the present tree.
  RCPtr<LControl> control;
  IApplicationServices *application = GetApplication();
  if (!name.IsEmpty() && application && application->GetControlFactory())
    control = application->GetControlFactory()->CreateRootControl(name, RCPtr<IRootWindow>(this));
  return SetRootControl(control);
}

BVRESULT LRootWindow::ReleaseInternalReferences() {
  RemoveAllClients();
  // Cleared before the tree goes, so nothing done during the teardown can call into a window that
  // is being destroyed.
  mServices = nullptr;
  SetRootControlByName(WString());
  Disconnect();
  AdjustSelfReferenceCount(-1);
  return LRefCountedObject::ReleaseInternalReferences();
}

bool LRootWindow::OnIdle(bool firstPass) {
  // Ending a modal loop outside it closes the window that owns this root window: it is released
  // only once the pump is done with it.
  const RCPtr<LRootWindow> self(this);
  const bool remaining = DispatchPending(firstPass);
  if (mEndModalPending && mServices) {
    // Cleared before the call, since EndModal may delete the window that owns this object and
    // re-enter it through ReleaseInternalReferences.
    mEndModalPending = 0;
    mServices->EndModal(mEndModalResult);
  }
  return remaining;
}

BVRESULT LRootWindow::RequestEndModal(int32_t result) {
  if (!mServices)
    return E_FAIL;
  // A later request replaces an earlier one: results 1 and then 2 before the next idle pass give a
  // single EndModal(2).
  mEndModalResult = result;
  mEndModalPending = 1;
  return S_OK;
}

void LRootWindow::InvalidateRect(const RectT<int32_t> &rect) {
  const PointT<int32_t> client = GetClientSize();
  RectT<int32_t> area;
  // With a client area of 100 by 100, the rectangle -10, 5 of size 50 by 20 is cut to 0, 5 of size
  // 40 by 20 and stored as the edges 0, 5, 40, 25. One wholly outside is ignored.
  if (!IntersectIntRect(rect, {0, 0, client.x, client.y}, area))
    return;
  {
    // Invalidations may come from other threads. The lock covers the region alone and is released
    // before the services are called.
    MutexLock lock(&mRegionLock);
    mDirtyRegion.AddRect({area.x, area.y, area.x + area.width, area.y + area.height});
  }
  if (mServices)
    mServices->InvalidateRect(area.x, area.y, area.width, area.height);
}

}  // namespace BV
