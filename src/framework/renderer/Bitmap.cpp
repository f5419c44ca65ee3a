/*
 * Loads images by name, shares them through a cache and makes views, copies and recoloured
 * versions of them. Load turns the name into a key and, when the cache has no entry, takes an
 * image decoded ahead or decodes it on the spot; ReleaseInternalReferences undoes the caching. A
 * view holds no image, only a rectangle and its owner, so pixel access goes through GetImage to
 * the owner and is placed by mRect. Recolouring changes pixels in place, which is why
 * CreateColorizedPartBitmap works on a clone.
 */
#include "framework/renderer/Bitmap.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/renderer/Colorizer.h"
#include "framework/renderer/ImagePrefetch.h"
#include "platform/resources/EmbeddedResources.h"

namespace BV {

namespace {

constexpr char16_t kResourcePrefix[] = u"::";
constexpr char kResourceType[] = "GDIPLUS";

using NameCache = std::map<WString, RCPtr<LBitmap>>;

NameCache &GetNameCache() {
  // Never destroyed: a process may end through exit() while bitmaps are still in use (Xlib's own
  // end for a lost display does), and their release would reach into a cache being torn down.
  static NameCache *const cache = new NameCache;
  return *cache;
}

bool IsResourceName(const WString &name) { return name.Left(2) == kResourcePrefix; }

std::string ToUtf8(const WString &text) { return text.ToNarrowString().GetChars(); }

// The cache key of a file name: the canonical path of the file. Its case is kept, since two names
// that differ only in case are two files here. A path that cannot be resolved keys as given.
WString FileKey(const WString &name) {
  // The overload with an error code reports a missing file without throwing. For an existing file,
  // "a.png" and "./a.png" give the same key, so both names share one bitmap.
  std::error_code error;
  const std::filesystem::path path = std::filesystem::canonical(ToUtf8(name), error);
  if (error)
    return name;
  WString key;
  key.AssignFromNarrow(path.string().c_str());
  return key;
}

// The image when it was made without failure, else null.
std::unique_ptr<Platform::Bitmap> Usable(Platform::Bitmap image) {
  if (image.GetLastStatus() != Platform::Status::Ok)
    return nullptr;
  return std::make_unique<Platform::Bitmap>(std::move(image));
}

// Also handed to the prefetcher, which calls it on its own thread, so it must stay clear of the
// name cache, which has no lock.
std::unique_ptr<Platform::Bitmap> DecodeImage(const WString &name) {
  if (!IsResourceName(name))
    return Usable(Platform::Bitmap::FromFile(ToUtf8(name)));
  const std::string resourceName = Platform::EmbeddedResourceName(ToUtf8(name.Mid(2)));
  const std::span<const uint8_t> bytes = Platform::FindEmbeddedResource(kResourceType, resourceName);
  if (bytes.empty())
    return nullptr;
  return Usable(Platform::Bitmap::FromMemory(bytes.data(), bytes.size()));
}

LImagePrefetch &GetPrefetch() {
  static LImagePrefetch prefetch(&DecodeImage);
  return prefetch;
}

std::unique_ptr<Platform::Bitmap> LoadImage(const WString &name) {
  // Asked by the name as given, the form in which Prefetch hands it over, not by the cache key.
  if (std::unique_ptr<Platform::Bitmap> image = GetPrefetch().Take(name))
    return image;
  return DecodeImage(name);
}

// The key of a name in the name cache.
WString CacheKey(const WString &name) { return IsResourceName(name) ? name.ToUpper() : FileKey(name); }

Platform::RectI ToPlatformRect(const RectT<int32_t> &rect) { return {rect.x, rect.y, rect.width, rect.height}; }

// old x (1 - c) + premultiplied, as a byte.
uint8_t BlendChannel(uint8_t old, float premultiplied, float c) {
  // For old 100, a channel of 0.5 and c 0.5, premultiplied is 0.25: 50 + 63.75 + 0.5 gives 114.25,
  // stored as 114. The added 0.5 turns the cut of the cast into rounding, and the clamp keeps
  // colours beyond 0 to 1 from wrapping.
  const double value = (old / 255.0 * (1.0 - c) + premultiplied) * 255.0 + 0.5;
  return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
}

}  // namespace

// LBitmapData

LBitmapData::LBitmapData(const RCPtr<LBitmap> &bitmap, Platform::LockMode mode) : mBitmap(bitmap) {
  // A null bitmap or one without an image leaves mData empty, just as a failed lock does. The
  // destructor relies on that: a null scan0 means there is nothing to unlock.
  Platform::Bitmap *image = mBitmap ? mBitmap->GetImage() : nullptr;
  if (image && image->LockBits(ToPlatformRect(mBitmap->GetRect()), mode, mData) != Platform::Status::Ok)
    mData = {};
}

LBitmapData::~LBitmapData() {
  if (mData.scan0)
    mBitmap->GetImage()->UnlockBits(mData);
}

uint8_t *LBitmapData::GetPixelPointer(int32_t x, int32_t y) const {
  // With a stride of 40, pixel (3, 2) lies at 2 x 40 + 3 x 4 = 92 bytes. The factors are widened
  // first, so that a large image does not overflow 32 bits.
  return mData.scan0 + static_cast<ptrdiff_t>(y) * mData.stride + static_cast<ptrdiff_t>(x) * 4;
}

// LBitmap

RCPtr<LBitmap> LBitmap::Load(const WString &name) {
  const WString key = CacheKey(name);
  NameCache &cache = GetNameCache();
  if (const auto found = cache.find(key); found != cache.end())
    return found->second;
  RCPtr<LBitmap> bitmap(new LBitmap(name, key));
  if (!bitmap->mImage && !bitmap->mParent)
    return {};
  cache.emplace(key, bitmap);
  // Marks the reference just taken by the cache as internal; counted as an outside one, it would
  // keep the bitmap alive for good.
  bitmap->AdjustSelfReferenceCount(1);
  return bitmap;
}

void LBitmap::Prefetch(const std::vector<WString> &names) {
  const NameCache &cache = GetNameCache();
  std::vector<WString> uncached;
  for (const WString &name : names)
    if (!cache.contains(CacheKey(name)))
      uncached.push_back(name);
  // Called even with an empty list, since that too replaces what an earlier call queued.
  GetPrefetch().Start(uncached);
}

size_t LBitmap::GetCachedCount() { return GetNameCache().size(); }

LBitmap::LBitmap() = default;

// A failed load leaves mRect at its default and mImage null, which Load takes as the sign not to
// cache the bitmap.
LBitmap::LBitmap(const WString &name, const WString &key) : mName(name), mKey(key), mImage(LoadImage(name)) {
  if (mImage)
    mRect = {0, 0, mImage->GetWidth(), mImage->GetHeight()};
}

// Null is accepted: Clone and CreateFilledBitmap pass on a failed image this way and return a
// bitmap without one.
LBitmap::LBitmap(std::unique_ptr<Platform::Bitmap> image) : mImage(std::move(image)) {
  if (mImage)
    mRect = {0, 0, mImage->GetWidth(), mImage->GetHeight()};
}

LBitmap::~LBitmap() = default;

RCPtr<LBitmap> LBitmap::CreateSubBitmap(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) {
    x = y = 0;
    width = mRect.width;
    height = mRect.height;
  }
  RCPtr<LBitmap> sub(new LBitmap());
  // Kept in the owner's coordinates: taking (5, 5, 8, 8) of a view that starts at (10, 20) gives
  // (15, 25, 8, 8). The rectangle is not checked against the image.
  sub->mRect = {mRect.x + x, mRect.y + y, width, height};
  // A view of a view points straight at the owner, so the parent chain is never longer than one
  // step and GetOwnerBitmap needs no loop. The reference keeps the shared image alive as long as
  // the view.
  sub->mParent = mParent ? mParent : RCPtr<LBitmap>(this);
  return sub;
}

