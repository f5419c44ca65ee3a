/*
 * Turns the control's normalized value into three displays: an overlay whose width is that share
 * of the bar, a whole percentage and an estimate of the time left. OnValueChanged drives all
 * three, and OnDescriptorApplied calls it directly because a new skin has to show a value that did
 * not change. The estimate runs in a straight line from the point where SetEstimating switched it
 * on, so progress made before that call does not count. It ends by itself when the value reaches
 * 1.
 */
#include "framework/controls/ProgressBar.h"

#include <cmath>

#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/StringTable.h"

namespace BV {

namespace {

// An estimate takes a new sample at most once a second.
constexpr double kSampleInterval = 1.0;

int32_t RoundAway(double value) { return static_cast<int32_t>(std::round(value)); }

WString Number(int32_t value) { return WString::Format(u"%d", value); }

}  // namespace

BVRESULT LProgressBar::Initialize() {
  const BVRESULT result = LControl::Initialize();
  mActiveOverlay = RCPtr<LPanel>::DynamicCast(FindChild(u"activeOverlay"));
  mTimeRemainingLabel = RCPtr<LLabel>::DynamicCast(FindChild(u"timeRemainingLabel"));
  mPercentCompleteLabel = RCPtr<LLabel>::DynamicCast(FindChild(u"percentCompleteLabel"));
  if (mTimeRemainingLabel)
    mTimeRemainingLabel->SetVisible(false);
  ReadWords();
  SetNormalizedValue(0.0);
  SetRange(0.0, 100.0, kLinearScale);
  return result;
}

void LProgressBar::ReadWords() {
  IApplicationServices *application = GetApplication();
  const RCPtr<LStringTable> strings = application ? application->GetFrameworkStringTable() : RCPtr<LStringTable>();
  if (!strings)
    return;
  strings->GetString(u"HOURS_SINGULAR", mWords.hour);
  strings->GetString(u"HOURS_PLURAL", mWords.hours);
  strings->GetString(u"MINUTES_SINGULAR", mWords.minute);
  strings->GetString(u"MINUTES_PLURAL", mWords.minutes);
  strings->GetString(u"SECONDS_SINGULAR", mWords.second);
  strings->GetString(u"SECONDS_PLURAL", mWords.seconds);
  strings->GetString(u"REMAINING", mWords.remaining);
}

BVRESULT LProgressBar::OnDescriptorApplied() {
  SetNotFocusable(true);
  OnValueChanged();
  return S_OK;
}

void LProgressBar::OnValueChanged() {
  const double percent = GetNormalizedValue() * 100.0;
  UpdateOverlay(percent);
  if (mPercentCompleteLabel)
    mPercentCompleteLabel->SetText(WString::Format(u"%.0f", percent));
  if (mEstimating)
    UpdateEstimate();
}

void LProgressBar::UpdateOverlay(double percent) {
  if (!mActiveOverlay)
    return;
  // Whole pixels: a bar 200 wide at 37.5 percent gives 75, while 0.2 percent gives 0.4, which
  // rounds to 0 and hides the overlay.
  const int32_t width = RoundAway(GetBounds().width * percent / 100.0);
  if (width <= 0) {
    mActiveOverlay->SetVisible(false);
    return;
  }
  mActiveOverlay->SetVisible(true);
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  // The position read here is handed back unchanged below; only the size on the x axis is
  // replaced.
  if (!mActiveOverlay->GetLayout() || mActiveOverlay->GetLayout()->GetAxisPlacement(0, position, size) != S_OK)
    return;
  size.kind = LayoutFields::kSizeSelf;
  size.name.Clear();
  size.abs = width;
  mActiveOverlay->SetAxisPlacement(0, position, size);
}

void LProgressBar::UpdateEstimate() {
  const double now = Now();
  const double value = GetNormalizedValue();
  // The sample is never earlier or lower than the start, so passing this test makes both
  // differences in the rate positive. Without an application the clock stays at 0 and no estimate
  // appears.
  if (value > mSampleValue && now > mSampleTime) {
    if (now - mSampleTime > kSampleInterval) {
      mSampleTime = now;
      mSampleValue = value;
    }
    // The average since the start: from 0.2 to 0.5 in 30 seconds is 0.01 a second, so the
    // remaining 0.5 takes 50 seconds.
    const double rate = (value - mStartValue) / (now - mStartTime);
    SetTimeRemaining(RoundAway((1.0 - value) / rate));
  }
  if (value >= 1.0)
    mEstimating = false;
}

void LProgressBar::SetEstimating(bool on) {
  // Switching on while already on keeps the running start point.
  if (on == mEstimating)
    return;
  mEstimating = on;
  if (!on)
    return;
  mStartTime = mSampleTime = Now();
  mStartValue = mSampleValue = GetNormalizedValue();
}

void LProgressBar::SetTimeRemaining(int32_t seconds) {
  if (!mTimeRemainingLabel)
    return;
  mTimeRemainingLabel->SetVisible(true);
  // A negative time counts as 0. 3725 seconds split into 1 hour, 2 minutes and 5 seconds.
  const int32_t whole = seconds > 0 ? seconds : 0;
  const int32_t hours = whole / 3600;
  const int32_t minutes = whole % 3600 / 60;
  const int32_t secs = whole % 60;
  WString text;
  if (hours > 0) {
    text += Number(hours) + u" " + (hours == 1 ? mWords.hour : mWords.hours) + u" ";
    if (minutes == 0)
      text += WString(u"0 ") + mWords.minutes + u" ";
  }
  if (minutes > 0)
    text += Number(minutes) + u" " + (minutes == 1 ? mWords.minute : mWords.minutes) + u" ";
  text += Number(secs) + u" " + (secs == 1 ? mWords.second : mWords.seconds) + u" " + mWords.remaining;
  mTimeRemainingLabel->SetText(text);
}

double LProgressBar::Now() {
  IApplicationServices *application = GetApplication();
  return application ? application->GetTime() : 0.0;
}

}  // namespace BV
