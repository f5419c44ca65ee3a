/*
 * Turns mouse, key and notification input into clicks, value changes, auto-repeat notifications
 * and the look on show. Enter and simulated clicks start a timed press in PressByKey, which
 * OnIdleHook ends through CompleteKeyPress, and that delivers an ordinary left click. Auto-repeat
 * is started and stopped by condition changes and timed in the same idle hook, so both share one
 * idle registration. Changes of value, conditions or enabled state lead to UpdateLook, which works
 * the look out afresh from the current state.
 */
#include "framework/controls/Button.h"

#include <stdexcept>

#include "framework/controlbase/IRootWindow.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/Exception.h"

namespace BV {

namespace {

// Enter pressed without modifiers.
constexpr uint32_t kEnterDown = KeyCode::kKeyDown | (0x0Du << KeyCode::kVirtualKeyShift);

}  // namespace

// Without an application the time stands at 0, so intervals measured with it are 0 too.
double LButton::Now() {
  IApplicationServices *application = GetApplication();
  return application ? application->GetTime() : 0.0;
}

BVRESULT LButton::SetAutoValueSet(bool autoValueSet) {
  mAutoValueSet = autoValueSet;
  return S_OK;
}

BVRESULT LButton::SetRadio(bool radio) {
  mRadio = radio;
  return S_OK;
}

bool LButton::SetChecked(bool checked) {
  SetNormalizedValue(checked ? 1.0 : 0.0);
  return IsOn();
}

BVRESULT LButton::UpdateLook() {
  // A key press shows its look for a set time, and condition changes meanwhile must not replace
  // it.
  if (mLookOwnedByParent || mKeyPressShown)
    return S_OK;
  int32_t index = kLookDisabled;
  if (IsEnabled(true)) {
    const uint32_t conditions = GetConditions();
    const bool hover = (conditions & kHoverOrHighlight) != 0;
    // The capture is required so that a mouse button pressed elsewhere and moved over this one
    // does not show it as pressed.
    const bool pressed = HasCapture() && (conditions & (kLeftPressed | kLeftDragging)) != 0;
    if (pressed)
      index = hover || mPressedLookOutside ? kLookPressed : kLookHover;
    else
      index = hover && !HasCapture() ? kLookHover : kLookNormal;
    if (HasFocus())
      index += kFocusedOffset;
  }
  // The offsets add up: a focused button that is on and hovered shows kLookHover + kFocusedOffset
  // + kOnOffset. A disabled one gets the on offset but not the focus offset.
  if (IsOn())
    index += kOnOffset;
  ShowLook(index, true);
  return S_OK;
}

void LButton::PressByKey() {
  // A press still on show is completed first, so that two quick presses give two clicks.
  if (mKeyPressShown)
    CompleteKeyPress();
  // Set before SetFocus, so that a look update caused by the focus change leaves the look alone.
  mKeyPressShown = true;
  SetFocus(true);
  UpdateIdleRegistration();
  mKeyPressStart = Now();
  // Shown directly, because UpdateLook returns early while mKeyPressShown is set.
  ShowLook(IsOn() ? kLookPressed + kOnOffset : kLookPressed, true);
  const RectT<double> &bounds = GetBounds();
  InvalidateRect(RectT<double>{0.0, 0.0, bounds.width, bounds.height}, true);
}

void LButton::CompleteKeyPress() {
  // Cleared first: UpdateIdleRegistration and UpdateLook both read it.
  mKeyPressShown = false;
  mKeyPressStart = 0.0;
  UpdateIdleRegistration();
  UpdateLook();
  if (mAutoRepeat)
    SendAutoRepeat();
  const RCPtr<IRootWindow> &window = GetRootWindow();
  const uint32_t buttonsHeld = window ? window->GetMouseButtons() : 0;
  OnLeftClick(LMouseButtonParam::Create(kLeftButton, PointT<int32_t>{0, 0}, 0, false, buttonsHeld, 0));
}

// Registers or unregisters just on a change of need, which keeps the two calls paired. A key press
// that ends while auto-repeat is active therefore leaves the registration in place.
void LButton::UpdateIdleRegistration() {
  const bool wanted = mRepeatActive || mKeyPressShown;
  if (wanted == mIdleRegistered)
    return;
  mIdleRegistered = wanted;
  if (wanted)
    RegisterIdle();
  else
    UnregisterIdle();
}

void LButton::SendAutoRepeat() { Notify(LNotification::Create(kAutoRepeat, RCPtr<LRefCountedObject>())); }

BVRESULT LButton::OnSimulateClick(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &) {
  if (IsEnabled(true))
    PressByKey();
  return S_FALSE;
}

void LButton::OnValueChanged() {
  LControl::OnValueChanged();
  const RCPtr<LControl> parent = GetParent();
  // The IsOn test keeps a button that is being switched off from clearing the rest of the group in
  // turn.
  if (mRadio && IsOn() && parent) {
    // The group is found afresh: every radio button among the parent's children.
    ChildControlList &siblings = parent->GetChildren();
    // The test comes before the decrement, so the unsigned index stops at 0 instead of wrapping: a
    // count of 3 visits 2, 1 and 0.
    for (uint32_t i = siblings.GetCount(); i-- > 0;) {
      LButton *sibling = dynamic_cast<LButton *>(siblings.GetAt(i, kInsertionOrder).Get());
      if (sibling && sibling != this && sibling->mRadio)
        sibling->SetNormalizedValue(0.0);
    }
  }
  UpdateLook();
}

void LButton::OnConditionsChanged(const RCPtr<LConditionsParam> &param) {
  LControl::OnConditionsChanged(param);
  if (mAutoRepeat && param) {
    // Separates the bits that changed: from 1 to 3, turnedOn is 2 and turnedOff is 0.
    const uint32_t turnedOn = param->mNew & ~param->mOld;
    const uint32_t turnedOff = param->mOld & ~param->mNew;
    if (turnedOn & kHoverOrHighlight) {
      // Back over the button: the time spent outside does not count towards the next repeat.
      mLastRepeatTime = Now();
      UpdateLook();
      return;
    }
    if ((turnedOn & kLeftPressed) && !mRepeatActive && IsEnabled(true)) {
      mRepeatActive = true;
      UpdateIdleRegistration();
      mLastRepeatTime = Now();
      // The first notification goes out at once, the second after mFirstRepeatDelay, and later
      // ones follow at mRepeatInterval.
      mRepeatCountdown = mFirstRepeatDelay;
      SendAutoRepeat();
    }
    // Losing the capture ends the repeat. Leaving the button merely pauses it, as OnIdleHook
    // counts down under the pointer or highlight alone.
    if ((turnedOff & kCapture) && mRepeatActive) {
      mRepeatActive = false;
      UpdateIdleRegistration();
    }
  }
  UpdateLook();
}

void LButton::SetEnabled(bool enabled) {
  LControl::SetEnabled(enabled);
  UpdateLook();
}

void LButton::OnLeftClicked(const RCPtr<LMouseButtonParam> &param) {
  LControl::OnLeftClicked(param);
  if (!mAutoValueSet)
    return;
  // A click on a radio button that is on leaves it on; another button toggles.
  SetNormalizedValue(mRadio || !IsOn() ? 1.0 : 0.0);
}

bool LButton::ContainsPoint(const PointT<int32_t> &point) {
  return !mLookOwnedByParent && LControl::ContainsPoint(point);
}

BVRESULT LButton::OnKey(const RCPtr<LKeyParam> &key) {
  // The whole code is compared, so an added modifier bit or a key release does not match.
  if (!key || key->GetKeyCode().code != kEnterDown)
    return S_FALSE;
  PressByKey();
  return S_OK;
}

void LButton::OnIdleHook() {
  const double now = Now();
  if (mRepeatActive && (GetConditions() & kHoverOrHighlight) && IsEnabled(true)) {
    // With a countdown of 0.5 and calls 0.2 apart, it runs 0.3, 0.1, -0.1 and notifies on the
    // third. The overshoot is dropped, and one call sends at most one repeat.
    mRepeatCountdown -= now - mLastRepeatTime;
    mLastRepeatTime = now;
    if (mRepeatCountdown <= 0.0) {
      mRepeatCountdown = mRepeatInterval;
      SendAutoRepeat();
    }
  }
  if (mKeyPressShown && now - mKeyPressStart >= mKeyPressDuration)
    CompleteKeyPress();
}

BVRESULT LButton::Initialize() {
  const BVRESULT result = LControl::Initialize();
  if (result < 0)
    return result;
  mButtonHandler = LNotificationHandler<LButton>::Create(this);
  BV_THROW_IF_FAILED(mButtonHandler->AddSenderlessHandler(&LButton::OnSimulateClick, kSimulateClick),
                     "BV::LButton::Initialize");
  if (const RCPtr<LControlDescriptor> &descriptor = GetDescriptor()) {
    try {
      SetAutoValueSet(descriptor->GetBoolCreateParam(u"AUTO_VALUE_SET", false));
      SetRadio(descriptor->GetBoolCreateParam(u"IS_RADIO", false));
    } catch (const std::runtime_error &) {
      // A create parameter that throws does not fail the initialization. When IS_RADIO is the one,
      // AUTO_VALUE_SET has already been applied.
      return result;
    }
  }
  return S_OK;
}

WString LButton::GetToolTipText() { return IsTextTruncated() ? GetText() : LControl::GetToolTipText(); }

BVRESULT LButton::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                 const RCPtr<LNotification> &notification) {
  // The handler is null until Initialize has run. S_OK from it lets LControl see the notification
  // too, while another result ends the handling here.
  if (mButtonHandler && IsCreated()) {
    const BVRESULT result = mButtonHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LControl::OnNotification(sender, notification);
}

BVRESULT LButton::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  // The button's handler and the base class are each told, since either may hold a subscription of
  // its own.
  if (mButtonHandler)
    mButtonHandler->Unsubscribe(distributor, id);
  return LControl::Unsubscribe(distributor, id);
}

}  // namespace BV
