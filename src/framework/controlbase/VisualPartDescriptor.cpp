/*
 * Keeps the recipe of a skin part, makes the drawable from it on the first request and hands the
 * same object to later callers. GetVisualPart loads the images, builds the part and ties the two
 * objects together with a reference in each direction. Both references are entered through
 * AdjustSelfReferenceCount as internal, because the cycle would otherwise keep the pair alive for
 * good. UnlinkVisualPart undoes the tie and is reached from ReleaseInternalReferences of either
 * object.
 */
#include "framework/controlbase/VisualPartDescriptor.h"

#include <utility>

namespace BV {

namespace {

// The rectangle of the named image, or null when the source names none or it cannot be loaded.
RCPtr<LBitmap> LoadSource(const LVisualPartDescriptor::Source &source) {
  if (source.fileName.IsEmpty())
    return {};
  RCPtr<LBitmap> image = LBitmap::Load(source.fileName);
  // A failed load passes the null image on, so callers see the same result as for a source without
  // a file name.
  return image ? image->CreateSubBitmap(source.x, source.y, source.width, source.height) : image;
}

}  // namespace

LVisualPartDescriptor::LVisualPartDescriptor(const WString &name, const Source &imageSource, int32_t width,
                                             int32_t height, int32_t resizeType, const RCPtr<LColorizer> &colorizer,
                                             float alphaMod, const Source &maskSource)
    : mName(name), mImageSource(imageSource), mWidth(width), mHeight(height), mResizeType(resizeType),
      mColorizer(colorizer), mColorizerAlphaMod(alphaMod), mMaskSource(maskSource) {}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::CreateFromImage(const WString &name, const Source &imageSource,
                                                                    int32_t resizeType,
                                                                    const RCPtr<LColorizer> &colorizer,
                                                                    float alphaMod, const Source &maskSource) {
  if (imageSource.fileName.IsEmpty())
    return {};
  return RCPtr<LVisualPartDescriptor>(new LVisualPartDescriptor(
      name, imageSource, imageSource.width, imageSource.height, resizeType, colorizer, alphaMod, maskSource));
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::CreateFromColorizer(const WString &name,
                                                                        const RCPtr<LColorizer> &colorizer,
                                                                        int32_t width, int32_t height,
                                                                        int32_t resizeType, float alphaMod,
                                                                        const Source &maskSource) {
  if (!colorizer)
    return {};
  // The empty Source makes HasImage false, which later sends GetVisualPart to the colorizer.
  return RCPtr<LVisualPartDescriptor>(new LVisualPartDescriptor(name, Source{}, width, height, resizeType, colorizer,
                                                                alphaMod, maskSource));
}

RCPtr<LVisualPart> LVisualPartDescriptor::GetVisualPart() {
  if (mVisualPart)
    return mVisualPart;
  // A mask that cannot be loaded is null, just like no mask, and the part is then made without
  // one. An image that cannot be loaded gives no part at all.
  const RCPtr<LBitmap> mask = LoadSource(mMaskSource);
  RCPtr<LVisualPart> part =
      HasImage() ? LVisualPart::Create(mName, LoadSource(mImageSource), mResizeType, mColorizer, mColorizerAlphaMod, mask)
                 : LVisualPart::CreateFromColorizer(mName, mColorizer, mResizeType, mWidth, mHeight,
                                                    mColorizerAlphaMod, mask);
  // A failure is not cached, so the next request tries the loading again.
  if (!part)
    return part;
  part->SetDescriptor(RCPtr<LVisualPartDescriptor>(this));
  mVisualPart = part;
  // Each link of the pair is internal to the object it points at.
  AdjustSelfReferenceCount(1);
  // The part now has two holders, this descriptor and the local pointer that goes to the caller,
  // and one of them is marked internal. Once the outside holders are gone just the internal one is
  // left, which is the sign to unlink.
  part->AdjustSelfReferenceCount(1);
  return part;
}

// The comparison protects a newer drawable: a part that was unlinked earlier still points here and
// may call this when it goes, after GetVisualPart has made another. The two decrements must match
// the increments made there.
void LVisualPartDescriptor::UnlinkVisualPart(const LVisualPart *part) {
  if (!mVisualPart || mVisualPart.Get() != part)
    return;
  // The part may go as `unlinked` does: the counts are set right before that.
  const RCPtr<LVisualPart> unlinked = std::move(mVisualPart);
  AdjustSelfReferenceCount(-1);
  unlinked->AdjustSelfReferenceCount(-1);
}

BVRESULT LVisualPartDescriptor::ReleaseInternalReferences() {
  // Without a drawable this passes null, and the first test in UnlinkVisualPart returns.
  UnlinkVisualPart(mVisualPart.Get());
  return S_OK;
}

}  // namespace BV
