#pragma once

#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/MouseWheelParam.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

class LScrollbar;

// A control with a scrollable client area: it keeps the size of its content (the client
// extent), shows a horizontal and a vertical scroll bar from its skin children "hBar" and "vBar"
// (with a "corner" child where they meet) when the content does not fit, keeps the bars and the
// scroll offset in step both ways, scrolls with the wheel and can size its extent from its
// children. The base of panels, list boxes, text boxes and dialogs; no skin class makes a bare
// one. UI thread only.
class LScrollView : public LControl {
public:
  // Sent through the view's own distributor, without data, when the client extent changed.
  static constexpr const char16_t *kClientExtentChange = u"NID_CLIENT_EXTENT_CHANGE";

  // Automatic client-extent modes: which axes follow the children.
  static constexpr int32_t kAutoExtentOff = 0;
  static constexpr int32_t kAutoExtentWidth = 1;
  static constexpr int32_t kAutoExtentHeight = 2;
  static constexpr int32_t kAutoExtentBoth = 3;

  // Axes of OnScrollbarVisibilityChanged.
  static constexpr int32_t kHorizontalAxis = 0;
  static constexpr int32_t kVerticalAxis = 1;

  LScrollView(const RCPtr<LControl> &parent, const WString &name);

  // 1 when both values equal the stored extent (closer than the double epsilon); else stores
  // them, calls OnClientExtentChanged, sends "NID_CLIENT_EXTENT_CHANGE" and returns 0.
  BVRESULT SetClientExtent(double width, double height);
  // Stores the automatic mode (0 to 3) and the margins added to the children's extent, then
  // ApplyAutoClientExtent. 0.
  BVRESULT SetAutoClientExtent(int32_t mode, int32_t marginX, int32_t marginY);
  // Sizes the extent from the children on the axes of the automatic mode: 1 when the mode is
  // off, 0 for an unknown mode, else SetClientExtent's result.
  BVRESULT ApplyAutoClientExtent();
  // Shows the bars the extent needs and updates them: 1 when called while already running, else 0.
  BVRESULT LayoutScrollbars();
  // Recomputes the bars' ranges, steps and thumbs from the extent and the client bounds.
  void UpdateScrollbars();
  // The room the bars take: the corner's size when there is a corner, else (vBar's width or 0,
  // hBar's height or 0).
  PointT<double> GetScrollbarSize() const;

  // The size of the content (0 on an axis: not set).
  double GetClientExtentWidth() const { return mClientExtentWidth; }
  double GetClientExtentHeight() const { return mClientExtentHeight; }
  int32_t GetAutoClientExtentMode() const { return mAutoExtentMode; }

  // --- LControl ---

  // Binds "hBar", "vBar" and "corner" and lays the bars out; LControl's failure unchanged.
  BVRESULT Initialize() override;
  // "AUTO_CLIENT_EXTENT_X" and "AUTO_CLIENT_EXTENT_Y" choose the automatic mode.
  BVRESULT ApplyCreateParams() override;
  // On a created control (a skin switch) the bars are bound and laid out again once.
  BVRESULT SetDescriptor(const RCPtr<LControlDescriptor> &descriptor) override;
  // A layout pass recomputes the extent and the bars once, at its end.
  void SaveClientRect() override;
  void CheckClientRectChange() override;
  // The bars follow the new offset without scrolling again.
  void OnScrollOffsetChanged(const PointT<double> &oldOffset, const PointT<double> &newOffset) override;
  bool InvalidateCachedChild(const RCPtr<LControl> &child) override;
  PointT<double> GetMaximumSize() override;
  void SetScrollOffset(const PointT<double> &offset) override;
  // From 0 up to extent - visible per axis; unbounded (2^52) on an axis without extent.
  RectT<double> GetScrollRange(const RCPtr<LControl> &control) override;
  // The current look's client rectangle less the shown bars.
  RectT<double> GetClientBounds() override;
  void OnChildRemoved(const RCPtr<LControl> &child, int32_t formerIndex) override;
  RectT<double> GetViewRect() override;
  // Vertical wheel: the shown bar (with both, Alt picks the horizontal one) moves by its line
  // step, by its page step with Shift. Horizontal wheel: the horizontal bar (else the vertical),
  // a right tilt towards the end. 0 handled; 1 when no bar is shown.
  BVRESULT OnWheel(const RCPtr<LMouseWheelParam> &param) override;
  BVRESULT OnHWheel(const RCPtr<LMouseWheelParam> &param) override;
  // The view's own handler first, then LControl's.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

  // --- added virtual operations ---

  // Called by SetClientExtent: lays the bars out again.
  virtual void OnClientExtentChanged();
  // Called by LayoutScrollbars when the client bounds changed; no behaviour here.
  virtual void OnClientBoundsChanged();
  // Called by LayoutScrollbars when a bar was shown or hidden (axis 1 vertical, 0 horizontal);
  // no behaviour here.
  virtual void OnScrollbarVisibilityChanged(int32_t axis);

protected:
  ~LScrollView() override;

  // Whether the bar exists, is visible in its layout record and has a width and height above 0.
  static bool IsBarShown(const RCPtr<LScrollbar> &bar);

  // Derived classes read these directly; the list boxes switch the vertical axis to line mode.
  RCPtr<LScrollbar> mHBar;
  RCPtr<LScrollbar> mVBar;
  RCPtr<LControl> mCorner;
  double mClientExtentWidth = 0.0;
  double mClientExtentHeight = 0.0;
  // The width of the vertical bar and the height of the horizontal bar.
  double mVBarThickness = 0.0;
  double mHBarThickness = 0.0;
  // In vertical line mode the vertical bar counts whole lines of mLineHeight pixels.
  int32_t mVerticalLineMode = 0;
  int32_t mLineHeight = 0;

private:
  // Reads the bars' thickness from the corner's skin size, subscribes to the bars before the
  // control is created, and lays them out.
  void BindScrollbars();
  // Sizes the corner (or the bar) on the bar's axis to the thickness, or to 0 to hide it.
  void ShowScrollbar(int32_t axis, bool show);
  // One bar in pixel mode: visible and extent along its axis.
  void UpdatePixelBar(const RCPtr<LScrollbar> &bar, int32_t axis, double visible, double extent);
  void UpdateLineBar(double visibleHeight);
  // The far edges of the children not docked on each axis, hidden ones included.
  PointT<double> MeasureChildren();
  // The current bar sizes: from the corner when there is one, else from the bars.
  double CurrentVBarSize() const;
  double CurrentHBarSize() const;
  // Moves the bar by a line step (a page step with Shift), negated for `negative`. 0.
  BVRESULT StepBar(const RCPtr<LScrollbar> &bar, const RCPtr<LMouseWheelParam> &param, bool negative);
  // A bar's "NID_VALUE_CHANGE": the offset follows the bar. 1.
  BVRESULT OnScrollbarValueChange(const RCPtr<LNotificationDistributor> &sender,
                                  const RCPtr<LNotification> &notification);

  RCPtr<LNotificationHandler<LScrollView>> mScrollHandler;
  bool mLayingOutScrollbars = false;
  bool mSettingScrollOffset = false;
  bool mClientRectSaved = false;
  int32_t mAutoExtentMode = kAutoExtentOff;
  int32_t mAutoExtentMarginX = 0;
  int32_t mAutoExtentMarginY = 0;
};

}  // namespace BV
