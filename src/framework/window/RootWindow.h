#pragma once

#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/GlobalHotKeyManager.h"
#include "framework/controlbase/IRootWindow.h"
#include "framework/controlbase/KeyParam.h"
#include "framework/controlbase/UITarget.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/Geometry.h"
#include "framework/core/Mutex.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationQueue.h"
#include "framework/renderer/Region.h"
#include "framework/renderer/Renderer.h"
#include "framework/window/WindowOSServices.h"

namespace BV {

// The bridge between one operating-system window and one control tree. The OS window hands it
// its input, focus, paint, size and drop events; it picks the control that gets each one and
// keeps the window's pointer state: the control holding the capture, the control under the
// pointer with its tooltip, the focus control and the one that last had the focus, and the
// target of a file drag. It owns the tree's top control, the root control.
//
// It is the distributor of the window's notifications and their queue at once: the queue
// delivers through the window itself, and the window's shortcuts post into it, so their commands
// arrive from the idle pump. Whole pixels in client coordinates throughout. UI thread only, but
// for InvalidateRect.
class LRootWindow : public IRootWindow, public LNotificationQueue {
public:
  // How many pointers the window keeps the pressed buttons of; higher indexes are routed, not
  // recorded.
  static constexpr int32_t kTrackedPointers = 10;

  // A root window drawing through `renderer` into the window whose services are given (not
  // counted; null: no window). Its queue delivers through the window itself; that link counts as
  // an internal reference.
  static RCPtr<LRootWindow> Create(const RCPtr<LRenderer> &renderer, IWindowOSServices *services);

  // --- tree and geometry (RootWindow.cpp) ---

  RCPtr<LControl> GetRootControl() override { return mRootControl; }
  // The services of the window it lives in (null: no window) and the renderer it draws through.
  IWindowOSServices *GetOSServices() const { return mServices; }
  const RCPtr<LRenderer> &GetRenderer() const { return mRenderer; }
  // With a window: the client rectangle, its origin taken on the screen, which is also kept.
  // Without one: the rectangle kept, 0, 0, 1024, 768 at first.
  RectT<int32_t> GetWindowRect() override;
  PointT<int32_t> GetClientSize() override;
  // Moves and sizes the window unless it has that rectangle already; the root control is
  // repainted whole.
  void SetWindowRect(const RectT<int32_t> &rect) override;
  PointT<int32_t> GetClientOriginOnScreen() override;
  void SetTitle(const WString &title) override;
  // Installs the root control (empty: removes it): the pointer and focus state is forgotten, the
  // old one is torn down, the window's shortcuts come from the new one's string table ("GHK"),
  // it is attached, fills the window, gets the focus, is painted and its size limits go to the
  // window. 0.
  BVRESULT SetRootControl(const RCPtr<LControl> &control);
  // SetRootControl with the control of that name in the current skin, made by the application's
  // control factory for this window; an empty name installs none. 0.
  BVRESULT SetRootControlByName(const WString &name);
  // Before the last outside reference goes: forgets the window, removes the root control and
  // disconnects the queue. 0 when nothing else holds the root window, else E_FAIL.
  BVRESULT ReleaseInternalReferences() override;

  // --- idle pump (RootWindow.cpp) ---

  // Delivers the notifications queued when it began (window shortcuts among them) and, on the
  // first pass after window messages, "NID_IDLE"; then ends a requested modal loop. Whether
  // notifications remain queued.
  bool OnIdle(bool firstPass);
  // Asks the window's modal loop to end with the result at the next idle pump, never inside the
  // caller's stack: 0, or E_FAIL without a window.
  BVRESULT RequestEndModal(int32_t result) override;

  // --- pointer, capture, hover and tooltip (RootWindowHover.cpp) ---