RCPtr<LBitmap> LBitmap::Clone() const {
  const Platform::Bitmap *image = GetImage();
  if (!image)
    return RCPtr<LBitmap>(new LBitmap());
  // Only the viewed area is copied, and the new bitmap's rect starts at (0, 0) whatever mRect was.
  // It has no name and is not in the cache.
  return RCPtr<LBitmap>(new LBitmap(Usable(image->Clone(ToPlatformRect(mRect)))));
}

LBitmap *LBitmap::GetOwnerBitmap() { return mParent ? mParent.Get() : this; }

const LBitmap *LBitmap::GetOwnerBitmap() const { return mParent ? mParent.Get() : this; }

uintptr_t LBitmap::GetHandle(const RCPtr<LBitmap> &bitmap) {
  // All views of one owner give the same value. It is an address, so it identifies the image only
  // while that image lives.
  return bitmap ? reinterpret_cast<uintptr_t>(bitmap->GetImage()) : 0;
}

Platform::Bitmap *LBitmap::GetImage() const { return GetOwnerBitmap()->mImage.get(); }

RGBAColor LBitmap::GetPixel(int32_t x, int32_t y) const {
  RGBAColor color;
  Platform::Argb argb = 0;
  const Platform::Bitmap *image = GetImage();
  if (image && image->GetPixel(mRect.x + x, mRect.y + y, argb) == Platform::Status::Ok)
    color.SetARGB(argb);
  return color;
}

