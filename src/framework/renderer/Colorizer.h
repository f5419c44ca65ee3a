#pragma once

#include <cstdint>
#include <map>

#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"
#include "framework/renderer/RGBAColor.h"

namespace BV {

// The colour of a skin "Colorizer" element: a solid colour, or a linear or radial gradient from
// the colour to the gradient end colour between two points. Shared by every skin part that names
// it and not changed once made.
class LColorizer : public virtual LRefCountedObject {
public:
  static constexpr int32_t kSolidFill = 0;
  static constexpr int32_t kLinearGradient = 1;
  static constexpr int32_t kRadialGradient = 2;

  static RCPtr<LColorizer> Create(const WString &name, int32_t colorType, const RGBAColor &color,
                                  const RGBAColor &gradientEndColor, float gradientStartX,
                                  float gradientStartY, float gradientEndX, float gradientEndY);
  // The colorizer that a "Colorizer" element with these attributes (name to value) describes,
  // or null when "Name", "ColorType" or "Color" is missing. A gradient that lacks its end colour
  // or any of its four point coordinates becomes a solid colorizer.
  static RCPtr<LColorizer> CreateFromAttributes(const std::map<WString, WString> &attributes);

  // The name.
  WString ToString() const override { return mName; }

  const WString &GetName() const { return mName; }
  int32_t GetColorType() const { return mColorType; }
  const RGBAColor &GetColor() const { return mColor; }
  const RGBAColor &GetGradientEndColor() const { return mGradientEndColor; }
  float GetGradientStartX() const { return mGradientStartX; }
  float GetGradientStartY() const { return mGradientStartY; }
  float GetGradientEndX() const { return mGradientEndX; }
  float GetGradientEndY() const { return mGradientEndY; }
  // A gradient type whose two colours differ; everything else paints as its one colour.
  bool IsGradient() const { return mColorType != kSolidFill && !(mColor == mGradientEndColor); }

protected:
  ~LColorizer() override = default;

private:
  LColorizer(const WString &name, int32_t colorType, const RGBAColor &color, const RGBAColor &gradientEndColor,
             float gradientStartX, float gradientStartY, float gradientEndX, float gradientEndY);

  WString mName;
  int32_t mColorType;
  RGBAColor mColor;
  RGBAColor mGradientEndColor;
  float mGradientStartX;
  float mGradientStartY;
  float mGradientEndX;
  float mGradientEndY;
};

}  // namespace BV
