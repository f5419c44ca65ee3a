#pragma once

#include <cstdint>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"
#include "framework/renderer/Bitmap.h"
#include "framework/renderer/Colorizer.h"
#include "framework/renderer/Renderer.h"

namespace BV {

class LVisualPartDescriptor;

// The drawable form of a skin part: a bitmap fit to where it is drawn by its resize type, or a
// solid colour from a colorizer. Every part has one of the two.
//
// A part made by its descriptor links back to it, and the descriptor keeps the part it made so
// that every look naming it shares one object. Each side counts the other's link as an internal
// reference; when the last holder from outside lets go of either, the pair unlinks and dies.
class LVisualPart : public virtual LRefCountedObject {
public:
  // What a colour lookup gives where the part has no colour.
  static constexpr uint32_t kNoColor = 0x00FFFFFF;

  // A part showing the bitmap at its size; null without a bitmap. With a colorizer the part
  // shows a recoloured copy of the bitmap.
  static RCPtr<LVisualPart> Create(const WString &name, const RCPtr<LBitmap> &bitmap, int32_t resizeType,
                                   const RCPtr<LColorizer> &colorizer, float alphaFactor, const RCPtr<LBitmap> &mask);
  // A part of the size filled from the colorizer; null without a colorizer. A mask or a gradient
  // colorizer gives the part a bitmap filled from the colorizer.
  static RCPtr<LVisualPart> CreateFromColorizer(const WString &name, const RCPtr<LColorizer> &colorizer,
                                                int32_t resizeType, int32_t width, int32_t height,
                                                float alphaFactor, const RCPtr<LBitmap> &mask);

  // Draws the part into (0, 0, width, height) of the renderer's current state, the size rounded
  // to whole pixels. A colour whose alpha is 0 draws nothing. Returns 0.
  virtual BVRESULT Draw(const RCPtr<LRenderer> &renderer, float width, float height) const;
  // The same with the area's top left at `at` instead of (0, 0).
  BVRESULT DrawAt(const RCPtr<LRenderer> &renderer, const PointT<int32_t> &at, float width, float height) const;

  // A part without a bitmap is a plain fill: true, with the rectangle it fills when drawn at the
  // size (relative to the area's top left) and its colour, whose alpha may be 0 (nothing to
  // draw). False for a part with a bitmap.
  bool GetFill(const PointT<int32_t> &size, RectT<int32_t> &rect, RGBAColor &color) const;

  // The packed 0xAARRGGBB colour of a pixel of the part; kNoColor outside it.
  uint32_t GetColorAtPoint(int32_t x, int32_t y) const;
  // The colour at a point of the part drawn at the given size. A part shrunk by stretching
  // answers for the block of its pixels under the point with the first that is not transparent.
  // An unknown resize type throws a runtime error.
  uint32_t GetColorAtPoint(float x, float y, float drawnWidth, float drawnHeight) const;

  // Links the part back to the descriptor that made it.
  void SetDescriptor(const RCPtr<LVisualPartDescriptor> &descriptor);
  // Unlinks the part from its descriptor's cache.
  BVRESULT ReleaseInternalReferences() override;

  // True only on the first call: lets a fault in using the part be reported once.
  bool TakeFirstReport();

  const WString &GetName() const { return mName; }
  const RCPtr<LBitmap> &GetBitmap() const { return mBitmap; }
  int32_t GetWidth() const { return mWidth; }
  int32_t GetHeight() const { return mHeight; }
  int32_t GetResizeType() const { return mResizeType; }
  const RCPtr<LColorizer> &GetColorizer() const { return mColorizer; }
  float GetAlphaFactor() const { return mAlphaFactor; }
  const RCPtr<LBitmap> &GetMask() const { return mMask; }
  const RCPtr<LVisualPartDescriptor> &GetDescriptor() const { return mDescriptor; }

protected:
  ~LVisualPart() override;

private:
  LVisualPart(const WString &name, const RCPtr<LBitmap> &bitmap, int32_t width, int32_t height, int32_t resizeType,
              const RCPtr<LColorizer> &colorizer, float alphaFactor, const RCPtr<LBitmap> &mask);

  // The colorizer's colour with its alpha times the alpha factor.
  RGBAColor GetFillColor() const;
  uint32_t GetColorAtPixel(double x, double y) const;
  uint32_t GetStretchedColor(float x, float y, float drawnWidth, float drawnHeight) const;

  WString mName;
  RCPtr<LBitmap> mBitmap;
  int32_t mWidth;
  int32_t mHeight;
  int32_t mResizeType;
  RCPtr<LColorizer> mColorizer;
  float mAlphaFactor;
  RCPtr<LBitmap> mMask;
  RCPtr<LVisualPartDescriptor> mDescriptor;
  bool mReported = false;
};

}  // namespace BV