RCPtr<LBitmapData> LBitmap::LockBits() {
  // Positions in the buffer are then the owner's: a view must add the x and y of its GetRect to
  // reach its own pixels.
  if (mParent)
    return mParent->LockBits();
  return RCPtr<LBitmapData>(new LBitmapData(RCPtr<LBitmap>(this), Platform::LockMode::Read));
}

void LBitmap::ApplyColorizer(const RCPtr<LBitmap> &bitmap, const RCPtr<LColorizer> &colorizer, float alphaFactor) {
  if (!bitmap || !colorizer)
    BV_THROW(std::runtime_error, "", "BV::LBitmap::ApplyColorizer");
  if (colorizer->IsGradient()) {
    CreateColorizedBitmap(colorizer, alphaFactor, bitmap->GetWidth(), bitmap->GetHeight());
    return;
  }
  const RGBAColor &color = colorizer->GetColor();
  // The weight and the weighted channels are the same for every pixel, so they are worked out
  // once. Alpha 0.5 with an alphaFactor of 0.5 gives c = 0.25, and a red of 1 then adds 0.25.
  const float c = color.a * alphaFactor;
  const float red = color.r * c;
  const float green = color.g * c;
  const float blue = color.b * c;

  Platform::Bitmap *image = bitmap->GetImage();
  Platform::BitmapData data;
  // Locks only the bitmap's own area, but in the owner's image, so recolouring a view shows in the
  // owner and in overlapping views. Nothing between here and UnlockBits may throw, or the image
  // stays locked.
  if (!image || image->LockBits(ToPlatformRect(bitmap->GetRect()), Platform::LockMode::ReadWrite, data) !=
                    Platform::Status::Ok)
    BV_THROW(std::runtime_error, "", "BV::LBitmap::ApplyColorizer");
  for (int row = 0; row < data.height; ++row) {
    uint8_t *pixel = data.scan0 + static_cast<ptrdiff_t>(row) * data.stride;
    for (int column = 0; column < data.width; ++column, pixel += 4) {
      // Bytes 0 to 2 are blue, green and red; byte 3, the alpha, is skipped.
      pixel[0] = BlendChannel(pixel[0], blue, c);
      pixel[1] = BlendChannel(pixel[1], green, c);
      pixel[2] = BlendChannel(pixel[2], red, c);
    }
  }
  image->UnlockBits(data);
}

void LBitmap::ApplyColorizer(const RCPtr<LBitmap> &, const RCPtr<LColorizer> &, float, const RCPtr<LBitmap> &) {
  BV_THROW(std::domain_error, "", "BV::LBitmap::ApplyColorizer");
}

