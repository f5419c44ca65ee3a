/*
 * Decodes PNG data into pixel stores and gives access to the pixels one by one, by lock or by
 * copy. Both PNG sources check the signature, let libpng read the header and then share one
 * finishing step that creates and fills the store. Pixel access and copies first pass through
 * UsableStore, which refuses an empty or locked bitmap, while locking leaves that decision to the
 * store itself. Failures are kept as the object's last status.
 */
#include "platform/draw/Bitmap.h"

#include <cairo.h>
#include <png.h>

#include <bit>
#include <cstdio>
#include <cstring>

#include "platform/draw/PixelStore.h"
#include "platform/system/Files.h"

namespace BV::Platform {

// Locked pixels and PNG output are read as 0xAARRGGBB words over the bytes blue, green, red, alpha.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr size_t kSignatureSize = 8;

// The size is tested first, so that png_sig_cmp never reads past a shorter input; it returns 0 on
// a match.
bool HasPngSignature(const void *bytes, size_t size) {
  return size >= kSignatureSize && png_sig_cmp(static_cast<png_const_bytep>(bytes), 0, kSignatureSize) == 0;
}

// Finishes a libpng read begun on image (begun is what the begin call returned) into a new
// straight store.
Status FinishPngRead(png_image &image, int begun, std::shared_ptr<Detail::PixelStore> &store) {
  if (!begun) {
    png_image_free(&image);
    return Status::GenericError;
  }
  // The header read by the begin call already gives the size, so the store is made before any
  // pixel is decoded, and its refusal is passed on unchanged.
  Status status = Detail::PixelStore::Create(static_cast<int>(image.width), static_cast<int>(image.height), false, store);
  if (status != Status::Ok) {
    png_image_free(&image);
    return status;
  }
  // BGRA makes libpng convert every colour type to the byte order that reads as 0xAARRGGBB on a
  // little-endian machine.
  image.format = PNG_FORMAT_BGRA;
  // The row stride counts 8-bit components, four per pixel: an image 100 wide has 400. No
  // background is needed because the output keeps its alpha.
  if (!png_image_finish_read(&image, nullptr, store->StraightPixels(), static_cast<png_int_32>(image.width * 4), nullptr)) {
    png_image_free(&image);
    // Drops the partly decoded store, so that a damaged image leaves a bitmap of size 0.
    store.reset();
    return Status::GenericError;
  }
  return Status::Ok;
}

}  // namespace

Bitmap::Bitmap(Status failure) { Keep(failure); }

Bitmap::Bitmap(int width, int height, PixelFormat format) {
  Keep(Detail::PixelStore::Create(width, height, format == PixelFormat::PArgb32, mStore));
}

Bitmap Bitmap::FromMemory(const void *bytes, size_t size) {
  // Testing the signature beforehand separates input that is no PNG from a damaged PNG, which
  // gives GenericError later.
  if (!bytes || !HasPngSignature(bytes, size)) return Bitmap(Status::UnknownImageFormat);
  png_image image;
  std::memset(&image, 0, sizeof image);
  // libpng refuses an image whose version is not set before the begin call.
  image.version = PNG_IMAGE_VERSION;
  int begun = png_image_begin_read_from_memory(&image, bytes, size);
  Bitmap bitmap;
  bitmap.Keep(FinishPngRead(image, begun, bitmap.mStore));
  return bitmap;
}

