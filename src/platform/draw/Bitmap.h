#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/draw/DrawTypes.h"

namespace BV::Platform {

namespace Detail {
class PixelStore;
}

// How a bitmap keeps its pixels, with GDI+'s format numbers: straight alpha (images, exact
// pixels) or premultiplied (drawing surfaces, fastest to draw into and from).
enum class PixelFormat { Argb32 = 0x26200A, PArgb32 = 0xE200B };

enum class LockMode { Read = 1, Write = 2, ReadWrite = 3 };

// Locked pixels: always 32-bit straight alpha in the bytes blue, green, red, alpha (one
// 0xAARRGGBB value per pixel), rows stride bytes apart, valid until UnlockBits.
struct BitmapData {
  int width = 0;
  int height = 0;
  int stride = 0;
  uint8_t *scan0 = nullptr;
};

// An image in memory. A bitmap that could not be made has width and height 0, its failure as
// its last status, and fails every operation with InvalidParameter.
class Bitmap : public StatusKeeper {
public:
  Bitmap() = default;
  // Transparent black pixels; InvalidParameter for a side outside 1 to 32767.
  Bitmap(int width, int height, PixelFormat format = PixelFormat::Argb32);

  // Decodes a PNG image (any PNG colour type and depth) into straight 32-bit pixels.
  // UnknownImageFormat when the bytes are not PNG, GenericError when the PNG is damaged,
  // FileNotFound when the file cannot be opened or is no regular file (never waited for).
  static Bitmap FromMemory(const void *bytes, size_t size);
  static Bitmap FromFile(const std::string &path);

  Bitmap(Bitmap &&) = default;
  Bitmap &operator=(Bitmap &&) = default;

  int GetWidth() const;
  int GetHeight() const;
  PixelFormat GetPixelFormat() const;

  // One pixel as straight 0xAARRGGBB; InvalidParameter outside the bitmap, ObjectBusy while
  // the bitmap is locked.
  Status GetPixel(int x, int y, Argb &color) const;
  Status SetPixel(int x, int y, Argb color);

  // Locks a rectangle inside the bitmap for direct access to its pixels (see BitmapData). A read
  // lock fills the pixels with the bitmap's; a write lock stores them back on UnlockBits. One
  // lock at a time: a second lock is WrongState, and drawing with or into a locked bitmap is
  // ObjectBusy. The bitmap must outlive its lock.
  Status LockBits(const RectI &rect, LockMode mode, BitmapData &data);
  Status UnlockBits(BitmapData &data);

  // A new bitmap of the same format holding a copy of an area inside this one.
  Bitmap Clone(const RectI &area) const;

private:
  friend class Graphics;
  friend class TextureBrush;
  friend class CachedBitmap;

  explicit Bitmap(Status failure);

  // The store, or null with the status (kept too) when the bitmap is empty or locked.
  Detail::PixelStore *UsableStore(Status &status) const;

  std::shared_ptr<Detail::PixelStore> mStore;
};

// A premultiplied copy of a bitmap made for fast drawing at its own size
// (Graphics::DrawCachedBitmap). Later changes to the bitmap do not reach the copy.
class CachedBitmap : public StatusKeeper {
public:
  explicit CachedBitmap(const Bitmap &bitmap);

private:
  friend class Graphics;
  Detail::CairoPtr<cairo_surface_t> mSurface;
};

}  // namespace BV::Platform
