/*
 * Turns a level, a peak and a clip count into the state of three optional child controls. SetLevel
 * is the common path: outside value changes, SetLevelAndPeak and direct calls meet there, and it
 * updates the clip light, the control's value, the overlay and the peak marker in turn. Initialize
 * binds the children, and OnDescriptorApplied must then read the orientation and the marker's two
 * ends before the geometry means anything. Clicks on the clip light arrive through mMeterHandler,
 * which is subscribed while the latch is on.
 */
#include "framework/controls/LevelMeter.h"

#include <cmath>

#include "framework/controlbase/LayoutDescriptor.h"

namespace BV {

namespace {

// A clip light is a button: lit at value 1, dark at 0.
constexpr double kLit = 1.0;
constexpr double kDark = 0.0;

double On(const PointT<double> &point, int32_t axis) { return axis == 0 ? point.x : point.y; }

}  // namespace

BVRESULT LLevelMeter::Initialize() {
  const BVRESULT result = LControl::Initialize();
  mMeterHandler = LNotificationHandler<LLevelMeter>::Create(this);
  mPeakLo = RCPtr<LPanel>::DynamicCast(FindChild(u"peakLo"));
  if (mPeakLo)
    mPeakLo->SetUseParentToolTip(true);
  mActiveOverlay = RCPtr<LPanel>::DynamicCast(FindChild(u"activeOverlay"));
  if (mActiveOverlay)
    mActiveOverlay->SetUseParentToolTip(true);
  mClipButton = FindChild(u"clipButton");
  return result;
}

void LLevelMeter::Retire(const RCPtr<LControl> &child) {
  child->SetVisible(false);
  child->SetNotFocusable(true);
}

BVRESULT LLevelMeter::OnDescriptorApplied() {
  const RectT<double> &bounds = GetBounds();
  // A square meter counts as horizontal, because the height must exceed the width.
  mVertical = bounds.height > bounds.width ? 1 : 0;
  if (mPeakLo) {
    Retire(mPeakLo);
    mPeakStart = {mPeakLo->GetBounds().x, mPeakLo->GetBounds().y};
    if (const RCPtr<LControl> &peakHi = FindChild(u"peakHi")) {
      Retire(peakHi);
      mPeakEnd = {peakHi->GetBounds().x, peakHi->GetBounds().y};
    } else {
      // Without a far end the marker has no travel, so it is dropped and UpdatePeak returns at
      // once.
      mPeakLo.Reset();
    }
  }
  if (mActiveOverlay)
    Retire(mActiveOverlay);
  if (mClipButton)
    mClipButton->SetNotFocusable(true);
  SetNotFocusable(true);
  // Comes last because it draws with the orientation and marker ends found above.
  OnValueChanged();
  return S_OK;
}

void LLevelMeter::OnValueChanged() {
  if (!mUpdating)
    SetLevel(GetNormalizedValue(), 0.0, mClipCount);
}

BVRESULT LLevelMeter::SetLevelAndPeak(double level, double peak) { return SetLevel(level, peak, mClipCount); }

BVRESULT LLevelMeter::SetLevel(double level, double peak, int32_t clipCount) {
  // The light must be updated before the new count is stored, since it compares the two: going
  // from 3 to 4 lights it, and 4 again darkens it unless latched.
  UpdateClipLight(clipCount);
  mClipCount = clipCount;
  // Setting the value can call OnValueChanged, which would start another SetLevel with a peak of
  // 0. The flag stops that.
  mUpdating = true;
  SetNormalizedValue(level);
  mUpdating = false;
  UpdateOverlay(level);
  UpdatePeak(peak);
  return S_OK;
}

void LLevelMeter::UpdateClipLight(int32_t clipCount) {
  if (!mClipButton)
    return;
  if (clipCount != mClipCount)
    mClipButton->SetNormalizedValue(kLit);
  else if (!mLatched)
    mClipButton->SetNormalizedValue(kDark);
}

void LLevelMeter::UpdateOverlay(double level) {
  if (!mActiveOverlay)
    return;
  // On a vertical meter the overlay covers the part above the level.
  const double fraction = mVertical ? 1.0 - level : level;
  const double extent = mVertical ? GetBounds().height : GetBounds().width;
  const double length = std::round(extent * fraction);
  // The length is already rounded, so this hides the overlay at 0 pixels. With an extent of 200
  // and level 0.75, a vertical meter gets 50 pixels and a horizontal one 150.
  if (length < 1.0) {
    mActiveOverlay->SetVisible(false);
    return;
  }
  mActiveOverlay->SetVisible(true);
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  if (!mActiveOverlay->GetLayout() || mActiveOverlay->GetLayout()->GetAxisPlacement(mVertical, position, size) != S_OK)
    return;
  size.kind = LayoutFields::kSizeSelf;
  size.name.Clear();
  size.abs = length;
  mActiveOverlay->SetAxisPlacement(mVertical, position, size);
}

void LLevelMeter::UpdatePeak(double peak) {
  if (!mPeakLo)
    return;
  // The sign follows the direction from peakLo to peakHi: ends at y 180 and 20 with a peak of 0.5
  // give -80. The test below therefore hides the marker at exactly 0 and not for negative offsets.
  const double offset = std::round((On(mPeakEnd, mVertical) - On(mPeakStart, mVertical)) * peak);
  if (offset == 0.0) {
    mPeakLo->SetVisible(false);
    return;
  }
  mPeakLo->SetVisible(true);
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  if (!mPeakLo->GetLayout() || mPeakLo->GetLayout()->GetAxisPlacement(mVertical, position, size) != S_OK)
    return;
  position.abs = offset;
  mPeakLo->SetAxisPlacement(mVertical, position, size);
}

BVRESULT LLevelMeter::SetClipLatch(bool on) {
  if (!mClipButton)
    return E_FAIL;
  mClipButton->SetNormalizedValue(kDark);
  // Leaving here when nothing changes avoids a second subscription to the same click.
  if (on == mLatched)
    return S_OK;
  mLatched = on;
  if (on)
    mMeterHandler->Subscribe(&LLevelMeter::OnClipButtonClick, RCPtr<LNotificationDistributor>(mClipButton), kLeftClick);
  else
    Unsubscribe(RCPtr<LNotificationDistributor>(mClipButton), NotificationNameToID(kLeftClick));
  return S_OK;
}

bool LLevelMeter::IsClipLit() { return mClipButton && mClipButton->GetNormalizedValue() >= 0.5; }

BVRESULT LLevelMeter::OnClipButtonClick(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &) {
  if (IsClipLit()) {
    mClipButton->SetNormalizedValue(kDark);
    Notify(LNotification::Create(kClipLightUnlatched));
  }
  // A result other than S_OK ends OnNotification there, so the base class does not see this click.
  return S_FALSE;
}

BVRESULT LLevelMeter::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                     const RCPtr<LNotification> &notification) {
  // The handler does not exist until the base's Initialize has returned, and notifications before
  // that go straight to the base.
  if (mMeterHandler) {
    const BVRESULT result = mMeterHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LControl::OnNotification(sender, notification);
}

BVRESULT LLevelMeter::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  // The subscription may belong to the meter's handler or to the base, so both are asked to drop
  // it.
  if (mMeterHandler)
    mMeterHandler->Unsubscribe(distributor, id);
  return LControl::Unsubscribe(distributor, id);
}

}  // namespace BV
