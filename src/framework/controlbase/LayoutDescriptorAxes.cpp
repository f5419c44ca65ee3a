/*
 * Moves the placement and the limits of one axis between a layout record and plain per-axis
 * records. The axis number picks a row of member pointers, so the same statements serve x and y.
 * The setters store values as given, without checking ranges or names.
 */
#include "framework/controlbase/LayoutAxis.h"
#include "framework/controlbase/LayoutDescriptor.h"

namespace BV {
namespace {

// A limit has only a yes-or-no flag where a size has a kind: named becomes kSizeSibling, otherwise
// kSizeSelf.
LLayoutDescriptor::AxisSize LimitRecord(const LayoutFields::LimitReference &reference, float rel, double abs) {
  return {reference.named ? LayoutFields::kSizeSibling : LayoutFields::kSizeSelf, reference.name, rel, abs};
}

void StoreLimit(const LLayoutDescriptor::AxisSize &record, LayoutFields::LimitReference &reference, float &rel,
                double &abs) {
  // Every kind but kSizeSelf counts as named, so a limit stored with kSizeClient reads back as
  // kSizeSibling.
  reference = {record.kind != LayoutFields::kSizeSelf, record.name};
  rel = record.rel;
  abs = record.abs;
}

// Guards the index into the two-row table, so callers test it before they touch a row or an
// output.
bool IsAxis(int32_t axis) { return axis == 0 || axis == 1; }

}  // namespace

BVRESULT LLayoutDescriptor::GetAxisPlacement(int32_t axis, AxisPosition &position, AxisSize &size) const {
  if (!IsAxis(axis))
    return E_INVALIDARG;
  const LayoutAxis &a = kLayoutAxes[axis];
  position = {this->*a.anchor, (this->*a.position).kind, (this->*a.position).name, this->*a.positionRel,
              this->*a.positionAbs, this->*a.docked};
  size = {(this->*a.size).kind, (this->*a.size).name, this->*a.sizeRel, this->*a.sizeAbs};
  return S_OK;
}

BVRESULT LLayoutDescriptor::SetAxisPlacement(int32_t axis, const AxisPosition &position, const AxisSize &size) {
  if (!IsAxis(axis))
    return E_INVALIDARG;
  const LayoutAxis &a = kLayoutAxes[axis];
  this->*a.anchor = position.anchor;
  // Kind and name are replaced together, so no sibling name from an earlier reference remains.
  this->*a.position = {position.kind, position.name};
  this->*a.positionRel = position.rel;
  this->*a.positionAbs = position.abs;
  this->*a.docked = position.docked;
  this->*a.size = {size.kind, size.name};
  this->*a.sizeRel = size.rel;
  this->*a.sizeAbs = size.abs;
  return S_OK;
}

BVRESULT LLayoutDescriptor::GetAxisLimits(int32_t axis, AxisSize &minimum, AxisSize &maximum) const {
  if (!IsAxis(axis))
    return E_INVALIDARG;
  const LayoutAxis &a = kLayoutAxes[axis];
  minimum = LimitRecord(this->*a.minSize, this->*a.minSizeRel, this->*a.minSizeAbs);
  maximum = LimitRecord(this->*a.maxSize, this->*a.maxSizeRel, this->*a.maxSizeAbs);
  return S_OK;
}

// Minimum and maximum are stored independently; a minimum above the maximum is not refused here.
BVRESULT LLayoutDescriptor::SetAxisLimits(int32_t axis, const AxisSize &minimum, const AxisSize &maximum) {
  if (!IsAxis(axis))
    return E_INVALIDARG;
  const LayoutAxis &a = kLayoutAxes[axis];
  StoreLimit(minimum, this->*a.minSize, this->*a.minSizeRel, this->*a.minSizeAbs);
  StoreLimit(maximum, this->*a.maxSize, this->*a.maxSizeRel, this->*a.maxSizeAbs);
  return S_OK;
}

}  // namespace BV
