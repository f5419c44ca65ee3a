/*
 * Draws a skin part and looks up its colours, from either a bitmap or a solid fill taken from the
 * colorizer. The constructor settles which one applies by turning masks, gradients and recoloured
 * images into mBitmap, so the later code only tests whether mBitmap is set. Drawing runs from Draw
 * through DrawAt to GetFill, which yields a rectangle and colour or leaves the work to the bitmap.
 * A lookup at a drawn size is first mapped back to the part's own pixels by the resize type, then
 * ends in the integer GetColorAtPoint, which does the range check.
 */
#include "framework/controlbase/VisualPart.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "framework/controlbase/VisualPartDescriptor.h"
#include "framework/core/Exception.h"
#include "framework/core/Geometry.h"

namespace BV {

namespace {

// Sizes closer than this count as the part's own size.
constexpr float kSameSize = 1.1920929e-6f;

// The floor of v, a value just below a whole number (relatively within 2^-23) counting as it.
double FloorWithTolerance(double v) { return std::floor(v + std::fabs(v) * 0x1p-23); }

// Only the alpha byte counts, so kNoColor (0x00FFFFFF) is transparent too.
bool IsTransparent(uint32_t argb) { return (argb >> 24) == 0; }

}  // namespace

RCPtr<LVisualPart> LVisualPart::Create(const WString &name, const RCPtr<LBitmap> &bitmap, int32_t resizeType,
                                       const RCPtr<LColorizer> &colorizer, float alphaFactor,
                                       const RCPtr<LBitmap> &mask) {
  if (!bitmap)
    return {};
  return RCPtr<LVisualPart>(new LVisualPart(name, bitmap, bitmap->GetWidth(), bitmap->GetHeight(), resizeType,
                                            colorizer, alphaFactor, mask));
}

RCPtr<LVisualPart> LVisualPart::CreateFromColorizer(const WString &name, const RCPtr<LColorizer> &colorizer,
                                                    int32_t resizeType, int32_t width, int32_t height,
                                                    float alphaFactor, const RCPtr<LBitmap> &mask) {
  // A part with neither bitmap nor colorizer must not exist: GetFillColor dereferences mColorizer
  // without a test.
  if (!colorizer)
    return {};
  return RCPtr<LVisualPart>(
      new LVisualPart(name, RCPtr<LBitmap>(), width, height, resizeType, colorizer, alphaFactor, mask));
}

LVisualPart::LVisualPart(const WString &name, const RCPtr<LBitmap> &bitmap, int32_t width, int32_t height,
                         int32_t resizeType, const RCPtr<LColorizer> &colorizer, float alphaFactor,
                         const RCPtr<LBitmap> &mask)
    : mName(name), mBitmap(bitmap), mWidth(width), mHeight(height), mResizeType(resizeType), mColorizer(colorizer),
      mAlphaFactor(alphaFactor), mMask(mask) {
  // Only a plain solid fill is drawn straight from the colorizer; everything else is coloured
  // once, here.
  if (mColorizer && (mBitmap || mMask || mColorizer->IsGradient()))
    mBitmap = LBitmap::CreateColorizedPartBitmap(mBitmap, mColorizer, mAlphaFactor, mWidth, mHeight, mMask);
}

LVisualPart::~LVisualPart() = default;

BVRESULT LVisualPart::Draw(const RCPtr<LRenderer> &renderer, float width, float height) const {
  return DrawAt(renderer, {0, 0}, width, height);
}

BVRESULT LVisualPart::DrawAt(const RCPtr<LRenderer> &renderer, const PointT<int32_t> &at, float width,
                             float height) const {
  // Rounded once, before the two ways of drawing part, so that a bitmap and a fill cover the same
  // whole pixels.
  const PointT<int32_t> size = ToIntPoint(PointT<float>{width, height});
  RectT<int32_t> rect;
  RGBAColor color;
  if (!GetFill(size, rect, color)) {
    renderer->DrawBitmap(mBitmap, {at.x, at.y, size.x, size.y}, mResizeType);
    return S_OK;
  }
  if (color.a > 0.0f)
    renderer->FillRect({at.x + rect.x, at.y + rect.y, rect.width, rect.height}, color, true);
  return S_OK;
}

// On false, `rect` and `color` are left as the caller passed them.
bool LVisualPart::GetFill(const PointT<int32_t> &size, RectT<int32_t> &rect, RGBAColor &color) const {
  if (mBitmap)
    return false;
  color = GetFillColor();
  rect = {0, 0, size.x, size.y};
  // A centred fill keeps its own size even when the area is smaller, and the offset then turns
  // negative: a width of 10 starts at (25 - 10) / 2 = 7 in an area of 25, and at (4 - 10) / 2 = -3
  // in an area of 4.
  if (mResizeType == LRenderer::kResizeCenter)
    rect = {(size.x - mWidth) / 2, (size.y - mHeight) / 2, mWidth, mHeight};
  return true;
}

uint32_t LVisualPart::GetColorAtPoint(int32_t x, int32_t y) const {
  if (x < 0 || x >= mWidth || y < 0 || y >= mHeight)
    return kNoColor;
  if (mBitmap)
    return mBitmap->GetPixel(x, y).GetARGB();
  return GetFillColor().GetARGB();
}

uint32_t LVisualPart::GetColorAtPoint(float x, float y, float drawnWidth, float drawnHeight) const {
  if (std::fabs(drawnWidth - float(mWidth)) < kSameSize && std::fabs(drawnHeight - float(mHeight)) < kSameSize)
    return GetColorAtPixel(x, y);
  // The negated form also turns away NaN coordinates. A drawn size of zero or less fails here as
  // well, so GetStretchedColor does not divide by it.
  if (!(x >= 0.0f && x < drawnWidth && y >= 0.0f && y < drawnHeight))
    return kNoColor;
  switch (mResizeType) {
    case LRenderer::kResizeCenter:
      // Takes off the margin on the left and top: for a part 10 wide drawn at 30, x = 12 becomes
      // 12 - 20 * 0.5 = 2.
      return GetColorAtPixel(x - (drawnWidth - float(mWidth)) * 0.5f, y - (drawnHeight - float(mHeight)) * 0.5f);
    case LRenderer::kResizeTile:
      // An empty part would make the remainders below divide by zero.
      if (mWidth <= 0 || mHeight <= 0)
        return kNoColor;
      // The point is not negative here, so adding 0.5 and truncating rounds to the nearest pixel:
      // with a width of 8, x = 17.6 gives 18, and 18 % 8 = 2.
      return GetColorAtPoint(static_cast<int32_t>(x + 0.5f) % mWidth, static_cast<int32_t>(y + 0.5f) % mHeight);
    case LRenderer::kResizeStretch:
      return GetStretchedColor(x, y, drawnWidth, drawnHeight);
    default:
      BV_THROW(std::runtime_error, "", "BV::LVisualPart::GetColorAtPoint");
  }
}

void LVisualPart::SetDescriptor(const RCPtr<LVisualPartDescriptor> &descriptor) { mDescriptor = descriptor; }

// Passing `this` lets the descriptor check that it still keeps this very part. The call may drop a
// last reference, so no member may be used after it.
BVRESULT LVisualPart::ReleaseInternalReferences() {
  if (mDescriptor)
    mDescriptor->UnlinkVisualPart(this);
  return S_OK;
}

bool LVisualPart::TakeFirstReport() { return !std::exchange(mReported, true); }

RGBAColor LVisualPart::GetFillColor() const {
  RGBAColor color = mColorizer->GetColor();
  color.a *= mAlphaFactor;
  return color;
}

uint32_t LVisualPart::GetColorAtPixel(double x, double y) const {
  const PointT<int32_t> pixel = ToIntPoint(PointT<double>{x, y});
  return GetColorAtPoint(pixel.x, pixel.y);
}

uint32_t LVisualPart::GetStretchedColor(float x, float y, float drawnWidth, float drawnHeight) const {
  const float u = float(mWidth) / drawnWidth;
  const float v = float(mHeight) / drawnHeight;
  // Enlarged or equal in both directions, one pixel lies under the point: a width of 10 drawn at
  // 40 gives u = 0.25, and x = 39 falls in column 9. A part shrunk in just one direction takes the
  // block path below.
  if (drawnWidth >= float(mWidth) && drawnHeight >= float(mHeight))
    return GetColorAtPoint(static_cast<int32_t>(u * x), static_cast<int32_t>(v * y));
  // Shrunk: several pixels meet under the point. Any that is not transparent makes it painted.
  const double left = u * x;
  const double top = v * y;
  // The tolerance keeps a product such as 5.9999999 from falling back into the column before. With
  // a width of 30 drawn at 10, u = 3, and x = 2 covers columns 6 to 8.
  const int32_t firstColumn = static_cast<int32_t>(FloorWithTolerance(left));
  // At least one column is needed where this direction is enlarged: with u = 0.5 and left = 3.2,
  // adding u alone would end at 3 and leave the loop empty, while adding 1 ends at 4.
  const int32_t endColumn = static_cast<int32_t>(FloorWithTolerance(left + std::max(u, 1.0f)));
  const int32_t firstRow = static_cast<int32_t>(FloorWithTolerance(top));
  const int32_t endRow = static_cast<int32_t>(FloorWithTolerance(top + std::max(v, 1.0f)));
  uint32_t color = kNoColor;
  for (int32_t column = firstColumn; column < endColumn; ++column) {
    for (int32_t row = firstRow; row < endRow; ++row) {
      color = GetColorAtPoint(column, row);
      if (!IsTransparent(color))
        return color;
    }
  }
  // When the whole block is transparent this is the last pixel looked at, which need not be
  // kNoColor.
  return color;
}

}  // namespace BV
