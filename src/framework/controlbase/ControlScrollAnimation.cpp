#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/KeyboardModifiers.h"
#include "framework/controlbase/LayoutAxis.h"
#include "framework/controlbase/PointWithModifiersParam.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/Geometry.h"

namespace BV {
namespace {

// A release later than this after the last move does not fling, in milliseconds.
constexpr uint32_t kFlingReleaseWindow = 100;
// Slower moves do not fling, in pixels per second.
constexpr double kLowestFlingSpeed = 1000.0;
// A fling keeps its speed this long after the release, in milliseconds.
constexpr uint32_t kFullSpeedTime = 1000;

// The application's clocks; 0 without an application.
double Now() {
  IApplicationServices *application = GetApplication();
  return application ? application->GetTime() : 0.0;
}

uint32_t NowTick() {
  IApplicationServices *application = GetApplication();
  return application ? application->GetTickCount() : 0;
}

bool IsAxis(int32_t axis) { return axis == 0 || axis == 1; }

}  // namespace

BVRESULT LControl::StartScrollAnimation(int32_t axis, double velocity, double high, double low,
                                        const RCPtr<LControl> &dragTarget) {
  if (!IsAxis(axis))
    return E_INVALIDARG;
  ScrollAnimation &animation = mScrollAnimations[axis];
  animation.velocity = velocity;
  animation.high = high;
  animation.low = low;
  animation.dragTarget = dragTarget;
  if (!animation.running) {
    animation.running = true;
    animation.lastStepTime = Now();
    animation.remainder = 0.0;
    RegisterIdle();
  }
  return S_OK;
}

BVRESULT LControl::StopScrollAnimation(int32_t axis) {
  if (!IsAxis(axis))
    return E_INVALIDARG;
  ScrollAnimation &animation = mScrollAnimations[axis];
  animation.dragTarget.Reset();
  if (!animation.running)
    return S_FALSE;
  animation.running = false;
  animation.flingActive = false;
  UnregisterIdle();
  return S_OK;
}

bool LControl::IsScrollAnimationRunning(int32_t axis) const {
  return IsAxis(axis) && mScrollAnimations[axis].running;
}

double LControl::GetScrollAnimationVelocity(int32_t axis) const {
  return IsScrollAnimationRunning(axis) ? mScrollAnimations[axis].velocity : 0.0;
}

void LControl::StepScrollAnimations() {
  // A step may end the control's last outside reference, through the drag target's callbacks.
  const RCPtr<LControl> self(this);
  for (int32_t axis = 0; axis < 2; ++axis)
    if (mScrollAnimations[axis].running)
      StepScrollAnimation(axis);
}

void LControl::StepScrollAnimation(int32_t axis) {
  ScrollAnimation &animation = mScrollAnimations[axis];
  const LayoutAxis &layout = kLayoutAxes[axis];
  const double now = Now();
  const double seconds = now - animation.lastStepTime;
  // Idle passes come often enough that a slow animation moves less than a pixel in each: the
  // content moves whole pixels, and the fraction left over is moved by a later step.
  const double distance = animation.velocity * seconds + animation.remainder;
  const double step = RoundHalfAway(distance);
  animation.remainder = distance - step;
  animation.lastStepTime = now;
  if (step != 0) {
    PointT<double> offset = mScrollOffset;
    // At a limit the content stands until the animation is stopped.
    offset.*layout.coordinate = std::clamp(offset.*layout.coordinate + step, animation.low, animation.high);
    SetScrollOffset(offset);
    // A control moved or carried near an edge keeps following the pointer over the moving content.
    const RCPtr<LControl> target = animation.dragTarget;
    const RCPtr<IRootWindow> window = GetRootWindow();
    if (target && window) {
      const PointT<int32_t> cursor = target->ConvertPointFrom(*target->GetTopLevelControl(), window->GetCursorPos());
      target->OnDrag(LPointWithModifiersParam::Create(cursor, GetKeyboardModifiers(), 0));
    }
  }
  if (!animation.running || !animation.flingActive || static_cast<uint32_t>(NowTick() - mReleaseTick) <= kFullSpeedTime)
    return;
  // A fling slows down after its time at full speed and stops where its speed would reach 0.
  const double slowdown = RoundHalfAway(mDeceleration * seconds);
  if (std::fabs(animation.velocity) <= slowdown) {
    StopScrollAnimation(axis);
    return;
  }
  animation.velocity -= std::copysign(slowdown, animation.velocity);
}

void LControl::StartFling() {
  mReleaseTick = NowTick();
  if (static_cast<uint32_t>(mReleaseTick - mLastMoveTick) >= kFlingReleaseWindow)
    return;
  const RectT<double> range = GetScrollRange(RCPtr<LControl>(this));
  for (int32_t axis = 0; axis < 2; ++axis) {
    const LayoutAxis &layout = kLayoutAxes[axis];
    const int32_t axisFlag = axis == 0 ? kDragHorizontal : kDragVertical;
    const bool enabled = mDragEdgeFlags == (kDragHorizontal | kDragVertical) || mDragEdgeFlags == axisFlag;
    const double velocity = mFlingVelocity.*layout.coordinate;
    if (!enabled || std::fabs(velocity) < kLowestFlingSpeed)
      continue;
    // The fling stays within the same range as the drag that started it.
    const double low = range.*layout.rectPosition;
    StartScrollAnimation(axis, velocity, low + range.*layout.rectSize, low, RCPtr<LControl>());
    mScrollAnimations[axis].flingActive = true;
  }
}

}  // namespace BV