RCPtr<LBitmap> LBitmap::CreateColorizedBitmap(const RCPtr<LColorizer> &colorizer, float alphaFactor, int32_t width,
                                              int32_t height) {
  if (!colorizer || width <= 0 || height <= 0)
    BV_THROW(std::runtime_error, "", "BV::LBitmap::CreateColorizedBitmap");
  // The gradient call does not return, so the code below sees solid colours only.
  if (colorizer->IsGradient())
    CreateGradientFilledBitmap(width, height, colorizer->GetColor(), colorizer->GetGradientEndColor(),
                               colorizer->GetColorType() == LColorizer::kRadialGradient);
  // A copy, so that the factor does not change the colorizer's own colour.
  RGBAColor color = colorizer->GetColor();
  color.a *= alphaFactor;
  return CreateFilledBitmap(width, height, color);
}

RCPtr<LBitmap> LBitmap::CreateFilledBitmap(int32_t width, int32_t height, const RGBAColor &color) {
  if (width <= 0 || height <= 0)
    BV_THROW(std::runtime_error, "", "BV::LBitmap::CreateFilledBitmap");
  std::unique_ptr<Platform::Bitmap> image = Usable(Platform::Bitmap(width, height));
  Platform::BitmapData data;
  // When the image or its lock cannot be had, filling is skipped without an exception; only a bad
  // size throws.
  if (image && image->LockBits({0, 0, width, height}, Platform::LockMode::Write, data) == Platform::Status::Ok) {
    const Platform::Argb argb = color.GetARGB();
    for (int row = 0; row < data.height; ++row) {
      // Each row is found through the stride, which may be larger than the width times 4.
      auto *pixels = reinterpret_cast<Platform::Argb *>(data.scan0 + static_cast<ptrdiff_t>(row) * data.stride);
      std::fill(pixels, pixels + data.width, argb);
    }
    image->UnlockBits(data);
  }
  // The bitmap shows its whole image, so that it draws and locks like a loaded one.
  return RCPtr<LBitmap>(new LBitmap(std::move(image)));
}

RCPtr<LBitmap> LBitmap::CreateGradientFilledBitmap(int32_t, int32_t, const RGBAColor &, const RGBAColor &, bool) {
  BV_THROW(std::domain_error, "", "BV::LBitmap::CreateGradientFilledBitmap");
}

RCPtr<LBitmap> LBitmap::CreateColorizedPartBitmap(const RCPtr<LBitmap> &image, const RCPtr<LColorizer> &colorizer,
                                                  float alphaFactor, int32_t width, int32_t height,
                                                  const RCPtr<LBitmap> &mask) {
  // This overload does not return, so at most one of the two is set from here on.
  if (image && mask)
    ApplyColorizer(image, colorizer, alphaFactor, mask);
  const RCPtr<LBitmap> &source = image ? image : mask;
  if (!source)
    return CreateColorizedBitmap(colorizer, alphaFactor, width, height);
  // The source may be a cached bitmap that others draw from, so the colour goes onto a copy.
  RCPtr<LBitmap> copy = source->Clone();
  ApplyColorizer(copy, colorizer, alphaFactor);
  return copy;
}

BVRESULT LBitmap::ReleaseInternalReferences() {
  if (!mName.IsEmpty()) {
    NameCache &cache = GetNameCache();
    // The entry must hold this very object: a bitmap that failed to load, or was made outside
    // Load, can have the key of another one that is cached.
    if (const auto found = cache.find(mKey); found != cache.end() && found->second.Get() == this) {
      // The empty name marks the bitmap as out of the cache, so a further call skips the lookup.
      // The count is adjusted before the cache's reference goes, while that reference still counts
      // as internal.
      mName.Clear();
      AdjustSelfReferenceCount(-1);
      // The cache's reference goes when `held` does, after the entry is gone.
      const RCPtr<LBitmap> held = std::move(found->second);
      cache.erase(found);
    }
  }
  return LRefCountedObject::ReleaseInternalReferences();
}

}  // namespace BV
