#pragma once

#include <cstdint>

#include "framework/core/ApplicationServices.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationQueue.h"

namespace BV {

class LControl;
class LGlobalHotKeyManager;
class LKeyParam;

// The window a control tree is shown in, as its controls call it. The window layer implements
// it; the control base knows nothing more of windows. Points and rectangles are in the window's
// client coordinates unless said otherwise. UI thread only.
//
// The window is also the distributor of its own notifications: controls subscribe there, for
// "NID_IDLE" among others, which the window delivers from its idle pump.
//
// The root control's reference back to its window counts as an internal reference of the
// window, which tears its root control down when only such references remain.
class IRootWindow : public virtual LNotificationDistributor {
public:
  // --- tree and geometry ---

  // The top control of the window's tree; empty while none is installed.
  virtual RCPtr<LControl> GetRootControl() = 0;
  // The client area: its origin on the screen and its size.
  virtual RectT<int32_t> GetWindowRect() = 0;
  // The client area's width (x) and height (y).
  virtual PointT<int32_t> GetClientSize() = 0;
  // Moves and sizes the window so that its client area gets this origin on the screen and size.
  virtual void SetWindowRect(const RectT<int32_t> &rect) = 0;
  // Where the client area's origin lies on the screen.
  virtual PointT<int32_t> GetClientOriginOnScreen() = 0;
  // Marks an area of the client for repainting.
  virtual void InvalidateRect(const RectT<int32_t> &rect) = 0;
  // Marks the whole client area for repainting and paints it before returning.
  virtual void RedrawAll() = 0;
  // Asks the window's modal loop to end with `result` at the next idle pump, never inside the
  // caller's stack: 0, or E_FAIL without a window.
  virtual BVRESULT RequestEndModal(int32_t result) = 0;
  virtual void SetTitle(const WString &title) = 0;

  // --- pointer ---

  // Where the pointer is: the last position the window saw while it is active, else the
  // system's pointer position in client coordinates; (0, 0) without a window.
  virtual PointT<int32_t> GetCursorPos() = 0;
  // The mouse buttons held down: 1 left, 2 middle, 4 right; 0 without a window.
  virtual uint32_t GetMouseButtons() = 0;
  // The deepest control at `point`, with the point in that control's coordinates in
  // `localPoint`; with `updateHover` it also becomes the control under the pointer.
  virtual RCPtr<LControl> HitTest(const PointT<int32_t> &point, PointT<int32_t> &localPoint, bool updateHover) = 0;
  // The control under the pointer; empty when there is none.
  virtual RCPtr<LControl> GetHoverControl() = 0;
  // Makes the control the one under the pointer (empty: none): the old one hears that the
  // pointer left, the new one that it entered, and the tooltip follows. During a capture only
  // the capture control can be under the pointer.
  virtual void SetHoverControl(const RCPtr<LControl> &control) = 0;
  // Every press, move, release and wheel turn goes to the control until it releases the
  // capture. A control that held the capture already, this one included, first loses it.
  // E_INVALIDARG for an empty control, else 0.
  virtual BVRESULT SetCapture(const RCPtr<LControl> &control) = 0;
  // Ends the capture without telling anyone, whichever control is given; 0.
  virtual BVRESULT ReleaseCapture(const RCPtr<LControl> &control) = 0;
  // The control holding the capture; empty when none does.
  virtual RCPtr<LControl> GetCaptureControl() = 0;
  // Shows a cursor over the window (null: the application's arrow); returns the cursor shown
  // before, null without a window.
  virtual CursorHandle SetCursor(CursorHandle cursor) = 0;

  // --- keyboard focus ---

  // Records the control that has taken the keyboard focus.
  virtual void SetFocusControl(const RCPtr<LControl> &control) = 0;
  // Records that the focus control lost the focus; it is remembered as the control that last
  // had it, to get it back when the window regains the keyboard focus.
  virtual void ClearFocusControl(const RCPtr<LControl> &control) = 0;
  // The control with the keyboard focus; empty when none has it.
  virtual RCPtr<LControl> GetFocusControl() = 0;
  // The control that had the keyboard focus before the current one; empty when none had.
  virtual RCPtr<LControl> GetLastFocusControl() = 0;
  // Tab or Shift+Tab ran past the last or first focusable control: the focus wraps around
  // inside the window, or moves on to the next or previous window.
  virtual void CycleFocus(const RCPtr<LKeyParam> &tabKey) = 0;
  // A text-entry control gained or lost the keyboard focus.
  virtual void NotifyTextEntryFocus(bool gained, const RCPtr<LControl> &control, int32_t extra) = 0;
  // The window's shortcuts: a bound key posts its command into the window's own queue.
  virtual RCPtr<LGlobalHotKeyManager> GetHotKeyManager() = 0;
  // The window's own queue: what is posted there is delivered through the window on its next
  // idle pass.
  virtual RCPtr<LNotificationQueue> GetNotificationQueue() = 0;

protected:
  ~IRootWindow() override = default;
};

}  // namespace BV
