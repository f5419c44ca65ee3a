/*
 * Converts points and rectangles between double, float and 32-bit integer coordinates, and rounds,
 * snaps and intersects them. The scalar helpers at the top decide rounding, range and not-a-number
 * handling, and the public functions apply them per coordinate or per edge. Rectangles store a
 * size rather than far edges, so the edge-based functions first form right and bottom, work on
 * those, then subtract to get the size back. Nothing is kept between calls.
 */
#include "framework/core/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace BV {
namespace {

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr double kFloatLimit = 8388608.0;  // 2^23
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();  // 2^-52
constexpr double kAllWhole = 4503599627370496.0;  // 2^52: from here on every double is whole

// Halves away from zero; the caller keeps v inside the 32-bit range.
int32_t RoundToInt(double v) { return static_cast<int32_t>(v >= 0 ? v + 0.5 : v - 0.5); }

// The limits are tested before the cast because converting an out-of-range double to an integer is
// undefined. Both end values still pass through RoundToInt correctly: 2147483647.0 + 0.5 is cut
// back to 2147483647.
int32_t DoubleToInt(double v) {
  if (std::isnan(v) || v < -2147483648.0)
    return kIntMin;
  if (v > 2147483647.0)
    return kIntMax;
  return RoundToInt(v);
}

// 2147483647 has no float, so the upper bound is 2^31 itself.
int32_t FloatToInt(float v) {
  if (std::isnan(v) || v < -2147483648.0f)
    return kIntMin;
  if (v >= 2147483648.0f)
    return kIntMax;
  return RoundToInt(v);
}

// Limits the range only; a fraction is kept as far as a float can hold it.
float DoubleToFloat(double v) {
  if (std::isnan(v) || v < -kFloatLimit)
    return static_cast<float>(-kFloatLimit);
  if (v > kFloatLimit)
    return static_cast<float>(kFloatLimit);
  return static_cast<float>(v);
}

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, kIntMin, kIntMax));
}

// Cuts the fraction off through a 64-bit integer. Values that are whole already, infinite or not
// a number are left as they are, as no integer holds all of them.
double CutFraction(double v) {
  return std::fabs(v) < kAllWhole ? static_cast<double>(static_cast<int64_t>(v)) : v;
}

double RoundWhole(double v) {
  // The negated test also catches not-a-number. Large values must skip the addition: 2^52 + 1 plus
  // 0.5 is a tie that would round to 2^52 + 2.
  if (!(std::fabs(v) < kAllWhole))
    return v;
  return CutFraction(v >= 0 ? v + 0.5 : v - 0.5);
}

// The floor of v, except that a value less than about one relative epsilon below a whole number
// counts as that whole number.
double SnapDown(double v) {
  // CutFraction cuts towards zero, so negatives are first moved down by one: -2.5 becomes about
  // -3.5, then -3. The epsilon term keeps whole negatives in place: -3 lands just above -4 and is
  // cut to -3.
  return CutFraction(v >= 0 ? v + v * kEpsilon : v - (v * kEpsilon + 1.0));
}

}  // namespace

PointT<int32_t> ToIntPoint(const PointT<double> &point) {
  return {DoubleToInt(point.x), DoubleToInt(point.y)};
}

PointT<int32_t> ToIntPoint(const PointT<float> &point) {
  return {FloatToInt(point.x), FloatToInt(point.y)};
}

RectT<int32_t> ToIntRect(const RectT<double> &rect) {
  return {DoubleToInt(rect.x), DoubleToInt(rect.y), DoubleToInt(rect.width),
          DoubleToInt(rect.height)};
}

PointT<double> ToDoublePoint(const PointT<int32_t> &point) {
  return {double(point.x), double(point.y)};
}

RectT<double> ToDoubleRect(const RectT<int32_t> &rect) {
  return {double(rect.x), double(rect.y), double(rect.width), double(rect.height)};
}

PointT<float> ToFloatPoint(const PointT<double> &point) {
  return {DoubleToFloat(point.x), DoubleToFloat(point.y)};
}

PointT<int32_t> AddRoundedPoint(const PointT<int32_t> &p, const PointT<double> &q) {
  const PointT<int32_t> rounded = ToIntPoint(q);
  return {Saturate(int64_t(p.x) + rounded.x), Saturate(int64_t(p.y) + rounded.y)};
}

void RoundPoint(PointT<double> &point) {
  point.x = RoundWhole(point.x);
  point.y = RoundWhole(point.y);
}

double RoundHalfAway(double v) { return RoundWhole(v); }

void RoundRectToPixels(RectT<double> &rect) {
  // The far edges need the unrounded x and y, so they come first. With x 0.5 and width 1.5 the
  // edges become 1 and 2, giving width 1, where ToIntRect would give 2.
  const double right = RoundWhole(rect.x + rect.width);
  const double bottom = RoundWhole(rect.y + rect.height);
  rect.x = RoundWhole(rect.x);
  rect.y = RoundWhole(rect.y);
  rect.width = right - rect.x;
  rect.height = bottom - rect.y;
}

bool IntersectIntRect(const RectT<int32_t> &a, const RectT<int32_t> &b, RectT<int32_t> &result) {
  // 64-bit edges keep x + width from overflowing. Ranges 0 to 10 and 20 to 30 give left 20 and
  // right 10, so width -10 and false.
  const int64_t left = std::max(a.x, b.x);
  const int64_t top = std::max(a.y, b.y);
  const int64_t right = std::min(int64_t(a.x) + a.width, int64_t(b.x) + b.width);
  const int64_t bottom = std::min(int64_t(a.y) + a.height, int64_t(b.y) + b.height);
  result = {int32_t(left), int32_t(top), Saturate(right - left), Saturate(bottom - top)};
  return result.width >= 1 && result.height >= 1;
}

bool IntersectRect(const RectT<double> &a, const RectT<double> &b, RectT<double> &result) {
  const double left = std::max(a.x, b.x);
  const double top = std::max(a.y, b.y);
  const double right = std::min(a.x + a.width, b.x + b.width);
  const double bottom = std::min(a.y + a.height, b.y + b.height);
  result = {left, top, right - left, bottom - top};
  return result.width > kEpsilon && result.height > kEpsilon;
}

void SnapRectToPixels(RectT<double> &rect) {
  // Flipping keeps the covered area: x 5 with width -2 becomes x 3 with width 2.
  if (rect.width < 0) {
    rect.x += rect.width;
    rect.width = -rect.width;
  }
  if (rect.height < 0) {
    rect.y += rect.height;
    rect.height = -rect.height;
  }
  // A rectangle inside one pixel ends with size 0: x 0.2 and width 0.5 put both edges at 0.
  const double right = SnapDown(rect.x + rect.width);
  const double bottom = SnapDown(rect.y + rect.height);
  const double left = SnapDown(rect.x);
  const double top = SnapDown(rect.y);
  rect = {left, top, right - left, bottom - top};
}

}  // namespace BV
