#pragma once

#include <cstdint>

#include "framework/controlbase/DockedPart.h"
#include "framework/controlbase/LookDescriptor.h"
#include "framework/controlbase/VisualPartDescriptor.h"
#include "framework/renderer/Bitmap.h"
#include "framework/renderer/Colorizer.h"
#include "framework/renderer/RGBAColor.h"
#include "framework/renderer/Renderer.h"

// Skin pieces built in code, as the skin reader would build them.
namespace BV::Test {

inline RGBAColor Color(uint32_t argb) {
  RGBAColor color;
  color.SetARGB(argb);
  return color;
}

inline RCPtr<LColorizer> SolidColorizer(uint32_t argb) {
  return LColorizer::Create(u"solid", LColorizer::kSolidFill, Color(argb), RGBAColor(), 0, 0, 0, 0);
}

// A part filled with the colour, of the size.
inline RCPtr<LVisualPartDescriptor> SolidPart(uint32_t argb, int32_t width, int32_t height,
                                              int32_t resizeType = LRenderer::kResizeStretch, float alphaMod = 1.0f) {
  return LVisualPartDescriptor::CreateFromColorizer(u"part", SolidColorizer(argb), width, height, resizeType, alphaMod,
                                                    {});
}

// A part docked by the edges given (LDockedPart::kAnchor... bits) at those offsets, with an
// explicit width or height when not negative.
inline RCPtr<LDockedPart> Docked(const RCPtr<LVisualPartDescriptor> &part, int32_t edges, int32_t left, int32_t top,
                                 int32_t right, int32_t bottom, int32_t width = -1, int32_t height = -1) {
  LDockedPart::Placement placement;
  placement.AnchorEdges = edges;
  placement.OffsetLeft = left;
  placement.OffsetTop = top;
  placement.OffsetRight = right;
  placement.OffsetBottom = bottom;
  placement.HasWidth = width >= 0;
  placement.Width = width >= 0 ? width : 0;
  placement.HasHeight = height >= 0;
  placement.Height = height >= 0 ? height : 0;
  return LDockedPart::Create(part, placement);
}

// A client part inset by the offsets (right and bottom negative for an inset).
inline RCPtr<LDockedPart> ClientPart(const RCPtr<LVisualPartDescriptor> &part, int32_t left = 0, int32_t top = 0,
                                     int32_t right = 0, int32_t bottom = 0) {
  return Docked(part, LDockedPart::kAnchorAll, left, top, right, bottom);
}

// A look descriptor with the client part alone.
inline RCPtr<LLookDescriptor> LookWithClient(const RCPtr<LDockedPart> &client) {
  RCPtr<LLookDescriptor> look = LLookDescriptor::Create(u"look");
  look->SetClientPart(client);
  return look;
}

// Text properties of a text rectangle inset by the pixels from each edge, aligned by the factors.
inline LLookDescriptor::TextProperties InsetText(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                                 float horizontal, float vertical) {
  LLookDescriptor::TextProperties text;
  text.TextLeftAbs = left;
  text.TextTopAbs = top;
  text.TextRightRel = 1.0f;
  text.TextRightAbs = -right;
  text.TextBottomRel = 1.0f;
  text.TextBottomAbs = -bottom;
  text.TextHAlign = horizontal;
  text.TextVAlign = vertical;
  return text;
}

// A bitmap of the size whose pixel (x, y) is pick(x, y), as 0xAARRGGBB.
template <class Pick>
RCPtr<LBitmap> PatternBitmap(int32_t width, int32_t height, Pick pick) {
  RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap(width, height, RGBAColor());
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      bitmap->GetImage()->SetPixel(x, y, pick(x, y));
  return bitmap;
}

}  // namespace BV::Test
