/*
 * Shares one normalized value between the control and a scroll view that it drops down, and shows
 * the mapped value as text. Setting the value from code updates the view first; a change made in
 * the view comes back through mComboViewHandler to OnViewValueChange. Without the view the control
 * still shows its value but cannot open.
 */
#include "framework/controls/ComboView.h"

namespace BV {

LComboView::~LComboView() { mComboViewHandler = nullptr; }

BVRESULT LComboView::Initialize() {
  if (Failed(LDropDownControl::Initialize()))
    return E_FAIL;
  mView = RCPtr<LScrollView>::DynamicCast(FindChild(kView));
  if (mView) {
    mView->SetVisible(false);
    mComboViewHandler = LNotificationHandler<LComboView>::Create(this);
    mComboViewHandler->Subscribe(&LComboView::OnViewValueChange, RCPtr<LNotificationDistributor>(mView), kValueChange);
  }
  return S_OK;
}

bool LComboView::IsDroppedDown() { return IsPartShown(mView); }

BVRESULT LComboView::ShowDropDown(bool open) {
  if (!mView)
    return E_FAIL;
  const RCPtr<LScrollView> view = mView;
  if (!open) {
    view->SetVisible(false);
    return S_OK;
  }
  // Sent ahead of placing and showing the view, so that listeners can prepare its content before
  // it appears. Closing takes the branch above and sends no such notification.
  Notify(LNotification::Create(kDropDownOpening));
  KeepPartInsideTop(RCPtr<LControl>(view));
  view->SetVisible(true);
  view->SetFocus(true);
  return S_OK;
}

double LComboView::SetNormalizedValue(double value) {
  if (mView)
    mView->SetNormalizedValue(value);
  return LDropDownControl::SetNormalizedValue(value);
}

void LComboView::OnValueChanged() {
  LDropDownControl::OnValueChanged();
  if (mView)
    mView->SetNormalizedValue(GetNormalizedValue());
  // With mDecimalPlaces 1 the pattern becomes %0.1f, so 2.345 is shown as 2.3.
  const WString format = WString::Format(u"%%0.%df", mDecimalPlaces);
  SetText(WString::Format(format.GetChars(), NormalizedToValue(GetNormalizedValue())));
}

BVRESULT LComboView::OnViewValueChange(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &) {
  // LControl's own setter, so that the value is not pushed back into the view.
  if (mView)
    LDropDownControl::SetNormalizedValue(mView->GetNormalizedValue());
  return S_FALSE;
}

void LComboView::OnConditionsChanged(const RCPtr<LConditionsParam> &param) {
  LDropDownControl::OnConditionsChanged(param);
  ShowStateLook();
}

BVRESULT LComboView::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                    const RCPtr<LNotification> &notification) {
  // The handler is null without a view, and then everything goes to the base chain. The S_FALSE
  // from OnViewValueChange ends the view's notification here.
  if (mComboViewHandler && IsCreated()) {
    const BVRESULT result = mComboViewHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LDropDownControl::OnNotification(sender, notification);
}

BVRESULT LComboView::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mComboViewHandler)
    mComboViewHandler->Unsubscribe(distributor, id);
  return LDropDownControl::Unsubscribe(distributor, id);
}

}  // namespace BV
