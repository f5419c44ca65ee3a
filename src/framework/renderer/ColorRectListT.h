#pragma once

#include <cstdint>

#include "framework/core/Array.h"
#include "framework/core/Geometry.h"

namespace BV {

// Rectangles that the caller owns, each filled in its own colour (0xAARRGGBB, the parallel
// array), every one scaled by the list's scale. Cached by back-ends and flagged by the owner as
// PolylineT is.
template <class T>
class ColorRectListT {
public:
  ColorRectListT() = default;
  ColorRectListT(const ColorRectListT &other)
      : mRects(other.mRects), mColors(other.mColors), mScaleX(other.mScaleX), mScaleY(other.mScaleY) {}
  ColorRectListT &operator=(const ColorRectListT &other) {
    mRects = other.mRects;
    mColors = other.mColors;
    mScaleX = other.mScaleX;
    mScaleY = other.mScaleY;
    mChanged = true;
    return *this;
  }

  // The identity by which back-ends cache their drawing of the list.
  static intptr_t GetHandle(const ColorRectListT &list) { return reinterpret_cast<intptr_t>(&list); }

  Array<RectT<T>> &GetRects() { return mRects; }
  const Array<RectT<T>> &GetRects() const { return mRects; }
  Array<uint32_t> &GetColors() { return mColors; }
  const Array<uint32_t> &GetColors() const { return mColors; }
  T GetScaleX() const { return mScaleX; }
  T GetScaleY() const { return mScaleY; }
  void SetScale(T scaleX, T scaleY) {
    mScaleX = scaleX;
    mScaleY = scaleY;
  }
  bool IsChanged() const { return mChanged; }
  void SetChanged(bool changed) { mChanged = changed; }

private:
  Array<RectT<T>> mRects;
  Array<uint32_t> mColors;
  T mScaleX = 1;
  T mScaleY = 1;
  bool mChanged = true;
};

}  // namespace BV
