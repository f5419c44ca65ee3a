/*
 * Keeps a number shown as text in step with a slider inside a drop-down panel. A value set from
 * code goes to the slider and then to the base class, while one set by the user arrives through
 * mHandler in OnSliderValueChange and goes to the base class directly; OnValueChanged rewrites the
 * text. Initialize binds the panel once, the slider is looked up on each use, and either may be
 * absent.
 */
#include "framework/controls/ComboSlider.h"

#include "framework/controlbase/ValueParam.h"

namespace BV {

namespace {

constexpr uint32_t kKeyDown = 0x20280000;
constexpr uint32_t kKeyReturn = 0x200D0000;
constexpr uint32_t kKeyEscape = 0x201B0000;

}  // namespace

LComboSlider::LComboSlider(const RCPtr<LControl> &parent, const WString &name) : LDropDownControl(parent, name) {}

LComboSlider::~LComboSlider() = default;

BVRESULT LComboSlider::Initialize() {
  if (Failed(LDropDownControl::Initialize()))
    return E_FAIL;
  mDropDownPanel = RCPtr<LPanel>::DynamicCast(FindChild(kDropDownPanel));
  // Still a success: mHandler stays null, which OnNotification and Unsubscribe check for, and
  // ShowDropDown answers E_FAIL.
  if (!mDropDownPanel)
    return S_OK;
  mDropDownPanel->SetVisible(false);
  mHandler = LNotificationHandler<LComboSlider>::Create(this);
  // Without a slider the panel sets nothing; the value is still shown.
  mHandler->Subscribe(&LComboSlider::OnSliderValueChange,
                      RCPtr<LNotificationDistributor>(mDropDownPanel->FindChild(kSlider)), kValueChange);
  // This leads to the repeat with an unchanged value that OnSliderValueChange passes on.
  if (const RCPtr<LSlider> slider = GetSlider())
    slider->SetNotifyAtRelease(true);
  return S_OK;
}

RCPtr<LSlider> LComboSlider::GetSlider() const {
  return mDropDownPanel ? RCPtr<LSlider>::DynamicCast(mDropDownPanel->FindChild(kSlider)) : RCPtr<LSlider>();
}

bool LComboSlider::IsDroppedDown() { return IsPartShown(RCPtr<LControl>(mDropDownPanel)); }

BVRESULT LComboSlider::ShowDropDown(bool open) {
  if (!mDropDownPanel)
    return E_FAIL;
  const RCPtr<LPanel> panel = mDropDownPanel;
  if (open)
    KeepPartInsideTop(RCPtr<LControl>(panel));
  panel->SetVisible(open);
  return S_OK;
}

// --- value ---

double LComboSlider::SetNormalizedValue(double value) {
  if (const RCPtr<LSlider> slider = GetSlider())
    slider->SetNormalizedValue(value);
  return LDropDownControl::SetNormalizedValue(value);
}

void LComboSlider::OnValueChanged() {
  LDropDownControl::OnValueChanged();
  if (const RCPtr<LSlider> slider = GetSlider())
    slider->SetNormalizedValue(GetNormalizedValue());
  // The first Format builds the pattern for the second: with mDecimalPlaces 2 it yields %0.2f and
  // 3.14159 is shown as 3.14; with 0 it yields %0.0f and 3 is shown.
  const WString format = WString::Format(u"%%0.%df", mDecimalPlaces);
  SetText(WString::Format(format.GetChars(), NormalizedToValue(GetNormalizedValue())));
}

BVRESULT LComboSlider::OnSliderValueChange(const RCPtr<LNotificationDistributor> &,
                                           const RCPtr<LNotification> &) {
  const RCPtr<LSlider> slider = GetSlider();
  if (!slider)
    return S_FALSE;
  // Holds a reference so that the control outlives a listener that releases it during the calls
  // below. With the control at 0.3 and the slider at 0.7 the value is taken over; if the slider
  // reports 0.7 again, the two are equal and only a notification goes out.
  const RCPtr<LComboSlider> self(this);
  // The slider's repeat at the end of a drag reaches the listeners once more.
  if (GetNormalizedValue() == slider->GetNormalizedValue())
    Notify(LNotification::Create(kValueChange,
                                 LValueParam::Create(GetNormalizedValue(), NormalizedToValue(GetNormalizedValue()))));
  else
    LDropDownControl::SetNormalizedValue(slider->GetNormalizedValue());
  return S_FALSE;
}

// --- input ---

void LComboSlider::OnConditionsChanged(const RCPtr<LConditionsParam> &param) {
  LDropDownControl::OnConditionsChanged(param);
  ShowStateLook();
}

BVRESULT LComboSlider::OnKey(const RCPtr<LKeyParam> &key) {
  const uint32_t code = key->GetKeyCode().code;
  const bool open = IsDroppedDown();
  // Return on an open panel and Escape on a closed one match neither case and answer S_FALSE.
  if (!open && (code == kKeyDown || code == kKeyReturn)) {
    ShowDropDown(true);
    return S_OK;
  }
  if (open && code == kKeyEscape) {
    ShowDropDown(false);
    return S_OK;
  }
  return S_FALSE;
}

void LComboSlider::OnUnhandledKey(const RCPtr<LKeyParam> &key) {
  if (key->GetKeyCode().code == kKeyEscape)
    ShowDropDown(false);
}

// --- receiver ---

BVRESULT LComboSlider::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                      const RCPtr<LNotification> &notification) {
  if (mHandler && IsCreated()) {
    const BVRESULT result = mHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LDropDownControl::OnNotification(sender, notification);
}

BVRESULT LComboSlider::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mHandler)
    mHandler->Unsubscribe(distributor, id);
  return LDropDownControl::Unsubscribe(distributor, id);
}

}  // namespace BV
