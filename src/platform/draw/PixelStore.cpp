/*
 * Keeps a bitmap's pixels as a straight ARGB vector, a premultiplied Cairo surface or both,
 * converting when the other side is asked for. mNewer names the side whose changes the other
 * lacks: SurfaceForReading carries straight changes to the surface, SyncStraight carries drawn
 * ones back, and both then set Neither. A premultiplied store has only the surface, so its mNewer
 * stays Neither. Lock works on a separate buffer that Unlock copies back.
 */
#include "platform/draw/PixelStore.h"

#include <cairo.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace BV::Platform::Detail {

void CairoDeleter::operator()(cairo_t *cr) const { cairo_destroy(cr); }
void CairoDeleter::operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
void CairoDeleter::operator()(cairo_pattern_t *pattern) const { cairo_pattern_destroy(pattern); }
void CairoDeleter::operator()(cairo_scaled_font_t *font) const { cairo_scaled_font_destroy(font); }

// Zeroes old elements too, so a lock buffer starts as transparent pixels. A count beyond the
// vector's maximum throws length_error, not bad_alloc.
bool TryResize(std::vector<uint32_t> &pixels, size_t count) {
  try {
    pixels.assign(count, 0);
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  } catch (const std::length_error &) {
    return false;
  }
}

namespace {

// Cairo's image surfaces are at most this wide and high.
constexpr int kMaxSide = 32767;

// Adding 127 rounds to the nearest value: 0x80C80000 has red 200 and alpha 128, (25600 + 127) /
// 255 = 100, giving 0x80640000. Alpha 0 loses its colour.
uint32_t Premultiply(uint32_t argb) {
  uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  auto channel = [a](uint32_t c) { return (c * a + 127) / 255; };
  return a << 24 | channel(argb >> 16 & 0xFF) << 16 | channel(argb >> 8 & 0xFF) << 8 |
         channel(argb & 0xFF);
}

// Not an exact inverse: red 100 at alpha 128 gives (25500 + 64) / 128 = 199, where 200 went in.
// The cap keeps a channel larger than its alpha from spilling into the next one.
uint32_t Unpremultiply(uint32_t pargb) {
  uint32_t a = pargb >> 24;
  if (a == 255) return pargb;
  if (a == 0) return 0;
  auto channel = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  return a << 24 | channel(pargb >> 16 & 0xFF) << 16 | channel(pargb >> 8 & 0xFF) << 8 |
         channel(pargb & 0xFF);
}

// Cairo's stride is in bytes, so the row offset is added before the cast to pixels.
uint32_t *SurfaceRow(cairo_surface_t *surface, int y) {
  return reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(surface) +
                                      static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface));
}

Status FromCairo(cairo_status_t status) {
  switch (status) {
  case CAIRO_STATUS_SUCCESS: return Status::Ok;
  case CAIRO_STATUS_NO_MEMORY: return Status::OutOfMemory;
  case CAIRO_STATUS_INVALID_SIZE: return Status::InvalidParameter;
  default: return Status::GenericError;
  }
}

}  // namespace

Status PixelStore::Create(int width, int height, bool premultiplied,
                          std::shared_ptr<PixelStore> &store) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
    return Status::InvalidParameter;
  auto made = std::shared_ptr<PixelStore>(new (std::nothrow) PixelStore);
  if (!made) return Status::OutOfMemory;
  made->mWidth = width;
  made->mHeight = height;
  made->mPremultiplied = premultiplied;
  if (premultiplied) {
    Status status = Status::Ok;
    // Makes the surface now, because reading and writing a premultiplied store use mSurface
    // without checking it.
    made->SurfaceForReading(status);
    if (status != Status::Ok) return status;
  } else {
    if (!TryResize(made->mStraight, static_cast<size_t>(width) * height)) return Status::OutOfMemory;
    // Pixels filled in after Create thus reach the surface on its first use.
    made->mNewer = Newer::Straight;
  }
  store = std::move(made);
  return Status::Ok;
}

cairo_surface_t *PixelStore::SurfaceForReading(Status &status) {
  status = Status::Ok;
  if (!mSurface) {
    // Cairo reports failure through the surface's status, not a null pointer; a failed surface is
    // not kept, so the next call tries again.
    CairoPtr<cairo_surface_t> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, mWidth, mHeight));
    status = FromCairo(cairo_surface_status(surface.get()));
    if (status != Status::Ok) return nullptr;
    mSurface = std::move(surface);
  }
  if (mNewer == Newer::Straight) {
    // Cairo needs a flush before its pixels are touched directly and a dirty mark afterwards.
    cairo_surface_flush(mSurface.get());
    for (int y = 0; y < mHeight; ++y) {
      const uint32_t *from = mStraight.data() + static_cast<size_t>(y) * mWidth;
      std::transform(from, from + mWidth, SurfaceRow(mSurface.get(), y), Premultiply);
    }
    cairo_surface_mark_dirty(mSurface.get());
    mNewer = Newer::Neither;
  }
  return mSurface.get();
}

