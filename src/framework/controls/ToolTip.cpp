#include "framework/controls/ToolTip.h"

#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/controls/PointerPlacement.h"
#include "framework/core/ApplicationServices.h"

namespace BV {

namespace {

// How long the pointer rests before a tooltip shows, how long it shows, and within how long of
// a hide the next one shows at once; milliseconds.
constexpr uint32_t kShowDelay = 500;
constexpr uint32_t kShowTime = 5000;
constexpr uint32_t kQuickFollow = 50;
// The room a tooltip leaves beside it in a window it would fill.
constexpr double kWidthMargin = 8.0;
// How far below the pointer a tooltip sits.
constexpr int32_t kBelowPointer = 20;

// When the last tooltip that was showing hid, on the application clock; shared by all tooltips.
uint32_t sLastHideTime = 0;

uint32_t Now() {
  IApplicationServices *application = GetApplication();
  return application ? application->GetTickCount() : 0;
}

}  // namespace

BVRESULT LToolTip::BeginShow() {
  const RCPtr<IRootWindow> &window = GetRootWindow();
  if (window && GetLayout()) {
    LLayoutDescriptor::AxisSize minimum;
    LLayoutDescriptor::AxisSize maximum;
    GetLayout()->GetAxisLimits(0, minimum, maximum);
    maximum.kind = LayoutFields::kSizeSelf;
    maximum.name.Clear();
    maximum.abs = window->GetWindowRect().width - kWidthMargin;
    SetAxisLimits(0, minimum, maximum);
  }
  const uint32_t now = Now();
  mTimeStamp = now;
  if (now - sLastHideTime < kQuickFollow) {
    mState = kShown;
    Place();
    SetVisible(true);
  } else {
    mState = kArmed;
  }
  RegisterIdle();
  return S_OK;
}

void LToolTip::OnIdleHook() {
  const uint32_t now = Now();
  if (mState == kArmed && now - mTimeStamp > kShowDelay) {
    mState = kShown;
    mTimeStamp = now;
    Place();
    SetVisible(true);
  } else if (mState == kShown && now - mTimeStamp > kShowTime) {
    Hide();
  }
}

BVRESULT LToolTip::Hide() {
  if (mState != kIdle) {
    mState = kIdle;
    UnregisterIdle();
  }
  if (IsVisible(false))
    sLastHideTime = Now();
  if (const RCPtr<LControl> parent = GetParent())
    parent->ReleaseChildLater(RCPtr<LControl>(this));
  return S_OK;
}

void LToolTip::Place() { PlaceAtPointer(*this, kBelowPointer); }

bool LToolTip::IsTransparentAt(const PointT<int32_t> &) { return false; }

BVRESULT LToolTip::ApplyCreateParams() {
  SetNotFocusable(true);
  return S_OK;
}

BVRESULT LToolTip::OnDescriptorApplied() {
  SetVisible(false);
  return S_OK;
}

}  // namespace BV
