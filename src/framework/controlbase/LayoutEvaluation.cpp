#include "framework/controlbase/LayoutEvaluation.h"

#include "framework/controlbase/Control.h"
#include "framework/controlbase/LayoutAxis.h"

namespace BV {
namespace {

// What one axis of a control is placed against.
struct AxisFrame {
  const LControl *parent;
  double parentOrigin;  // the parent's outer origin in its client coordinates (top control: the screen's)
  double parentSize;
  double clientSize;
  double scroll;   // the parent's scroll offset
  double pointer;  // top control only: what a named reference stands for
};

AxisFrame MakeFrame(const LayoutAxis &axis, const LControl *parent, const RectT<double> &screen,
                    const PointT<double> &clientSize, const PointT<double> &pointer) {
  if (!parent)
    return {nullptr, screen.*axis.rectPosition, screen.*axis.rectSize, clientSize.*axis.coordinate, 0.0,
            pointer.*axis.coordinate};
  const RectT<double> client = parent->GetClientRect();
  return {parent, -(client.*axis.rectPosition), parent->GetBounds().*axis.rectSize, client.*axis.rectSize,
          parent->GetScrollOffset().*axis.coordinate, 0.0};
}

// The origin and size on the axis of the sibling a reference names: its current rectangle, seen
// in view when it is docked; nothing when there is no such sibling.
void NamedReference(const AxisFrame &frame, const LayoutAxis &axis, const WString &name, double &origin,
                    double &size) {
  origin = 0.0;
  size = 0.0;
  if (!frame.parent) {
    origin = frame.pointer;
    return;
  }
  const RCPtr<LControl> &sibling = frame.parent->FindChild(name);
  if (!sibling)
    return;
  const RCPtr<LLayoutDescriptor> &layout = sibling->GetLayout();
  origin = sibling->GetBounds().*axis.rectPosition - (layout && layout.Get()->*axis.docked ? frame.scroll : 0.0);
  size = sibling->GetBounds().*axis.rectSize;
}

double Position(const LayoutFields &fields, const LayoutAxis &axis, const AxisFrame &frame) {
  const LayoutFields::Reference &reference = fields.*axis.position;
  const double rel = fields.*axis.positionRel;
  const double abs = fields.*axis.positionAbs;
  switch (reference.kind) {
  case LayoutFields::kPositionParent:
    return RoundHalfAway(rel * frame.parentSize) + abs + frame.parentOrigin;
  case LayoutFields::kPositionClient:
    return RoundHalfAway(rel * frame.clientSize) + abs;
  default: {
    double origin = 0.0;
    double size = 0.0;
    NamedReference(frame, axis, reference.name, origin, size);
    return RoundHalfAway(rel * size) + origin + abs;
  }
  }
}

// The edge the size reference asks the control to reach.
double TargetEdge(const LayoutFields &fields, const LayoutAxis &axis, const AxisFrame &frame) {
  const LayoutFields::Reference &reference = fields.*axis.size;
  double origin = 0.0;
  double size = 0.0;
  switch (reference.kind) {
  case LayoutFields::kSizeParent:
    origin = frame.parentOrigin;
    size = frame.parentSize;
    break;
  case LayoutFields::kSizeClient:
    size = frame.clientSize;
    break;
  default:
    NamedReference(frame, axis, reference.name, origin, size);
    break;
  }
  return RoundHalfAway(fields.*axis.sizeRel * size) + origin + fields.*axis.sizeAbs;
}

// The size that reaches the target edge from the position with the anchor point kept; 0 when
// the anchor leaves no room in that direction.
double Size(const LayoutFields &fields, const LayoutAxis &axis, const AxisFrame &frame, double position) {
  if ((fields.*axis.size).kind == LayoutFields::kSizeSelf)
    return fields.*axis.sizeAbs < 0 ? 0.0 : fields.*axis.sizeAbs;
  const float anchor = fields.*axis.anchor;
  const double distance = TargetEdge(fields, axis, frame) - position;
  if (distance > 0 && anchor >= 0 && anchor < 1)
    return double(1.0f / (1.0f - anchor)) * distance;
  if (distance < 0 && anchor > 0 && anchor <= 1)
    return double(1.0f / -anchor) * distance;
  return 0.0;
}

}  // namespace

BVRESULT ComputeLayoutRect(const LLayoutDescriptor *layout, const LControl *parent, const RectT<double> &screen,
                           const PointT<double> &clientSize, const PointT<double> &pointer, RectT<double> &rect) {
  if (!layout)
    return E_INVALIDARG;
  RectT<double> result;
  for (const LayoutAxis &axis : kLayoutAxes) {
    const AxisFrame frame = MakeFrame(axis, parent, screen, clientSize, pointer);
    const double position = Position(*layout, axis, frame);
    const double size = Size(*layout, axis, frame, position);
    double start = position - layout->*axis.anchor * size;
    if (layout->*axis.docked)
      start += frame.scroll;
    result.*axis.rectPosition = start;
    result.*axis.rectSize = size;
  }
  RoundRectToPixels(result);
  rect = result;
  return S_OK;
}

}  // namespace BV
