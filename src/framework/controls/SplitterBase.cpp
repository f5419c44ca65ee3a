/*
 * Moves a bar by rewriting layout placements instead of bounds, so that its neighbours follow
 * through the layout. A drag starts by detaching the bar from its reference sibling and working
 * out a range from the siblings' size limits. Each move then writes the distance travelled into
 * the reference sibling's size, and the end of the drag restores the bar's link to that sibling.
 * The reference sibling, the saved placement and the starting sizes are kept in members between
 * these calls, so they must run in that order. A window resize runs the same range calculation
 * outside a drag and corrects the reference sibling's size instead of the bar's position.
 */
#include "framework/controls/SplitterBase.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/controlbase/LayoutEvaluation.h"
#include "framework/core/ApplicationServices.h"

namespace BV {

namespace {

// The widest range a bar may move in before its siblings narrow it.
constexpr double kUnbounded = 4503599627370496.0;  // 2^52
// Two laid-out sizes closer than this count as the same.
constexpr double kSameSize = 2.220446049250313e-15;

// Looks: 0 normal, 1 hovered (or dragged outside), 2 dragged while hovered, 3 focused, 4 focused
// and hovered (or focused and dragged outside), 5 focused, dragged and hovered, 6 disabled.
constexpr int32_t kLookDisabled = 6;

double SizeOn(const RectT<double> &rect, int32_t axis) { return axis == 0 ? rect.width : rect.height; }
double On(const PointT<double> &point, int32_t axis) { return axis == 0 ? point.x : point.y; }

}  // namespace

BVRESULT LSplitterBase::Initialize() {
  const BVRESULT result = LControl::Initialize();
  if (IApplicationServices *application = GetApplication())
    SetCursor(application->GetCursor(mOrientation == kHorizontal ? u"UI_CURSOR_SIZE_NS" : u"UI_CURSOR_SIZE_WE"));
  return result;
}

// Dropping the reference here also makes OnDragging and the restoring step of OnDragEnd do nothing
// until OnDragBegin finds a reference again.
void LSplitterBase::OnConditionsChanged(const RCPtr<LConditionsParam> &param) {
  if (param->Changed(kLeftDragging)) {
    if (param->mNew & kLeftDragging)
      SetDragMode(kDragMoveAutoScroll, mOrientation == kHorizontal ? kDragVertical : kDragHorizontal);
    else
      mReference.Reset();
  }
  UpdateLook();
}

void LSplitterBase::UpdateLook() {
  if (!IsEnabled(true)) {
    ShowLook(kLookDisabled, true);
    return;
  }
  const bool hovered = IsHovered();
  const bool focused = HasFocus();
  // Capture alone is not a drag: a bar that has capture without the left-drag condition gets look
  // 0 even when hovered, or 3 with focus. Dragged, hovered and focused gives 2 + 3 = 5.
  const bool dragged = HasCapture() && (GetConditions() & kLeftDragging) != 0;
  int32_t look = 0;
  if (dragged)
    look = hovered ? 2 : 1;
  else if (hovered && !HasCapture())
    look = 1;
  // The focused looks follow the unfocused ones three places on.
  ShowLook(focused ? look + 3 : look, true);
}

double LSplitterBase::Coordinate() const { return Axis() == 0 ? GetBounds().x : GetBounds().y; }

// Depends on the bar's current placement, so it returns null while a drag has the bar placed by
// client coordinate. That is why the drag keeps its own mReference.
RCPtr<LControl> LSplitterBase::FindReferenceSibling() const {
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  if (!GetLayout() || !GetParent() || GetLayout()->GetAxisPlacement(Axis(), position, size) != S_OK ||
      position.kind != LayoutFields::kPositionSibling)
    return RCPtr<LControl>();
  return GetParent()->FindChild(position.name);
}

// The reference sibling grows as the bar moves forward, so its minimum bounds the bar backwards
// and its maximum bounds it forwards. With the bar at 200 and a size of 150, limits of 50 and 300
// give 200 - 100 = 100 and 200 + 150 = 350. A maximum of 0 or less sets no bound.
void LSplitterBase::NarrowByReference(const RCPtr<LControl> &reference, double size, double coordinate,
                                      Range &range) const {
  const double smallest = On(reference->GetMinimumSize(), Axis());
  const double largest = On(reference->GetMaximumSize(), Axis());
  range.lower = std::max(range.lower, coordinate - (size - smallest));
  if (largest > 0)
    range.upper = std::min(range.upper, coordinate + (largest - size));
}

bool LSplitterBase::IsAttached(const RCPtr<LControl> &sibling) const {
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  if (!sibling->GetLayout() || sibling->GetLayout()->GetAxisPlacement(Axis(), position, size) != S_OK)
    return false;
  const bool bySize = size.kind == LayoutFields::kSizeSibling && size.name == GetName();
  const bool byPosition = position.kind == LayoutFields::kPositionSibling && position.name == GetName();
  // A sibling that is placed against the bar but has a size of kind kSizeSelf does not count, so
  // its limits never narrow the range. A size taken from the bar counts whatever the position
  // refers to.
  return bySize || (byPosition && size.kind != LayoutFields::kSizeSelf);
}

std::vector<RCPtr<LControl>> LSplitterBase::AttachedSiblings() const {
  std::vector<RCPtr<LControl>> attached;
  const RCPtr<LControl> &parent = GetParent();
  if (!parent || !GetLayout())
    return attached;
  LControl::ChildControlList &children = parent->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    const RCPtr<LControl> &sibling = children.GetAt(i, kInsertionOrder);
    // The comparison is strict: a sibling with the same layout order as the bar is left out. The
    // layout test comes first because IsAttached and NarrowByAttached read the layout.
    if (sibling.Get() != this && sibling->GetLayout() && sibling->GetLayout()->LayoutOrder > GetLayout()->LayoutOrder &&
        IsAttached(sibling))
      attached.push_back(sibling);
  }
  return attached;
}

