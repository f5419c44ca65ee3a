/*
 * Keeps the text, the drop-down and the value of a combo view in step. A new value arrives in
 * OnValueChanged, which passes it on to the view, replaces the text with the curve's caption and
 * closes the list. Keys come to OnKey directly or, by way of OnUnhandledKey, from the open list.
 */
#include "editor/views/CurveSelectionComboView.h"

#include "framework/controlbase/KeyParam.h"
#include "framework/core/Exception.h"
#include "framework/core/StringTable.h"

namespace {

constexpr double kHighestValue = 127.0;
constexpr uint32_t kKeyDown = 0x20280000;
constexpr uint32_t kKeyReturn = 0x200d0000;
constexpr uint32_t kKeyEscape = 0x201b0000;

}  // namespace

LCurveSelectionComboView::LCurveSelectionComboView(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name)
    : LComboView(parent, name) {}

LCurveSelectionComboView::~LCurveSelectionComboView() = default;

BVRESULT LCurveSelectionComboView::Initialize() {
  const BVRESULT result = LComboView::Initialize();
  if (result < 0)
    return result;
  mHandler = BV::LNotificationHandler<LCurveSelectionComboView>::Create(this);
  if (!mHandler)
    BV_THROW_IF_FAILED(E_OUTOFMEMORY, "LCurveSelectionComboView::Initialize");
  // A starting caption for curve 0; later captions come from OnValueChanged.
  SetText(CaptionOf(0));
  SetRange(0.0, kHighestValue, kLinearScale);
  return S_OK;
}

BV::WString LCurveSelectionComboView::CaptionOf(int32_t curve) {
  BV::WString caption;
  // The number is padded to two digits, so curve 3 looks up "ITEM.03".
  if (const BV::RCPtr<BV::LStringTable> table = GetStringTable())
    table->GetString(BV::WString::Format(u"ITEM.%02d", curve), caption);
  return caption;
}

void LCurveSelectionComboView::OnValueChanged() {
  // The caption, not the number the combo view would show.
  LDropDownControl::OnValueChanged();
  // The view receives the normalized value, not the curve number: curve 3 travels as 3 / 127,
  // about 0.024. Both sides mean the same curve only while their ranges agree, so a change of
  // kHighestValue here needs the same change in the selection view.
  if (const BV::RCPtr<BV::LScrollView> &view = GetView())
    view->SetNormalizedValue(GetNormalizedValue());
  SetText(CaptionOf(static_cast<int32_t>(NormalizedToValue(GetNormalizedValue()))));
  ShowDropDown(false);
}

BVRESULT LCurveSelectionComboView::OnKey(const BV::RCPtr<BV::LKeyParam> &key) {
  const uint32_t code = key->GetKeyCode().code;
  // Return occurs in both tests and so toggles the list. The early return matters: without it the
  // second test would see the list just opened and close it again.
  if (!IsDroppedDown() && (code == kKeyDown || code == kKeyReturn)) {
    ShowDropDown(true);
    return S_OK;
  }
  if (IsDroppedDown() && (code == kKeyEscape || code == kKeyReturn)) {
    ShowDropDown(false);
    return S_OK;
  }
  return S_FALSE;
}

void LCurveSelectionComboView::OnUnhandledKey(const BV::RCPtr<BV::LKeyParam> &key) { OnKey(key); }

BVRESULT LCurveSelectionComboView::OnNotification(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                                                  const BV::RCPtr<BV::LNotification> &notification) {
  if (mHandler && IsCreated()) {
    const BVRESULT result = mHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LComboView::OnNotification(sender, notification);
}

BVRESULT LCurveSelectionComboView::Unsubscribe(const BV::RCPtr<BV::LNotificationDistributor> &distributor,
                                               BV::NotificationID id) {
  if (mHandler)
    mHandler->Unsubscribe(distributor, id);
  return LComboView::Unsubscribe(distributor, id);
}
