/*
 * Keeps the content's size, the two scroll bars and the scroll offset in agreement. A changed
 * extent, a finished layout pass or an invalidated docked child leads to LayoutScrollbars, which
 * decides which bars are needed, resizes them and sets their ranges. A moved bar comes back
 * through OnNotification to OnScrollbarValueChange, which sets the offset; a changed offset
 * reaches the bars in OnScrollOffsetChanged with their notification muted. Because these steps
 * trigger one another, three flags hold back nested work. Initialize has to create the handler
 * before it binds the bars, since binding subscribes through it.
 */
#include "framework/controls/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/LayoutAxis.h"
#include "framework/controls/Scrollbar.h"
#include "framework/notification/Notification.h"

namespace BV {
namespace {

// Two extents closer than this are the same.
constexpr double kExtentTolerance = 2.220446049250313e-15;
// Extents and client rectangles are kept within +-2^52, where doubles still hold whole pixels;
// an axis without extent scrolls up to it.
constexpr double kUnbounded = 4503599627370496.0;

double ClampToUnbounded(double value) { return std::clamp(value, -kUnbounded, kUnbounded); }

// The placement of a control on one layout axis (0 x, 1 y), from its own layout record.
bool ReadAxisPlacement(const LControl &control, int32_t axis, LLayoutDescriptor::AxisPosition &position,
                       LLayoutDescriptor::AxisSize &size) {
  const RCPtr<LLayoutDescriptor> &layout = control.GetLayout();
  return layout && !Failed(layout->GetAxisPlacement(axis, position, size));
}

bool IsDockedOnBothAxes(const LControl &control) {
  const RCPtr<LLayoutDescriptor> &layout = control.GetLayout();
  return layout && layout->XIsDocked && layout->YIsDocked;
}

}  // namespace

LScrollView::LScrollView(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

LScrollView::~LScrollView() = default;

// --- extent ---

BVRESULT LScrollView::SetClientExtent(double width, double height) {
  if (std::fabs(width - mClientExtentWidth) < kExtentTolerance &&
      std::fabs(height - mClientExtentHeight) < kExtentTolerance)
    return S_FALSE;
  mClientExtentWidth = width;
  mClientExtentHeight = height;
  // The bars are laid out before the notification goes out. When the call comes from within
  // LayoutScrollbars, the nested layout returns at once and the running one carries on with the
  // new extent.
  OnClientExtentChanged();
  Notify(LNotification::Create(kClientExtentChange));
  return S_OK;
}

BVRESULT LScrollView::SetAutoClientExtent(int32_t mode, int32_t marginX, int32_t marginY) {
  mAutoExtentMode = mode;
  mAutoExtentMarginX = marginX;
  mAutoExtentMarginY = marginY;
  ApplyAutoClientExtent();
  return S_OK;
}

BVRESULT LScrollView::ApplyAutoClientExtent() {
  if (mAutoExtentMode == kAutoExtentOff)
    return S_FALSE;
  if (mAutoExtentMode < kAutoExtentWidth || mAutoExtentMode > kAutoExtentBoth)
    return S_OK;
  const PointT<double> children = MeasureChildren();
  // A far child edge at 300 with a margin of 10 gives 310. An axis outside the mode keeps its
  // stored extent.
  const double width = ClampToUnbounded(children.x + mAutoExtentMarginX);
  const double height = ClampToUnbounded(children.y + mAutoExtentMarginY);
  if (mAutoExtentMode == kAutoExtentWidth)
    return SetClientExtent(width, mClientExtentHeight);
  if (mAutoExtentMode == kAutoExtentHeight)
    return SetClientExtent(mClientExtentWidth, height);
  return SetClientExtent(width, height);
}

PointT<double> LScrollView::MeasureChildren() {
  PointT<double> extent;
  ChildControlList &children = GetChildren();
  for (uint32_t i = children.GetCount(); i-- > 0;) {
    const RCPtr<LControl> &child = children.GetAt(i, kInsertionOrder);
    const RectT<double> &bounds = child->GetBounds();
    const RCPtr<LLayoutDescriptor> &layout = child->GetLayout();
    for (const LayoutAxis &axis : kLayoutAxes) {
      if (layout && layout.Get()->*axis.docked)
        continue;
      // Position and size are rounded one by one: 10.4 and 20.4 give 10 + 20 = 30, where rounding
      // their sum would give 31.
      const double edge = RoundHalfAway(bounds.*axis.rectPosition) + RoundHalfAway(bounds.*axis.rectSize);
      extent.*axis.coordinate = std::max(extent.*axis.coordinate, edge);
    }
  }
  return extent;
}

void LScrollView::OnClientExtentChanged() { LayoutScrollbars(); }

void LScrollView::OnClientBoundsChanged() {}

void LScrollView::OnScrollbarVisibilityChanged(int32_t) {}

// --- bars ---

bool LScrollView::IsBarShown(const RCPtr<LScrollbar> &bar) {
  if (!bar || !bar->GetLayout() || !bar->GetLayout()->IsVisible)
    return false;
  const RectT<double> &bounds = bar->GetBounds();
  return bounds.width > 0 && bounds.height > 0;
}

double LScrollView::CurrentVBarSize() const {
  // The corner's width stands for the vertical bar's, since ShowScrollbar resizes the corner when
  // there is one. LayoutScrollbars takes a value above 0 to mean that the bar was shown before.
  if (mCorner)
    return mCorner->GetBounds().width;
  return mVBar ? mVBar->GetBounds().width : 0.0;
}

double LScrollView::CurrentHBarSize() const {
  if (mCorner)
    return mCorner->GetBounds().height;
  return mHBar ? mHBar->GetBounds().height : 0.0;
}

PointT<double> LScrollView::GetScrollbarSize() const {
  if (mCorner)
    return {mCorner->GetBounds().width, mCorner->GetBounds().height};
  return {mVBar ? mVBar->GetBounds().width : 0.0, mHBar ? mHBar->GetBounds().height : 0.0};
}

void LScrollView::BindScrollbars() {
  mVBarThickness = 0.0;
  mHBarThickness = 0.0;
  // The thickness is the corner's size in the skin, not its current one: a hidden bar has
  // shrunk the corner to 0 on its axis.
  const RCPtr<LControlDescriptor> &cornerDescriptor = mCorner ? mCorner->GetDescriptor() : RCPtr<LControlDescriptor>();
  if (cornerDescriptor && cornerDescriptor->GetLayout()) {
    mVBarThickness = cornerDescriptor->GetLayout()->XSizeAbs;
    mHBarThickness = cornerDescriptor->GetLayout()->YSizeAbs;
  }
  if (mHBar) {
    // SetDescriptor runs this again on a created control; subscribing is left to the first run,
    // from Initialize, so that the bar is not subscribed twice.
    if (!IsCreated())
      mScrollHandler->Subscribe(&LScrollView::OnScrollbarValueChange, mHBar, kValueChange);
    // Without a thickness from the corner the bar's present height is used. It has to be read
    // before the layout at the end, which may shrink the bar to 0.
    if (mHBarThickness == 0.0)
      mHBarThickness = mHBar->GetBounds().height;
  }
  if (mVBar) {
    if (!IsCreated())
      mScrollHandler->Subscribe(&LScrollView::OnScrollbarValueChange, mVBar, kValueChange);
    if (mVBarThickness == 0.0)
      mVBarThickness = mVBar->GetBounds().width;
  }
  LayoutScrollbars();
}

BVRESULT LScrollView::LayoutScrollbars() {
  // Changing the extent or resizing a bar can lead back here; the flag ends that recursion.
  if (mLayingOutScrollbars)
    return S_FALSE;
  mLayingOutScrollbars = true;
  const double vSize = CurrentVBarSize();
  const double hSize = CurrentHBarSize();
  const RectT<double> before = GetClientBounds();
  // The room there would be with no bar at all, so that the decision does not depend on the bars
  // showing now: a client width of 184 beside a bar of 16 gives 200.
  const double fullWidth = before.width + (vSize > 0 ? mVBarThickness : 0.0);
  const double fullHeight = before.height + (hSize > 0 ? mHBarThickness : 0.0);
  ApplyAutoClientExtent();
  // A bar on one axis takes room from the other, which may then need its bar too.
  bool needV = fullHeight < mClientExtentHeight;
  const bool needH = (needV ? fullWidth - mVBarThickness : fullWidth) < mClientExtentWidth;
  // With 200 by 100 of room and bars of 16, an extent of 210 by 90 needs the horizontal bar. That
  // leaves a height of 84, less than 90, so the vertical bar is needed too. The horizontal one is
  // already wanted in this case, so no further round is required.
  if (needH && !needV)
    needV = fullHeight - mHBarThickness < mClientExtentHeight;
  ShowScrollbar(kVerticalAxis, needV);
  ShowScrollbar(kHorizontalAxis, needH);
  UpdateScrollbars();
  if (IsBarShown(mVBar) != (vSize > 0))
    OnScrollbarVisibilityChanged(kVerticalAxis);
  if (IsBarShown(mHBar) != (hSize > 0))
    OnScrollbarVisibilityChanged(kHorizontalAxis);
  if (GetClientBounds() != before)
    OnClientBoundsChanged();
  // The new bar sizes may have moved or resized children, so they are measured once more while the
  // flag still holds back a nested layout.
  ApplyAutoClientExtent();
  mLayingOutScrollbars = false;
  return S_OK;
}

void LScrollView::ShowScrollbar(int32_t axis, bool show) {
  const RCPtr<LScrollbar> &bar = axis == kVerticalAxis ? mVBar : mHBar;
  if (!bar || IsBarShown(bar) == show)
    return;
  const RCPtr<LControl> target = mCorner ? mCorner : RCPtr<LControl>(bar);
  // The vertical bar takes room across the view (x), the horizontal one down it (y).
  const int32_t layoutAxis = axis == kVerticalAxis ? 0 : 1;
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  if (!ReadAxisPlacement(*target, layoutAxis, position, size))
    return;
  const double thickness = axis == kVerticalAxis ? mVBarThickness : mHBarThickness;
  size.kind = LayoutFields::kSizeSelf;
  size.name = WString();
  // A size of 0 is what hides a bar: IsBarShown asks for a width and height above 0, and the
  // layout's IsVisible is not touched here.
  size.abs = show ? std::trunc(thickness) : 0.0;
  target->SetAxisPlacement(layoutAxis, position, size);
}

void LScrollView::UpdateScrollbars() {
  const RectT<double> client = GetClientBounds();
  if (mHBar && mHBar->GetParent())
    UpdatePixelBar(mHBar, 0, client.width, mClientExtentWidth);
  if (!mVBar || !mVBar->GetParent())
    return;
  if (mVerticalLineMode)
    UpdateLineBar(client.height);
  else
    UpdatePixelBar(mVBar, 1, client.height, mClientExtentHeight);
}

void LScrollView::UpdatePixelBar(const RCPtr<LScrollbar> &bar, int32_t axis, double visible, double extent) {
  double thumbProportion = 1.0;
  double pageStep = 1.0;
  // With 100 of 400 pixels visible the thumb covers 0.25 of the bar, and a page is 100 of the 300
  // pixels left to scroll, about 0.333; a line step is a tenth of a page. When everything fits,
  // the defaults of 1 stay and the division by 0 for equal sizes is avoided.
  if (extent > visible) {
    thumbProportion = static_cast<float>(visible / extent);
    pageStep = static_cast<float>(std::clamp(visible / (extent - visible), 0.0, 1.0));
  }
  bar->SetRange(0.0, extent - visible, kLinearScale);
  bar->SetThumbProportion(thumbProportion);
  bar->UpdateThumbLength();
  bar->SetPageStep(pageStep);
  bar->SetLineStep(static_cast<float>(pageStep / 10.0));
  // The offset is derived from the bar's normalized position: 0.5 of 300 scrollable pixels gives
  // 150. Content smaller than the view gives 0.
  const double wanted = std::max(RoundHalfAway((extent - visible) * bar->GetNormalizedValue()), 0.0);
  const LayoutAxis &layout = kLayoutAxes[axis];
  PointT<double> offset = GetScrollOffset();
  if (offset.*layout.coordinate == wanted)
    return;
  offset.*layout.coordinate = wanted;
  SetScrollOffset(offset);
}

void LScrollView::UpdateLineBar(double visibleHeight) {
  // A line height below one pixel would make every line count endless.
  const double lineHeight = std::max(mLineHeight, 1);
  // Lines of 20 pixels, an extent of 1000 and 210 visible pixels give 50 lines with 10 visible.
  // The thumb is then 0.2, a line step 1/40 = 0.025 and a page step 0.25. Partial lines are not
  // counted.
  const double total = std::trunc(mClientExtentHeight / lineHeight);
  const double visible = std::trunc(visibleHeight / lineHeight);
  const double lineStep = total > visible ? 1.0 / (total - visible) : 1.0;
  mVBar->SetThumbProportion(total > visible ? visible / total : 1.0);
  mVBar->UpdateThumbLength();
  mVBar->SetLineStep(lineStep);
  mVBar->SetPageStep(std::min(visible * lineStep, 1.0));
  // The bar keeps the line it shows as far as the new range allows.
  const double line = mVBar->NormalizedToValue(mVBar->GetNormalizedValue());
  const double lastLine = std::max(total - visible, 0.0);
  mVBar->SetRange(0.0, lastLine, kLinearScale);
  mVBar->SetNormalizedValue(mVBar->ValueToNormalized(std::min(line, lastLine)));
}

BVRESULT LScrollView::OnScrollbarValueChange(const RCPtr<LNotificationDistributor> &sender,
                                             const RCPtr<LNotification> &) {
  const bool horizontal = mHBar && sender.Get() == static_cast<LNotificationDistributor *>(mHBar.Get());
  const bool vertical = mVBar && sender.Get() == static_cast<LNotificationDistributor *>(mVBar.Get());
  if (!horizontal && !vertical)
    return S_FALSE;
  const RCPtr<LScrollbar> &bar = horizontal ? mHBar : mVBar;
  const double value = bar->NormalizedToValue(bar->GetNormalizedValue());
  PointT<double> offset = GetScrollOffset();
  // In line mode the fraction is dropped, so the view scrolls by whole lines: a value of 3.7 with
  // lines of 20 pixels gives an offset of 60.
  if (horizontal)
    offset.x = RoundHalfAway(value);
  else
    offset.y = mVerticalLineMode ? std::trunc(value) * mLineHeight : RoundHalfAway(value);
  SetScrollOffset(offset);
  return S_FALSE;
}

// --- LControl ---

BVRESULT LScrollView::Initialize() {
  const BVRESULT result = LControl::Initialize();
  if (Failed(result))
    return result;
  mScrollHandler = LNotificationHandler<LScrollView>::Create(this);
  mCorner = FindChild(u"corner");
  mHBar = RCPtr<LScrollbar>::DynamicCast(FindChild(u"hBar"));
  mVBar = RCPtr<LScrollbar>::DynamicCast(FindChild(u"vBar"));
  BindScrollbars();
  return S_OK;
}

BVRESULT LScrollView::ApplyCreateParams() {
  const BVRESULT result = LControl::ApplyCreateParams();
  const RCPtr<LControlDescriptor> &descriptor = GetDescriptor();
  if (!descriptor || !descriptor->GetCreateParams())
    return result;
  const bool width = descriptor->GetBoolCreateParam(u"AUTO_CLIENT_EXTENT_X", false);
  const bool height = descriptor->GetBoolCreateParam(u"AUTO_CLIENT_EXTENT_Y", false);
  // The modes combine as bits: width is 1 and height is 2, so both parameters together give 3 and
  // neither gives 0, which is off.
  mAutoExtentMode = (width ? kAutoExtentWidth : 0) | (height ? kAutoExtentHeight : 0);
  mAutoExtentMarginX = 0;
  mAutoExtentMarginY = 0;
  ApplyAutoClientExtent();
  return result;
}

BVRESULT LScrollView::SetDescriptor(const RCPtr<LControlDescriptor> &descriptor) {
  if (!IsCreated())
    return LControl::SetDescriptor(descriptor);
  // The children come back one by one: the extent is measured once, after the last.
  const int32_t mode = mAutoExtentMode;
  mAutoExtentMode = kAutoExtentOff;
  const BVRESULT result = LControl::SetDescriptor(descriptor);
  // The new skin may bring another thickness, so it is read again. The layout inside still works
  // with the old extent, as the automatic mode is off until the next line.
  BindScrollbars();
  mAutoExtentMode = mode;
  ApplyAutoClientExtent();
  LayoutScrollbars();
  CheckClientRectChange();
  return result;
}

void LScrollView::SaveClientRect() {
  // From here until CheckClientRectChange, InvalidateCachedChild neither measures nor lays out. A
  // save has to be followed by that call, or the view stops reacting to changes of its children.
  mClientRectSaved = true;
  LControl::SaveClientRect();
}

void LScrollView::CheckClientRectChange() {
  LControl::CheckClientRectChange();
  // Cleared only after the base call, so that child changes during it are still held back and the
  // work is done once below.
  mClientRectSaved = false;
  ApplyAutoClientExtent();
  LayoutScrollbars();
}

void LScrollView::OnScrollOffsetChanged(const PointT<double> &oldOffset, const PointT<double> &newOffset) {
  const RectT<double> client = GetClientBounds();
  const struct {
    const RCPtr<LScrollbar> &bar;
    double offset;
    double range;
  } bars[] = {{mHBar, newOffset.x, std::max(mClientExtentWidth - client.width, 0.0)},
              {mVBar, newOffset.y, std::max(mClientExtentHeight - client.height, 0.0)}};
  for (const auto &entry : bars) {
    if (!entry.bar)
      continue;
    // The bar follows the offset without scrolling the view once more.
    const CAutoNotificationDisabler<LScrollView> quiet(mScrollHandler, entry.bar, kValueChange);
    // An offset of 150 in a range of 300 puts the bar at 0.5. A range of 0 puts it at the start
    // and avoids dividing by 0.
    entry.bar->SetNormalizedValue(entry.range > 0 ? entry.offset / entry.range : 0.0);
  }
  LControl::OnScrollOffsetChanged(oldOffset, newOffset);
}

bool LScrollView::InvalidateCachedChild(const RCPtr<LControl> &child) {
  // While one of these flags is set, a child may change as a result of the view's own work, and
  // reacting to it would start that work again.
  if (!mLayingOutScrollbars && !mSettingScrollOffset && !mClientRectSaved) {
    // The bars and the corner are docked on both axes; content children change the extent.
    if (IsDockedOnBothAxes(*child))
      LayoutScrollbars();
    else
      ApplyAutoClientExtent();
  }
  return LControl::InvalidateCachedChild(child);
}

PointT<double> LScrollView::GetMaximumSize() {
  const RCPtr<LLayoutDescriptor> &layout = GetLayout();
  if (!layout)
    return LControl::GetMaximumSize();
  PointT<double> maximum;
  PointT<double> children;
  bool measured = false;
  for (const LayoutAxis &axis : kLayoutAxes) {
    // An axis whose maximum is not named uses its stored number; a named one takes the children's
    // extent, whatever the name. The children are measured at most once for both axes.
    if (!(layout.Get()->*axis.maxSize).named) {
      maximum.*axis.coordinate = layout.Get()->*axis.maxSizeAbs;
      continue;
    }
    if (!measured)
      children = MeasureChildren();
    measured = true;
    maximum.*axis.coordinate = children.*axis.coordinate;
  }
  return maximum;
}

void LScrollView::SetScrollOffset(const PointT<double> &offset) {
  // The former value is put back instead of false, so that a nested call does not lift the guard
  // of the outer one.
  const bool wasSetting = mSettingScrollOffset;
  mSettingScrollOffset = true;
  LControl::SetScrollOffset(offset);
  mSettingScrollOffset = wasSetting;
}

RectT<double> LScrollView::GetScrollRange(const RCPtr<LControl> &) {
  const RectT<double> client = GetClientBounds();
  const double width = mClientExtentWidth > 0 ? std::max(mClientExtentWidth - client.width, 0.0) : kUnbounded;
  const double height = mClientExtentHeight > 0 ? std::max(mClientExtentHeight - client.height, 0.0) : kUnbounded;
  return {0.0, 0.0, width, height};
}

RectT<double> LScrollView::GetClientBounds() {
  const RectT<double> client = GetClientRect();
  RectT<double> bounds{ClampToUnbounded(client.x), ClampToUnbounded(client.y), ClampToUnbounded(client.width),
                       ClampToUnbounded(client.height)};
  // A view of 200 by 100 with both bars at 16 leaves 184 by 84. A bar larger than the view leaves
  // 0, not a negative size.
  const PointT<double> bars = GetScrollbarSize();
  if (IsBarShown(mVBar))
    bounds.width = std::max(bounds.width - bars.x, 0.0);
  if (IsBarShown(mHBar))
    bounds.height = std::max(bounds.height - bars.y, 0.0);
  return bounds;
}

void LScrollView::OnChildRemoved(const RCPtr<LControl> &child, int32_t formerIndex) {
  LControl::OnChildRemoved(child, formerIndex);
  if (GetRootWindow())
    ApplyAutoClientExtent();
}

RectT<double> LScrollView::GetViewRect() {
  const PointT<double> &scroll = GetScrollOffset();
  const RectT<double> client = GetClientRect();
  const RectT<int32_t> children = GetChildrenBounds();
  // The position becomes a double before the addition, so the sum of two large int32_t values
  // cannot overflow.
  const double right = static_cast<double>(children.x) + children.width;
  const double bottom = static_cast<double>(children.y) + children.height;
  // The smaller of client size and far child edge counts, but at least 1: a client width of 200
  // and a right edge of 150 give 150.
  return {std::max(scroll.x, 0.0), std::max(scroll.y, 0.0), std::max(std::min(client.width, right), 1.0),
          std::max(std::min(client.height, bottom), 1.0)};
}

// --- wheel ---

BVRESULT LScrollView::StepBar(const RCPtr<LScrollbar> &bar, const RCPtr<LMouseWheelParam> &param, bool negative) {
  double step = (param->mModifiers & KeyCode::kModShift) ? bar->GetPageStep() : bar->GetLineStep();
  if (negative)
    step = -step;
  // Only the bar is moved; its value change then scrolls the view through OnScrollbarValueChange.
  // With a line step of 0.025 a negative step takes 0.5 to 0.475.
  bar->SetNormalizedValue(bar->GetNormalizedValue() + step);
  return S_OK;
}

BVRESULT LScrollView::OnWheel(const RCPtr<LMouseWheelParam> &param) {
  const bool horizontal = IsBarShown(mHBar);
  const bool vertical = IsBarShown(mVBar);
  if (!param || (!horizontal && !vertical))
    return S_FALSE;
  // A single shown bar takes the wheel whatever the modifiers; Alt matters only when both are
  // shown. A direction other than up counts as down.
  const bool takeHorizontal = horizontal && (!vertical || (param->mModifiers & KeyCode::kModAlt));
  return StepBar(takeHorizontal ? mHBar : mVBar, param, param->mDirection == LMouseWheelParam::kUp);
}

BVRESULT LScrollView::OnHWheel(const RCPtr<LMouseWheelParam> &param) {
  const bool horizontal = IsBarShown(mHBar);
  if (!param || (!horizontal && !IsBarShown(mVBar)))
    return S_FALSE;
  // A tilt to the right moves towards the end, to the left towards the start.
  return StepBar(horizontal ? mHBar : mVBar, param, param->mDirection != LMouseWheelParam::kRight);
}

// --- notifications ---

BVRESULT LScrollView::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                     const RCPtr<LNotification> &notification) {
  if (mScrollHandler && IsCreated()) {
    const BVRESULT result = mScrollHandler->Dispatch(sender, notification);
    // S_OK lets LControl see the notification as well; any other result ends the handling here.
    // Before the control is created the handler is not asked, so bar changes until then do not
    // reach OnScrollbarValueChange.
    if (result != S_OK)
      return result;
  }
  return LControl::OnNotification(sender, notification);
}

BVRESULT LScrollView::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mScrollHandler)
    mScrollHandler->Unsubscribe(distributor, id);
  return LControl::Unsubscribe(distributor, id);
}

}  // namespace BV