// The sibling must have a layout, which AttachedSiblings ensures. For a shrinking sibling the
// limits swap ends: with the bar at 200 and a size of 300, a minimum of 100 gives an upper bound
// of 200 + 200 = 400, and a maximum of 350 gives a lower bound of 200 - 50 = 150.
void LSplitterBase::NarrowByAttached(const RCPtr<LControl> &sibling, double size, double coordinate,
                                     Range &range) const {
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize placedSize;
  sibling->GetLayout()->GetAxisPlacement(Axis(), position, placedSize);
  const bool bySize = placedSize.kind == LayoutFields::kSizeSibling && placedSize.name == GetName();
  const bool byPosition = position.kind == LayoutFields::kPositionSibling && position.name == GetName();
  // A sibling that takes the room the bar gives up shrinks as the bar moves forward.
  const bool shrinks = (bySize && placedSize.rel != 0.0f) || (byPosition && position.rel != 0.0f);
  const double smallest = On(sibling->GetMinimumSize(), Axis());
  const double largest = On(sibling->GetMaximumSize(), Axis());
  if (shrinks) {
    range.upper = std::min(range.upper, coordinate + (size - smallest));
    if (largest > 0)
      range.lower = std::max(range.lower, coordinate - (largest - size));
  } else {
    range.lower = std::max(range.lower, coordinate - (size - smallest));
    if (largest > 0)
      range.upper = std::min(range.upper, coordinate + (largest - size));
  }
}

void LSplitterBase::OnDragBegin() {
  const int32_t axis = Axis();
  const double coordinate = Coordinate();
  mDragStart = coordinate;
  mDragRange = {0.0, kUnbounded};
  mReference = FindReferenceSibling();
  if (mReference && mReference->GetLayout()) {
    LLayoutDescriptor::AxisPosition position;
    LLayoutDescriptor::AxisSize size;
    GetLayout()->GetAxisPlacement(axis, position, size);
    // Saved before the placement is overwritten below, since OnDragEnd rebuilds the sibling
    // position from these two values and the reference's name.
    mSavedOffset = position.abs;
    mSavedRel = position.rel;
    // The bar moves freely during the drag, placed by its coordinate.
    position.kind = LayoutFields::kPositionClient;
    position.name.Clear();
    position.rel = 0.0f;
    position.abs = coordinate;
    SetAxisPlacement(axis, position, size);
    LLayoutDescriptor::AxisPosition referencePosition;
    LLayoutDescriptor::AxisSize referenceSize;
    mReference->GetLayout()->GetAxisPlacement(axis, referencePosition, referenceSize);
    mReferenceOffset = referencePosition.abs;
    mReferenceSize = referenceSize.abs;
    NarrowByReference(mReference, mReferenceSize, coordinate, mDragRange);
  } else {
    // Without a usable reference the bar keeps its own placement, and OnDragging and OnDragEnd
    // leave the layout alone.
    mReference.Reset();
  }
  for (const RCPtr<LControl> &sibling : AttachedSiblings())
    NarrowByAttached(sibling, SizeOn(sibling->GetBounds(), axis), coordinate, mDragRange);
  // The range bounds the pointer, which stays where it pressed the bar.
  const double press = On(GetConditionsParam()->mPoint, axis);
  // Shifts the range by the distance between the press and the bar's coordinate. A bar at 200
  // pressed at 203 turns the range 100 to 350 into 103 to 353.
  mDragRange.lower += press - coordinate;
  mDragRange.upper += press - coordinate;
  LControl::OnDragBegin();
}