Bitmap Bitmap::FromFile(const std::string &path) {
  // A FIFO or a device would keep the caller waiting: only a regular file is read.
  const int fd = OpenFile(path, FileRead | FileRegular);
  std::FILE *file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
  if (!file) {
    // After a successful fdopen, fclose closes the descriptor too; when fdopen fails, it is still
    // open and must be closed here.
    if (fd >= 0) CloseFile(fd);
    return Bitmap(Status::FileNotFound);
  }
  unsigned char signature[kSignatureSize];
  size_t got = std::fread(signature, 1, sizeof signature, file);
  // The file goes back to its start because libpng expects to read the signature itself.
  if (!HasPngSignature(signature, got) || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return Bitmap(Status::UnknownImageFormat);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  int begun = png_image_begin_read_from_stdio(&image, file);
  Bitmap bitmap;
  bitmap.Keep(FinishPngRead(image, begun, bitmap.mStore));
  // The file must stay open until here, as the pixel rows are read from it in the finishing step.
  std::fclose(file);
  return bitmap;
}

int Bitmap::GetWidth() const { return mStore ? mStore->Width() : 0; }

int Bitmap::GetHeight() const { return mStore ? mStore->Height() : 0; }

// An empty bitmap reports Argb32.
PixelFormat Bitmap::GetPixelFormat() const {
  return mStore && mStore->IsPremultiplied() ? PixelFormat::PArgb32 : PixelFormat::Argb32;
}

Detail::PixelStore *Bitmap::UsableStore(Status &status) const {
  status = !mStore ? Status::InvalidParameter : mStore->IsLocked() ? Status::ObjectBusy : Status::Ok;
  return Keep(status) == Status::Ok ? mStore.get() : nullptr;
}

Status Bitmap::GetPixel(int x, int y, Argb &color) const {
  Status status = Status::Ok;
  Detail::PixelStore *store = UsableStore(status);
  if (!store) return status;
  if (!store->Contains({x, y, 1, 1})) return Keep(Status::InvalidParameter);
  store->ReadStraight({x, y, 1, 1}, &color, 1);
  return Status::Ok;
}

Status Bitmap::SetPixel(int x, int y, Argb color) {
  Status status = Status::Ok;
  Detail::PixelStore *store = UsableStore(status);
  if (!store) return status;
  if (!store->Contains({x, y, 1, 1})) return Keep(Status::InvalidParameter);
  store->WriteStraight({x, y, 1, 1}, &color, 1);
  return Status::Ok;
}

Status Bitmap::LockBits(const RectI &rect, LockMode mode, BitmapData &data) {
  if (!mStore) return Keep(Status::InvalidParameter);
  uint8_t *scan0 = nullptr;
  int stride = 0;
  // Does not go through UsableStore, which would answer ObjectBusy for a second lock before the
  // store could give its own status.
  Status status = Keep(mStore->Lock(rect, static_cast<int>(mode), scan0, stride));
  if (status == Status::Ok) data = {rect.width, rect.height, stride, scan0};
  return status;
}

Status Bitmap::UnlockBits(BitmapData &data) {
  if (!mStore) return Keep(Status::InvalidParameter);
  Status status = Keep(mStore->Unlock());
  // Clears the caller's pixel pointer, which is no longer valid; after a failure the data stays as
  // it was.
  if (status == Status::Ok) data = {};
  return status;
}

Bitmap Bitmap::Clone(const RectI &area) const {
  Status status = Status::Ok;
  Detail::PixelStore *store = UsableStore(status);
  if (!store) return Bitmap(status);
  if (!store->Contains(area)) return Bitmap(Keep(Status::InvalidParameter));
  Bitmap copy;
  status = Detail::PixelStore::Create(area.width, area.height, store->IsPremultiplied(), copy.mStore);
  if (status != Status::Ok) return Bitmap(Keep(status));
  if (!store->IsPremultiplied()) {
    store->ReadStraight(area, copy.mStore->StraightPixels(), area.width);
    return copy;
  }
  // Premultiplied pixels are copied as they are, so that nothing is lost to rounding.
  cairo_surface_t *from = store->SurfaceForReading(status);
  cairo_surface_t *to = copy.mStore->SurfaceForWriting(status);
  Detail::CairoPtr<cairo_t> cr(cairo_create(to));
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  // The negative offset brings the area's corner to the copy's origin: for an area at (10, 20),
  // source pixel (10, 20) lands on (0, 0).
  cairo_set_source_surface(cr.get(), from, -area.x, -area.y);
  cairo_paint(cr.get());
  return copy;
}

CachedBitmap::CachedBitmap(const Bitmap &bitmap) {
  Status status = Status::Ok;
  Detail::PixelStore *store = bitmap.UsableStore(status);
  if (!store) {
    Keep(status);
    return;
  }
  cairo_surface_t *from = store->SurfaceForReading(status);
  if (!from) {
    Keep(status);
    return;
  }
  Detail::CairoPtr<cairo_surface_t> copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, store->Width(), store->Height()));
  // Cairo reports a failed creation through the surface's status, not by a null pointer.
  if (cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS) {
    Keep(Status::OutOfMemory);
    return;
  }
  Detail::CairoPtr<cairo_t> cr(cairo_create(copy.get()));
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr.get(), from, 0, 0);
  cairo_paint(cr.get());
  // Set only once painted, so every earlier return leaves the surface null with the failure kept.
  mSurface = std::move(copy);
}

}  // namespace BV::Platform
