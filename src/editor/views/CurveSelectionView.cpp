/*
 * Couples a panel's value to a row of curve buttons in both directions. A button that turns on
 * puts its index into the panel's value through OnCurveButtonValueChange, and a new value turns
 * the matching button on in OnValueChanged. Initialize fills the button array in curve order, and
 * both directions rely on that order because the position in the array is the curve number.
 */
#include "editor/views/CurveSelectionView.h"

#include "framework/core/Exception.h"

namespace {

constexpr double kHighestValue = 127.0;

}  // namespace

LCurveSelectionView::LCurveSelectionView(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name)
    : LPanel(parent, name) {}

LCurveSelectionView::~LCurveSelectionView() = default;

BVRESULT LCurveSelectionView::Initialize() {
  const BVRESULT result = LPanel::Initialize();
  if (result < 0)
    return result;
  constexpr const char *kMethod = "LCurveSelectionView::Initialize";
  mHandler = BV::LNotificationHandler<LCurveSelectionView>::Create(this);
  if (!mHandler)
    BV_THROW_IF_FAILED(E_OUTOFMEMORY, kMethod);
  for (int32_t i = 1; i <= kCurveCount; ++i) {
    // Names count from 1 and array positions from 0: "curve1Button" goes to position 0 and
    // "curve8Button" to position 7.
    const BV::WString name = BV::WString::Format(u"curve%dButton", i);
    mCurveButtons.InsertItem(mCurveButtons.GetCount(), BV::RCPtr<BV::LButton>::DynamicCast(FindChild(name)));
  }
  // A missing button fails its subscription: the picker needs all eight.
  for (uint32_t i = 0; i < mCurveButtons.GetCount(); ++i)
    BV_THROW_IF_FAILED(mHandler->Subscribe(&LCurveSelectionView::OnCurveButtonValueChange,
                                           BV::RCPtr<BV::LNotificationDistributor>(mCurveButtons.ElementAt(i)),
                                           kValueChange),
                       kMethod);
  mCurveButtons.ElementAt(0)->SetNormalizedValue(1.0);
  SetRange(0.0, kHighestValue, kLinearScale);
  // Tab and Shift+Tab cycle among the buttons of the open picker.
  mTabWrap = true;
  return S_OK;
}

BVRESULT LCurveSelectionView::OnCurveButtonValueChange(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                                                       const BV::RCPtr<BV::LNotification> &) {
  const BV::RCPtr<BV::LButton> button = BV::RCPtr<BV::LButton>::DynamicCast(sender);
  // A button that turns off reports a change as well. Ignoring values below 0.5 keeps the button
  // that was left from writing its index over that of the new one.
  if (button && button->GetNormalizedValue() >= 0.5) {
    const int32_t index = mCurveButtons.Find(button.Get());
    // The fourth button has index 3 and sets 3 / 127, about 0.024, as the normalized value.
    if (index >= 0)
      SetNormalizedValue(ValueToNormalized(index));
  }
  return S_FALSE;
}

void LCurveSelectionView::OnValueChanged() {
  LPanel::OnValueChanged();
  const auto curve = static_cast<int32_t>(NormalizedToValue(GetNormalizedValue()));
  // The range reaches 127 but the positions end at 7: a value of 7 turns on the last button, while
  // 8 passes the test for none and leaves the buttons as they are.
  if (curve >= 0 && curve < static_cast<int32_t>(mCurveButtons.GetCount()))
    mCurveButtons.ElementAt(static_cast<uint32_t>(curve))->SetNormalizedValue(1.0);
  InvalidateRect(GetClientRect(), false);
}

BVRESULT LCurveSelectionView::OnNotification(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                                             const BV::RCPtr<BV::LNotification> &notification) {
  if (mHandler && IsCreated()) {
    const BVRESULT result = mHandler->Dispatch(sender, notification);
    // A result other than S_OK, a failure included, ends the handling before the panel sees the
    // notification.
    if (result != S_OK)
      return result;
  }
  return LPanel::OnNotification(sender, notification);
}

BVRESULT LCurveSelectionView::Unsubscribe(const BV::RCPtr<BV::LNotificationDistributor> &distributor,
                                          BV::NotificationID id) {
  if (mHandler)
    mHandler->Unsubscribe(distributor, id);
  return LPanel::Unsubscribe(distributor, id);
}
