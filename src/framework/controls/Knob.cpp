#include "framework/controls/Knob.h"

#include <algorithm>
#include <cmath>

#include "framework/controlbase/SkinAttributes.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/Holder.h"

namespace BV {

namespace {

// The default range of a knob, in mapped units.
constexpr double kDefaultMaximum = 127.0;
// A linear range derived from the frames comes near this many pixels.
constexpr double kDerivedRange = 128.0;
constexpr double kDefaultFineMultiplier = 0.25;
constexpr int32_t kVirtualKeyControl = 0x11;

// An angle in degrees brought into [0, 360); what is no number becomes 0.
double WrapAngle(double degrees) {
  if (!std::isfinite(degrees))
    return 0.0;
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0)
    wrapped += 360.0;
  return wrapped >= 360.0 ? 0.0 : wrapped;
}

bool IsControlKeyDown() {
  IApplicationServices *application = GetApplication();
  bool down = false;
  bool toggled = false;
  if (application)
    application->GetKeyState(kVirtualKeyControl, down, toggled);
  return down;
}

}  // namespace

LKnob::LKnob(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

LKnob::~LKnob() = default;

// --- creation ---

BVRESULT LKnob::Initialize() {
  const BVRESULT result = LControl::Initialize();
  if (result < 0)
    return result;
  const RCPtr<LControlDescriptor> &descriptor = GetDescriptor();
  const auto real = [&](const char16_t *id) {
    WString text;
    double value = 0.0;
    if (descriptor && descriptor->GetCreateParam(id, text))
      SkinAttributes::ReadReal(text.ToNarrowString().GetChars(), value);
    return value;
  };
  WString range;
  if (descriptor && descriptor->GetCreateParam(u"LINEAR_GESTURE_FULL_RANGE", range))
    mLinearRange = SkinAttributes::ParseDecimal(range.ToNarrowString().GetChars());
  mStartAngle = real(u"RADIAL_GESTURE_START_ANGLE");
  mEndAngle = real(u"RADIAL_GESTURE_END_ANGLE");
  mFineMultiplier = real(u"FINE_ADJUST_MULTIPLIER");
  mRadial = mStartAngle != 0.0 || mEndAngle != 0.0 ? 1 : 0;
  mStartAngle = WrapAngle(mStartAngle);
  mEndAngle = WrapAngle(mEndAngle);
  if (mFineMultiplier == 0.0)
    mFineMultiplier = kDefaultFineMultiplier;
  SetRange(0.0, kDefaultMaximum, kLinearScale);
  return result;
}

BVRESULT LKnob::OnDescriptorApplied() {
  mFrameCount = 0;
  while (mFrameCount < GetLookCount() && GetLook(int32_t(mFrameCount)))
    ++mFrameCount;
  const auto present = [&](uint32_t index) {
    return index < GetLookCount() && GetLook(int32_t(index)) ? int32_t(index) : -1;
  };
  mFocusStripLook = present(mFrameCount + 1);
  mDisabledStripLook = present(mFrameCount + 2);
  ShowStateImages(HasFocus(), IsEnabled(true));
  // Each frame gets a whole number of pixels of the pointer's travel.
  if (mRadial == 0 && mLinearRange == 0 && mFrameCount > 0)
    mLinearRange = int32_t(RoundHalfAway(kDerivedRange / mFrameCount)) * int32_t(mFrameCount);
  const RectT<double> client = GetClientRect();
  mCentre = {int32_t(client.x + client.width * 0.5), int32_t(client.y + client.height * 0.5)};
  // A value set before the frames were known (the skin's initial value) shows its frame now.
  OnValueChanged();
  return S_OK;
}

// --- value and frames ---

double LKnob::SetNormalizedValue(double value) {
  if (IsDragging()) {
    mPendingValue = value;
    return GetNormalizedValue();
  }
  return LControl::SetNormalizedValue(value);
}

void LKnob::OnValueChanged() {
  LControl::OnValueChanged();
  if (mFrameCount > 0)
    ShowLook(int32_t(RoundHalfAway((mFrameCount - 1) * GetNormalizedValue())), true);
}

void LKnob::ShowStateImages(bool focused, bool enabled) {
  if (!enabled && mDisabledStripLook >= 0)
    SetFrameImages(mDisabledStripLook);
  else if (focused && mFocusStripLook >= 0)
    SetFrameImages(mFocusStripLook);
  else
    SetFrameImages(-1);
}

void LKnob::SetFrameImages(int32_t look) {
  RCPtr<LBitmap> bitmap;
  int32_t resizeType = 0;
  if (look >= 0) {
    const RCPtr<LLookDescriptor> &descriptor = GetLook(look)->GetDescriptor();
    const RCPtr<LVisualPart> part = descriptor && descriptor->GetClientPart()
                                        ? descriptor->GetClientPart()->GetVisualPart()
                                        : RCPtr<LVisualPart>();
    if (part) {
      bitmap = part->GetBitmap();
      resizeType = part->GetResizeType();
    }
  }
  for (uint32_t frame = 0; frame < mFrameCount; ++frame)
    SetLookImage(bitmap, resizeType, int32_t(frame), false);
}

// --- drag ---

PointT<int32_t> LKnob::ToKnob(const PointT<double> &point) const {
  return ToIntPoint(PointT<double>{point.x - GetBounds().x, point.y - GetBounds().y});
}

void LKnob::OnConditionsChanged(const RCPtr<LConditionsParam> &param) {
  LControl::OnConditionsChanged(param);
  const uint32_t changed = param->mOld ^ param->mNew;
  const RCPtr<LKnob> self(this);
  if ((changed & kLeftDragging) != 0 && (param->mNew & kLeftDragging) != 0) {
    mAnchor = mPrevious = ToKnob(param->mPoint);
    if (mRadial != 0)
      SetFromAngle(mAnchor);
    mPendingValue = -1.0;
    Notify(LNotification::Create(kValueChangeCapture, LHolder<bool>::Create(true)));
  } else if ((changed & kLeftDragging) != 0) {
    if (mPendingValue >= 0.0 && mPendingValue <= 1.0)
      LControl::SetNormalizedValue(mPendingValue);
    mPendingValue = -1.0;
    Notify(LNotification::Create(kValueChangeCapture, LHolder<bool>::Create(false)));
  }
  if ((changed & kHasFocus) != 0 && (param->mNew & kHasFocus) == 0)
    mStepInput.OnFocusLost(*this);
  // Both may change at once (a knob enabled while its parent holds the focus takes it): the
  // picture follows the state they leave, not the order they are looked at in.
  if ((changed & (kHasFocus | kEnabled)) != 0)
    ShowStateImages((param->mNew & kHasFocus) != 0, (param->mNew & kEnabled) != 0);
}

void LKnob::OnMouseMoved(const RCPtr<LPointWithModifiersParam> &param) {
  LControl::OnMouseMoved(param);
  if (!IsDragging())
    return;
  if (mRadial != 0)
    SetFromAngle(param->mPoint);
  else
    SetFromLinearMove(param->mPoint);
}

void LKnob::SetFromLinearMove(const PointT<int32_t> &point) {
  const bool fine = IsControlKeyDown();
  int32_t dx = point.x - mAnchor.x;
  int32_t dy = point.y - mAnchor.y;
  const int32_t turn = (point.x - mPrevious.x) - (point.y - mPrevious.y);
  // A diagonal move counts along the axis it mostly follows.
  if (dx > 0 && dy > 0) {
    if (turn > 0 && dx < dy)
      dy = 0;
    else if (turn < 0 && dx > dy)
      dx = 0;
  } else if (dx < 0 && dy < 0) {
    if (turn > 0 && dx < dy)
      dx = 0;
    else if (turn < 0 && dx > dy)
      dy = 0;
  }
  const double steps = mLinearRange - 1.0;
  const double gridSteps = fine ? mLinearRange / mFineMultiplier - 1.0 : steps;
  // Without frames or with a range too short for one step there is nothing to turn.
  if (mFrameCount == 0 || steps <= 0.0 || !(gridSteps > 0.0))
    return;
  const double delta = (dx - dy) / steps * (fine ? mFineMultiplier : 1.0);
  const double candidate = std::clamp(GetNormalizedValue() + delta, 0.0, 1.0);
  LControl::SetNormalizedValue(RoundHalfAway(gridSteps * candidate) / gridSteps);
  mPrevious = mAnchor;
  mAnchor = point;
}

void LKnob::SetFromAngle(const PointT<int32_t> &point) {
  if (point == mCentre)
    return;
  const double degrees = std::atan2(double(point.y - mCentre.y), double(point.x - mCentre.x)) * 180.0 / M_PI;
  // 0 at 12 o'clock, 90 at 3 o'clock: screen y points down.
  double angle = WrapAngle(degrees + 90.0);
  const double start = mStartAngle;
  double end = mEndAngle;
  if (end <= start)
    end += 360.0;
  if (angle <= start)
    angle += 360.0;
  double value = 0.0;
  if (angle >= start && angle <= end)
    value = (angle - start) / (end - start);
  else
    // The dead zone between the end and the start: its first half belongs to the end.
    value = angle <= (start + 360.0 - end) * 0.5 + end ? 1.0 : 0.0;
  LControl::SetNormalizedValue(value);
}

// --- keys and wheel ---

BVRESULT LKnob::OnKey(const RCPtr<LKeyParam> &key) { return mStepInput.OnKey(*this, key) ? S_OK : S_FALSE; }

BVRESULT LKnob::OnWheel(const RCPtr<LMouseWheelParam> &param) {
  LValueStepInput::OnWheel(*this, *param);
  return S_OK;
}

BVRESULT LKnob::OnHWheel(const RCPtr<LMouseWheelParam> &param) {
  LValueStepInput::OnHWheel(*this, *param);
  return S_OK;
}

}  // namespace BV