void LSplitterBase::OnDragRect(RectT<double> &rect) {
  if (mOrientation == kVertical) {
    rect.x = mDragRange.lower;
    rect.width = mDragRange.upper - mDragRange.lower;
  } else {
    rect.y = mDragRange.lower;
    rect.height = mDragRange.upper - mDragRange.lower;
  }
}

// The size is computed from the values at the start of the drag, not from the previous step, so
// repeated calls don't add up. A reference of 150 with the bar moved from 200 to 230 becomes 180.
void LSplitterBase::OnDragging(const RCPtr<LPointWithModifiersParam> &) {
  if (!mReference || !mReference->GetLayout())
    return;
  const int32_t axis = Axis();
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  GetLayout()->GetAxisPlacement(axis, position, size);
  LLayoutDescriptor::AxisPosition referencePosition;
  LLayoutDescriptor::AxisSize referenceSize;
  mReference->GetLayout()->GetAxisPlacement(axis, referencePosition, referenceSize);
  // The bar was placed by its coordinate at the start: its offset since then is the drag's.
  referenceSize.abs = mReferenceSize + (position.abs - mDragStart);
  mReference->SetAxisPlacement(axis, referencePosition, referenceSize);
}

void LSplitterBase::OnDragEnd() {
  if (mReference) {
    LLayoutDescriptor::AxisPosition position;
    LLayoutDescriptor::AxisSize size;
    // Reads the current placement so that the size part is written back unchanged; only the
    // position is restored. The saved offset is relative to the sibling, which by now has its new
    // size, so the bar stays with its edge.
    GetLayout()->GetAxisPlacement(Axis(), position, size);
    position.kind = LayoutFields::kPositionSibling;
    position.name = mReference->GetName();
    position.abs = mSavedOffset;
    position.rel = mSavedRel;
    SetAxisPlacement(Axis(), position, size);
  }
  LControl::OnDragEnd();
}

// The base runs first so that the coordinate read below is the one after its work. During a drag
// with a reference, FindReferenceSibling returns null and nothing is corrected.
BVRESULT LSplitterBase::OnWindowResized(int32_t width, int32_t height) {
  const BVRESULT result = LControl::OnWindowResized(width, height);
  const int32_t axis = Axis();
  const double coordinate = Coordinate();
  Range range{0.0, kUnbounded};
  const RCPtr<LControl> reference = FindReferenceSibling();
  LLayoutDescriptor::AxisPosition referencePosition;
  LLayoutDescriptor::AxisSize referenceSize;
  if (reference && reference->GetLayout()) {
    reference->GetLayout()->GetAxisPlacement(axis, referencePosition, referenceSize);
    NarrowByReference(reference, referenceSize.abs, coordinate, range);
  }
  for (const RCPtr<LControl> &sibling : AttachedSiblings()) {
    // Only a sibling whose limits change its laid-out size holds the bar back.
    RectT<double> free;
    if (ComputeLayoutRect(sibling->GetLayout().Get(), GetParent().Get(), {}, {}, {}, free) != S_OK)
      continue;
    // Compares the size the layout asks for with the size after the limits. If a shrinking sibling
    // would get 80 but has a minimum of 100, a bar at 400 gets an upper bound of 400 + (80 - 100)
    // = 380.
    RectT<double> limited = free;
    sibling->ApplyMinSize(limited);
    sibling->ApplyMaxSize(limited);
    if (std::fabs(SizeOn(limited, axis) - SizeOn(free, axis)) >= kSameSize)
      NarrowByAttached(sibling, SizeOn(free, axis), coordinate, range);
  }
  // Conflicting limits can cross the bounds, and std::clamp is undefined when the lower one is
  // greater.
  if (range.lower > range.upper)
    std::swap(range.lower, range.upper);
  const double inside = std::clamp(coordinate, range.lower, range.upper);
  if (inside != coordinate && reference && reference->GetLayout()) {
    // The bar follows its reference, so the correction goes into that size: a bar to be brought
    // from 400 to 380 takes 20 off it. Without a reference the bar stays where it is.
    referenceSize.abs += inside - coordinate;
    reference->SetAxisPlacement(axis, referencePosition, referenceSize);
  }
  return result;
}

}  // namespace BV
