#include "framework/controls/NumericUpDown.h"

#include <algorithm>
#include <cmath>

#include "framework/controlbase/SkinAttributes.h"
#include "framework/controls/TextValidationParams.h"
#include "framework/core/Exception.h"

namespace BV {

namespace {

constexpr uint32_t kKeyUp = 0x20260000;
constexpr uint32_t kKeyDown = 0x20280000;

// Whether a typed text has the shape of a number the field takes: not empty, a "-" only in
// front and not alone, at most one "." and not alone.
bool HasNumberShape(const WString &text) {
  if (text.IsEmpty() || text == u"-" || text == u".")
    return false;
  const int32_t minus = text.Find(u"-", 1);
  const int32_t point = text.Find(u".");
  return minus < 0 && (point < 0 || text.Find(u".", point + 1) < 0);
}

// Whether a text is the number in digits alone, after an optional "-": the one spelling of the
// value besides its own text that the field keeps ("07" for 7).
bool IsDigitsOnly(const WString &text) {
  const char16_t *chars = text.GetChars();
  const uint32_t first = chars[0] == u'-' ? 1 : 0;
  if (text.GetLength() <= first)
    return false;
  for (uint32_t i = first; i < text.GetLength(); ++i)
    if (chars[i] < u'0' || chars[i] > u'9')
      return false;
  return true;
}

// The whole number the field shows for a value: rounded as "%0.0f" rounds, and a zero that was
// a residue below 0 (a range such as -15 .. 7 maps its 0 there) without its sign.
double ShownNumber(double value) { return std::nearbyint(value) + 0.0; }

}  // namespace

LNumericUpDown::LNumericUpDown(const RCPtr<LControl> &parent, const WString &name) : LPanel(parent, name) {}

LNumericUpDown::~LNumericUpDown() = default;

// --- creation ---

BVRESULT LNumericUpDown::Initialize() {
  const BVRESULT result = LPanel::Initialize();
  mTextBox = RCPtr<LTextBox>::DynamicCast(FindChild(kTextBox));
  mUpButton = RCPtr<LButton>::DynamicCast(FindChild(kButtonUp));
  mDownButton = RCPtr<LButton>::DynamicCast(FindChild(kButtonDown));
  UpdateCharFilter();
  mHandler = LNotificationHandler<LNumericUpDown>::Create(this);
  constexpr const char *kMethod = "BV::LNumericUpDown::Initialize";
  if (mTextBox) {
    const RCPtr<LNotificationDistributor> textBox(mTextBox);
    BV_THROW_IF_FAILED(mHandler->Subscribe(&LNumericUpDown::OnTextValidating, textBox, LTextBox::kValidating), kMethod);
    BV_THROW_IF_FAILED(mHandler->Subscribe(&LNumericUpDown::OnTextValidated, textBox, LTextBox::kValidated), kMethod);
  }
  for (const RCPtr<LButton> &button : {mUpButton, mDownButton}) {
    if (!button)
      continue;
    button->SetAutoRepeat(true);
    button->SetRepeatActive(false);
    BV_THROW_IF_FAILED(mHandler->Subscribe(&LNumericUpDown::OnButtonRepeat, RCPtr<LNotificationDistributor>(button),
                                           LButton::kAutoRepeat),
                       kMethod);
  }
  return result;
}

BVRESULT LNumericUpDown::OnDescriptorApplied() {
  LPanel::OnDescriptorApplied();
  SetNotFocusable(false);
  for (const RCPtr<LButton> &button : {mUpButton, mDownButton})
    if (button)
      button->SetNotFocusable(true);
  return S_OK;
}

// --- value and text ---

bool LNumericUpDown::ReadNumber(const WString &text, double &number) {
  return SkinAttributes::ReadReal(text.ToNarrowString().GetChars(), number);
}

WString LNumericUpDown::FormatValue() const {
  return WString::Format(u"%0.0f", ShownNumber(NormalizedToValue(GetNormalizedValue())));
}

void LNumericUpDown::SetMappedValue(double value) {
  // The whole number the text will show: a fraction would be corrected by the validation of that
  // text while the change is still going out, and its notification would come last, stale.
  SetNormalizedValue(ValueToNormalized(ShownNumber(value)));
}

BVRESULT LNumericUpDown::SetText(const WString &text) {
  double number = 0.0;
  ReadNumber(text, number);
  SetMappedValue(number);
  return S_OK;
}

void LNumericUpDown::OnValueChanged() {
  LPanel::OnValueChanged();
  if (!mTextBox)
    return;
  const RCPtr<LTextBox> textBox = mTextBox;
  textBox->SetText(FormatValue());
  textBox->CanReleaseFocus();
}

BVRESULT LNumericUpDown::SetRange(double minimum, double maximum, int32_t scaleType) {
  const BVRESULT result = LPanel::SetRange(minimum, maximum, scaleType);
  if (Failed(result))
    return result;
  UpdateCharFilter();
  if (mTextBox)
    mTextBox->SetText(FormatValue());
  return S_OK;
}

void LNumericUpDown::UpdateCharFilter() {
  if (!mTextBox)
    return;
  const bool negative = std::min(NormalizedToValue(0.0), NormalizedToValue(1.0)) < 0.0;
  mTextBox->SetCharacterFilter(negative ? u"0123456789-" : u"0123456789", true);
}

// --- input ---

void LNumericUpDown::OnUnhandledKey(const RCPtr<LKeyParam> &key) {
  const uint32_t code = key->GetKeyCode().code;
  if (code != kKeyUp && code != kKeyDown) {
    LPanel::OnUnhandledKey(key);
    return;
  }
  // The button shows the press and steps the value when it ends.
  if (const RCPtr<LButton> &button = code == kKeyUp ? mUpButton : mDownButton)
    SendNotification(RCPtr<LNotificationReceiver>(button), LButton::kSimulateClick);
}

BVRESULT LNumericUpDown::OnButtonRepeat(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &) {
  const double value = NormalizedToValue(GetNormalizedValue());
  const LNotificationDistributor *source = sender.Get();
  if (mUpButton && source == RCPtr<LNotificationDistributor>(mUpButton).Get())
    SetMappedValue(value + mStep);
  else if (mDownButton && source == RCPtr<LNotificationDistributor>(mDownButton).Get())
    SetMappedValue(value - mStep);
  return S_FALSE;
}

BVRESULT LNumericUpDown::OnTextValidating(const RCPtr<LNotificationDistributor> &,
                                          const RCPtr<LNotification> &notification) {
  const RCPtr<LNumericUpDown> self(this);
  Notify(LNotification::Create(LTextBox::kValidating, notification->mData));
  LTextValidationParams *params = dynamic_cast<LTextValidationParams *>(notification->mData.Get());
  if (!params || !params->mAccepted)
    return S_FALSE;
  double candidate = 0.0;
  // A text that holds no number in the field's shape (a paste can bring any text) shows the
  // value again.
  if (!HasNumberShape(params->mText) || !ReadNumber(params->mText, candidate)) {
    params->mText = FormatValue();
    params->mAccepted = true;
    return S_FALSE;
  }
  const double low = std::min(NormalizedToValue(0.0), NormalizedToValue(1.0));
  const double high = std::max(NormalizedToValue(0.0), NormalizedToValue(1.0));
  candidate = std::clamp(ShownNumber(candidate), low, high);
  const double current = GetNormalizedValue();
  if (ValueToNormalized(candidate) == current) {
    // A spelling of the value in digits stays (07 for 7) unless the value sits at an end or is
    // 0; any other text ("40x" pasted) shows the value's own.
    if (current == 0.0 || current == 1.0 || candidate == 0.0 || !IsDigitsOnly(params->mText)) {
      params->mText = FormatValue();
      params->mAccepted = true;
    }
    return S_FALSE;
  }
  SetMappedValue(candidate);
  params->mText = FormatValue();
  params->mAccepted = true;
  return S_FALSE;
}

BVRESULT LNumericUpDown::OnTextValidated(const RCPtr<LNotificationDistributor> &,
                                         const RCPtr<LNotification> &notification) {
  Notify(LNotification::Create(LTextBox::kValidated, notification->mData));
  return S_FALSE;
}

// --- receiver ---

BVRESULT LNumericUpDown::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                        const RCPtr<LNotification> &notification) {
  if (mHandler && IsCreated()) {
    const BVRESULT result = mHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LPanel::OnNotification(sender, notification);
}

BVRESULT LNumericUpDown::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mHandler)
    mHandler->Unsubscribe(distributor, id);
  return LPanel::Unsubscribe(distributor, id);
}

}  // namespace BV
