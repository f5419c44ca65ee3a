/*
 * Works out where a control lies, applies the result and keeps its relatives in step. UpdateBounds
 * turns the layout fields into a rectangle; ApplyBounds stores it, lays out the children again if
 * the size changed, then goes on to later siblings and the parent, which may call UpdateBounds in
 * turn. An unchanged rectangle, reported as S_FALSE, and the mRelayoutingChildren flag keep these
 * rounds from running on. The setters for placement, limits, clipping, visibility and scrolling
 * change the stored state and start the layout or repaint it calls for. The coordinate functions
 * convert between a control, its parent's client area and the top control.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/LayoutAxis.h"
#include "framework/controlbase/LayoutEvaluation.h"
#include "framework/core/ApplicationServices.h"
#include "framework/notification/Notification.h"

namespace BV {
namespace {

// A width or height that moves less than this is taken as unchanged (ten times 2^-52).
constexpr double kSizeChangeTolerance = 2.220446049250313e-15;
// The base control lets its content scroll anywhere from 0 to 2^52 on both axes.
constexpr double kScrollLimit = 4503599627370496.0;

// Sets a flag for the life of the object.
class FlagScope {
public:
  explicit FlagScope(bool &flag) : mFlag(flag) { mFlag = true; }
  // A copy would clear the flag at its own end, while the first scope is still running.
  FlagScope(const FlagScope &) = delete;
  FlagScope &operator=(const FlagScope &) = delete;
  // The flag goes to false, not back to its earlier value, so an inner scope on the same flag
  // would end the outer one early. ApplyBounds therefore tests mRelayoutingChildren before it
  // calls RelayoutChildren.
  ~FlagScope() { mFlag = false; }

private:
  bool &mFlag;
};

PointT<double> RoundedSize(const RectT<double> &bounds) {
  PointT<double> size{bounds.width, bounds.height};
  RoundPoint(size);
  return size;
}

}  // namespace

// --- layout of one control ---

BVRESULT LControl::UpdateBounds() {
  if (!mLayout)
    return E_FAIL;
  RectT<double> rect;
  if (mParent)
    ComputeLayoutRect(mLayout.Get(), mParent.Get(), RectT<double>(), PointT<double>(), PointT<double>(), rect);
  else if (Failed(ComputeRootLayoutRect(rect)))
    return E_FAIL;
  ApplyMinSize(rect);
  ApplyMaxSize(rect);
  // Snapping comes after both limits, so that ApplyBounds compares and stores the rectangle in its
  // final form.
  SnapRectToPixels(rect);
  return ApplyBounds(rect);
}

BVRESULT LControl::ComputeRootLayoutRect(RectT<double> &rect) {
  // A top control is laid out against its window and the screen that window is on; while it is
  // being made and has no window yet, against the window it will most likely open over.
  IApplicationServices *application = GetApplication();
  if (!application || (mCreated && !mRootWindow))
    return E_FAIL;
  const RCPtr<IRootWindow> window = mRootWindow ? mRootWindow : application->GetLayoutRootWindow();
  if (!window)
    return E_FAIL;
  const PointT<int32_t> origin = window->GetClientOriginOnScreen();
  const RectT<int32_t> workArea = application->GetWorkArea();
  const PointT<int32_t> cursor = application->GetCursorPos();
  // Screen and pointer are expressed relative to the window's client origin. With the origin at
  // (200, 100) and a work area of 1920 by 1080, the screen is {-200, -100, 1920, 1080} and a
  // cursor at (250, 130) becomes (50, 30).
  const RectT<double> screen{-double(origin.x), -double(origin.y), double(workArea.width), double(workArea.height)};
  const PointT<double> pointer{double(cursor.x) - origin.x, double(cursor.y) - origin.y};
  return ComputeLayoutRect(mLayout.Get(), nullptr, screen, ToDoublePoint(window->GetClientSize()), pointer, rect);
}

BVRESULT LControl::ApplyBounds(const RectT<double> &rect) {
  // S_FALSE means that nothing moved; UpdateLaterSiblings relies on it to tell whether to go on.
  if (rect == mBounds)
    return S_FALSE;
  // This has to run before mBounds changes, because the client rectangle can depend on the old
  // bounds.
  SaveClientRect();
  const bool sizeChanged = std::fabs(rect.width - mBounds.width) >= kSizeChangeTolerance ||
                           std::fabs(rect.height - mBounds.height) >= kSizeChangeTolerance;
  // The area is invalidated here for the old place and again further down for the new one.
  InvalidateArea();
  mBounds = rect;
  // The looks are resized before the children are laid out, since GetClientRect takes the client
  // area from a look. A pure move skips both steps: the children's bounds are relative to this
  // control.
  if (sizeChanged)
    ResizeLooks();
  if (sizeChanged && !mRelayoutingChildren)
    RelayoutChildren();
  if (mParent) {
    UpdateLaterSiblings();
  } else if (mRootWindow) {
    // Only the size goes to the window; its position is read back from the window and kept.
    const PointT<int32_t> origin = mRootWindow->GetClientOriginOnScreen();
    const PointT<int32_t> size = ToIntPoint(PointT<double>{mBounds.width, mBounds.height});
    mRootWindow->SetWindowRect({origin.x, origin.y, size.x, size.y});
  }
  // A control without area takes no keys: a focus in it moves on, as off a hidden control.
  if ((mBounds.width <= 0 || mBounds.height <= 0) && (mHasFocus || mContainsFocus) && mParent)
    RCPtr<LControl>(mParent)->SetFocus(true);
  InvalidateArea();
  CheckClientRectChange();
  return S_OK;
}

void LControl::RelayoutChildren() {
  // Without children the evaluation once more would give the same rectangle again.
  if (mChildren.GetCount() == 0)
    return;
  // While the flag is up, OnChildChanged does not lay this control out for every child that moves;
  // one UpdateBounds after the loop does it. The flag still stands during that call, so a new size
  // found there does not start another round.
  const FlagScope guard(mRelayoutingChildren);
  const PointT<int32_t> size = ToIntPoint(PointT<double>{mBounds.width, mBounds.height});
  const uint32_t count = mChildren.GetCount();
  for (uint32_t i = 0; i < count; ++i)
    RCPtr<LControl>(mChildren.GetAt(i, kInsertionOrder))->OnWindowResized(size.x, size.y);
  // A size taken from the children sees them laid out.
  UpdateBounds();
}

void LControl::UpdateLaterSiblings() {
  const RCPtr<LControl> parent = mParent;
  ChildControlList &siblings = parent->mChildren;
  const uint32_t count = siblings.GetCount();
  // The walk stops at the first sibling that changed: its own ApplyBounds walks on from there.
  for (uint32_t i = static_cast<uint32_t>(siblings.IndexOf(this) + 1); i < count; ++i)
    if (RCPtr<LControl>(siblings.GetAt(i, kInsertionOrder))->UpdateBounds() != S_FALSE)
      break;
  parent->OnChildChanged(RCPtr<LControl>(this));
}

BVRESULT LControl::OnWindowResized(int32_t width, int32_t height) {
  const PointT<double> before = RoundedSize(mBounds);
  UpdateBounds();
  const PointT<double> after = RoundedSize(mBounds);
  if (mParent || !mRootWindow)
    return S_OK;
  // A changed size has already reached the window through ApplyBounds, and a matching one needs
  // nothing. What remains is a layout that stayed put: a control of 300 by 200 in a window dragged
  // to 400 by 200 sets the window back to 300 by 200.
  if (after != before || (after.x == width && after.y == height))
    return S_OK;
  // The layout did not follow the window: the window takes the control's size again.
  const PointT<int32_t> origin = mRootWindow->GetClientOriginOnScreen();
  const PointT<int32_t> size = ToIntPoint(after);
  mRootWindow->SetWindowRect({origin.x, origin.y, size.x, size.y});
  return S_OK;
}

BVRESULT LControl::OnParentScrolled(const PointT<double> &, const PointT<double> &) {
  const LayoutFields &fields = Fields();
  // GetPositionInParent subtracts the scroll offset for docked children too, so their bounds must
  // be worked out anew to follow it. The others simply move with the content.
  if (fields.XIsDocked || fields.YIsDocked)
    UpdateBounds();
  return S_OK;
}

BVRESULT LControl::OnChildChanged(const RCPtr<LControl> &child) {
  if (!mRelayoutingChildren)
    UpdateBounds();
  InvalidateCachedChild(child);
  return S_OK;
}

// --- placement ---

bool LControl::SetAxisPlacement(int32_t axis, const LLayoutDescriptor::AxisPosition &position,
                                const LLayoutDescriptor::AxisSize &size) {
  StoreAxisPlacement(axis, position, size);
  UpdateBounds();
  // The result is true when the layout does not hold the requested values afterwards, which
  // includes a control without a layout; false means they were stored. SetPlacement and
  // SetAxisLimits answer in the same way.
  return !HoldsAxisPlacement(axis, position, size);
}

bool LControl::SetPlacement(const LLayoutDescriptor::AxisPosition &xPosition, const LLayoutDescriptor::AxisSize &xSize,
                            const LLayoutDescriptor::AxisPosition &yPosition, const LLayoutDescriptor::AxisSize &ySize) {
  // Both axes are stored before the single UpdateBounds, so no rectangle is applied with one new
  // axis and one old.
  StoreAxisPlacement(0, xPosition, xSize);
  StoreAxisPlacement(1, yPosition, ySize);
  UpdateBounds();
  return !HoldsAxisPlacement(0, xPosition, xSize) || !HoldsAxisPlacement(1, yPosition, ySize);
}

bool LControl::SetAxisLimits(int32_t axis, const LLayoutDescriptor::AxisSize &minimum,
                             const LLayoutDescriptor::AxisSize &maximum) {
  if (mLayout)
    mLayout->SetAxisLimits(axis, minimum, maximum);
  UpdateBounds();
  LLayoutDescriptor::AxisSize storedMinimum;
  LLayoutDescriptor::AxisSize storedMaximum;
  return !mLayout || Failed(mLayout->GetAxisLimits(axis, storedMinimum, storedMaximum)) ||
         !(storedMinimum == minimum && storedMaximum == maximum);
}

void LControl::StoreAxisPlacement(int32_t axis, const LLayoutDescriptor::AxisPosition &position,
                                  const LLayoutDescriptor::AxisSize &size) {
  LLayoutDescriptor::AxisPosition oldPosition;
  LLayoutDescriptor::AxisSize oldSize;
  if (!mLayout || Failed(mLayout->GetAxisPlacement(axis, oldPosition, oldSize)))
    return;
  mLayout->SetAxisPlacement(axis, position, size);
  // The old docking state had to be read before the write, because only a change of it makes the
  // parent order its children again.
  if (mParent && oldPosition.docked != position.docked)
    mParent->mChildren.OnOrderChanged();
}

bool LControl::HoldsAxisPlacement(int32_t axis, const LLayoutDescriptor::AxisPosition &position,
                                  const LLayoutDescriptor::AxisSize &size) const {
  LLayoutDescriptor::AxisPosition storedPosition;
  LLayoutDescriptor::AxisSize storedSize;
  return mLayout && !Failed(mLayout->GetAxisPlacement(axis, storedPosition, storedSize)) &&
         storedPosition == position && storedSize == size;
}

// --- size queries ---

PointT<double> LControl::GetMinimumSize() {
  PointT<double> minimum{mBounds.width, mBounds.height};
  if (!mLayout)
    return minimum;
  for (const LayoutAxis &axis : kLayoutAxes) {
    LayoutFields &fields = *mLayout;
    // The three fields are copied because the axis is set to a self-sized reference with zero
    // amounts for the measurement, then put back.
    const LayoutFields::Reference reference = fields.*axis.size;
    const float rel = fields.*axis.sizeRel;
    const double abs = fields.*axis.sizeAbs;
    fields.*axis.size = {LayoutFields::kSizeSelf, WString()};
    fields.*axis.sizeRel = 0.0f;
    fields.*axis.sizeAbs = 0.0;
    // This is a real layout pass and not a trial: children, siblings, the parent and a top
    // control's window can follow to the smallest size and back again.
    UpdateBounds();
    minimum.*axis.coordinate = mBounds.*axis.rectSize;
    fields.*axis.size = reference;
    fields.*axis.sizeRel = rel;
    fields.*axis.sizeAbs = abs;
    UpdateBounds();
  }
  return minimum;
}

PointT<double> LControl::GetMaximumSize() {
  const LayoutFields &fields = Fields();
  PointT<double> maximum;
  // A limit given by a named reference is reported as 0.0; otherwise only its absolute part
  // counts, without the relative share.
  for (const LayoutAxis &axis : kLayoutAxes)
    maximum.*axis.coordinate = (fields.*axis.maxSize).named ? 0.0 : fields.*axis.maxSizeAbs;
  return maximum;
}

// --- clipping, visibility, scrolling ---

bool LControl::SetClipToParent(bool clip) {
  if (!mLayout || mLayout->ClipToParent == clip)
    return Fields().ClipToParent;
  const RectT<double> area{0, 0, mBounds.width, mBounds.height};
  // Clipping again: the part outside the parent is repainted while it still counts.
  if (clip)
    InvalidateRect(area, false);
  mLayout->ClipToParent = clip;
  // The ancestor counts must move once for each real change. The early return for an unchanged
  // value keeps repeated calls from counting twice.
  if (mParent) {
    mParent->mChildren.OnOrderChanged();
    if (clip)
      mParent->DecrementAncestorCounts();
    else
      mParent->IncrementAncestorCounts();
  }
  if (!clip)
    InvalidateRect(area, false);
  return clip;
}

bool LControl::SetVisible(bool visible) {
  if (mLayout && mLayout->IsVisible != visible) {
    const RCPtr<LControl> self(this);
    if (!visible)
      InvalidateArea();
    mLayout->IsVisible = visible;
    // The flag is already down here, so the parent's search for a new holder no longer finds this
    // control able to take input.
    if (!visible && (mHasFocus || mContainsFocus) && mParent)
      mParent->SetFocus(true);
    if (visible && CanTakeFocus() && mParent && mParent->HasFocus())
      SetFocus(true);
    if (visible)
      InvalidateArea();
    UpdateConditions();
  }
  // The answer covers the ancestors and the size as well: showing a control under a hidden parent,
  // or one without area, still returns false.
  return IsVisible(true);
}

bool LControl::IsVisible(bool withAncestors) const {
  for (const LControl *control = this; control; control = withAncestors ? control->mParent.Get() : nullptr)
    if (!control->Fields().IsVisible || control->mBounds.width <= 0 || control->mBounds.height <= 0)
      return false;
  return true;
}

void LControl::SetScrollOffset(const PointT<double> &offset) {
  const FlagScope scrolling(mScrollInProgress);
  PointT<double> rounded = offset;
  RoundPoint(rounded);
  if (rounded == mScrollOffset)
    return;
  // Unclipped descendants can show outside this control's own rectangle, which the later
  // InvalidateRect does not reach. Their old places follow from the old offset, so this comes
  // before the new one is stored.
  if (mUnclippedDescendantCount > 0)
    InvalidateUnclipped();
  const PointT<double> oldOffset = mScrollOffset;
  // The offset is stored before the children are told, so that docked ones lay themselves out
  // against the new value.
  mScrollOffset = rounded;
  const uint32_t count = mChildren.GetCount();
  for (uint32_t i = 0; i < count; ++i)
    RCPtr<LControl>(mChildren.GetAt(i, kInsertionOrder))->OnParentScrolled(oldOffset, rounded);
  InvalidateRect({0, 0, mBounds.width, mBounds.height}, Fields().ClipToParent);
  OnScrollOffsetChanged(oldOffset, rounded);
  Notify(LNotification::Create(kScrollOffsetChange));
  // The content moved under a pointer that stood still.
  const RCPtr<IRootWindow> window = GetRootWindow();
  if (!window || !window->GetHoverControl())
    return;
  const PointT<int32_t> cursor = window->GetCursorPos();
  const PointT<int32_t> local = ConvertPointFrom(*GetTopLevelControl(), cursor);
  if (local.x >= 0 && local.x < mBounds.width && local.y >= 0 && local.y < mBounds.height) {
    PointT<int32_t> hitPoint;
    window->HitTest(cursor, hitPoint, true);
  }
}

void LControl::SaveClientRect() {
  mRecordedClientRect = GetClientRect();
  mClientRectRecorded = true;
}

void LControl::CheckClientRectChange() { mClientRectRecorded = false; }

void LControl::OnScrollOffsetChanged(const PointT<double> &, const PointT<double> &) {}

bool LControl::InvalidateCachedChild(const RCPtr<LControl> &child) {
  // Docked children give true at any time. For the others the answer is false during a scroll and
  // between SaveClientRect and CheckClientRectChange.
  const LayoutFields &fields = child->Fields();
  return fields.XIsDocked || fields.YIsDocked || (!mClientRectRecorded && !mScrollInProgress);
}

RectT<double> LControl::GetScrollRange(const RCPtr<LControl> &) { return {0, 0, kScrollLimit, kScrollLimit}; }

// --- coordinates ---

RectT<double> LControl::GetClientRect(int32_t lookIndex) const {
  const LLook *look = LookForGeometry(lookIndex);
  return look ? ToDoubleRect(look->GetClientRect()) : RectT<double>{0, 0, mBounds.width, mBounds.height};
}

RectT<double> LControl::GetClientBounds() {
  const RectT<double> client = GetClientRect();
  return {0, 0, client.width, client.height};
}

RectT<double> LControl::GetViewRect() {
  const RectT<double> client = GetClientRect();
  // The same area as GetClientBounds, but in content coordinates: its origin is the scroll offset
  // instead of 0.
  return {mScrollOffset.x, mScrollOffset.y, client.width, client.height};
}

PointT<double> LControl::GetPositionInParent() const {
  if (!mParent)
    return {mBounds.x, mBounds.y};
  const RectT<double> client = mParent->GetClientRect();
  // Bounds are kept in the parent's content coordinates. With bounds at x 120, a scroll offset of
  // 50 and a client area starting at 8, the control lies at 78 in its parent.
  return {mBounds.x - mParent->mScrollOffset.x + client.x, mBounds.y - mParent->mScrollOffset.y + client.y};
}

PointT<double> LControl::GetOriginInRoot() const {
  PointT<double> origin;
  // The loop ends at the control without a parent, whose own position is not added, so the result
  // is relative to that top control.
  for (const LControl *control = this; control->mParent; control = control->mParent.Get()) {
    const PointT<double> position = control->GetPositionInParent();
    origin.x += position.x;
    origin.y += position.y;
  }
  return origin;
}

PointT<int32_t> LControl::ConvertPointFrom(const LControl &other, const PointT<int32_t> &point) const {
  const PointT<int32_t> inRoot = AddRoundedPoint(point, other.GetOriginInRoot());
  const PointT<double> origin = GetOriginInRoot();
  return AddRoundedPoint(inRoot, {-origin.x, -origin.y});
}

bool LControl::ContainsPoint(const PointT<int32_t> &point) {
  const PointT<int32_t> inParent = AddRoundedPoint(point, {mBounds.x, mBounds.y});
  // Left and top edges belong to the control, right and bottom edges do not: with x 10 and width
  // 20, local points 0 to 19 are inside and 20 is not.
  return mBounds.x <= inParent.x && inParent.x < mBounds.x + mBounds.width && mBounds.y <= inParent.y &&
         inParent.y < mBounds.y + mBounds.height;
}

RectT<int32_t> LControl::GetChildrenBounds() {
  bool any = false;
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  for (uint32_t i = 0; i < mChildren.GetCount(); ++i) {
    const LControl &child = *mChildren.GetAt(i, kInsertionOrder);
    const LayoutFields &fields = child.Fields();
    if (fields.XIsDocked || fields.YIsDocked)
      continue;
    const RectT<int32_t> bounds = ToIntRect(child.mBounds);
    // The edges are summed in 64 bits because position plus width can exceed 32; the final width
    // and height are capped at INT32_MAX.
    const int64_t childRight = int64_t{bounds.x} + bounds.width;
    const int64_t childBottom = int64_t{bounds.y} + bounds.height;
    // The first undocked child seeds the edges. Starting from the initial 0 would stretch a lone
    // child at 10 back to 0. Without such a child the result is all zeros.
    left = any ? std::min<int64_t>(left, bounds.x) : bounds.x;
    top = any ? std::min<int64_t>(top, bounds.y) : bounds.y;
    right = any ? std::max(right, childRight) : childRight;
    bottom = any ? std::max(bottom, childBottom) : childBottom;
    any = true;
  }
  return {int32_t(left), int32_t(top), int32_t(std::min<int64_t>(right - left, INT32_MAX)),
          int32_t(std::min<int64_t>(bottom - top, INT32_MAX))};
}

int32_t LControl::GetEffectiveZ() const {
  // The lowest int32_t value stands for a control with no unclipped control in its chain;
  // otherwise the highest Z_Order among the unclipped ones counts.
  int32_t level = std::numeric_limits<int32_t>::min();
  for (const LControl *control = this; control; control = control->mParent.Get())
    if (!control->Fields().ClipToParent)
      level = std::max(level, control->Fields().Z_Order);
  return level;
}

}  // namespace BV
