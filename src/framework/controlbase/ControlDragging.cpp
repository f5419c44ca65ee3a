/*
 * Moves, resizes or scrolls a control as the pointer drags it, auto-scrolls the parent or a drop
 * target near an edge, and hands a carried control to the control it is dropped on. OnDragBegin
 * records the placement and the parent's scroll offset; OnDrag turns the pointer position into a
 * displacement from mPressPoint and applies it to that record, so moves and resizes do not
 * accumulate. Content scrolling instead works from the change since the previous call, kept in
 * mPendingDragOffset. The mode has to be set before OnDragBegin, because carrying rewrites the
 * placement there and OnDragEnd converts it back.
 */
#include <algorithm>
#include <climits>
#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/CursorByName.h"
#include "framework/controlbase/LayoutAxis.h"
#include "framework/controlbase/PointWithModifiersParam.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/Geometry.h"

namespace BV {
namespace {

// How close to an edge the pointer starts the auto-scroll, in pixels.
constexpr double kEdgeZone = 30.0;
// Pixels per second for each pixel the pointer is into the zone, plus one.
constexpr double kAutoScrollSpeed = 15.0;
// Two drag-to-scroll moves closer than this in seconds have their speeds averaged.
constexpr double kVelocitySmoothingWindow = 0.2;

// Per axis (x, y): the edge flags that name the axis, the near and the far edge.
constexpr int32_t kAxisFlags[2] = {LControl::kDragHorizontal, LControl::kDragVertical};
// Near is the low-coordinate side of an axis (left, top), far the high one. The tables are indexed
// by axis number and must keep the order of kLayoutAxes.
constexpr int32_t kNearEdge[2] = {LControl::kDragLeftEdge, LControl::kDragTopEdge};
constexpr int32_t kFarEdge[2] = {LControl::kDragRightEdge, LControl::kDragBottomEdge};

// One of the three flags is enough, so a resize by the left edge alone still auto-scrolls
// horizontally.
bool NamesAxis(int32_t flags, int32_t axis) {
  return (flags & (kAxisFlags[axis] | kNearEdge[axis] | kFarEdge[axis])) != 0;
}

// The scroll speed a pointer position asks for on one axis, given the edges of the area the
// pointer stays in and the width of the zone at each edge; 0 outside both zones. Toward the near
// edge the speed is negative.
double ZoneVelocity(double pointer, double nearEdge, double farEdge, double nearZone, double farZone, bool farSide) {
  // With a far edge at 200 and a zone of 30, a pointer at 180 is 10 deep and gives (10 + 1) * 15 =
  // 165 pixels per second. With a near edge at 0, a pointer at 20 gives -165. The added one keeps
  // the speed above zero right at the zone's border, and a zone of width 0 turns scrolling off.
  if (farSide) {
    const double depth = pointer - (farEdge - farZone);
    return farZone > 0 && depth >= 0 ? (depth + 1) * kAutoScrollSpeed : 0.0;
  }
  const double depth = nearEdge + nearZone - pointer;
  return nearZone > 0 && depth >= 0 ? -(depth + 1) * kAutoScrollSpeed : 0.0;
}

// The upper bound matters when the allowed area ends inside the visible one: the difference is
// then negative and would widen the zone beyond kEdgeZone.
double ClampZone(double zone) { return std::clamp(zone, 0.0, kEdgeZone); }

// The control's placement of one axis with the absolute parts changed.
void SetAbsolutePlacement(LControl &control, int32_t axis, const double *position, const double *size,
                          const bool *docked) {
  LLayoutDescriptor::AxisPosition axisPosition;
  LLayoutDescriptor::AxisSize axisSize;
  // The current placement is read first so that the parts whose pointer is null are written back
  // unchanged. Without a layout, or when the read fails, nothing is changed.
  if (!control.GetLayout() || Failed(control.GetLayout()->GetAxisPlacement(axis, axisPosition, axisSize)))
    return;
  if (position)
    axisPosition.abs = *position;
  if (size)
    axisSize.abs = *size;
  if (docked)
    axisPosition.docked = *docked;
  control.SetAxisPlacement(axis, axisPosition, axisSize);
}

}  // namespace

// --- the drag's start and end ---

BVRESULT LControl::SetDragMode(int32_t mode, int32_t edgeFlags) {
  // The flags are read according to the mode: moving and content scrolling look at the axis flags,
  // resizing at the edge flags, and edge auto-scroll accepts either kind.
  mDragMode = mode;
  mDragEdgeFlags = edgeFlags;
  return S_OK;
}

void LControl::OnDragBegin() {
  if (!(GetConditions() & kLeftDragging))
    return;
  if (mDragMode == kDragCarry && mLayout) {
    mDropTarget.Reset();
    // Remembered so that OnDragEnd turns clipping back on only for a control that had it.
    mDragStartUnclipped = !mLayout->ClipToParent;
    SetClipToParent(false);
    // The carried control stays put in the parent's visible frame while the parent scrolls.
    const PointT<double> scroll = mParent ? mParent->mScrollOffset : PointT<double>();
    // Copied before the loop, so that both axes are converted from the bounds the control had at
    // the start, whatever the first placement change does to them.
    const PointT<double> origin{mBounds.x, mBounds.y};
    for (int32_t axis = 0; axis < 2; ++axis) {
      const LayoutAxis &fields = kLayoutAxes[axis];
      mDragStartDocked[axis] = (*mLayout).*fields.docked;
      // An axis that is docked already is placed in the visible frame and needs no conversion;
      // OnDragEnd skips it for the same reason.
      if (mDragStartDocked[axis])
        continue;
      // Content to visible coordinates: a control at 120 in a parent scrolled by 100 is docked at
      // 20.
      const double position = origin.*fields.coordinate - scroll.*fields.coordinate;
      const bool docked = true;
      SetAbsolutePlacement(*this, axis, &position, nullptr, &docked);
    }
  }
  // This comes last because a carry has just rewritten the absolute positions, and the snapshot
  // has to hold the new ones for MoveBy to add to.
  TakeDragSnapshot();
}

void LControl::TakeDragSnapshot() {
  // Two sizes are kept: the actual bounds, which GetDragLimits uses for the one-pixel minimum, and
  // the layout's absolute size below, which ResizeBy changes.
  mDragStartSize = {mBounds.width, mBounds.height};
  mDragStartParentScroll = mParent ? mParent->mScrollOffset : PointT<double>();
  const LayoutFields &fields = Fields();
  mDragStartPosition = {fields.XPositionAbs, fields.YPositionAbs};
  mDragStartPlacementSize = {fields.XSizeAbs, fields.YSizeAbs};
}

void LControl::RebaseDrag() {
  // Makes the current state the new start of the drag. With a press point of 100 and a pending
  // offset of 25, the press point becomes 125, so a pointer still at 125 yields displacement 0
  // against the fresh snapshot.
  mPressPoint.x += mPendingDragOffset.x;
  mPressPoint.y += mPendingDragOffset.y;
  TakeDragSnapshot();
}

void LControl::OnDragEnd() {
  if (mDragMode != kDragCarry) {
    // A drag without carrying may have left the parent auto-scrolling, and no further OnDrag would
    // stop it.
    if (mParent) {
      mParent->StopScrollAnimation(0);
      mParent->StopScrollAnimation(1);
    }
    return;
  }
  if (const RCPtr<IRootWindow> window = GetRootWindow())
    window->SetCursor(GetCursorByName(u"UI_CURSOR_ARROW"));
  if (!mDragStartUnclipped)
    SetClipToParent(true);
  // The final position is kept in content coordinates again.
  const PointT<double> scroll = mParent ? mParent->mScrollOffset : PointT<double>();
  const LayoutFields &fields = Fields();
  // Both coordinates are read before the loop starts to rewrite them.
  const PointT<double> position{fields.XPositionAbs, fields.YPositionAbs};
  for (int32_t axis = 0; axis < 2; ++axis) {
    if (mDragStartDocked[axis])
      continue;
    // The reverse of the conversion in OnDragBegin, but with the present scroll offset: a control
    // docked at 20 while the parent has scrolled on to 150 ends at 170.
    const double content = position.*kLayoutAxes[axis].coordinate + scroll.*kLayoutAxes[axis].coordinate;
    const bool docked = false;
    SetAbsolutePlacement(*this, axis, &content, nullptr, &docked);
  }
  if (!mDropTarget)
    return;
  // Local references keep both controls alive through the callbacks, even if a handler releases
  // them elsewhere. The target hears of the drop before the leave, and mDropTarget is cleared only
  // after both.
  const RCPtr<LControl> target = mDropTarget;
  const RCPtr<LControl> self(this);
  target->StopScrollAnimation(0);
  target->StopScrollAnimation(1);
  target->OnControlDropped(self);
  target->OnControlDragLeave(self);
  mDropTarget.Reset();
}

// --- following the pointer ---

void LControl::OnDrag(const RCPtr<LPointWithModifiersParam> &pointer) {
  if (!pointer)
    return;
  // Taken before the control is moved below, since moving it changes the origin to which the
  // pointer's point is relative.
  const PointT<double> origin = GetOriginInRoot();
  const PointT<double> inRoot{origin.x + pointer->mPoint.x, origin.y + pointer->mPoint.y};
  // The pointer in the parent's content coordinates, less the press point: bounds at 100, a point
  // of 12 and a press at 105 give 7. Scrolling the parent under a resting pointer therefore
  // changes it too.
  PointT<double> displacement{mBounds.x + pointer->mPoint.x - mPressPoint.x,
                              mBounds.y + pointer->mPoint.y - mPressPoint.y};
  PointT<double> scrollVelocity;
  // This test and the one that selects MoveBy compare modes by range, so they depend on the
  // numeric order of the mode constants.
  if (mDragMode >= kDragMove && mDragMode <= kDragScroll && mParent) {
    const DragLimits limits = GetDragLimits(displacement);
    scrollVelocity = limits.scrollVelocity;
    if (mDragMode != kDragScroll) {
      for (const LayoutAxis &axis : kLayoutAxes) {
        double &value = displacement.*axis.coordinate;
        const double clamped = std::clamp(value, limits.low.*axis.coordinate, limits.high.*axis.coordinate);
        // A pointer held beyond the edge does not scroll further.
        if (clamped != value)
          scrollVelocity.*axis.coordinate = 0.0;
        value = clamped;
      }
      // Not stored for kDragScroll, because ScrollContentBy still needs the previous displacement
      // and stores the new one itself.
      mPendingDragOffset = displacement;
    }
  }
  if (mDragMode >= kDragCarry && mDragMode <= kDragMoveAutoScroll)
    MoveBy(displacement);
  else if (mDragMode == kDragResize || mDragMode == kDragResizeAutoScroll)
    ResizeBy(displacement);
  else if (mDragMode == kDragScroll)
    ScrollContentBy(displacement);
  if (mDragMode == kDragCarry)
    scrollVelocity = CarryOver(inRoot);
  // With nothing to scroll the velocity is zero, and the call then stops an animation that an
  // earlier move started.
  AutoScroll(mDragMode == kDragCarry && mDropTarget ? mDropTarget : mParent, scrollVelocity);
  OnDragging(pointer);
}

void LControl::OnDragging(const RCPtr<LPointWithModifiersParam> &) {}

// The caller has to make sure that there is a parent. The limits are displacements, not positions:
// an allowed area from 0 to 300 and a press point of 100 give -100 to 200.
LControl::DragLimits LControl::GetDragLimits(const PointT<double> &displacement) {
  // The press point stays inside the parent's visible client area, or the area OnDragRect makes
  // of it.
  const RectT<double> client = mParent->GetClientBounds();
  const RectT<double> visible{client.x + mParent->mScrollOffset.x, client.y + mParent->mScrollOffset.y, client.width,
                              client.height};
  RectT<double> allowed = visible;
  OnDragRect(allowed);
  DragLimits limits;
  limits.low = {allowed.x - mPressPoint.x, allowed.y - mPressPoint.y};
  limits.high = {allowed.x + allowed.width - mPressPoint.x, allowed.y + allowed.height - mPressPoint.y};
  if (mDragMode == kDragResize || mDragMode == kDragResizeAutoScroll) {
    // A resized control keeps at least one pixel.
    for (int32_t axis = 0; axis < 2; ++axis) {
      // Dragging the far edge changes the size by the displacement, the near edge by its negative.
      // A start size of 50 thus allows no less than -49 at the far edge and no more than 49 at the
      // near one.
      const double start = mDragStartSize.*kLayoutAxes[axis].coordinate;
      double &low = limits.low.*kLayoutAxes[axis].coordinate;
      double &high = limits.high.*kLayoutAxes[axis].coordinate;
      if ((mDragEdgeFlags & kFarEdge[axis]) && low <= -start)
        low = 1 - start;
      if ((mDragEdgeFlags & kNearEdge[axis]) && high >= start)
        high = start - 1;
    }
  }
  if (mDragMode == kDragMoveAutoScroll || mDragMode == kDragResizeAutoScroll)
    limits.scrollVelocity = GetEdgeZoneVelocity(allowed, visible, displacement);
  return limits;
}

PointT<double> LControl::GetEdgeZoneVelocity(const RectT<double> &allowed, const RectT<double> &visible,
                                             const PointT<double> &displacement) const {
  PointT<double> velocity;
  for (int32_t axis = 0; axis < 2; ++axis) {
    if (!NamesAxis(mDragEdgeFlags, axis))
      continue;
    const LayoutAxis &fields = kLayoutAxes[axis];
    // The displacement has not been clamped yet, so this is the real pointer position, possibly
    // outside the allowed area; OnDrag drops the speed in that case.
    const double pointer = mPressPoint.*fields.coordinate + displacement.*fields.coordinate;
    const double allowedNear = allowed.*fields.rectPosition;
    const double allowedFar = allowedNear + allowed.*fields.rectSize;
    const double visibleNear = visible.*fields.rectPosition;
    const double visibleFar = visibleNear + visible.*fields.rectSize;
    // A zone is narrower by what the allowed area reaches past the visible edge.
    const double nearZone = ClampZone(kEdgeZone - (visibleNear - allowedNear));
    // An allowed area reaching 10 past the visible edge leaves a zone of 20, measured from the
    // allowed edge; one reaching 30 or more leaves none.
    const double farZone = ClampZone(kEdgeZone - (allowedFar - visibleFar));
    // Halving the visible area gives the pointer to one edge only, even where a small area makes
    // the two zones overlap.
    const bool farSide = pointer >= visibleNear + visible.*fields.rectSize / 2;
    velocity.*fields.coordinate = ZoneVelocity(pointer, allowedNear, allowedFar, nearZone, farZone, farSide);
  }
  return velocity;
}

PointT<double> LControl::GetParentScrollChange() const {
  if (!mParent)
    return {};
  return {mParent->mScrollOffset.x - mDragStartParentScroll.x, mParent->mScrollOffset.y - mDragStartParentScroll.y};
}

void LControl::MoveBy(const PointT<double> &displacement) {
  // If the parent scrolls by 30 under a resting pointer, the displacement grows by 30. A docked
  // control starting at 20 gets 20 + 30 - 30 and stays put in the visible frame, while an undocked
  // one moves to 50 in the content.
  const PointT<double> scrolled = GetParentScrollChange();
  const LayoutFields &fields = Fields();
  for (int32_t axis = 0; axis < 2; ++axis) {
    if (!(mDragEdgeFlags & kAxisFlags[axis]))
      continue;
    const LayoutAxis &layout = kLayoutAxes[axis];
    // A docked axis is placed in the parent's visible frame, which moved with the scrolling.
    double position = mDragStartPosition.*layout.coordinate + displacement.*layout.coordinate;
    if (fields.*layout.docked)
      position -= scrolled.*layout.coordinate;
    SetAbsolutePlacement(*this, axis, &position, nullptr, nullptr);
  }
}

void LControl::ResizeBy(const PointT<double> &displacement) {
  const PointT<double> scrolled = GetParentScrollChange();
  const LayoutFields &fields = Fields();
  for (int32_t axis = 0; axis < 2; ++axis) {
    const LayoutAxis &layout = kLayoutAxes[axis];
    const double delta = displacement.*layout.coordinate;
    const double startSize = mDragStartPlacementSize.*layout.coordinate;
    if (mDragEdgeFlags & kFarEdge[axis]) {
      const double size = startSize + delta;
      SetAbsolutePlacement(*this, axis, nullptr, &size, nullptr);
    }
    if (mDragEdgeFlags & kNearEdge[axis]) {
      // The far edge stays where it is.
      double position = mDragStartPosition.*layout.coordinate + delta;
      if (fields.*layout.docked)
        position -= scrolled.*layout.coordinate;
      const double size = startSize - delta;
      SetAbsolutePlacement(*this, axis, &position, &size, nullptr);
    }
  }
}

void LControl::ScrollContentBy(const PointT<double> &displacement) {
  const RectT<double> range = GetScrollRange(RCPtr<LControl>(this));
  // The unsigned 32-bit difference stays right when the tick counter wraps: from 0xFFFFFFF0 to
  // 0x10 is 32 milliseconds.
  const double seconds = static_cast<uint32_t>(mCurrentMoveTick - mLastMoveTick) / 1000.0;
  // Returning before mPendingDragOffset is updated leaves this movement to be counted by the next
  // call with a later tick, and avoids dividing by zero.
  if (seconds <= 0)
    return;
  for (int32_t axis = 0; axis < 2; ++axis) {
    const LayoutAxis &layout = kLayoutAxes[axis];
    // The content follows the pointer: a move to the right lowers the scroll offset.
    const double delta = mPendingDragOffset.*layout.coordinate - displacement.*layout.coordinate;
    // A move from 10 to 16 within 0.02 seconds gives a delta of -6 and a velocity of -300;
    // averaged with a stored -200 it becomes -250. The velocity is stored even for an axis that
    // may not scroll.
    double velocity = delta / seconds;
    double &stored = mFlingVelocity.*layout.coordinate;
    if (stored != 0 && seconds < kVelocitySmoothingWindow)
      velocity = 0.5 * velocity + 0.5 * stored;
    stored = velocity;
    // The flags are compared as a whole: both axis flags scroll both axes, a single one only its
    // own, and a combination with edge flags scrolls neither.
    const bool enabled = mDragEdgeFlags == (kDragHorizontal | kDragVertical) || mDragEdgeFlags == kAxisFlags[axis];
    if (!enabled || delta == 0)
      continue;
    // Read anew for each axis, so that the second call keeps what the first one set.
    PointT<double> offset = mScrollOffset;
    const double low = range.*layout.rectPosition;
    offset.*layout.coordinate = std::clamp(offset.*layout.coordinate + delta, low, low + range.*layout.rectSize);
    SetScrollOffset(offset);
  }
  mPendingDragOffset = displacement;
}

void LControl::AutoScroll(const RCPtr<LControl> &scrolled, const PointT<double> &velocity) {
  if (!scrolled)
    return;
  const RCPtr<LControl> self(this);
  const RectT<double> range = scrolled->GetScrollRange(self);
  for (int32_t axis = 0; axis < 2; ++axis) {
    const LayoutAxis &layout = kLayoutAxes[axis];
    const double speed = velocity.*layout.coordinate;
    const double low = range.*layout.rectPosition;
    // The upper scroll limit is passed before the lower one. A zero speed stops the axis, so one
    // axis can stop while the other goes on.
    if (speed != 0)
      scrolled->StartScrollAnimation(axis, speed, low + range.*layout.rectSize, low, self);
    else
      scrolled->StopScrollAnimation(axis);
  }
}

// --- carrying onto drop targets ---

PointT<double> LControl::CarryOver(const PointT<double> &pointer) {
  const RCPtr<IRootWindow> window = GetRootWindow();
  if (!window)
    return {};
  const RCPtr<LControl> self(this);
  PointT<int32_t> hitPoint;
  // The carried control lies under the pointer and would otherwise be the one hit.
  SetHitTestExcluded(true);
  const RCPtr<LControl> hit = window->HitTest(ToIntPoint(pointer), hitPoint, false);
  SetHitTestExcluded(false);
  ChangeDropTarget(hit ? hit->FindAcceptingControl(self, pointer) : RCPtr<LControl>());
  // Read after the change and held locally, so the target outlives whatever its callbacks do to
  // mDropTarget.
  const RCPtr<LControl> target = mDropTarget;
  if (!target) {
    window->SetCursor(GetCursorByName(u"UI_CURSOR_NO_DROP"));
    return {};
  }
  target->OnControlDragOver(self, pointer);
  // The target scrolls while the pointer is near an edge of its visible client area it names;
  // pointer and client rectangle are compared in the target's outer coordinates.
  const int32_t edges = target->GetDropScrollEdges(self);
  const PointT<double> origin = target->GetOriginInRoot();
  const RectT<double> client = target->GetClientRect();
  const PointT<double> local{pointer.x - origin.x, pointer.y - origin.y};
  PointT<double> velocity;
  for (int32_t axis = 0; axis < 2; ++axis) {
    const LayoutAxis &layout = kLayoutAxes[axis];
    const double nearEdge = client.*layout.rectPosition;
    const double farEdge = nearEdge + client.*layout.rectSize;
    const double at = local.*layout.coordinate;
    // Beyond the edge itself there is no scrolling, unlike inside the zone: with a far edge at
    // 300, 290 gives 21 * 15 = 315 and 301 gives 0. Where the zones of a small target overlap, the
    // far one wins.
    const bool inFarZone = (edges & kFarEdge[axis]) && at >= farEdge - kEdgeZone && at <= farEdge;
    const bool inNearZone = (edges & kNearEdge[axis]) && at <= nearEdge + kEdgeZone && at >= nearEdge;
    if (inFarZone || inNearZone)
      velocity.*layout.coordinate = ZoneVelocity(at, nearEdge, farEdge, kEdgeZone, kEdgeZone, inFarZone);
  }
  return velocity;
}

void LControl::ChangeDropTarget(const RCPtr<LControl> &target) {
  // Staying over the same target sends no new enter or leave; CarryOver reports those moves
  // through OnControlDragOver.
  if (target == mDropTarget)
    return;
  const RCPtr<LControl> self(this);
  if (const RCPtr<LControl> old = mDropTarget) {
    old->StopScrollAnimation(0);
    old->StopScrollAnimation(1);
    old->OnControlDragLeave(self);
  }
  // The old target is told while mDropTarget still names it, the new one once mDropTarget has
  // changed.
  mDropTarget = target;
  if (!target)
    return;
  if (const RCPtr<IRootWindow> window = GetRootWindow())
    window->SetCursor(GetCursorByName(u"UI_CURSOR_DROP_MOVE"));
  target->OnControlDragEnter(self);
}

// Climbs from the hit control through its parents until one accepts. A control that does not clip
// to its parent ends the climb, as what lies beneath it need not be its parent; it is then
// excluded and the same point is tested again. Each such round adds a control not refused before,
// so the search ends.
RCPtr<LControl> LControl::FindAcceptingControl(const RCPtr<LControl> &dragged, const PointT<double> &pointer) {
  RCPtrArray<LControl> refused;
  const auto isRefused = [&refused](const RCPtr<LControl> &control) { return refused.Find(control.Get()) >= 0; };
  RCPtr<LControl> current(this);
  while (current && !current->AcceptsDroppedControl(dragged)) {
    if (current->Fields().ClipToParent) {
      current = current->mParent;
      continue;
    }
    // A floating control and all it holds are passed over: the search goes on beneath it.
    if (isRefused(current))
      return RCPtr<LControl>();
    refused.AddItem(current);
    current->CollectDescendants(refused);
    const RCPtr<IRootWindow> window = current->GetRootWindow();
    if (!window)
      return RCPtr<LControl>();
    for (const RCPtr<LControl> &control : refused)
      control->SetHitTestExcluded(true);
    PointT<int32_t> hitPoint;
    const RCPtr<LControl> next = window->HitTest(ToIntPoint(pointer), hitPoint, true);
    // The exclusion lasts for this one hit test only, since it would otherwise hide these controls
    // from later ones.
    for (const RCPtr<LControl> &control : refused)
      control->SetHitTestExcluded(false);
    current = next && !isRefused(next) ? next : RCPtr<LControl>();
  }
  return current;
}

// --- what drop targets answer ---

bool LControl::AcceptsDroppedControl(const RCPtr<LControl> &) { return false; }

// No edge named means that a target does not scroll under a carried control unless it overrides
// this.
int32_t LControl::GetDropScrollEdges(const RCPtr<LControl> &) { return 0; }

// An override changes the rectangle in place, in the parent's content coordinates; left alone, the
// limits are the visible client area.
void LControl::OnDragRect(RectT<double> &) {}

void LControl::OnControlDragEnter(const RCPtr<LControl> &) {}

void LControl::OnControlDragOver(const RCPtr<LControl> &, const PointT<double> &) {}

void LControl::OnControlDragLeave(const RCPtr<LControl> &) {}

// OnDragEnd does not look at the result: the leave notification follows a refused drop as well.
BVRESULT LControl::OnControlDropped(const RCPtr<LControl> &) { return E_FAIL; }

}  // namespace BV
