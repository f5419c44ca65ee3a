#pragma once

#include <cstdint>

#include "framework/core/Array.h"
#include "framework/core/Geometry.h"

namespace BV {

// Points that the caller owns and a back-end draws as segments, a line or a polygon. Back-ends
// keep what they build from it between frames, found by the object's identity; the owner sets
// the changed flag whenever it changes the points, and a back-end clears it when it rebuilds.
// A new object, and one that has been copied into, starts changed, so that nothing cached for an
// earlier object at the same address is ever drawn for it.
template <class T>
class PolylineT {
public:
  PolylineT() = default;
  PolylineT(const PolylineT &other) : mPoints(other.mPoints), mLineWidth(other.mLineWidth) {}
  PolylineT &operator=(const PolylineT &other) {
    mPoints = other.mPoints;
    mLineWidth = other.mLineWidth;
    mChanged = true;
    return *this;
  }

  // The identity by which back-ends cache their drawing of the polyline.
  static intptr_t GetHandle(const PolylineT &polyline) { return reinterpret_cast<intptr_t>(&polyline); }

  // Stored contiguously, x then y of each point.
  Array<PointT<T>> &GetPoints() { return mPoints; }
  const Array<PointT<T>> &GetPoints() const { return mPoints; }
  float GetLineWidth() const { return mLineWidth; }
  void SetLineWidth(float width) { mLineWidth = width; }
  bool IsChanged() const { return mChanged; }
  void SetChanged(bool changed) { mChanged = changed; }

private:
  Array<PointT<T>> mPoints;
  float mLineWidth = 1.0f;
  bool mChanged = true;
};

}  // namespace BV