cairo_surface_t *PixelStore::SurfaceForWriting(Status &status) {
  cairo_surface_t *surface = SurfaceForReading(status);
  // Set before the caller draws. A straight read in between resets it, so drawing after one needs
  // a new call here.
  if (surface && !mPremultiplied) mNewer = Newer::Surface;
  return surface;
}

void PixelStore::SyncStraight() {
  if (mNewer != Newer::Surface) return;
  cairo_surface_flush(mSurface.get());
  // Pixels that drawing did not change keep their exact straight value.
  auto update = [](uint32_t pargb, uint32_t argb) { return Premultiply(argb) == pargb ? argb : Unpremultiply(pargb); };
  // A surface pixel still at 0x80640000 over a straight 0x80C80000 keeps red 200; converting it
  // back would give 199.
  for (int y = 0; y < mHeight; ++y) {
    const uint32_t *from = SurfaceRow(mSurface.get(), y);
    uint32_t *to = mStraight.data() + static_cast<size_t>(y) * mWidth;
    std::transform(from, from + mWidth, to, to, update);
  }
  mNewer = Newer::Neither;
}

void PixelStore::ReadStraight(const RectI &rect, uint32_t *pixels, int stride) {
  if (mPremultiplied) cairo_surface_flush(mSurface.get());
  else SyncStraight();
  for (int row = 0; row < rect.height; ++row) {
    uint32_t *to = pixels + static_cast<size_t>(row) * stride;
    int y = rect.y + row;
    if (mPremultiplied) {
      const uint32_t *from = SurfaceRow(mSurface.get(), y) + rect.x;
      std::transform(from, from + rect.width, to, Unpremultiply);
    } else {
      const uint32_t *from = mStraight.data() + static_cast<size_t>(y) * mWidth + rect.x;
      std::copy(from, from + rect.width, to);
    }
  }
}

void PixelStore::WriteStraight(const RectI &rect, const uint32_t *pixels, int stride) {
  // A rectangle may cover only part of the store, so earlier drawing is brought over first;
  // marking the straight side newer would otherwise lose it elsewhere.
  if (mPremultiplied) cairo_surface_flush(mSurface.get());
  else SyncStraight();
  for (int row = 0; row < rect.height; ++row) {
    const uint32_t *from = pixels + static_cast<size_t>(row) * stride;
    int y = rect.y + row;
    if (mPremultiplied)
      std::transform(from, from + rect.width, SurfaceRow(mSurface.get(), y) + rect.x, Premultiply);
    else
      std::copy(from, from + rect.width, mStraight.data() + static_cast<size_t>(y) * mWidth + rect.x);
  }
  if (mPremultiplied)
    cairo_surface_mark_dirty_rectangle(mSurface.get(), rect.x, rect.y, rect.width, rect.height);
  else
    mNewer = Newer::Straight;
}

bool PixelStore::Contains(const RectI &rect) const {
  // Subtracting from the size avoids the overflow that x + width could have. In a store 10 wide, x
  // = 8 leaves room for 2, so a width of 3 fails.
  return rect.width > 0 && rect.height > 0 && rect.x >= 0 && rect.y >= 0 &&
         rect.width <= mWidth - rect.x && rect.height <= mHeight - rect.y;
}

Status PixelStore::Lock(const RectI &rect, int mode, uint8_t *&scan0, int &stride) {
  if (mLocked) return Status::WrongState;
  if (!Contains(rect) || (mode & 3) == 0) return Status::InvalidParameter;
  if (!TryResize(mLockBuffer, static_cast<size_t>(rect.width) * rect.height)) return Status::OutOfMemory;
  // Bit 1 reads and bit 2 writes. Without the read bit the buffer stays zero, and pixels the
  // caller leaves alone become transparent at Unlock.
  if (mode & 1) ReadStraight(rect, mLockBuffer.data(), rect.width);
  mLocked = true;
  mLockMode = mode;
  mLockRect = rect;
  scan0 = reinterpret_cast<uint8_t *>(mLockBuffer.data());
  stride = rect.width * 4;
  return Status::Ok;
}

Status PixelStore::Unlock() {
  if (!mLocked) return Status::WrongState;
  // Changes made under a read-only lock are dropped.
  if (mLockMode & 2) WriteStraight(mLockRect, mLockBuffer.data(), mLockRect.width);
  mLocked = false;
  // Swapping with an empty vector frees the memory, which clear() would keep; the pointer Lock
  // gave out ends here.
  std::vector<uint32_t>().swap(mLockBuffer);
  return Status::Ok;
}

}  // namespace BV::Platform::Detail
