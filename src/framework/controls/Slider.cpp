/*
 * Maps a normalized value to a point on the straight line between two hidden marker children and
 * moves a thumb child along it. Values set from outside, by paging or by a drag all end in
 * SetValueAndThumb, which stores through LPanel and then places the thumb. In a drag
 * ProjectOnTrack turns the pointer into a track point, MoveThumbTo places the thumb and
 * UpdateValueFromThumb reads the value back. Until the drag ends mDragging parks outside values
 * and stops the reverse placement. The thumb is made from the start marker's descriptor, so the
 * markers must be found before it.
 */
#include "framework/controls/Slider.h"

#include <algorithm>
#include <cmath>

#include "framework/controlbase/ControlFactory.h"
#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/controlbase/ValueParam.h"
#include "framework/controls/Button.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/Holder.h"

namespace BV {

namespace {

// The default range of a slider, in mapped units.
constexpr double kDefaultMaximum = 127.0;
// The repeat of a held track: the first step after the press, then the steps after it.
constexpr double kFirstRepeatDelay = 0.3;
constexpr double kRepeatInterval = 0.1;

// What a control sends when its left button goes down or its left drag begins or ends.
constexpr const char16_t *kLeftDragConditionChange = u"NID_LEFT_DRAG_CONDITION_CHANGE";

double Now() {
  IApplicationServices *application = GetApplication();
  return application ? application->GetTime() : 0.0;
}

// The top-left corner of a control in its parent's content coordinates, in whole pixels.
PointT<int32_t> PositionOf(const LControl &control) {
  return ToIntPoint(PointT<double>{control.GetBounds().x, control.GetBounds().y});
}

// Differences are taken as doubles, so large coordinates cannot overflow when squared. Comparing
// two distances needs no root; ValueAtPoint takes it where the length itself counts.
double SquaredDistance(const PointT<int32_t> &a, const PointT<int32_t> &b) {
  const double dx = double(b.x) - a.x;
  const double dy = double(b.y) - a.y;
  return dx * dx + dy * dy;
}

// The foot of the perpendicular from `p` onto the line through `s` and `e`, which is neither
// horizontal nor vertical; computed in single precision.
PointT<int32_t> FootOnLine(const PointT<int32_t> &p, const PointT<int32_t> &s, const PointT<int32_t> &e) {
  // For the line from (0, 0) to (100, 50) and the point (50, 50) the slope is 0.5 and the normal
  // -2, so x is (50 + 100) / 2.5 = 60 and y is 30.
  const float slope = float(e.y - s.y) / float(e.x - s.x);
  const float intercept = float(s.y) - float(s.x) * slope;
  const float normal = -1.0f / slope;
  const float x = (float(p.y) - float(p.x) * normal - intercept) / (slope - normal);
  const int32_t footX = int32_t(RoundHalfAway(x));
  // Computes y from the rounded x, so the result stays as near to the line as whole pixels allow.
  return {footX, int32_t(RoundHalfAway(float(footX) * slope + intercept))};
}

}  // namespace

LSlider::LSlider(const RCPtr<LControl> &parent, const WString &name) : LPanel(parent, name) {}

LSlider::~LSlider() = default;

// --- creation ---

BVRESULT LSlider::Initialize() {
  if (Failed(LPanel::Initialize()))
    return E_FAIL;
  // Comes before CreateThumb, because BindThumb subscribes through this handler without testing
  // it.
  mHandler = LNotificationHandler<LSlider>::Create(this);
  mThumbEnd = FindChild(kThumbEnd);
  mThumbStart = FindChild(kThumbStart);
  if (mThumbStart)
    CreateThumb();
  CheckClientRectChange();
  SetRange(0.0, kDefaultMaximum, kLinearScale);
  // The repeat of a held track starts from the left drag condition in OnConditionsChanged, so no
  // pointer travel should be needed to reach it.
  SetDragThreshold(0);
  return S_OK;
}

BVRESULT LSlider::OnDescriptorApplied() {
  // Looked up again because applying a descriptor may have changed the children.
  mThumbEnd = FindChild(kThumbEnd);
  mThumbStart = FindChild(kThumbStart);
  // A skin switch keeps only the children the skin names: the thumb is made again.
  if (mThumb && mThumb->GetParent().Get() != this) {
    // The subscriptions are dropped while the old thumb is still held, since Unsubscribe needs it
    // as the distributor. Only then is the pointer released and a new thumb made below.
    const RCPtr<LNotificationDistributor> old(mThumb);
    Unsubscribe(old, NotificationNameToID(LControl::kMouseMove));
    Unsubscribe(old, NotificationNameToID(kLeftDragConditionChange));
    mThumb.Reset();
  }
  if (!mThumb && mThumbStart && mHandler)
    CreateThumb();
  // The markers serve only as positions for the ends of the track, so they are never shown.
  if (mThumbEnd)
    mThumbEnd->SetVisible(false);
  if (mThumbStart) {
    mThumbStart->SetVisible(false);
    const RectT<double> &bounds = mThumbStart->GetBounds();
    const RCPtr<LLayoutDescriptor> &layout = mThumbStart->GetLayout();
    // An anchor of 0 counts as not set and becomes the middle: a marker 20 wide then has its hot
    // spot at x = 10, while an anchor of 0.25 puts it at 5.
    const double anchorX = layout && layout->XPlacementAnchor != 0.0f ? layout->XPlacementAnchor : 0.5;
    const double anchorY = layout && layout->YPlacementAnchor != 0.0f ? layout->YPlacementAnchor : 0.5;
    mHotSpot = ToIntPoint(PointT<double>{anchorX * bounds.width, anchorY * bounds.height});
  }
  // Places the thumb again, now that the markers and perhaps the thumb itself are new.
  CheckClientRectChange();
  return S_OK;
}

// Derives the thumb's descriptor from the start marker's, so the thumb takes its look and size
// from there. Returns null when there is no application, factory, marker, descriptor or layout,
// and callers treat that as having nothing to build from.
RCPtr<LControlDescriptor> LSlider::MakeThumbDescriptor() {
  IApplicationServices *application = GetApplication();
  const RCPtr<LControlFactory> factory = application ? application->GetControlFactory() : RCPtr<LControlFactory>();
  const RCPtr<LControlDescriptor> &skin = mThumbStart ? mThumbStart->GetDescriptor() : RCPtr<LControlDescriptor>();
  if (!factory || !skin || !skin->GetLayout())
    return RCPtr<LControlDescriptor>();
  // The thumb moves freely inside the slider: its position is an offset from the client origin.
  const RCPtr<LLayoutDescriptor> layout = skin->GetLayout()->Copy();
  // These changes go to a copy; writing to the marker's own layout would shift the start of the
  // track.
  layout->XIsDocked = layout->YIsDocked = false;
  layout->TabStop = 0;
  layout->XPositionRel = layout->YPositionRel = 0.0f;
  layout->XPlacementAnchor = layout->YPlacementAnchor = 0.0f;
  return factory->CloneDescriptor(skin, layout, kThumb);
}

void LSlider::CreateThumb() {
  const RCPtr<LControlDescriptor> descriptor = MakeThumbDescriptor();
  if (!descriptor)
    return;
  // Used without a test: a descriptor exists only if MakeThumbDescriptor found both the
  // application and its factory.
  IApplicationServices *application = GetApplication();
  const RCPtr<LControl> thumb = application->GetControlFactory()->CreateControl(descriptor, RCPtr<LControl>(this));
  if (thumb)
    BindThumb(thumb);
}

// Shared end of CreateThumb and AddChild. Both the thumb and mHandler must be non-null here.
void LSlider::BindThumb(const RCPtr<LControl> &thumb) {
  mThumb = thumb;
  // The descriptor was cloned from a marker that the slider hides, so the thumb is made visible
  // explicitly.
  mThumb->SetVisible(true);
  const RCPtr<LNotificationDistributor> source(mThumb);
  mHandler->Subscribe(&LSlider::OnThumbMouseMove, source, LControl::kMouseMove);
  mHandler->Subscribe(&LSlider::OnThumbDrag, source, kLeftDragConditionChange);
  if (const RCPtr<LButton> button = RCPtr<LButton>::DynamicCast(mThumb))
    button->SetPressedLookOutside(true);
}

BVRESULT LSlider::AddChild(const RCPtr<LControl> &child, const RCPtr<LControlDescriptor> &descriptor) {
  if (!child || (descriptor && descriptor->GetLayout()))
    return LPanel::AddChild(child, descriptor);
  // A child without a layout is accepted only under the thumb's name, because MakeThumbDescriptor
  // can supply the missing layout for that one alone. Before Initialize there is no handler to
  // bind it, so it is refused.
  if (child->GetName() != kThumb || !mHandler)
    return E_FAIL;
  const RCPtr<LControlDescriptor> thumbDescriptor = MakeThumbDescriptor();
  const BVRESULT result = LPanel::AddChild(child, thumbDescriptor);
  if (Failed(result))
    return result;
  // Bound only once the panel has taken the child; a thumb that was refused must not be subscribed
  // to.
  BindThumb(child);
  return result;
}

// --- value and thumb ---

double LSlider::GetValue() { return GetNormalizedValue(); }

double LSlider::SetNormalizedValue(double value) {
  if (mDragging) {
    // Kept for OnThumbDrag, which applies it at the end of the drag. The return value is the one
    // still in force.
    mPendingValue = value;
    return GetValue();
  }
  return SetValueAndThumb(value);
}

// The write path that ignores mDragging, which lets the drag itself change the value. It returns
// what is stored afterwards rather than what was asked for.
double LSlider::SetValueAndThumb(double value) {
  LPanel::SetNormalizedValue(value);
  UpdateThumbPosition();
  return GetValue();
}

// Called while dragging, when the UpdateThumbPosition inside SetValueAndThumb returns early. The
// thumb therefore stays where the pointer put it and is not rounded back from the value.
void LSlider::UpdateValueFromThumb() {
  const PointT<int32_t> position = PositionOf(*mThumb);
  SetValueAndThumb(ValueAtPoint(position.x, position.y));
}

void LSlider::UpdateThumbPosition() {
  // A thumb a skin switch took away is left alone until the new one is made.
  if (mDragging || !mThumb || mThumb->GetParent().Get() != this || !mThumbStart || !mThumbEnd)
    return;
  const double value = GetValue();
  const PointT<int32_t> s = PositionOf(*mThumbStart);
  const PointT<int32_t> e = PositionOf(*mThumbEnd);
  // Each axis is interpolated by itself, so slanted and reversed tracks need no special case. From
  // (10, 5) to (110, 5) the value 0.25 gives (35, 5).
  MoveThumbTo({s.x + int32_t(RoundHalfAway((e.x - s.x) * value)), s.y + int32_t(RoundHalfAway((e.y - s.y) * value))});
}

// Shifts the thumb instead of setting its place: the difference to the current position is added
// to the absolute offsets. A thumb at x = 35 sent to 40 gains 5, and the rest of its placement
// stays as it is. mThumb must not be null.
void LSlider::MoveThumbTo(const PointT<int32_t> &position) {
  const PointT<int32_t> current = PositionOf(*mThumb);
  if (position == current || !mThumb->GetLayout())
    return;
  LLayoutDescriptor::AxisPosition x, y;
  LLayoutDescriptor::AxisSize width, height;
  mThumb->GetLayout()->GetAxisPlacement(0, x, width);
  mThumb->GetLayout()->GetAxisPlacement(1, y, height);
  x.abs += position.x - current.x;
  y.abs += position.y - current.y;
  mThumb->SetPlacement(x, width, y, height);
}

// The value is the distance from the start as a share of the track's length: on a track from (10,
// 5) to (110, 5) the point (35, 5) gives 25 / 100 = 0.25. Distance has no sign, so a point before
// the start also gives a positive number; a drag avoids this because ProjectOnTrack clamps first.
double LSlider::ValueAtPoint(int32_t x, int32_t y) {
  if (!mThumbStart || !mThumbEnd)
    return GetValue();
  const PointT<int32_t> s = PositionOf(*mThumbStart);
  const double length = std::sqrt(SquaredDistance(s, PositionOf(*mThumbEnd)));
  // A track without length has no point that stands for another value.
  if (length == 0.0)
    return GetValue();
  return std::sqrt(SquaredDistance(s, {x, y})) / length;
}

PointT<int32_t> LSlider::ProjectOnTrack(int32_t x, int32_t y) {
  // Removing the grab offset turns the pointer into the place the thumb's corner should take.
  const PointT<int32_t> p{x - mGrabOffset.x, y - mGrabOffset.y};
  const PointT<int32_t> s = PositionOf(*mThumbStart);
  const PointT<int32_t> e = PositionOf(*mThumbEnd);
  PointT<int32_t> result;
  // Straight tracks are handled apart because FootOnLine divides by the difference in x and by the
  // slope. It is reached only when both coordinates differ, and markers lying on one point end up
  // in this first branch.
  if (e.y == s.y)
    result = {p.x, int32_t(mThumb->GetBounds().y)};
  else if (e.x == s.x)
    result = {int32_t(mThumb->GetBounds().x), p.y};
  else
    result = FootOnLine(p, s, e);
  // The end may lie left of or above the start, hence the ordered limits. On a track from (10, 5)
  // to (110, 5), the pointer (130, 9) with a grab offset of (4, 3) gives x = 126, which is cut to
  // 110, the value 1.
  result.x = std::clamp(result.x, std::min(s.x, e.x), std::max(s.x, e.x));
  result.y = std::clamp(result.y, std::min(s.y, e.y), std::max(s.y, e.y));
  return result;
}

void LSlider::CheckClientRectChange() {
  LPanel::CheckClientRectChange();
  // The markers move with the layout, so the thumb is placed again from the value, which itself
  // does not change.
  if (!mThumb)
    mThumb = FindChild(kThumb);
  if (mThumb)
    UpdateThumbPosition();
}

// --- thumb drag ---

BVRESULT LSlider::OnThumbDrag(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &notification) {
  const LConditionsParam *conditions = dynamic_cast<const LConditionsParam *>(notification->mData.Get());
  // The exclusive or picks out a change of the drag bit; a notification about other conditions is
  // left to the panel.
  if (!conditions || ((conditions->mOld ^ conditions->mNew) & kLeftDragging) == 0)
    return S_OK;
  // Holds a reference for the rest of the method: a listener called by Notify may release the
  // slider, and members are still used afterwards.
  const RCPtr<LSlider> self(this);
  if ((conditions->mNew & kLeftDragging) != 0) {
    mDragging = true;
    const RectT<double> &thumb = mThumb->GetBounds();
    // The point and the thumb's bounds share the slider's coordinates, so the difference is the
    // spot inside the thumb: grabbed at x = 42 with the thumb at 35, it is 7.
    mGrabOffset = ToIntPoint(PointT<double>{conditions->mPoint.x - thumb.x, conditions->mPoint.y - thumb.y});
    mPendingValue = -1.0;
    Notify(LNotification::Create(kValueChangeCapture, LHolder<bool>::Create(true)));
    return S_OK;
  }
  // Has to be false before SetValueAndThumb, or the thumb would not follow the pending value. A
  // value outside [0, 1], such as the -1 that stands for none, leaves the dragged value as it is.
  mDragging = false;
  if (mPendingValue >= 0.0 && mPendingValue <= 1.0)
    SetValueAndThumb(mPendingValue);
  mPendingValue = -1.0;
  Notify(LNotification::Create(kValueChangeCapture, LHolder<bool>::Create(false)));
  // Sent last, so listeners get the final value after the capture has ended. It carries the
  // normalized and the mapped value, for example 0.5 and 63.5 in the default range of 0 to 127.
  if (mNotifyAtRelease)
    Notify(LNotification::Create(kValueChange, LValueParam::Create(GetValue(), NormalizedToValue(GetValue()))));
  return S_FALSE;
}

BVRESULT LSlider::OnThumbMouseMove(const RCPtr<LNotificationDistributor> &,
                                   const RCPtr<LNotification> &notification) {
  const LPointWithModifiersParam *move = dynamic_cast<const LPointWithModifiersParam *>(notification->mData.Get());
  if (!mDragging || !move || !mThumbStart || !mThumbEnd)
    return S_OK;
  // The move's point is relative to the thumb; the track lies in the slider's content.
  const PointT<int32_t> pointer = AddRoundedPoint(move->mPoint, {mThumb->GetBounds().x, mThumb->GetBounds().y});
  const PointT<int32_t> target = ProjectOnTrack(pointer.x, pointer.y);
  // Pointer moves that leave the thumb on the same pixel set no value. Otherwise the thumb moves
  // first, because UpdateValueFromThumb reads its new bounds.
  if (target != PositionOf(*mThumb)) {
    MoveThumbTo(target);
    UpdateValueFromThumb();
  }
  return S_OK;
}

// --- track, wheel and keys ---

void LSlider::PageTowards(const PointT<int32_t> &point) {
  if (!mThumb || !mThumbStart || !mThumbEnd)
    return;
  // Subtracting the hot spot makes the thumb come to rest with that spot, not its corner, under
  // the pointer.
  const PointT<int32_t> p{point.x - mHotSpot.x, point.y - mHotSpot.y};
  const double target = ValueAtPoint(p.x, p.y);
  const PointT<int32_t> s = PositionOf(*mThumbStart);
  const double value = GetValue();
  // The distances from the start tell on which side of the thumb the point lies. The min and max
  // stop the step at the target: from 0.25 with a step of 0.1 towards 0.3 the result is 0.3, not
  // 0.35. Repeating the call there changes nothing, so a held button does not make the thumb
  // swing.
  if (SquaredDistance(s, PositionOf(*mThumb)) <= SquaredDistance(s, p))
    SetValueAndThumb(std::min(value + mPageStep, target));
  else
    SetValueAndThumb(std::max(value - mPageStep, target));
}

// Takes a point in the slider's own coordinates past the client offset and adds the scroll offset,
// since the children's bounds are content coordinates. With a client origin of (2, 2) and no
// scrolling, (30, 8) becomes (28, 6).
PointT<int32_t> LSlider::ToContent(const PointT<int32_t> &point) const {
  const RectT<double> client = GetClientRect();
  return AddRoundedPoint(point, {GetScrollOffset().x - client.x, GetScrollOffset().y - client.y});
}

void LSlider::OnLeftClicked(const RCPtr<LMouseButtonParam> &param) {
  LPanel::OnLeftClicked(param);
  // A click makes a single step; further ones while the button is held come from OnIdleHook.
  PageTowards(ToContent(param->mPoint));
}

void LSlider::OnConditionsChanged(const RCPtr<LConditionsParam> &param) {
  LPanel::OnConditionsChanged(param);
  const uint32_t changed = param->mOld ^ param->mNew;
  if ((changed & kLeftDragging) != 0) {
    // A disabled slider never sets mTrackRepeat, and the branch below tests it, so idle calls are
    // unregistered only after they were registered.
    if ((param->mNew & kLeftDragging) != 0 && IsEnabled(true)) {
      mTrackRepeat = true;
      RegisterIdle();
      mLastRepeatTime = Now();
      mRepeatCountdown = kFirstRepeatDelay;
    } else if ((param->mNew & kLeftDragging) == 0 && mTrackRepeat) {
      mTrackRepeat = false;
      UnregisterIdle();
    }
    return;
  }
  // One look is chosen per change, with focus examined before the enabled state: losing focus
  // shows normal or disabled, gaining it shows focused. Only when focus did not change does the
  // enabled bit decide, and then disabled outranks focused.
  const bool enabled = (param->mNew & kEnabled) != 0;
  if ((changed & kContainsFocus) != 0 && (param->mNew & kContainsFocus) == 0) {
    // Lets the step input know that its keys will stop coming here.
    mStepInput.OnFocusLost(*this);
    ShowLook(enabled ? kLookNormal : kLookDisabled, true);
  } else if ((changed & kContainsFocus) != 0) {
    ShowLook(kLookFocused, true);
  } else if ((changed & kEnabled) != 0) {
    const bool focused = (param->mNew & kContainsFocus) != 0;
    ShowLook(!enabled ? kLookDisabled : focused ? kLookFocused : kLookNormal, true);
  }
}

void LSlider::OnIdleHook() {
  LPanel::OnIdleHook();
  // The pointer must be over the slider for a step; mTrackRepeat stays set meanwhile, so stepping
  // goes on when the pointer returns.
  if (!mTrackRepeat || (GetConditions() & kHoverOrHighlight) == 0 || !IsEnabled(true))
    return;
  const double now = Now();
  mRepeatCountdown -= now - mLastRepeatTime;
  mLastRepeatTime = now;
  if (mRepeatCountdown > 0.0)
    return;
  // Restarted in full, so one late idle call makes one step, however much time has passed.
  mRepeatCountdown = kRepeatInterval;
  const RCPtr<IRootWindow> &rootWindow = GetRootWindow();
  if (!rootWindow)
    return;
  const PointT<double> origin = GetOriginInRoot();
  // The cursor position is in root coordinates; subtracting the slider's origin gives the point
  // that ToContent expects. It is read anew for each step, so the thumb follows a pointer that
  // moves while held.
  PageTowards(ToContent(AddRoundedPoint(rootWindow->GetCursorPos(), {-origin.x, -origin.y})));
}

BVRESULT LSlider::OnWheel(const RCPtr<LMouseWheelParam> &param) {
  LValueStepInput::OnWheel(*this, *param);
  return S_OK;
}

BVRESULT LSlider::OnHWheel(const RCPtr<LMouseWheelParam> &param) {
  LValueStepInput::OnHWheel(*this, *param);
  return S_OK;
}

void LSlider::OnUnhandledKey(const RCPtr<LKeyParam> &key) {
  // The step input has the first say; only a key it does not use reaches the panel.
  if (!mStepInput.OnKey(*this, key))
    LPanel::OnUnhandledKey(key);
}

// --- receiver ---

BVRESULT LSlider::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                 const RCPtr<LNotification> &notification) {
  // Before creation is complete notifications go straight to the panel. Afterwards the thumb's
  // handlers come first, and only S_OK lets the panel see the notification too.
  if (mHandler && IsCreated()) {
    const BVRESULT result = mHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LPanel::OnNotification(sender, notification);
}

BVRESULT LSlider::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  // The handler and the panel each keep subscriptions, so a distributor has to be removed from
  // both.
  if (mHandler)
    mHandler->Unsubscribe(distributor, id);
  return LPanel::Unsubscribe(distributor, id);
}

}  // namespace BV
