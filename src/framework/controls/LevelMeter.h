#pragma once

#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/controls/Panel.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// A signal level (skin class "Framework.LevelMeter"): the child "activeOverlay" follows the
// level, the marker "peakLo" moves towards where "peakHi" stands as the peak rises, and
// "clipButton" lights on a new clip count and can latch until the user clicks it. The level is
// the control's normalized value; a meter taller than wide works on its vertical axis. Missing
// children are left out. UI thread only.
class LLevelMeter : public LControl {
public:
  // Sent through the meter's distributor when the user clears a latched clip light.
  static constexpr const char16_t *kClipLightUnlatched = u"NID_CLIPLIGHT_UNLATCHED";

  LLevelMeter(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  // Binds the children (the overlay and the marker lend the meter's tooltip); the base's result.
  BVRESULT Initialize() override;
  // Orientation and the peak marker's two ends from the skin; every part hidden or dark and
  // nothing focusable; then the display follows the value. 0.
  BVRESULT OnDescriptorApplied() override;
  // A value set from outside: the level with no peak and the clip count unchanged.
  void OnValueChanged() override;

  // SetLevel with the clip count unchanged. 0.
  virtual BVRESULT SetLevelAndPeak(double level, double peak);
  // A new clip count lights the clip light; the same count darkens it unless it is latched. 0.
  virtual BVRESULT SetLevel(double level, double peak, int32_t clipCount);
  // Darkens the clip light and latches it (it then stays lit until clicked) or not; E_FAIL
  // without a clip light, else 0.
  virtual BVRESULT SetClipLatch(bool on);
  virtual bool IsClipLit();
  virtual int32_t GetClipCount() { return mClipCount; }
  virtual void SetClipCount(int32_t count) { mClipCount = count; }

  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  ~LLevelMeter() override = default;

private:
  // A click on a lit, latched clip light darkens it and tells the listeners. 1.
  BVRESULT OnClipButtonClick(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  void UpdateClipLight(int32_t clipCount);
  void UpdateOverlay(double level);
  void UpdatePeak(double peak);
  // Hides a child and keeps it out of the focus.
  static void Retire(const RCPtr<LControl> &child);

  RCPtr<LNotificationHandler<LLevelMeter>> mMeterHandler;
  int32_t mClipCount = 0;
  bool mLatched = false;
  PointT<double> mPeakStart;
  PointT<double> mPeakEnd;
  RCPtr<LPanel> mPeakLo;
  RCPtr<LPanel> mActiveOverlay;
  RCPtr<LControl> mClipButton;
  bool mUpdating = false;
  // 1 (the y axis) for a meter taller than wide, else 0 (x).
  int32_t mVertical = 0;
};

}  // namespace BV
