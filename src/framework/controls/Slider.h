#pragma once

#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlDescriptor.h"
#include "framework/controls/Panel.h"
#include "framework/controls/ValueStepInput.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// The slider (skin class "Framework.Slider"): a thumb that moves on a straight track between two
// marker children, "thumbStart" (value 0) and "thumbEnd" (value 1), in any direction. The thumb
// is a button made from thumbStart's skin; both markers are hidden. The value is the control's
// normalized value, mapped to 0 .. 127 unless the owner sets another range.
//
// The user drags the thumb, holds the track (paging towards the pointer, at once, after 0.3 s and
// then every 0.1 s), turns the wheel or presses the arrow keys (one mapped unit each). Listeners
// learn when a drag begins and ends ("NID_VALUE_CHANGE_CAPTURE", true and false) and when an arrow
// key goes down and up, so that they can treat the gesture as one edit. UI thread only.
class LSlider : public LPanel {
public:
  static constexpr const char16_t *kValueChangeCapture = u"NID_VALUE_CHANGE_CAPTURE";
  static constexpr const char16_t *kValueChangeKeyDown = LValueStepInput::kValueChangeKeyDown;
  static constexpr const char16_t *kValueChangeKeyUp = LValueStepInput::kValueChangeKeyUp;
  // The children: the two track markers and the thumb the slider makes.
  static constexpr const char16_t *kThumbStart = u"thumbStart";
  static constexpr const char16_t *kThumbEnd = u"thumbEnd";
  static constexpr const char16_t *kThumb = u"thumb";
  // The slider's looks.
  static constexpr int32_t kLookNormal = 0;
  static constexpr int32_t kLookFocused = 1;
  static constexpr int32_t kLookDisabled = 2;

  LSlider(const RCPtr<LControl> &parent, const WString &name);

  // Sets the value (clamped to [0, 1]; "NID_VALUE_CHANGE" when it changed) and moves the thumb
  // to it; the value afterwards.
  virtual double SetValueAndThumb(double value);
  // Takes the value from where the thumb stands.
  virtual void UpdateValueFromThumb();
  // Moves the thumb to the value on the track; nothing while dragging.
  virtual void UpdateThumbPosition();
  // Where the thumb goes for the pointer at (x, y) in the slider's client coordinates: the
  // point less the grab offset, projected on the track and kept inside the markers' box.
  virtual PointT<int32_t> ProjectOnTrack(int32_t x, int32_t y);
  // How far along the track (x, y) lies: its distance from thumbStart over the track's length,
  // not clamped. A track of length 0 keeps the current value.
  virtual double ValueAtPoint(int32_t x, int32_t y);
  virtual double GetValue();

  // While dragging the value is held back until the drag ends; else SetValueAndThumb. The value
  // afterwards.
  double SetNormalizedValue(double value) override;
  void CheckClientRectChange() override;
  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override;
  // One mapped unit up (direction 1) or down; 0.
  BVRESULT OnWheel(const RCPtr<LMouseWheelParam> &param) override;
  // One mapped unit right (direction 3) or left; 0.
  BVRESULT OnHWheel(const RCPtr<LMouseWheelParam> &param) override;
  // A click on the track pages towards the click.
  void OnLeftClicked(const RCPtr<LMouseButtonParam> &param) override;
  // The arrow keys step by one mapped unit, bracketed by "NID_VALUE_CHANGE_KEY_DOWN" at the
  // first press and "NID_VALUE_CHANGE_KEY_UP" at the release; other keys go to the panel.
  void OnUnhandledKey(const RCPtr<LKeyParam> &key) override;
  // The repeat of a held track.
  void OnIdleHook() override;
  // A layout-less child "thumb" becomes the thumb (thumbStart's layout and skin); any other
  // layout-less child is refused with E_FAIL.
  BVRESULT AddChild(const RCPtr<LControl> &child, const RCPtr<LControlDescriptor> &descriptor) override;

  // The slider's own handler first, then the panel's chain.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

  // "NID_VALUE_CHANGE" once more at the end of every drag (the combo slider wants it).
  void SetNotifyAtRelease(bool notify) { mNotifyAtRelease = notify; }
  // The largest change of one paging step, in normalized units (0.1 unless set).
  void SetPageStep(double step) { mPageStep = step; }
  double GetPageStep() const { return mPageStep; }
  bool IsDragging() const { return mDragging; }
  const RCPtr<LControl> &GetThumb() const { return mThumb; }
  // The track's markers: where the thumb stands at value 0 and at value 1.
  const RCPtr<LControl> &GetThumbStart() const { return mThumbStart; }
  const RCPtr<LControl> &GetThumbEnd() const { return mThumbEnd; }

  // Binds the markers and makes the thumb; the range 0 .. 127; E_FAIL when the panel's part
  // failed.
  BVRESULT Initialize() override;
  // Hides the markers and takes the hot spot from thumbStart; 0.
  BVRESULT OnDescriptorApplied() override;

protected:
  ~LSlider() override;

  // The thumb's "NID_MOUSE_MOVE" and "NID_LEFT_DRAG_CONDITION_CHANGE".
  BVRESULT OnThumbMouseMove(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  BVRESULT OnThumbDrag(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  // One paging step from the value towards `point` (slider coordinates), at most the page step.
  void PageTowards(const PointT<int32_t> &point);

private:
  // thumbStart's skin under the name "thumb", with a copy of its layout that leaves the thumb
  // free to move: not docked, a tab stop, placed by its offsets alone. Null without thumbStart
  // or a control factory.
  RCPtr<LControlDescriptor> MakeThumbDescriptor();
  // Makes the thumb from thumbStart's skin.
  void CreateThumb();
  // Takes `thumb` as the thumb: shown, followed, its pressed look kept outside it.
  void BindThumb(const RCPtr<LControl> &thumb);
  // A point in the slider's outer coordinates in its content coordinates, where the markers lie.
  PointT<int32_t> ToContent(const PointT<int32_t> &point) const;
  // Writes a position as the thumb's absolute offsets on both axes.
  void MoveThumbTo(const PointT<int32_t> &position);

  RCPtr<LNotificationHandler<LSlider>> mHandler;
  RCPtr<LControl> mThumb;
  RCPtr<LControl> mThumbStart;
  RCPtr<LControl> mThumbEnd;
  bool mDragging = false;
  PointT<int32_t> mGrabOffset;
  double mPageStep = 0.1;
  bool mTrackRepeat = false;
  double mLastRepeatTime = 0.0;
  double mRepeatCountdown = 0.0;
  double mPendingValue = -1.0;
  bool mNotifyAtRelease = false;
  LValueStepInput mStepInput;
  PointT<int32_t> mHotSpot;
};

}  // namespace BV
