#pragma once

#include <cstdint>

#include "framework/controls/Button.h"
#include "framework/controls/Panel.h"
#include "framework/controls/TextBox.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// The numeric field (skin class "Framework.NumericUpDown"): a number in the text box "textBox"
// with the auto-repeat buttons "buttonUp" and "buttonDown". The value is the control's
// normalized value mapped linearly on [min, max]; the text shows it without decimal places.
// Up and Down keys press the buttons; a typed text is checked when the text box validates it:
// a number outside the range is clamped, a fraction is taken as the whole number shown, a text
// that holds no number in the field's shape reverts to the value's text, and so does one that
// holds more than the number's digits. The field re-sends its text box's
// "NID_TEXTBOX_VALIDATING" and "NID_TEXTBOX_VALIDATED" with the same data. UI thread only.
class LNumericUpDown : public LPanel {
public:
  static constexpr const char16_t *kTextBox = u"textBox";
  static constexpr const char16_t *kButtonUp = u"buttonUp";
  static constexpr const char16_t *kButtonDown = u"buttonDown";

  LNumericUpDown(const RCPtr<LControl> &parent, const WString &name);

  // Reads the number at the start of the text (ReadNumber) and sets it as the value, clamped to
  // the range; 0.
  BVRESULT SetText(const WString &text) override;
  // Shows the value's text and has the text box validate it.
  void OnValueChanged() override;
  // A linear range, or a logarithmic one above 0; E_INVALIDARG (keeping the old range) for
  // anything else. The normalized value stays, so the number shown becomes that value on the
  // new range, without "NID_VALUE_CHANGE". 0.
  BVRESULT SetRange(double minimum, double maximum, int32_t scaleType) override;
  // Up and Down press the buttons; other keys go to the panel.
  void OnUnhandledKey(const RCPtr<LKeyParam> &key) override;

  // The field's own handler first, then the panel's chain.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

  // The value's text: the mapped value with no decimal places.
  WString FormatValue() const;
  // Only digits, and "-" when the range reaches below 0, may be typed.
  void UpdateCharFilter();
  // The decimal number at the start of `text` in the C locale's form: leading white space, an
  // optional sign, digits with an optional "." fraction and an optional exponent; reading stops
  // at the first character that does not fit. False (and 0) when no digit could be read.
  static bool ReadNumber(const WString &text, double &number);

  // Change per button repeat, in mapped units (1 unless set).
  void SetStep(double step) { mStep = step; }
  double GetStep() const { return mStep; }
  const RCPtr<LTextBox> &GetTextBox() const { return mTextBox; }
  const RCPtr<LButton> &GetUpButton() const { return mUpButton; }
  const RCPtr<LButton> &GetDownButton() const { return mDownButton; }

  // Binds the children, makes the buttons repeat and subscribes; the panel's result.
  BVRESULT Initialize() override;
  // The field passes its focus to the text box; the buttons never take it. 0.
  BVRESULT OnDescriptorApplied() override;

protected:
  ~LNumericUpDown() override;

  // The text box's "NID_TEXTBOX_VALIDATING" and "NID_TEXTBOX_VALIDATED", the buttons'
  // "NID_BUTTON_AUTOREPEAT"; each answers 1.
  BVRESULT OnTextValidating(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  BVRESULT OnTextValidated(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  BVRESULT OnButtonRepeat(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);

private:
  // Sets a mapped value, clamped to the range.
  void SetMappedValue(double value);

  RCPtr<LNotificationHandler<LNumericUpDown>> mHandler;
  RCPtr<LTextBox> mTextBox;
  RCPtr<LButton> mUpButton;
  RCPtr<LButton> mDownButton;
  double mStep = 1.0;
};

}  // namespace BV
