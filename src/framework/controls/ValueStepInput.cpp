/*
 * Turns arrow keys and wheel turns into unit steps of a control's value. A key gesture is
 * bracketed by a key-down and a key-up notification, and one flag remembers whether the closing
 * one is still owed. Release and focus loss both clear that flag, while wheel steps bypass it and
 * send neither notification.
 */
#include "framework/controls/ValueStepInput.h"

#include <cstdint>

#include "framework/controlbase/KeyCode.h"

namespace BV {

namespace {

// Arrow keys: the range of their virtual keys and their key-down codes.
constexpr uint32_t kVirtualKeyLeft = 0x25;
constexpr uint32_t kVirtualKeyDown = 0x28;
constexpr uint32_t kKeyLeft = 0x20250000;
constexpr uint32_t kKeyUp = 0x20260000;
constexpr uint32_t kKeyRight = 0x20270000;
constexpr uint32_t kKeyDown = 0x20280000;

}  // namespace

void LValueStepInput::Step(LControl &control, double delta) {
  // The delta is added in mapped units: on a linear 0 to 200 range, 0.5 becomes 100, then 101,
  // then 0.505.
  control.SetNormalizedValue(
      control.ValueToNormalized(control.NormalizedToValue(control.GetNormalizedValue()) + delta));
}

bool LValueStepInput::OnKey(LControl &control, const RCPtr<LKeyParam> &key) {
  const uint32_t code = key->GetKeyCode().code;
  const uint32_t virtualKey = key->GetKeyCode().GetVirtualKey();
  // A listener may drop the last outside reference to the control.
  const RCPtr<LControl> keep(&control);
  if (!KeyCode::IsKeyDown(code) && virtualKey >= kVirtualKeyLeft && virtualKey <= kVirtualKeyDown) {
    // Cleared before notifying, so a listener that moves the focus away doesn't trigger a second
    // key-up through OnFocusLost.
    mKeyDownNotified = false;
    control.Notify(LNotification::Create(kValueChangeKeyUp, key));
    return true;
  }
  double delta = 0.0;
  if (code == kKeyUp || code == kKeyRight)
    delta = 1.0;
  else if (code == kKeyLeft || code == kKeyDown)
    delta = -1.0;
  else
    return false;
  // A repeat of the held key finds the flag set and just steps.
  if (!mKeyDownNotified) {
    mKeyDownNotified = true;
    control.Notify(LNotification::Create(kValueChangeKeyDown, key));
  }
  Step(control, delta);
  return true;
}

void LValueStepInput::OnWheel(LControl &control, const LMouseWheelParam &wheel) {
  Step(control, wheel.mDirection == LMouseWheelParam::kUp ? 1.0 : -1.0);
}

void LValueStepInput::OnHWheel(LControl &control, const LMouseWheelParam &wheel) {
  Step(control, wheel.mDirection == LMouseWheelParam::kRight ? 1.0 : -1.0);
}

void LValueStepInput::OnFocusLost(LControl &control) {
  if (!mKeyDownNotified)
    return;
  mKeyDownNotified = false;
  const RCPtr<LControl> keep(&control);
  control.Notify(LNotification::Create(kValueChangeKeyUp, RCPtr<LRefCountedObject>()));
}

}  // namespace BV
