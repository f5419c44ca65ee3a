#pragma once

#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

class LButton;

// The scroll bar (skin class "Framework.ScrollBar"), made of its skin children: the step buttons
// "dec" and "inc" and the track "channel" holding the "thumb" button. Its value is the control's
// normalized value; the step buttons (with auto-repeat), presses on the track before or after the
// thumb (paging with repeat), dragging the thumb and the keys its parent hands on change it.
// Scroll views set its range, steps and thumb proportion from their content. UI thread only.
class LScrollbar : public LControl {
public:
  static constexpr int32_t kHorizontal = 0;
  static constexpr int32_t kVertical = 1;

  // Paging directions.
  static constexpr int32_t kPageNone = 0;
  static constexpr int32_t kPageTowardsStart = 1;
  static constexpr int32_t kPageTowardsEnd = 2;

  // Bits of SetKeyMask: the keys the bar takes from its parent.
  static constexpr uint32_t kKeyUp = 0x01;
  static constexpr uint32_t kKeyDown = 0x02;
  static constexpr uint32_t kKeyLeft = 0x04;
  static constexpr uint32_t kKeyRight = 0x08;
  static constexpr uint32_t kKeyPageUp = 0x10;
  static constexpr uint32_t kKeyPageDown = 0x20;
  static constexpr uint32_t kKeyHome = 0x40;
  static constexpr uint32_t kKeyEnd = 0x80;

  // The range is 0 .. 100, linear.
  LScrollbar(const RCPtr<LControl> &parent, const WString &name);

  // Thumb length = the track length times the thumb proportion, at least the smallest thumb
  // length, in whole pixels; then UpdateThumbPosition.
  void UpdateThumbLength();
  // Places the thumb for the value (not while it is dragged): value 0 at the track start, 1 at
  // the end of the free track. A thumb that fills the track stays at its start.
  void UpdateThumbPosition();
  // The value from the thumb's position on the free track; unchanged when there is no free track.
  void UpdateValueFromThumb();
  // Sets a value clamped to [0, 1] at once, even while the thumb is dragged, and places the thumb.
  void SetValueNow(double value);
  // Which keys the bar takes (kKey... bits); the first non-empty mask subscribes to the parent's
  // "NID_SIBLING_KEY". E_INVALIDARG (keeping the low 8 bits) for higher bits, else 0.
  BVRESULT SetKeyMask(uint32_t mask);

  // Written by the owning scroll view, followed by UpdateThumbLength.
  void SetLineStep(double step) { mLineStep = step; }
  void SetPageStep(double step) { mPageStep = step; }
  void SetThumbProportion(double proportion) { mThumbProportion = proportion; }
  double GetLineStep() const { return mLineStep; }
  double GetPageStep() const { return mPageStep; }
  double GetThumbProportion() const { return mThumbProportion; }

  int32_t GetOrientation() const { return mOrientation; }
  const RCPtr<LButton> &GetThumb() const { return mThumb; }
  double GetThumbLength() const { return mThumbLength; }
  double GetTrackStart() const { return mTrackStart; }
  double GetTrackEnd() const { return mTrackEnd; }
  // The thumb's position along the axis, in the channel's client coordinates.
  double GetThumbPosition() const;
  bool IsDragging() const { return mDragging; }
  int32_t GetPagingDirection() const { return mPagingDirection; }
  uint32_t GetKeyMask() const { return mKeyMask; }

  // --- LControl ---

  // While the thumb is dragged the value is only kept and applied when the drag ends; otherwise
  // clamped, set and the thumb placed. Returns the normalized value.
  double SetNormalizedValue(double value) override;
  // Keeps the mapped value under the new range; E_INVALIDARG (range unchanged) for a bad one.
  BVRESULT SetRange(double minimum, double maximum, int32_t scaleType) override;
  // Binds "dec", "inc", "channel" and "thumb", finds the orientation and takes every key.
  // E_FAIL when LControl's Initialize fails, else 0.
  BVRESULT Initialize() override;
  // The bar and its parts take no focus; the smallest thumb is the thumb's thickness.
  BVRESULT OnDescriptorApplied() override;
  // Recomputes the track after a layout.
  void CheckClientRectChange() override;
  // Paging repeats while the pointer stays in the paged zone.
  void OnIdleHook() override;
  // The bar's own handler first, then LControl's.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  ~LScrollbar() override;

private:
  // The axis of the thumb's movement as a layout axis (0 x, 1 y).
  int32_t Axis() const { return mOrientation == kVertical ? 1 : 0; }
  // The track less the thumb; 0 or below when the thumb fills it.
  double FreeTrackLength() const { return mTrackEnd - mTrackStart - mThumbLength; }
  // Writes the thumb's absolute position offset or size on the axis into its placement.
  void SetThumbAxisPosition(double position);
  void SetThumbAxisSize(double size);
  // Recomputes the track from the channel's client area, then the thumb.
  void UpdateTrack();
  // 1 before the thumb, 2 after it, 0 on it or outside the track, for a coordinate along the
  // axis in the channel's client coordinates.
  int32_t GetPageZone(double coordinate) const;
  // Whether the channel is hovered and the pointer is in the zone of the paging direction.
  bool IsPointerInPageZone();
  // The pointer's coordinate along the axis in the channel's client coordinates.
  double PointerCoordinate();
  // Shows the channel's look 1 over the paged part while the pointer is in it.
  void UpdatePageHighlight();
  void ClearPageHighlight();
  // One page step in the paging direction.
  void PageOnce();

  BVRESULT OnChannelPress(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  BVRESULT OnChannelHover(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  BVRESULT OnThumbMouseMove(const RCPtr<LNotificationDistributor> &sender,
                            const RCPtr<LNotification> &notification);
  BVRESULT OnThumbDrag(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  BVRESULT OnStepRepeat(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  BVRESULT OnSiblingKey(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);

  RCPtr<LNotificationHandler<LScrollbar>> mScrollbarHandler;
  int32_t mOrientation = kVertical;
  RCPtr<LButton> mThumb;
  RCPtr<LControl> mChannel;
  double mLineStep = 0.02;
  double mPageStep = 0.2;
  double mThumbProportion = 0.1;
  double mSmallestThumbLength = 10.0;
  double mThumbLength = 0.0;
  double mTrackStart = 0.0;
  double mTrackEnd = 0.0;
  // The channel's position plus its client offset along the axis, in the bar's coordinates.
  double mChannelClientOrigin = 0.0;
  bool mDragging = false;
  PointT<int32_t> mGrabOffset;
  int32_t mPagingDirection = kPageNone;
  double mPageRepeatInterval = 0.2;
  double mFirstPageRepeatDelay = 0.4;
  double mLastPageTime = 0.0;
  double mPageCountdown = 0.0;
  // A value set while the thumb is dragged; -1 for none.
  double mPendingValue = -1.0;
  uint32_t mKeyMask = 0;
};

}  // namespace BV
