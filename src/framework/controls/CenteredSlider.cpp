/*
 * Keeps two optional panels attached to the thumb's centre by copying the thumb's layout position
 * into theirs. Initialize creates the handler, binds the panels and places them once; after that
 * each SetValueAndThumb and each mouse move on the thumb places them again.
 * SetBoundsPosFromThumbPos does all the placing and reads the current thumb layout, so no position
 * is cached between calls. The notification handler also serves as the sign that the thumb is
 * there.
 */
#include "framework/controls/CenteredSlider.h"

#include <stdexcept>

#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/core/Exception.h"

namespace BV {

LCenteredSlider::LCenteredSlider(const RCPtr<LControl> &parent, const WString &name) : LSlider(parent, name) {}

LCenteredSlider::~LCenteredSlider() = default;

BVRESULT LCenteredSlider::Initialize() {
  if (Failed(LSlider::Initialize()))
    return E_FAIL;
  mHandler = LNotificationHandler<LCenteredSlider>::Create(this);
  mLowBounds = BindBounds(kLowRangeBounds);
  mHighBounds = BindBounds(kHighRangeBounds);
  if (const RCPtr<LControl> &thumb = GetThumb())
    mHandler->Subscribe(&LCenteredSlider::OnThumbMouseMove, RCPtr<LNotificationDistributor>(thumb), kMouseMove);
  SetBoundsPosFromThumbPos();
  return S_OK;
}

RCPtr<LControl> LCenteredSlider::BindBounds(const WString &name) {
  // A missing panel is stored as null, and the placing code skips it.
  const RCPtr<LControl> bounds = FindChild(name);
  if (!bounds)
    return bounds;
  bounds->SetHitTestExcluded(true);
  // A panel without its fill has nothing more to let through.
  if (const RCPtr<LControl> &fill = bounds->FindChild(kFill))
    fill->SetHitTestExcluded(true);
  return bounds;
}

double LCenteredSlider::SetValueAndThumb(double value) {
  const double result = LSlider::SetValueAndThumb(value);
  // The skin's initial value comes before the thumb is made; Initialize places the bounds then.
  if (mHandler)
    SetBoundsPosFromThumbPos();
  return result;
}

void LCenteredSlider::SetBoundsPosFromThumbPos() {
  const RCPtr<LControl> &thumb = GetThumb();
  if (!thumb)
    BV_THROW(std::runtime_error, "Null Pointer : Thumb Child was not created.",
             "BV::LCenteredSlider::SetBoundsPosFromThumbPos");
  const RCPtr<LControl> &start = GetThumbStart();
  const RCPtr<LControl> &end = GetThumbEnd();
  if (!start || !end || !thumb->GetLayout())
    return;
  // The track's ends are compared as whole-number points, so the test for a horizontal or vertical
  // track below needs no tolerance for fractions.
  const PointT<int32_t> s = ToIntPoint(PointT<double>{start->GetBounds().x, start->GetBounds().y});
  const PointT<int32_t> e = ToIntPoint(PointT<double>{end->GetBounds().x, end->GetBounds().y});
  // The axis along the track: x for a horizontal track, y for a vertical one (both for a track
  // of one point).
  for (const int32_t axis : {0, 1}) {
    // An axis is skipped when the ends differ on the other one. From (10, 20) to (110, 20), axis 0
    // passes because both y are 20, and axis 1 is skipped because 10 and 110 differ.
    if ((axis == 0 ? e.y != s.y : e.x != s.x))
      continue;
    LLayoutDescriptor::AxisPosition thumbPosition;
    LLayoutDescriptor::AxisSize thumbSize;
    thumb->GetLayout()->GetAxisPlacement(axis, thumbPosition, thumbSize);
    for (const RCPtr<LControl> &bounds : {mLowBounds, mHighBounds}) {
      if (!bounds || !bounds->GetLayout())
        continue;
      LLayoutDescriptor::AxisPosition position;
      LLayoutDescriptor::AxisSize size;
      bounds->GetLayout()->GetAxisPlacement(axis, position, size);
      // Only the absolute part of the position is replaced; the rest of the panel's placement goes
      // back as it was read. A thumb at 40 with size 12 gives 40 + 12 * 0.5 = 46.
      position.abs = thumbPosition.abs + thumbSize.abs * 0.5;
      bounds->SetAxisPlacement(axis, position, size);
    }
  }
}

BVRESULT LCenteredSlider::OnThumbMouseMove(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &) {
  SetBoundsPosFromThumbPos();
  // The slider moves the thumb with the same move.
  return S_OK;
}

BVRESULT LCenteredSlider::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                         const RCPtr<LNotification> &notification) {
  if (mHandler && IsCreated()) {
    const BVRESULT result = mHandler->Dispatch(sender, notification);
    // S_OK lets the notification go on to the slider, which still needs the thumb's mouse move;
    // another result ends it here.
    if (result != S_OK)
      return result;
  }
  return LSlider::OnNotification(sender, notification);
}

BVRESULT LCenteredSlider::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mHandler)
    mHandler->Unsubscribe(distributor, id);
  return LSlider::Unsubscribe(distributor, id);
}

}  // namespace BV
