#pragma once

#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/IToolTip.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

// The small text window near the pointer (skin class "Framework.ToolTip"). A control that shows
// its tooltip makes a fresh one from the skin's "toolTip" template as its child "toolTip", gives
// it the text and arms it; the skin lets it grow with its text and lifts it above everything.
//
// Timing runs on idle ticks against the application's millisecond clock: an armed tooltip shows
// once the pointer rested more than 500 ms and hides again more than 5000 ms later. When another
// tooltip hid less than 50 ms before, the next one shows at once, so moving from control to
// control keeps tips up. UI thread only.
class LToolTip : public LControl, public IToolTip {
public:
  LToolTip(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  // Limits the width to the window's less 8 pixels, then arms the tooltip (or shows it at once
  // within 50 ms of the last hide) and registers for idle ticks. 0.
  BVRESULT BeginShow() override;
  // Stops the timing, records the hide time when the tooltip was showing, and has the parent
  // release it. 0.
  BVRESULT Hide() override;
  // At the pointer and 20 pixels below it, moved left or up as far as needed to stay inside the
  // window but never beyond its left or top edge. Nothing without a window or a parent.
  void Place();

  // A tooltip is never transparent to the pointer.
  bool IsTransparentAt(const PointT<int32_t> &point) override;
  void OnIdleHook() override;
  // A tooltip never takes the focus; it reads no create parameters. 0.
  BVRESULT ApplyCreateParams() override;
  // A new tooltip stays hidden until it is shown. 0.
  BVRESULT OnDescriptorApplied() override;

  // The timing states.
  static constexpr int32_t kIdle = 0;
  static constexpr int32_t kArmed = 1;
  static constexpr int32_t kShown = 2;
  int32_t GetState() const { return mState; }

protected:
  ~LToolTip() override = default;

private:
  int32_t mState = kIdle;
  // The application clock (ms) when the state last became armed or shown.
  uint32_t mTimeStamp = 0;
};

}  // namespace BV
