#pragma once

#include <memory>
#include <vector>

#include "platform/draw/DrawTypes.h"

// The pixels behind a Bitmap. Internal to the drawing layer.
namespace BV::Platform::Detail {

// Straight images keep their exact straight pixels and make Cairo's premultiplied surface from
// them only when they are drawn or drawn into; premultiplied images (drawing surfaces) keep the
// surface alone. Whichever side was written last is converted to the other on the next read;
// pixels that drawing left alone keep their exact straight value.
class PixelStore {
public:
  // A transparent store of the given size; Ok, InvalidParameter or OutOfMemory.
  static Status Create(int width, int height, bool premultiplied, std::shared_ptr<PixelStore> &store);

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  bool IsPremultiplied() const { return mPremultiplied; }
  bool IsLocked() const { return mLocked; }

  // The straight pixels of a straight store, row after row (width pixels a row), for filling
  // right after Create.
  uint32_t *StraightPixels() { return mStraight.data(); }

  // The Cairo surface with every change made so far; null (with the status) when it cannot be
  // made. ForWriting also records that Cairo is about to change it.
  cairo_surface_t *SurfaceForReading(Status &status);
  cairo_surface_t *SurfaceForWriting(Status &status);

  // Straight 0xAARRGGBB pixels of a rectangle inside the store, to and from a buffer whose rows
  // are stride pixels apart.
  void ReadStraight(const RectI &rect, uint32_t *pixels, int stride);
  void WriteStraight(const RectI &rect, const uint32_t *pixels, int stride);

  // One lock at a time: WrongState when locked already, InvalidParameter for a rectangle not
  // inside the store or a mode with neither read nor write.
  Status Lock(const RectI &rect, int mode, uint8_t *&scan0, int &stride);
  Status Unlock();

  bool Contains(const RectI &rect) const;

private:
  void SyncStraight();

  enum class Newer { Neither, Straight, Surface };

  int mWidth = 0;
  int mHeight = 0;
  bool mPremultiplied = false;
  std::vector<uint32_t> mStraight;
  CairoPtr<cairo_surface_t> mSurface;
  Newer mNewer = Newer::Neither;

  bool mLocked = false;
  int mLockMode = 0;
  RectI mLockRect;
  std::vector<uint32_t> mLockBuffer;
};

// Grows a vector without letting an allocation failure escape; false when memory ran out.
bool TryResize(std::vector<uint32_t> &pixels, size_t count);

}  // namespace BV::Platform::Detail
