/*
 * Describes the x and y axes as two rows of member pointers, so that code can take a row and apply
 * one rule to either axis. A row holds no layout values: it has to be combined with a record,
 * rectangle or point to reach a field.
 */
#pragma once

#include <cstdint>

#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/core/Geometry.h"

namespace BV {

// The fields of one axis of a layout record, and the coordinates of that axis in rectangles and
// points, as member pointers: the layout rules are written once and run for x and for y.
struct LayoutAxis {
  bool LayoutFields::*docked;
  float LayoutFields::*anchor;
  LayoutFields::Reference LayoutFields::*position;
  // Relative parts are float and absolute parts double, here and in the sizes and limits below.
  float LayoutFields::*positionRel;
  double LayoutFields::*positionAbs;
  LayoutFields::Reference LayoutFields::*size;
  float LayoutFields::*sizeRel;
  double LayoutFields::*sizeAbs;
  LayoutFields::LimitReference LayoutFields::*minSize;
  float LayoutFields::*minSizeRel;
  double LayoutFields::*minSizeAbs;
  LayoutFields::LimitReference LayoutFields::*maxSize;
  float LayoutFields::*maxSizeRel;
  double LayoutFields::*maxSizeAbs;
  int32_t LayoutFields::*textOverflow;
  // With the x row this selects a rectangle's x, with the y row its y.
  double RectT<double>::*rectPosition;
  double RectT<double>::*rectSize;
  double PointT<double>::*coordinate;
};

// Index 0 is x and 1 is y. Entries are matched by position, and several members share a type, so
// two swapped entries could still compile; keep the order of the struct. For example,
// rect.*kLayoutAxes[1].rectSize is the rectangle's height.
inline constexpr LayoutAxis kLayoutAxes[2] = {
    {&LayoutFields::XIsDocked, &LayoutFields::XPlacementAnchor, &LayoutFields::XPositionToControl,
     &LayoutFields::XPositionRel, &LayoutFields::XPositionAbs, &LayoutFields::XSizeToControl, &LayoutFields::XSizeRel,
     &LayoutFields::XSizeAbs, &LayoutFields::XMinSizeToControl, &LayoutFields::XMinSizeRel,
     &LayoutFields::XMinSizeAbs, &LayoutFields::XMaxSizeToControl, &LayoutFields::XMaxSizeRel,
     &LayoutFields::XMaxSizeAbs, &LayoutFields::TextOverflowXType, &RectT<double>::x, &RectT<double>::width,
     &PointT<double>::x},
    {&LayoutFields::YIsDocked, &LayoutFields::YPlacementAnchor, &LayoutFields::YPositionToControl,
     &LayoutFields::YPositionRel, &LayoutFields::YPositionAbs, &LayoutFields::YSizeToControl, &LayoutFields::YSizeRel,
     &LayoutFields::YSizeAbs, &LayoutFields::YMinSizeToControl, &LayoutFields::YMinSizeRel,
     &LayoutFields::YMinSizeAbs, &LayoutFields::YMaxSizeToControl, &LayoutFields::YMaxSizeRel,
     &LayoutFields::YMaxSizeAbs, &LayoutFields::TextOverflowYType, &RectT<double>::y, &RectT<double>::height,
     &PointT<double>::y},
};

}  // namespace BV
