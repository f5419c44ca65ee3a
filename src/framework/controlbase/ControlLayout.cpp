/*
 * Fits a control's rectangle to its minimum and maximum size and measures the children and label
 * text those limits depend on. ApplyMinSize and ApplyMaxSize handle both axes with one body
 * through the member pointers in kLayoutAxes. A limit is either a plain number or a reference to
 * children by name; for the latter GetLimitExtent measures them and LimitEdge turns the extent
 * into an edge to reach or to cut at. The rectangle is changed in place, and S_FALSE reports a
 * change. SetFillPlacement stands apart and makes the control fill its parent's client area.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/LayoutAxis.h"

namespace BV {
namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();  // 2^-52
// The name of a size limit that measures all children.
constexpr const char16_t *kAllChildren = u"Children";
// Text rectangles are measured for sizes within +-2^23.
constexpr double kTextLimit = 8388608.0;

// The edge a limit by name asks for: the relative part of the children's extent, from where the
// control would start with the extent as its size and its anchor point kept, plus the pixels.
double LimitEdge(double rel, double abs, double anchor, double position, double size, double extent) {
  // With rel 1, abs 10, anchor 0.5, position 100, size 50 and extent 80, the anchor point is 125,
  // the extent would start at 85 and the edge is 80 + 85 + 10 = 175.
  return rel * extent + (position + anchor * size - anchor * extent) + abs;
}

}  // namespace

// Returns false when the limit has nothing to act on: no children, no measurable extent, or an
// extent that equals the size already. A child index of -1 also ends here, since GetChildrenExtent
// answers 0 for it.
bool LControl::GetLimitExtent(const LayoutFields::LimitReference &reference, int32_t axis, double size,
                              double &extent) {
  const uint32_t count = mChildren.GetCount();
  if (count == 0)
    return false;
  int32_t first = 0;
  int32_t last = static_cast<int32_t>(count) - 1;
  if (reference.name != kAllChildren)
    first = last = mChildren.IndexOf(FindChild(reference.name).Get());
  extent = GetChildrenExtent(first, last, axis);
  return extent > 0 && extent != size;
}

BVRESULT LControl::ApplyMinSize(RectT<double> &rect) {
  const LayoutFields &fields = Fields();
  BVRESULT result = S_OK;
  // The horizontal axis has to come first: the vertical pass measures the text's height for the
  // width set here.
  for (int32_t index = 0; index < 2; ++index) {
    const LayoutAxis &axis = kLayoutAxes[index];
    double &position = rect.*axis.rectPosition;
    double &size = rect.*axis.rectSize;
    const double anchor = fields.*axis.anchor;
    const LayoutFields::LimitReference &reference = fields.*axis.minSize;
    if (!reference.named) {
      double minimum = fields.*axis.minSizeAbs;
      if (fields.*axis.textOverflow != LayoutFields::kOverflowClip)
        minimum = TextMinimum(index, rect, minimum);
      if (minimum > size) {
        // The growth is shared out by the anchor: at 0.5, position 100 and size 40 with a minimum
        // of 60 become position 90 and size 60.
        position -= RoundHalfAway(anchor * (minimum - size));
        size = minimum;
        result = S_FALSE;
      }
      continue;
    }
    double extent = 0.0;
    if (!GetLimitExtent(reference, index, size, extent))
      continue;
    const double edge = LimitEdge(fields.*axis.minSizeRel, fields.*axis.minSizeAbs, anchor, position, size, extent);
    if (edge < position) {
      // Growing towards the start takes an anchor above 0, by which the reach is divided below.
      if (anchor <= 0 || anchor > 1) {
        result = E_FAIL;
        continue;
      }
      const double reach = position - edge;
      position = edge;
      // Keeps the anchor point: at 0.5, position 100, size 50 and edge 90 give a reach of 10 and a
      // size of 50 + 20 = 70, with the middle still at 125.
      size += RoundHalfAway(reach / anchor);
      result = S_FALSE;
    } else if (edge > position + size) {
      if (anchor < 0 || anchor >= 1) {
        result = E_FAIL;
        continue;
      }
      // The mirror case: at 0.5, position 100, size 50 and edge 160 give position 90 and size 70.
      // An anchor of 1 cannot grow this way and would divide by zero.
      position -= RoundHalfAway(anchor * (edge - (position + size)) / (1 - anchor));
      size = RoundHalfAway(edge) - position;
      result = S_FALSE;
    }
  }
  return result;
}

BVRESULT LControl::ApplyMaxSize(RectT<double> &rect) {
  const LayoutFields &fields = Fields();
  BVRESULT result = S_OK;
  for (int32_t index = 0; index < 2; ++index) {
    const LayoutAxis &axis = kLayoutAxes[index];
    double &position = rect.*axis.rectPosition;
    double &size = rect.*axis.rectSize;
    const double anchor = fields.*axis.anchor;
    const LayoutFields::LimitReference &reference = fields.*axis.maxSize;
    if (!reference.named) {
      const double maximum = fields.*axis.maxSizeAbs;
      // A maximum of 0 means that there is none.
      if (maximum != 0 && size > maximum) {
        position -= RoundHalfAway(anchor * (maximum - size));
        size = maximum;
        result = S_FALSE;
      }
      continue;
    }
    double extent = 0.0;
    if (!GetLimitExtent(reference, index, size, extent))
      continue;
    const double edge = LimitEdge(fields.*axis.maxSizeRel, fields.*axis.maxSizeAbs, anchor, position, size, extent);
    // Only an edge strictly inside the control cuts it.
    if (edge <= position || edge >= position + size)
      continue;
    const double newPosition = position - RoundHalfAway(anchor * (edge - (position + size)));
    const double newSize = RoundHalfAway(edge) - newPosition;
    // Position 100, size 50, anchor 0.5 and edge 130 give position 110 and size 20. With edge 110
    // the position would be 120 and the size -10, so position 100 stays and the size becomes 10.
    if (newSize < 0 || edge - position < 1) {
      // The anchored cut would end before its own start, or past an edge within the first pixel:
      // the control keeps its position and ends on the last whole pixel before the edge.
      size = std::floor(edge - position);
    } else {
      position = newPosition;
      size = newSize;
    }
    result = S_FALSE;
  }
  return result;
}

double LControl::TextMinimum(int32_t axis, const RectT<double> &rect, double minimum) {
  const RCPtr<LLook> &look = GetLook(-1);
  const RCPtr<LFontText> label = look ? look->GetLabelText() : RCPtr<LFontText>();
  if (!label)
    return minimum;
  const LayoutFields &fields = Fields();
  const LLookDescriptor::TextProperties &text = look->GetDescriptor()->GetTextProperties();
  // Clamped before the cast, because converting a double outside the range of int32_t is
  // undefined.
  const RectT<float> room = look->GetTextRect(static_cast<int32_t>(std::clamp(rect.width, -kTextLimit, kTextLimit)),
                                              static_cast<int32_t>(std::clamp(rect.height, -kTextLimit, kTextLimit)));
  if (axis == 0) {
    if (fields.TextOverflowXType != LayoutFields::kOverflowExpand)
      return minimum;
    label->SetWrap(false);
    const double missing = std::ceil(label->GetTextWidth() - double(room.width));
    // The text area gets only its relative share of each added pixel: between 0.25 and 0.75 of the
    // width, 10 missing pixels need 20 more. Equal fractions divide by zero, which isfinite
    // catches.
    const double extra = std::ceil(missing / double(text.TextRightRel - text.TextLeftRel));
    if (missing > 0 && std::isfinite(extra))
      minimum = std::max(minimum, rect.width + extra);
    // A label that would make the control wider than its maximum wraps instead.
    if (fields.XMaxSizeAbs > 0 && !fields.XMaxSizeToControl.named && minimum > fields.XMaxSizeAbs) {
      minimum = fields.XMaxSizeAbs;
      // Wrapping stays on, so the vertical pass asks for the height of the wrapped lines.
      label->SetWrap(true);
    }
    return minimum;
  }
  const double missing =
      std::ceil(label->GetTextHeight(static_cast<int32_t>(std::clamp(rect.width, -kTextLimit, kTextLimit))) -
                double(room.height));
  const double extra = std::ceil(missing / double(text.TextBottomRel - text.TextTopRel));
  if (missing > 0 && std::isfinite(extra))
    minimum = std::max(minimum, rect.height + extra);
  return minimum;
}

double LControl::GetChildrenExtent(int32_t first, int32_t last, int32_t axisIndex) {
  if (first < 0 || last < first || axisIndex < 0 || axisIndex > 1)
    return 0.0;
  const LayoutAxis &axis = kLayoutAxes[axisIndex];
  const double scroll = mScrollOffset.*axis.coordinate;
  const double clientOrigin = GetClientRect().*axis.rectPosition;
  // Starting at 0 leaves out children that end before the control's own origin.
  double extent = 0.0;
  for (int32_t i = last; i >= first; --i) {
    const LControl &child = *mChildren.GetAt(static_cast<uint32_t>(i), kInsertionOrder);
    const LayoutFields &fields = child.Fields();
    // A control that floats outside its parent does not make the parent grow, unless it was
    // named alone.
    if (!fields.ClipToParent && first != last)
      continue;
    double start = child.mBounds.*axis.rectPosition - scroll + clientOrigin;
    if (fields.*axis.docked)
      start -= scroll;
    extent = std::max(extent, start + child.mBounds.*axis.rectSize);
  }
  if (extent <= kEpsilon)
    return 0.0;
  // The children end inside the client area; the border beyond it belongs to the control too.
  if (const LLook *look = LookForGeometry(-1)) {
    const RectT<int32_t> &client = look->GetClientRect();
    // A look 100 wide with a client area at 10 of width 80 adds the remaining 10.
    extent += axisIndex == 0 ? look->GetWidth() - client.x - client.width : look->GetHeight() - client.y - client.height;
  }
  return extent;
}

bool LControl::SetFillPlacement() {
  LLayoutDescriptor::AxisPosition position[2];
  LLayoutDescriptor::AxisSize size[2];
  for (int32_t axis = 0; axis < 2; ++axis) {
    // Read only for the names and docked flags, which survive; offsets and sizes are replaced.
    // Without a layout the defaults stand in.
    if (mLayout)
      mLayout->GetAxisPlacement(axis, position[axis], size[axis]);
    position[axis] = {0.0f, LayoutFields::kPositionClient, position[axis].name, 0.0f, 0.0, position[axis].docked};
    size[axis] = {LayoutFields::kSizeClient, size[axis].name, 1.0f, 0.0};
  }
  return SetPlacement(position[0], size[0], position[1], size[1]);
}

}  // namespace BV