  // The deepest control at `point`, `localPoint` set to the point in its coordinates ((0, 0)
  // when none); with `updateHover` it becomes the control under the pointer (none included).
  RCPtr<LControl> HitTest(const PointT<int32_t> &point, PointT<int32_t> &localPoint, bool updateHover) override;
  RCPtr<LControl> GetHoverControl() override { return mHoverControl; }
  void SetHoverControl(const RCPtr<LControl> &control) override;
  BVRESULT SetCapture(const RCPtr<LControl> &control) override;
  BVRESULT ReleaseCapture(const RCPtr<LControl> &control) override;
  RCPtr<LControl> GetCaptureControl() override { return mCaptureControl; }
  // The system took the capture away: the capture control hears it and ends its capture.
  void OnCaptureChanged();
  // With an active window its pointer state, else the application's (0 without a window).
  uint32_t GetMouseButtons() override;
  PointT<int32_t> GetCursorPos() override;
  CursorHandle SetCursor(CursorHandle cursor) override;

  // --- keyboard focus (RootWindowFocus.cpp) ---

  void SetFocusControl(const RCPtr<LControl> &control) override;
  void ClearFocusControl(const RCPtr<LControl> &control) override;
  RCPtr<LControl> GetFocusControl() override { return mFocusControl; }
  RCPtr<LControl> GetLastFocusControl() override { return mLastFocusControl; }
  // The window lost the keyboard focus: nothing is under the pointer any more, and the focus
  // control loses the focus and is remembered.
  void SaveAndClearFocus();
  // The window got the keyboard focus: the remembered control gets it back while it is still in
  // this window's tree, else the root control gets it.
  void RestoreFocus();
  // Forward for Tab, backward for Shift+Tab: the focus wraps around inside the only window, or
  // the next or previous registered window is activated. Nothing while the window is inactive or
  // runs a modal loop.
  void CycleFocus(const RCPtr<LKeyParam> &tabKey) override;
  void NotifyTextEntryFocus(bool gained, const RCPtr<LControl> &control, int32_t extra) override;
  RCPtr<LGlobalHotKeyManager> GetHotKeyManager() override { return mHotKeys; }
  RCPtr<LNotificationQueue> GetNotificationQueue() override { return RCPtr<LNotificationQueue>(this); }

  // --- input events from the OS window (RootWindowInput.cpp) ---

  // action 0 press, 1 release, 2 double-click (in place of the second press); button 1, 2, 4.
  void OnMouseButton(int32_t action, int32_t button, uint32_t modifiers, const PointT<int32_t> &point,
                     int32_t pointerIndex);
  void OnMouseMove(const PointT<int32_t> &point, uint32_t modifiers, int32_t pointerIndex);
  // direction 0 down, 1 up, 2 left, 3 right.
  void OnMouseWheel(const PointT<int32_t> &point, uint32_t modifiers, int32_t direction);
  void OnKey(const RCPtr<LKeyParam> &key);
  // A file drag over the window: its non-empty list of files, the pointer over the window
  // (whether the control there takes them), leaving, dropping (the drop target's result).
  void DragEnter(const RCPtr<LDroppedFiles> &files);
  bool DragOver(const PointT<int32_t> &point);
  void DragLeave();
  BVRESULT Drop();

private:
  // Whether the window keeps the pressed buttons of the pointer.
  static bool IsTrackedPointer(int32_t pointerIndex) { return pointerIndex >= 0 && pointerIndex < kTrackedPointers; }
  // A press or double-click goes to the capture control, else to the control under the pointer.
  void DeliverPress(int32_t button, uint32_t modifiers, const PointT<int32_t> &point, int32_t pointerIndex,
                    bool doubleClick);
  // Only the capture control hears of a release.
  void DeliverRelease(int32_t button, uint32_t modifiers, const PointT<int32_t> &point, int32_t pointerIndex);
  // The capture control with the point relative to it, else the control hit (the hover follows).
  RCPtr<LControl> PointerTarget(const PointT<int32_t> &point, PointT<int32_t> &localPoint);
  // The vertical or horizontal wheel operation by the turn's direction; the control's answer.
  static BVRESULT TurnWheel(const RCPtr<LControl> &control, const RCPtr<LMouseWheelParam> &param);
  // The tooltip owner hides its tooltip and stays the owner.
  void HideToolTip();

public:
  // --- painting and sizing (RootWindowPainting.cpp, apart from InvalidateRect) ---

