#pragma once

#include <cstdint>

namespace BV {

template <typename T>
struct PointT {
  T x = 0;
  T y = 0;

  friend bool operator==(const PointT &, const PointT &) = default;
};

// The right edge is x + width, the bottom edge y + height.
template <typename T>
struct RectT {
  T x = 0;
  T y = 0;
  T width = 0;
  T height = 0;

  friend bool operator==(const RectT &, const RectT &) = default;
};

// Every change of coordinate type goes through these, so that all code converts alike: to the
// nearest whole number with halves away from zero, saturating instead of wrapping around.
// Not-a-number goes to the lowest value.

// Each coordinate rounded and saturated to the 32-bit range.
PointT<int32_t> ToIntPoint(const PointT<double> &point);
PointT<int32_t> ToIntPoint(const PointT<float> &point);
// Each value converted on its own: the right edge is the rounded x plus the rounded width.
RectT<int32_t> ToIntRect(const RectT<double> &rect);
PointT<double> ToDoublePoint(const PointT<int32_t> &point);
RectT<double> ToDoubleRect(const RectT<int32_t> &rect);
// Saturated to +-2^23, beyond which a float no longer holds every whole number.
PointT<float> ToFloatPoint(const PointT<double> &point);

// p + ToIntPoint(q), saturated to the 32-bit range.
PointT<int32_t> AddRoundedPoint(const PointT<int32_t> &p, const PointT<double> &q);
// Each coordinate replaced by its nearest whole number, halves away from zero.
void RoundPoint(PointT<double> &point);
// The nearest whole number, halves away from zero.
double RoundHalfAway(double v);
// Each edge (left, top, right, bottom) replaced by its nearest whole number, halves away from
// zero; width and height become the distances between the rounded edges.
void RoundRectToPixels(RectT<double> &rect);

// The overlap of a and b, written to result even when empty (its width or height may then be
// negative). True when the overlap is at least one unit wide and high.
bool IntersectIntRect(const RectT<int32_t> &a, const RectT<int32_t> &b, RectT<int32_t> &result);
// The same over doubles; true when width and height both exceed 2^-52.
bool IntersectRect(const RectT<double> &a, const RectT<double> &b, RectT<double> &result);

// Makes a negative width or height positive by moving the origin, then moves every edge down to
// the whole pixel it lies in; an edge within about one relative 2^-52 below a whole number counts
// as on it.
void SnapRectToPixels(RectT<double> &rect);

}  // namespace BV
