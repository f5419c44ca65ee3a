#pragma once

#include <cstdint>

#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"

namespace BV {

class LControl;

// The window a control tree is shown in, as its controls call it. The window layer implements
// it; the control base knows nothing more of windows. Points and rectangles are in the window's
// client coordinates unless said otherwise. UI thread only.
//
// The root control's reference back to its window counts as an internal reference of the
// window, which tears its root control down when only such references remain.
class IRootWindow : public virtual LRefCountedObject {
public:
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
  virtual void SetTitle(const WString &title) = 0;
  // The last pointer position the window saw.
  virtual PointT<int32_t> GetCursorPos() = 0;
  // The control under the pointer; empty when there is none.
  virtual RCPtr<LControl> GetHoverControl() = 0;
  // The deepest control at `point`, with the point in that control's coordinates in
  // `localPoint`; with `updateHover` it also becomes the control under the pointer.
  virtual RCPtr<LControl> HitTest(const PointT<int32_t> &point, PointT<int32_t> &localPoint, bool updateHover) = 0;

protected:
  ~IRootWindow() override = default;
};

}  // namespace BV
