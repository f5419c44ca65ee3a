#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/Geometry.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"
#include "framework/renderer/RGBAColor.h"
#include "platform/draw/Bitmap.h"

namespace BV {

class LBitmap;
class LColorizer;

// Direct access to 32-bit pixels: rows GetPitch bytes apart, each pixel the bytes blue, green,
// red, alpha (straight alpha).
class IPixelBuffer {
public:
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  // The distance between rows in bytes.
  virtual int32_t GetPitch() const = 0;
  // Same as GetPixelPointer.
  virtual uint8_t *GetPixelAddress(int32_t x, int32_t y) const = 0;
  // The first byte of pixel (x, y); not checked against the size.
  virtual uint8_t *GetPixelPointer(int32_t x, int32_t y) const = 0;

protected:
  ~IPixelBuffer() = default;
};

// The pixels of a bitmap's area, locked in the owning image from construction to destruction.
// An image takes one lock at a time: a lock that cannot be had leaves the buffer empty (width
// and height 0, no pixels). A write lock stores the pixels back into the image when the buffer
// dies.
class LBitmapData : public IPixelBuffer, public virtual LRefCountedObject {
public:
  LBitmapData(const RCPtr<LBitmap> &bitmap, Platform::LockMode mode);

  int32_t GetWidth() const override { return mData.width; }
  int32_t GetHeight() const override { return mData.height; }
  int32_t GetPitch() const override { return mData.stride; }
  uint8_t *GetPixelAddress(int32_t x, int32_t y) const override { return GetPixelPointer(x, y); }
  uint8_t *GetPixelPointer(int32_t x, int32_t y) const override;

protected:
  ~LBitmapData() override;

private:
  RCPtr<LBitmap> mBitmap;
  Platform::BitmapData mData;
};

// An image of the skin: an embedded PNG resource, an image file, a bitmap made from a colour, or
// a view of a rectangle of another bitmap (a sub-bitmap) that shares that bitmap's image.
//
// Loaded bitmaps are shared through a process-wide name cache: loading a name twice gives the
// same object while anyone holds it. The cache's reference is a self-reference, so a loaded
// bitmap leaves the cache and dies when the last outside reference goes.
//
// A name beginning "::" is a "GDIPLUS" resource compiled into the program, named by the rest of
// the name upper-cased with "." and " " replaced by "_" ("::btn_down.png" is BTN_DOWN_PNG); any
// other name is an image file.
//
// UI thread only; the cache takes no lock. Prefetch decodes images on a thread of its own, which
// the cache never sees.
class LBitmap : public virtual LRefCountedObject {
public:
  // The cached bitmap of the name, else a newly loaded one (then cached); null when the image
  // cannot be loaded (nothing is cached then).
  static RCPtr<LBitmap> Load(const WString &name);
  // Decodes the images of the names that are not cached, in their order, on a thread of its own,
  // ahead of their loading: Load then takes an image decoded there. A new call drops what the
  // last queued for names it leaves out.
  static void Prefetch(const std::vector<WString> &names);
  // The number of bitmaps in the name cache.
  static size_t GetCachedCount();

  // A bitmap with a zero rect and no image.
  LBitmap();
  // Loads the image of the name (see Load); a failed load leaves the bitmap without an image.
  // The key is the bitmap's key in the name cache.
  LBitmap(const WString &name, const WString &key);

  // A view of (x, y, width, height) of this bitmap, sharing the owning image; a width or height
  // of 0 or less views the whole bitmap. The view's parent is the bitmap owning the image.
  RCPtr<LBitmap> CreateSubBitmap(int32_t x, int32_t y, int32_t width, int32_t height);
  // A new bitmap owning a copy of this bitmap's area; without an image when the copy fails.
  RCPtr<LBitmap> Clone() const;
  // The bitmap of the parent chain that owns the image (this one when it owns one).
  LBitmap *GetOwnerBitmap();
  const LBitmap *GetOwnerBitmap() const;
  // The identity of the owning image (the key of texture caches); 0 for a null bitmap or one
  // without an image.
  static uintptr_t GetHandle(const RCPtr<LBitmap> &bitmap);

  // Pixel (x, y) of this bitmap's area, channels 0 to 1; all zeros when it cannot be read (the
  // failure is kept as the image's last status).
  RGBAColor GetPixel(int32_t x, int32_t y) const;
  // The pixels of the owning bitmap's whole area, locked for reading.
  RCPtr<LBitmapData> LockBits();

  // Recolours the bitmap's area in place with the colorizer's solid colour, weighted by the
  // colour's alpha times alphaFactor; each pixel keeps its alpha. A gradient colorizer throws
  // (gradient fills are not available), as do a null bitmap or colorizer and pixels that cannot
  // be locked.
  static void ApplyColorizer(const RCPtr<LBitmap> &bitmap, const RCPtr<LColorizer> &colorizer, float alphaFactor);
  // Colouring through a mask is not available: always throws a domain error.
  [[noreturn]] static void ApplyColorizer(const RCPtr<LBitmap> &bitmap, const RCPtr<LColorizer> &colorizer,
                                          float alphaFactor, const RCPtr<LBitmap> &mask);
  // A bitmap of the size filled with the colorizer's colour, its alpha times alphaFactor. A
  // width or height of 0 or less throws, as do a null or a gradient colorizer.
  static RCPtr<LBitmap> CreateColorizedBitmap(const RCPtr<LColorizer> &colorizer, float alphaFactor, int32_t width,
                                              int32_t height);
  // A bitmap of the size with every pixel the colour; a width or height of 0 or less throws.
  static RCPtr<LBitmap> CreateFilledBitmap(int32_t width, int32_t height, const RGBAColor &color);
  // Gradient fills are not available: always throws a domain error.
  [[noreturn]] static RCPtr<LBitmap> CreateGradientFilledBitmap(int32_t width, int32_t height,
                                                                const RGBAColor &startColor,
                                                                const RGBAColor &endColor, bool radial);
  // The bitmap of a colorized visual part: a recoloured copy of the image, else of the mask,
  // else a colorized bitmap of the size. Image and mask together throw (masks are not
  // available).
  static RCPtr<LBitmap> CreateColorizedPartBitmap(const RCPtr<LBitmap> &image, const RCPtr<LColorizer> &colorizer,
                                                  float alphaFactor, int32_t width, int32_t height,
                                                  const RCPtr<LBitmap> &mask);

  // Leaves the name cache when only the cache's reference remains.
  BVRESULT ReleaseInternalReferences() override;

  // The area of the owning image that this bitmap shows.
  const RectT<int32_t> &GetRect() const { return mRect; }
  int32_t GetWidth() const { return mRect.width; }
  int32_t GetHeight() const { return mRect.height; }
  // The bitmap owning the image this one views; null for a bitmap that owns its image.
  const RCPtr<LBitmap> &GetParent() const { return mParent; }
  // The name it was loaded by; empty for made bitmaps.
  const WString &GetName() const { return mName; }
  // The image of the owning bitmap, null when there is none. Drawing reads its pixels over
  // GetRect.
  Platform::Bitmap *GetImage() const;

protected:
  ~LBitmap() override;

private:
  // Owns the image; rect (0, 0, image size).
  explicit LBitmap(std::unique_ptr<Platform::Bitmap> image);

  RectT<int32_t> mRect;
  RCPtr<LBitmap> mParent;
  WString mName;
  WString mKey;
  std::unique_ptr<Platform::Bitmap> mImage;
};

}  // namespace BV
