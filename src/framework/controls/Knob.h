#pragma once

#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/controls/ValueStepInput.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

// The rotary knob (skin class "Framework.Knob"), drawn as a film strip: looks 0 .. N-1 are its
// frames and the value shows frame round((N - 1) x value). Look N is left empty; look N+1, when
// the skin has it, holds the picture laid over every frame while the knob has the keyboard
// focus, and look N+2 the one laid over them while it is disabled. The value is the control's
// normalized value mapped to 0 .. 127.
//
// A left drag turns it: linearly (right or up increases; "LINEAR_GESTURE_FULL_RANGE" pixels
// for the whole range, by default a whole number of pixels per frame near 128), finer while
// Ctrl is held ("FINE_ADJUST_MULTIPLIER", 0.25 by default), or, when the skin gives
// "RADIAL_GESTURE_START_ANGLE" or "RADIAL_GESTURE_END_ANGLE" (degrees clockwise from
// 12 o'clock), by the pointer's angle round the centre, with a dead zone between the end and the
// start. The arrow keys and the wheel step one mapped unit. Listeners learn when a drag begins
// and ends ("NID_VALUE_CHANGE_CAPTURE") and when an arrow key goes down and up. UI thread only.
class LKnob : public LControl {
public:
  static constexpr const char16_t *kValueChangeCapture = u"NID_VALUE_CHANGE_CAPTURE";
  static constexpr const char16_t *kValueChangeKeyDown = LValueStepInput::kValueChangeKeyDown;
  static constexpr const char16_t *kValueChangeKeyUp = LValueStepInput::kValueChangeKeyUp;

  LKnob(const RCPtr<LControl> &parent, const WString &name);

  // While the knob is dragged the value is held back until the drag ends and the current value
  // is returned; otherwise the control's value.
  double SetNormalizedValue(double value) override;
  // Shows the value's frame alone.
  void OnValueChanged() override;
  // Begins and ends drags, and lays the focus and disabled pictures over the frames.
  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override;
  // A move during a left drag turns the knob.
  void OnMouseMoved(const RCPtr<LPointWithModifiersParam> &param) override;
  // One mapped unit up (direction 1) or down; 0.
  BVRESULT OnWheel(const RCPtr<LMouseWheelParam> &param) override;
  // One mapped unit right (direction 3) or left; 0.
  BVRESULT OnHWheel(const RCPtr<LMouseWheelParam> &param) override;
  // The arrow keys step by one mapped unit (0); other keys are not handled (1).
  BVRESULT OnKey(const RCPtr<LKeyParam> &key) override;

  // Reads the gesture parameters; the range 0 .. 127. A failure of the control's part is
  // returned.
  BVRESULT Initialize() override;
  // Counts the frames, finds the focus and disabled pictures, derives the linear range and the
  // centre, and shows the value's frame; 0.
  BVRESULT OnDescriptorApplied() override;

  uint32_t GetFrameCount() const { return mFrameCount; }
  int32_t GetLinearRange() const { return mLinearRange; }
  bool IsRadial() const { return mRadial != 0; }
  // Whether a left drag of the knob runs.
  bool IsDragging() const { return (GetConditions() & kLeftDragging) != 0; }

protected:
  ~LKnob() override;

private:
  // The value for the pointer's angle round the centre (radial mode).
  void SetFromAngle(const PointT<int32_t> &point);
  // The value after a linear move of the pointer to `point`.
  void SetFromLinearMove(const PointT<int32_t> &point);
  // Lays the picture of the state over every frame: the disabled one while disabled, else the
  // focus one while focused, else none (a state whose picture the skin lacks shows none).
  void ShowStateImages(bool focused, bool enabled);
  // Lays the picture of `look` (-1: none) over every frame.
  void SetFrameImages(int32_t look);
  // A point in the parent's content coordinates (a condition's point) in the knob's.
  PointT<int32_t> ToKnob(const PointT<double> &point) const;

  int32_t mRadial = 0;
  int32_t mLinearRange = 0;
  double mStartAngle = 0.0;
  double mEndAngle = 0.0;
  double mFineMultiplier = 0.0;
  uint32_t mFrameCount = 0;
  PointT<int32_t> mAnchor;
  PointT<int32_t> mPrevious;
  PointT<int32_t> mCentre;
  double mPendingValue = -1.0;
  int32_t mFocusStripLook = -1;
  int32_t mDisabledStripLook = -1;
  LValueStepInput mStepInput;
};

}  // namespace BV
