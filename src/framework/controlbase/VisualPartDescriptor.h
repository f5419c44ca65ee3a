#pragma once

#include <cstdint>

#include "framework/controlbase/VisualPart.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"
#include "framework/renderer/Colorizer.h"

namespace BV {

// A skin "Part" element: where a part's pixels come from (a rectangle of an image file), or the
// colorizer that fills it, with the colorizer's alpha factor and an optional mask. Every part has
// an image, a colorizer or both. Shared by every look that names it.
class LVisualPartDescriptor : public virtual LRefCountedObject {
public:
  // A rectangle of an image file; an empty file name means none.
  struct Source {
    WString fileName;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
  };

  // A part cut from an image, of the image rectangle's size; null when the image source names
  // no file. The resize type is one of LRenderer's.
  static RCPtr<LVisualPartDescriptor> CreateFromImage(const WString &name, const Source &imageSource,
                                                      int32_t resizeType, const RCPtr<LColorizer> &colorizer,
                                                      float alphaMod, const Source &maskSource);
  // A part filled from the colorizer, without image; null when there is no colorizer.
  static RCPtr<LVisualPartDescriptor> CreateFromColorizer(const WString &name, const RCPtr<LColorizer> &colorizer,
                                                          int32_t width, int32_t height, int32_t resizeType,
                                                          float alphaMod, const Source &maskSource);

  // The name.
  WString ToString() const override { return mName; }

  const WString &GetName() const { return mName; }
  const Source &GetImageSource() const { return mImageSource; }
  bool HasImage() const { return !mImageSource.fileName.IsEmpty(); }
  int32_t GetWidth() const { return mWidth; }
  int32_t GetHeight() const { return mHeight; }
  int32_t GetResizeType() const { return mResizeType; }
  const RCPtr<LColorizer> &GetColorizer() const { return mColorizer; }
  float GetColorizerAlphaMod() const { return mColorizerAlphaMod; }
  const Source &GetMaskSource() const { return mMaskSource; }

  // The part's drawable, made on first request (from the image when the part has one, else from
  // the colorizer) and the same object while anyone holds it; null when an image cannot be
  // loaded. The drawable links back to this descriptor.
  RCPtr<LVisualPart> GetVisualPart();
  // Drops the drawable made here when it is `part`, ending the link between the two.
  void UnlinkVisualPart(const LVisualPart *part);
  // Unlinks the drawable when the last holder from outside lets go of the descriptor.
  BVRESULT ReleaseInternalReferences() override;

protected:
  ~LVisualPartDescriptor() override = default;

private:
  LVisualPartDescriptor(const WString &name, const Source &imageSource, int32_t width, int32_t height,
                        int32_t resizeType, const RCPtr<LColorizer> &colorizer, float alphaMod,
                        const Source &maskSource);

  WString mName;
  Source mImageSource;
  int32_t mWidth;
  int32_t mHeight;
  int32_t mResizeType;
  RCPtr<LColorizer> mColorizer;
  float mColorizerAlphaMod;
  Source mMaskSource;
  RCPtr<LVisualPart> mVisualPart;
};

}  // namespace BV
