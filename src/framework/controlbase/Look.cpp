#include "framework/controlbase/Look.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "framework/core/DebugLog.h"
#include "framework/core/Exception.h"
#include "framework/renderer/AutoClip.h"

namespace BV {

namespace {

// v held within [low, high]; the low end wins when the range is empty.
int64_t Limit(int64_t v, int64_t low, int64_t high) { return std::max(low, std::min(v, high)); }

bool HasAlpha(uint32_t argb) { return (argb >> 24) != 0; }

RCPtr<LVisualPart> VisualPartOf(const RCPtr<LDockedPart> &docked) {
  return docked ? docked->GetVisualPart() : RCPtr<LVisualPart>();
}

}  // namespace

RCPtr<LLook> LLook::Create(const RCPtr<LLookDescriptor> &descriptor, bool wrap) {
  if (!descriptor)
    return {};
  RCPtr<LLook> look(new LLook());
  look->Initialize(descriptor, wrap);
  return look;
}

BVRESULT LLook::Initialize(const RCPtr<LLookDescriptor> &descriptor, bool wrap) {
  if (!descriptor)
    return E_INVALIDARG;
  mDescriptor = descriptor;
  const RCPtr<LVisualPartDescriptor> &textPart = descriptor->GetTextForegroundPart();
  mTextForegroundPart = textPart ? textPart->GetVisualPart() : RCPtr<LVisualPart>();
  TakeTextColor();
  if (descriptor->HasTextProperties()) {
    if (!mLabelText)
      mLabelText = LFontText::Create(WString(), RCPtr<LFont>());
    const LLookDescriptor::TextProperties &text = descriptor->GetTextProperties();
    mLabelText->SetWrap(wrap);
    mLabelText->SetHorizontalAlignment(text.TextHAlign);
    mLabelText->SetVerticalAlignment(text.TextVAlign);
  } else {
    mLabelText.Reset();
  }
  // The parts are made here even when the layout waits: a part the bitmap service cannot make
  // fails the look's creation, not a later resize or paint.
  mClientPart = VisualPartOf(descriptor->GetClientPart());
  const uint32_t count = descriptor->GetNonClientParts().GetCount();
  mNonClientRects.SetCount(count);
  mNonClientParts.SetCount(count);
  for (uint32_t i = 0; i < count; ++i)
    mNonClientParts.ElementAt(i) = VisualPartOf(descriptor->GetNonClientParts().ElementAt(i));
  LayoutSize();
  return S_OK;
}

int32_t LLook::SetSize(int32_t width, int32_t height) {
  if (width == mWidth && height == mHeight)
    return S_FALSE;
  mWidth = width;
  mHeight = height;
  LayoutSize();
  return S_FALSE;
}

void LLook::LayoutSize() {
  // The client rectangle and the label follow the size at once: the control lays out its children
  // and text by them. The border parts and what drawing takes wait until they are drawn or asked
  // for, as most of a control's looks never show, nor do the controls of a page not shown.
  LayoutClient();
  LayoutLabel();
  mLaidOut = false;
}

void LLook::EnsureLaidOut() {
  if (mLaidOut)
    return;
  mLaidOut = true;
  for (uint32_t i = 0; i < mNonClientRects.GetCount(); ++i)
    LayoutNonClientPart(i);
  GatherPaints();
}

void LLook::LayoutClient() {
  LDockedPart::Placement client;
  if (const RCPtr<LDockedPart> &docked = mDescriptor->GetClientPart())
    client = docked->GetPlacement();
  // In 64 bits: an offset added to the size of a huge control passes the 32-bit range.
  const int64_t x = Limit(client.OffsetLeft, 0, mWidth);
  const int64_t y = Limit(client.OffsetTop, 0, mHeight);
  mClientRect = {int32_t(x), int32_t(y), int32_t(Limit(mWidth + int64_t{client.OffsetRight} - x, 0, mWidth - x)),
                 int32_t(Limit(mHeight + int64_t{client.OffsetBottom} - y, 0, mHeight - y))};
}

void LLook::GatherPaints() {
  mPaints.clear();
  mPaints.push_back(PaintOf(mClientPart.Get(), mClientRect));
  for (uint32_t i = 0; i < mNonClientParts.GetCount(); ++i)
    mPaints.push_back(PaintOf(mNonClientParts.ElementAt(i).Get(), mNonClientRects.ElementAt(i)));
}

LLook::PartPaint LLook::PaintOf(const LVisualPart *part, const RectT<int32_t> &area) {
  PartPaint paint;
  paint.part = part;
  paint.area = area;
  paint.isFill = part && part->GetFill({area.width, area.height}, paint.fill, paint.color);
  return paint;
}

// An edge whose offset is given is placed by it; an edge without follows the opposite edge at
// the part's size, and a part with neither edge of an axis is centred on that axis.
void LLook::LayoutNonClientPart(uint32_t index) {
  const RCPtr<LDockedPart> &docked = mDescriptor->GetNonClientParts().ElementAt(index);
  const RCPtr<LVisualPart> part = VisualPartOf(docked);
  mNonClientParts.ElementAt(index) = part;
  const LDockedPart::Placement placement = docked ? docked->GetPlacement() : LDockedPart::Placement();
  // The edges in 64 bits, as a huge control's edge plus an offset passes the 32-bit range; the
  // rectangle is then held within it.
  const int64_t partWidth = placement.HasWidth ? placement.Width : (part ? part->GetWidth() : 0);
  const int64_t partHeight = placement.HasHeight ? placement.Height : (part ? part->GetHeight() : 0);
  const bool hasLeft = placement.AnchorEdges & LDockedPart::kAnchorLeft;
  const bool hasTop = placement.AnchorEdges & LDockedPart::kAnchorTop;
  const bool hasRight = placement.AnchorEdges & LDockedPart::kAnchorRight;
  const bool hasBottom = placement.AnchorEdges & LDockedPart::kAnchorBottom;

  int64_t left = hasLeft ? placement.OffsetLeft : 0;
  int64_t top = hasTop ? placement.OffsetTop : 0;
  int64_t right = hasRight ? mWidth + int64_t{placement.OffsetRight} : mWidth;
  int64_t bottom = hasBottom ? mHeight + int64_t{placement.OffsetBottom} : mHeight;
  if (!hasLeft)
    left = right - partWidth;
  if (!hasTop)
    top = bottom - partHeight;
  if (!hasRight)
    right = left + partWidth;
  if (!hasBottom)
    bottom = top + partHeight;
  if (!hasLeft && !hasRight) {
    left = (mWidth - partWidth) / 2;
    right = left + partWidth;
  }
  if (!hasTop && !hasBottom) {
    top = (mHeight - partHeight) / 2;
    bottom = top + partHeight;
  }
  mNonClientRects.ElementAt(index) =
      ToIntRect(RectT<double>{double(left), double(top), double(right - left), double(bottom - top)});
}

void LLook::LayoutLabel() {
  if (!mLabelText)
    return;
  const RectT<float> rect = GetTextRect(mWidth, mHeight);
  const PointT<int32_t> box = ToIntPoint(PointT<float>{rect.width, rect.height});
  mLabelText->SetBox(box.x, box.y);
  // Truncated toward zero, and held within the 32-bit range like every conversion.
  mTextOrigin = ToIntPoint(PointT<float>{std::trunc(rect.x), std::trunc(rect.y)});
}

RectT<float> LLook::GetTextRect(int32_t width, int32_t height) const {
  if (!mDescriptor || !mDescriptor->HasTextProperties())
    return {};
  const LLookDescriptor::TextProperties &text = mDescriptor->GetTextProperties();
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const float left = text.TextLeftRel * w + static_cast<float>(text.TextLeftAbs);
  const float top = text.TextTopRel * h + static_cast<float>(text.TextTopAbs);
  const float right = text.TextRightRel * w + static_cast<float>(text.TextRightAbs);
  const float bottom = text.TextBottomRel * h + static_cast<float>(text.TextBottomAbs);
  return {left, top, right - left, bottom - top};
}

template <class Visit>
void LLook::ForEachDrawRect(const RenderState &state, const LRegion &updateRegion, Visit draw) const {
  const PointT<double> origin = state.origin;
  const auto visit = [&](const RectT<int32_t> &rect) {
    draw(RectT<double>{double(rect.x) - origin.x, double(rect.y) - origin.y, double(rect.width),
                       double(rect.height)});
  };
  if (!mClipRegion.HasRects()) {
    updateRegion.ForEachRect(visit);
    return;
  }
  const PointT<int32_t> offset = ToIntPoint(origin);
  LRegion narrowed;
  narrowed.AddRegion(mClipRegion);
  narrowed.Offset(offset.x, offset.y);
  narrowed.Intersect(updateRegion);
  narrowed.Normalize();
  narrowed.ForEachRect(visit);
}

BVRESULT LLook::DrawNonClientParts(const RCPtr<LRenderer> &renderer, const LRegion &updateRegion) {
  EnsureLaidOut();
  const RenderState *state = renderer->GetRenderState();
  if (!state)
    return S_OK;
  for (size_t i = 1; i < mPaints.size(); ++i) {
    const PartPaint &paint = mPaints[i];
    if (!paint.part)
      continue;
    ForEachDrawRect(*state, updateRegion, [&](const RectT<double> &rect) {
      const bool whole = WhollyVisible(*state, rect, paint.area);
      RectT<double> visible;
      if (whole || ClipToArea(*state, rect, paint.area, visible))
        DrawPaint(renderer, paint, visible, whole);
    });
  }
  return S_OK;
}

BVRESULT LLook::Draw(const RCPtr<LRenderer> &renderer, const LRegion &updateRegion) {
  EnsureLaidOut();
  const RenderState *state = renderer->GetRenderState();
  if (!state || mPaints.empty())
    return S_OK;
  const PartPaint &client = mPaints.front();
  const bool drawClientPart = !(mImagePart && mImageReplacesClientPart);
  ForEachDrawRect(*state, updateRegion, [&](const RectT<double> &rect) {
    const bool whole = WhollyVisible(*state, rect, mClientRect);
    RectT<double> visible;
    if (!whole && !ClipToArea(*state, rect, mClientRect, visible))
      return;
    if (drawClientPart)
      DrawPaint(renderer, client, visible, whole);
    if (mImagePart)
      DrawPartIn(renderer, *mImagePart, mClientRect, visible, whole);
  });
  return S_OK;
}

BVRESULT LLook::DrawLabelText(const RCPtr<LRenderer> &renderer, const LRegion &updateRegion,
                              const PointT<double> &offset) {
  if (!mLabelText)
    return S_FALSE;
  EnsureLaidOut();
  const RenderState *state = renderer->GetRenderState();
  // An empty label has nothing to draw (a list's own look, for one, under its rows).
  if (!state || mLabelText->GetText().IsEmpty() || !CanPaintText())
    return S_OK;
  const RectT<int32_t> textArea{mTextOrigin.x, mTextOrigin.y, mLabelText->GetBoxWidth(), mLabelText->GetBoxHeight()};
  const RectT<double> look{0.0, 0.0, static_cast<double>(mWidth), static_cast<double>(mHeight)};
  ForEachDrawRect(*state, updateRegion, [&](const RectT<double> &rect) {
    RectT<double> visible;
    if (!ClipToArea(*state, rect, textArea, visible) || !IntersectRect(visible, look, visible))
      return;
    // One clip keeps the text within the look and the visible part of its area, and moves the
    // origin to the area's corner.
    const CAutoClip clip(renderer, ToDoubleRect(textArea), visible, RCPtr<LStencil>());
    DrawLines(renderer, offset);
  });
  return S_OK;
}

void LLook::DrawLines(const RCPtr<LRenderer> &renderer, const PointT<double> &offset) {
  const RCPtr<LFont> &font = mLabelText->GetFont();
  const uint32_t count = mLabelText->GetLineCount();
  for (uint32_t i = 0; i < count; ++i) {
    const PointT<float> line = mLabelText->GetLineOrigin(i);
    const PointT<int32_t> position = ToIntPoint(PointT<double>{line.x - offset.x, line.y - offset.y});
    renderer->DrawText(mLabelText->GetLine(i), font, position, mTextColor);
  }
}

void LLook::TakeTextColor() {
  if (mTextForegroundPart && !mTextForegroundPart->GetBitmap())
    mTextColor.SetARGB(mTextForegroundPart->GetColorAtPoint(0, 0));
}

// Text is painted in the part's one colour. A part with a bitmap (an image, a mask or a
// gradient) has no one colour: such a label stays blank rather than stop the window painting.
bool LLook::CanPaintText() {
  if (!mTextForegroundPart)
    return false;
  if (!mTextForegroundPart->GetBitmap())
    return true;
  if (mTextForegroundPart->TakeFirstReport())
    DebugLog::Write(MakeExceptionText(KindWord<std::domain_error>(),
                                      "Bitmap fill for text foreground part not yet implemented.",
                                      "BV::LLook::DrawLabelText", SourceName(__FILE__), __LINE__) +
                    "\n");
  return false;
}

uint32_t LLook::GetColorAtPoint(int32_t x, int32_t y) {
  EnsureLaidOut();
  for (uint32_t i = 0; i < mNonClientParts.GetCount(); ++i) {
    const ConstRCPtr<LVisualPart> &part = mNonClientParts.ElementAt(i);
    if (!part)
      continue;
    const RectT<int32_t> &rect = mNonClientRects.ElementAt(i);
    // In double, as a point far from a part passes the 32-bit range.
    const uint32_t color = part->GetColorAtPoint(float(double(x) - rect.x), float(double(y) - rect.y),
                                                 float(rect.width), float(rect.height));
    if (HasAlpha(color))
      return color;
  }
  const float clientX = float(double(x) - mClientRect.x);
  const float clientY = float(double(y) - mClientRect.y);
  const float clientWidth = float(mClientRect.width);
  const float clientHeight = float(mClientRect.height);
  if (mImagePart) {
    const uint32_t color = mImagePart->GetColorAtPoint(clientX, clientY, clientWidth, clientHeight);
    if (HasAlpha(color))
      return color;
  }
  return mClientPart ? mClientPart->GetColorAtPoint(clientX, clientY, clientWidth, clientHeight)
                     : LVisualPart::kNoColor;
}

bool LLook::SetLabelText(const WString &text) { return mLabelText ? mLabelText->SetText(text) : true; }

bool LLook::SetLabelFont(const RCPtr<LFont> &font) { return mLabelText ? mLabelText->SetFont(font) : true; }

bool LLook::SetImagePart(const RCPtr<LBitmap> &bitmap, int32_t resizeType, bool replace) {
  if (bitmap) {
    mImagePart = LVisualPart::Create(WString(), bitmap, resizeType, RCPtr<LColorizer>(), 1.0f, RCPtr<LBitmap>());
    mImageReplacesClientPart = replace;
    return false;
  }
  if (!mImagePart)
    return true;
  mImagePart.Reset();
  return false;
}

BVRESULT LLook::SetTextForegroundPart(const RCPtr<LVisualPart> &part) {
  if (!part)
    return E_INVALIDARG;
  mTextForegroundPart = part;
  TakeTextColor();
  return S_OK;
}

WString LLook::ToString() const { return mDescriptor ? mDescriptor->GetName() : WString(); }

bool LLook::ClipToArea(const RenderState &state, const RectT<double> &rect, const RectT<int32_t> &area,
                       RectT<double> &visible) {
  RectT<double> inClip;
  return IntersectRect(rect, ToDoubleRect(area), visible) && IntersectRect(visible, state.clipRect, inClip);
}

bool LLook::WhollyVisible(const RenderState &state, const RectT<double> &rect, const RectT<int32_t> &area) {
  return area.width > 0 && area.height > 0 && Holds(rect, area) && Holds(state.clipRect, area);
}

bool LLook::Holds(const RectT<double> &outer, const RectT<int32_t> &inner) {
  const double left = inner.x;
  const double top = inner.y;
  return outer.x <= left && outer.y <= top && outer.x + outer.width >= left + inner.width &&
         outer.y + outer.height >= top + inner.height;
}

void LLook::DrawPartIn(const RCPtr<LRenderer> &renderer, const LVisualPart &part, const RectT<int32_t> &area,
                       const RectT<double> &visible, bool whole) {
  if (whole) {
    part.DrawAt(renderer, {area.x, area.y}, float(area.width), float(area.height));
    return;
  }
  const CAutoClip clip(renderer, ToDoubleRect(area), visible, RCPtr<LStencil>());
  part.Draw(renderer, float(area.width), float(area.height));
}

// A fill is drawn as the part would draw itself (LVisualPart::DrawAt), from the gathered values.
void LLook::DrawPaint(const RCPtr<LRenderer> &renderer, const PartPaint &paint, const RectT<double> &visible,
                      bool whole) {
  if (!paint.part)
    return;
  if (!paint.isFill) {
    DrawPartIn(renderer, *paint.part, paint.area, visible, whole);
    return;
  }
  if (!(paint.color.a > 0.0f))
    return;
  const RectT<int32_t> &fill = paint.fill;
  if (whole) {
    renderer->FillRect({paint.area.x + fill.x, paint.area.y + fill.y, fill.width, fill.height}, paint.color, true);
    return;
  }
  const CAutoClip clip(renderer, ToDoubleRect(paint.area), visible, RCPtr<LStencil>());
  renderer->FillRect(fill, paint.color, true);
}

}  // namespace BV
