#pragma once

#include "framework/controlbase/Control.h"
#include "framework/controlbase/KeyParam.h"
#include "framework/controlbase/MouseWheelParam.h"
#include "framework/core/RCPtr.h"

namespace BV {

// The arrow keys and the wheel of a control that edits one value (the slider, the knob): each
// steps the value by one unit of its mapped range, set through the control's SetNormalizedValue.
// A press of an arrow key is announced once with "NID_VALUE_CHANGE_KEY_DOWN" (however often the
// key repeats) and its release with "NID_VALUE_CHANGE_KEY_UP", both carrying the key, so that a
// listener can take the held key as one edit; the focus leaving in between ends the gesture with
// "NID_VALUE_CHANGE_KEY_UP" without data. One object per control, UI thread only.
class LValueStepInput {
public:
  static constexpr const char16_t *kValueChangeKeyDown = u"NID_VALUE_CHANGE_KEY_DOWN";
  static constexpr const char16_t *kValueChangeKeyUp = u"NID_VALUE_CHANGE_KEY_UP";

  // Up and Right step up, Left and Down step down, the release of an arrow key ends the gesture:
  // true for these, which the control has then handled; false for every other key.
  bool OnKey(LControl &control, const RCPtr<LKeyParam> &key);
  // The wheel turned up (vertical) or right (horizontal) steps up, any other turn down.
  static void OnWheel(LControl &control, const LMouseWheelParam &wheel);
  static void OnHWheel(LControl &control, const LMouseWheelParam &wheel);
  // The control lost the focus: a key gesture still running ends here.
  void OnFocusLost(LControl &control);

private:
  static void Step(LControl &control, double delta);

  bool mKeyDownNotified = false;
};

}  // namespace BV
