/*
 * Works out, axis by axis, a window position at which the control fits, then stores it as an
 * offset from the parent, leaving the control's size rule as it was.
 */
#include "framework/controls/PointerPlacement.h"

#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/core/Geometry.h"

namespace BV {

namespace {

int32_t RoundToInt(double value) { return static_cast<int32_t>(RoundHalfAway(value)); }

}  // namespace

void PlaceAtPointer(LControl &control, int32_t below) {
  const RCPtr<IRootWindow> &window = control.GetRootWindow();
  const RCPtr<LControl> &parent = control.GetParent();
  const RCPtr<LLayoutDescriptor> &layout = control.GetLayout();
  if (!window || !parent || !layout)
    return;
  const PointT<int32_t> pointer = window->GetCursorPos();
  // A position relative to the parent lies this far from the window's origin.
  const PointT<double> origin = parent->GetOriginInRoot();
  const PointT<double> &scroll = parent->GetScrollOffset();
  const int32_t base[2] = {RoundToInt(origin.x - scroll.x), RoundToInt(origin.y - scroll.y)};
  const PointT<int32_t> windowSize = window->GetClientSize();
  const int32_t limit[2] = {windowSize.x, windowSize.y};
  const int32_t size[2] = {RoundToInt(control.GetBounds().width), RoundToInt(control.GetBounds().height)};
  const int32_t at[2] = {pointer.x, pointer.y + below};
  for (int32_t axis = 0; axis < 2; ++axis) {
    int32_t v = at[axis];
    // With a window 800 wide and a control 200 wide, a pointer at 700 gives 600. The test against
    // 0 comes second, so a control larger than the window keeps its left or top edge visible.
    if (v + size[axis] > limit[axis])
      v = limit[axis] - size[axis];
    if (v < 0)
      v = 0;
    LLayoutDescriptor::AxisPosition position;
    LLayoutDescriptor::AxisSize axisSize;
    // Read first because SetAxisPlacement takes position and size together; only the position is
    // replaced.
    layout->GetAxisPlacement(axis, position, axisSize);
    position.kind = LayoutFields::kPositionParent;
    position.rel = 0.0f;
    // A window position of 300 under a parent whose base is 120 is stored as 180.
    position.abs = v - base[axis];
    control.SetAxisPlacement(axis, position, axisSize);
  }
}

}  // namespace BV
