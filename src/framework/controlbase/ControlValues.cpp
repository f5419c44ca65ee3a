/*
 * Keeps a control's value as a number from 0 to 1, converts it to and from a linear or logarithmic
 * range, and counts the requests for idle work. However many users register, the control
 * subscribes once to its window's idle notification, and each pass steps scroll animations,
 * releases pending children and runs a hook.
 */
#include <algorithm>
#include <cmath>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ValueParam.h"

namespace BV {

// --- value ---

double LControl::SetNormalizedValue(double value) {
  // Clamped before the comparison: setting 1.5 on a control already at 1 sends nothing.
  value = std::clamp(value, 0.0, 1.0);
  if (value == mNormalizedValue)
    return mNormalizedValue;
  mNormalizedValue = value;
  OnValueChanged();
  Send(kValueChange, LValueParam::Create(value, NormalizedToValue(value)));
  // The member, not the argument: a handler of the change may have set another value.
  return mNormalizedValue;
}

void LControl::OnValueChanged() {}

// The normalized value stays, so it stands for another value in the new range. A logarithmic range
// needs two positive ends, as the conversions use their ratio.
BVRESULT LControl::SetRange(double minimum, double maximum, int32_t scaleType) {
  if (scaleType != kLinearScale && scaleType != kLogScale)
    return E_INVALIDARG;
  if (scaleType == kLogScale && !(minimum > 0.0 && maximum > 0.0))
    return E_INVALIDARG;
  mRangeMinimum = minimum;
  mRangeMaximum = maximum;
  mScaleType = scaleType;
  return S_OK;
}

// From 20 to 20000, 0.5 gives 20 * 1000^0.5, about 632, on the logarithmic scale and 10010 on the
// linear one.
double LControl::NormalizedToValue(double normalized) const {
  if (mScaleType == kLogScale)
    return mRangeMinimum * std::pow(mRangeMaximum / mRangeMinimum, normalized);
  return mRangeMinimum + (mRangeMaximum - mRangeMinimum) * normalized;
}

double LControl::ValueToNormalized(double value) const {
  // The range may run backwards, but std::clamp needs its limits in order.
  value = std::clamp(value, std::min(mRangeMinimum, mRangeMaximum), std::max(mRangeMinimum, mRangeMaximum));
  if (mRangeMinimum == mRangeMaximum)
    return 0.0;
  if (mScaleType == kLogScale)
    return std::log(value / mRangeMinimum) / std::log(mRangeMaximum / mRangeMinimum);
  return (value - mRangeMinimum) / (mRangeMaximum - mRangeMinimum);
}

// --- idle work ---

BVRESULT LControl::RegisterIdle() {
  if (mIdleRegistrationCount++ > 0)
    return S_OK;
  const RCPtr<IRootWindow> &rootWindow = GetRootWindow();
  // Without a window the subscription waits for the attachment.
  return rootWindow ? SubscribeIdle(rootWindow) : S_OK;
}

BVRESULT LControl::SubscribeIdle(const RCPtr<IRootWindow> &rootWindow) {
  const BVRESULT result = mHandler ? mHandler->Subscribe(&LControl::OnIdle, rootWindow, kIdle) : E_FAIL;
  // Starting again from 0 lets the next registration retry the subscription.
  if (result < 0)
    mIdleRegistrationCount = 0;
  return result;
}

BVRESULT LControl::UnregisterIdle() {
  // More unregistrations than registrations change nothing: a later registration subscribes.
  if (mIdleRegistrationCount == 0)
    return S_FALSE;
  if (--mIdleRegistrationCount > 0)
    return S_OK;
  const RCPtr<IRootWindow> &rootWindow = GetRootWindow();
  if (!rootWindow)
    return S_OK;
  if (!mHandler || !mHandler->IsSubscribed(rootWindow, kIdle))
    return E_FAIL;
  return Unsubscribe(rootWindow, NotificationNameToID(kIdle));
}

BVRESULT LControl::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mHandler)
    mHandler->Unsubscribe(distributor, id);
  return LNotificationClient::Unsubscribe(distributor, id);
}

BVRESULT LControl::OnIdle(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &) {
  // Keeps the control alive through all three steps, whose callbacks may drop the last outside
  // reference.
  const RCPtr<LControl> self(this);
  StepScrollAnimations();
  ReleasePendingChildren();
  OnIdleHook();
  return S_OK;
}

void LControl::OnIdleHook() {}

}  // namespace BV
