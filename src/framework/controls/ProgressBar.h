#pragma once

#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/controls/Label.h"
#include "framework/controls/Panel.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

// The progress of a long operation (skin class "Framework.ProgressBar"): the child
// "activeOverlay" grows with the value, "percentCompleteLabel" shows the percentage and
// "timeRemainingLabel", once there is something to show, an estimate of the time left. The
// value is the control's normalized value; the range is 0 to 100. Missing children are simply
// not updated. UI thread only.
class LProgressBar : public LControl {
public:
  LProgressBar(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  // Binds the children, hides the time label, reads the time words from the framework's texts
  // and starts at 0 of 0 to 100; the base's result.
  BVRESULT Initialize() override;
  // Not focusable; the display follows the value again after every skin change. 0.
  BVRESULT OnDescriptorApplied() override;
  // Overlay width, percentage and, while estimating, the time left.
  void OnValueChanged() override;

  // Shows "<h> Hour(s) <m> Minute(s) <s> Second(s) Remaining" with the parts above the seconds
  // left out while they are 0 (minutes are kept after hours).
  virtual void SetTimeRemaining(int32_t seconds);
  // Starts estimating the time left from the current value, or stops.
  virtual void SetEstimating(bool on);

protected:
  ~LProgressBar() override = default;

private:
  // The words of the time text, from the framework's string table.
  struct Words {
    WString hour;
    WString hours;
    WString minute;
    WString minutes;
    WString second;
    WString seconds;
    WString remaining;
  };

  void ReadWords();
  void UpdateOverlay(double percent);
  void UpdateEstimate();
  static double Now();

  RCPtr<LPanel> mActiveOverlay;
  RCPtr<LLabel> mTimeRemainingLabel;
  RCPtr<LLabel> mPercentCompleteLabel;
  Words mWords;
  // The estimate: where it started and its last sample, in seconds of the application's clock
  // and normalized values.
  double mStartTime = 0.0;
  double mStartValue = 0.0;
  double mSampleTime = 0.0;
  double mSampleValue = 0.0;
  bool mEstimating = false;
};

}  // namespace BV
