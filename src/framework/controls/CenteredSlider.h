#pragma once

#include "framework/controls/Slider.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// A slider for values on both sides of a middle position (skin class "Framework.CenteredSlider").
// It keeps two optional panels, "lowRangeBounds" and "highRangeBounds", with one edge on the
// centre of the thumb, so that the skin can draw a "fill" (a required child of each panel) from
// the track's middle to the thumb: the skin lays the panels and fills out against the track and
// the slider moves the panels' position with the thumb on a horizontal or vertical track. The
// panels and fills let the pointer through to the track and thumb. Everything else is the
// slider's. UI thread only.
class LCenteredSlider : public LSlider {
public:
  static constexpr const char16_t *kLowRangeBounds = u"lowRangeBounds";
  static constexpr const char16_t *kHighRangeBounds = u"highRangeBounds";
  static constexpr const char16_t *kFill = u"fill";

  LCenteredSlider(const RCPtr<LControl> &parent, const WString &name);

  // Puts the bounds panels' position on the thumb's centre: on the X axis for a horizontal
  // track, on the Y axis for a vertical one; a slanted track moves neither. Throws the runtime
  // error without a thumb.
  virtual void SetBoundsPosFromThumbPos();

  // The slider's, then the bounds follow the thumb.
  double SetValueAndThumb(double value) override;
  // The slider's part (E_FAIL when it failed), then the bounds panels are bound and follow the
  // thumb from now on; throws without a thumb. 0.
  BVRESULT Initialize() override;

  // The centred slider's own handler first, then the slider's chain.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

  const RCPtr<LControl> &GetLowBounds() const { return mLowBounds; }
  const RCPtr<LControl> &GetHighBounds() const { return mHighBounds; }

protected:
  ~LCenteredSlider() override;

private:
  // The thumb's "NID_MOUSE_MOVE": the bounds follow a drag at once.
  BVRESULT OnThumbMouseMove(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  // Binds one bounds panel: it and its fill let the pointer through.
  RCPtr<LControl> BindBounds(const WString &name);

  RCPtr<LNotificationHandler<LCenteredSlider>> mHandler;
  RCPtr<LControl> mLowBounds;
  RCPtr<LControl> mHighBounds;
};

}  // namespace BV
