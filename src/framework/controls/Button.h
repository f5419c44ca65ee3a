#pragma once

#include <cstdint>

#include "framework/controlbase/ConditionsParam.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/KeyParam.h"
#include "framework/controlbase/MouseButtonParam.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// The push, toggle and radio button (skin class "Framework.Button"). Its normalized value is off
// below 0.5 and on from 0.5. It shows one of 14 looks chosen from the value, the enabled state,
// the keyboard focus and the pointer:
//
//   off: 0 normal, 1 hover, 2 pressed, 3 focused, 4 focused + hover, 5 focused + pressed, 6 disabled
//   on:  7 normal, 8 hover, 9 pressed, 10 focused, 11 focused + hover, 12 focused + pressed, 13 disabled
//
// With "AUTO_VALUE_SET" a click toggles the value (a radio button only turns on); with "IS_RADIO"
// turning on turns every other radio button of the same parent off first. An auto-repeat button
// sends "NID_BUTTON_AUTOREPEAT" at the press, 0.3 s later and then every 0.1 s while the pointer
// stays over it. Enter (or "NID_SIMULATE_CLICK" handed to it without sender) shows the pressed
// look for 0.15 s and then clicks. All timing runs on idle passes against the application's
// running time. UI thread only.
class LButton : public LControl {
public:
  // Sent to the button's subscribers, without data, at each repeat of an auto-repeat button.
  static constexpr const char16_t *kAutoRepeat = u"NID_BUTTON_AUTOREPEAT";
  // Handed to the button's receiver without sender, it presses the button as Enter does.
  static constexpr const char16_t *kSimulateClick = u"NID_SIMULATE_CLICK";

  // The look indices of the off state; the on state adds kOnOffset, the focus kFocusedOffset.
  static constexpr int32_t kLookNormal = 0;
  static constexpr int32_t kLookHover = 1;
  static constexpr int32_t kLookPressed = 2;
  static constexpr int32_t kFocusedOffset = 3;
  static constexpr int32_t kLookDisabled = 6;
  static constexpr int32_t kOnOffset = 7;

  LButton(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  // A click sets the value (toggle, or on for a radio button); 0.
  virtual BVRESULT SetAutoValueSet(bool autoValueSet);
  // The button belongs to the radio group of its parent's radio buttons; 0.
  virtual BVRESULT SetRadio(bool radio);
  // Sets the value to 1 (true) or 0 (false); whether the button is on now.
  virtual bool SetChecked(bool checked);
  // Shows the look of the current state; nothing while the parent owns the look or a key press
  // is shown. 0.
  virtual BVRESULT UpdateLook();
  // Shows the pressed look and clicks 0.15 s later (an earlier shown press is completed first).
  virtual void PressByKey();

  // Set by the controls that own step buttons: while held, the button repeats.
  void SetAutoRepeat(bool autoRepeat) { mAutoRepeat = autoRepeat; }
  void SetRepeatActive(bool active) { mRepeatActive = active; }
  // The button keeps whatever look its parent shows and is never hit by the pointer.
  void SetLookOwnedByParent(bool owned) { mLookOwnedByParent = owned; }
  // While pressed the pressed look stays when the pointer leaves the button (thumbs).
  void SetPressedLookOutside(bool outside) { mPressedLookOutside = outside; }

  bool IsOn() const { return GetNormalizedValue() >= 0.5; }
  bool IsAutoValueSet() const { return mAutoValueSet; }
  bool IsRadio() const { return mRadio; }
  bool IsAutoRepeat() const { return mAutoRepeat; }
  bool IsRepeatActive() const { return mRepeatActive; }
  bool IsLookOwnedByParent() const { return mLookOwnedByParent; }
  bool IsPressedLookOutside() const { return mPressedLookOutside; }
  bool IsKeyPressShown() const { return mKeyPressShown; }

  // The "NID_SIMULATE_CLICK" handler: presses the button when it is enabled with its ancestors.
  // 1.
  BVRESULT OnSimulateClick(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);

  // LControl.
  void OnValueChanged() override;
  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override;
  void SetEnabled(bool enabled) override;
  void OnLeftClicked(const RCPtr<LMouseButtonParam> &param) override;
  bool ContainsPoint(const PointT<int32_t> &point) override;
  BVRESULT OnKey(const RCPtr<LKeyParam> &key) override;
  void OnIdleHook() override;
  BVRESULT Initialize() override;
  WString GetToolTipText() override;
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  ~LButton() override = default;

private:
  // Sends "NID_BUTTON_AUTOREPEAT".
  void SendAutoRepeat();
  // Takes or gives back the one idle registration the button holds while a repeat or a shown
  // key press lasts.
  void UpdateIdleRegistration();
  // Ends a shown key press: the look again, a repeat for an auto-repeat button, then the click.
  void CompleteKeyPress();
  // The application's running time in seconds; 0 without an application.
  static double Now();

  RCPtr<LNotificationHandler<LButton>> mButtonHandler;
  bool mAutoValueSet = false;
  bool mRadio = false;
  bool mAutoRepeat = false;
  bool mLookOwnedByParent = false;
  bool mRepeatActive = false;
  bool mPressedLookOutside = false;
  double mRepeatInterval = 0.1;
  double mFirstRepeatDelay = 0.3;
  double mLastRepeatTime = 0.0;
  double mRepeatCountdown = 0.0;
  double mKeyPressDuration = 0.15;
  double mKeyPressStart = 0.0;
  bool mKeyPressShown = false;
  bool mIdleRegistered = false;
};

}  // namespace BV