  // Adds the part of the rectangle inside the client area to the dirty region and asks the
  // window for a paint. Any thread.
  void InvalidateRect(const RectT<int32_t> &rect) override;
  // Invalidates the whole client area and paints it before returning.
  void RedrawAll() override;
  // Moves the dirty region into `region` (all of the client area after a full-redraw request).
  void TakeUpdateRegion(LRegion &region);
  // Draws the tree into the region, between the renderer's RenderStart and RenderFinish.
  void Paint(const LRegion &region);
  // Draws the control with its clipping descendants, then the deferred ones above them.
  void DrawControl(const RCPtr<LControl> &control, const LRegion &region, uint8_t pass);
  // Brings a proposed client size within the root control's limits (at least 1 x 1); whether it
  // changed.
  bool ConstrainClientSize(int32_t &width, int32_t &height);
  // Tells the window the smallest and largest client sizes the root control allows now, so that
  // the window manager keeps the window within them: after the root control or its skin changed.
  void UpdateSizeLimits();
  // The client area took a new size.
  void OnSize(int32_t width, int32_t height);
  // The next paint draws the whole client area.
  void SetFullRedrawPending() { mFullRedrawPending = 1; }

private:
  // Draws a control its parent's render pass deferred, at its parent's content origin.
  void DrawDeferred(const RCPtr<LControl> &child, const LRegion &region);
  // The proposed client size as the root control's layout and size limits make it.
  void FitToRootControl(int32_t &width, int32_t &height);
  // Paints the parts of the region in the client area that the root control does not cover with
  // the root control's look stretched over the whole client area.
  void PaintBeyondRootControl(const LRegion &region, const PointT<int32_t> &client);

protected:
  LRootWindow(const RCPtr<LRenderer> &renderer, IWindowOSServices *services);
  // Releases what it holds without calling the controls.
  ~LRootWindow() override;

private:
  // The control whose tooltip hovering `control` shows, or none.
  RCPtr<LControl> FindToolTipCandidate(const RCPtr<LControl> &control) const;
  // Whether the services report the window active.
  bool IsActive() const { return mServices && mServices->IsActive(); }
  // Gives the next or previous registered root window the activation.
  void ActivateNeighbour(bool forward);

  RCPtr<LRenderer> mRenderer;
  IWindowOSServices *mServices;
  RectT<int32_t> mWindowRect{0, 0, 1024, 768};
  RCPtr<LControl> mRootControl;
  // The root control's look at the client area's size, for where the window is larger than the
  // root control may be.
  RCPtr<LLook> mBackdrop;
  LRegion mDirtyRegion;
  Mutex mRegionLock;
  uint8_t mFullRedrawPending = 0;
  // Bit 1 left, 2 middle, 4 right: a double-click of that button was delivered and its release
  // not yet.
  uint32_t mDoubleClickFlags = 0;
  RCPtr<LGlobalHotKeyManager> mHotKeys;
  RCPtr<LControl> mFocusControl;
  RCPtr<LControl> mLastFocusControl;
  RCPtr<LControl> mHoverControl;
  RCPtr<LControl> mDropTarget;
  RCPtr<LControl> mToolTipOwner;
  RCPtr<LControl> mCaptureControl;
  uint8_t mEndModalPending = 0;
  int32_t mEndModalResult = 0;
  // Per pointer the buttons (1, 2, 4) that went down and not up.
  uint32_t mPressedButtons[kTrackedPointers] = {};
  RCPtr<LDroppedFiles> mDraggedFiles;
  uint8_t mDropAccepted = 0;
};

}  // namespace BV
