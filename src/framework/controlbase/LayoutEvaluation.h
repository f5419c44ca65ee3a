#pragma once

#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/core/Geometry.h"
#include "framework/core/Result.h"

namespace BV {

class LControl;

// The rectangle a layout record gives a control, in its parent's content coordinates, its edges
// rounded to whole pixels (before the minimum and maximum sizes). With a parent the references
// are the parent, its client area and its children, and the other arguments are not read;
// without one (a top control) "Parent"/"Screen" stand for `screen`, "Client"/"Active Window" for
// the window's `clientSize` (width in x, height in y), and a named reference for the `pointer`.
// E_INVALIDARG without a layout record, else 0.
BVRESULT ComputeLayoutRect(const LLayoutDescriptor *layout, const LControl *parent, const RectT<double> &screen,
                           const PointT<double> &clientSize, const PointT<double> &pointer, RectT<double> &rect);

}  // namespace BV
