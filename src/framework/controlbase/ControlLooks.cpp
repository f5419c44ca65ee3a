/*
 * Manages the looks a control is painted with, their weights and clip regions, and the font and
 * label text they show. Weights sit in an array parallel to the looks, and the first look with a
 * weight above 0, which stands in when no valid index is given, is cached until looks or weights
 * change. Text reaches a look lazily through LookAt, guided by a bit mask. SetFont works out a
 * font from the given and the inherited parts, ApplyFont hands it to the looks, and the children
 * then derive theirs again through UpdateFont.
 */
#include <algorithm>
#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/core/ApplicationServices.h"

namespace BV {
namespace {

// GetLook returns a reference, so its empty answer has to outlive the call.
const RCPtr<LLook> kNoLook;
// The control's width as a text rectangle measures it: within +-2^23, in single precision.
constexpr double kTextRectLimit = 8388608.0;

bool SameFont(const LFont &a, const LFont &b) {
  return a.GetFaceName() == b.GetFaceName() && a.GetSize() == b.GetSize() && a.GetStyle() == b.GetStyle();
}

}  // namespace

// --- looks and weights ---

int32_t LControl::AddLook(const RCPtr<LLook> &look) {
  // The added slot may already have a weight, as the weights can outnumber the looks, so the
  // cached index may no longer hold.
  mFirstWeightedLook = kWeightedLookUnknown;
  // A new look is not owed a text update. The mask has 64 bits, and shifting by 64 or more is
  // undefined.
  if (mLooks.GetCount() < 64)
    mLooksWithOldText &= ~(uint64_t{1} << mLooks.GetCount());
  mLooks.AddItem(look);
  // ApplySkinLooks empties the looks but not the weights, so looks of a new skin take over the
  // weights at their index; only further ones start at 0.
  if (mLookWeights.GetCount() < mLooks.GetCount())
    mLookWeights.AddItem(0.0f);
  return static_cast<int32_t>(mLooks.GetCount()) - 1;
}

const RCPtr<LLook> &LControl::LookAt(uint32_t index) const {
  const RCPtr<LLook> &look = mLooks.ElementAt(index);
  const uint64_t bit = index < 64 ? uint64_t{1} << index : 0;
  // A set bit means that the look has not been given the current mText. It is cleared and the text
  // passed on at first access; looks from index 64 on have no bit and are returned as they are.
  if (mLooksWithOldText & bit) {
    mLooksWithOldText &= ~bit;
    if (look)
      look->SetLabelText(mText);
  }
  return look;
}

// Falls back from the given index to the first weighted look, then to the first look there is,
// then to -1. An index in range is returned even if its slot is empty, so callers still have to
// check the look.
int32_t LControl::ResolveLookIndex(int32_t index) const {
  if (index >= 0 && static_cast<uint32_t>(index) < mLooks.GetCount())
    return index;
  const int32_t weighted = GetFirstWeightedLookIndex();
  if (weighted >= 0)
    return weighted;
  for (uint32_t i = 0; i < mLooks.GetCount(); ++i)
    if (mLooks.ElementAt(i))
      return static_cast<int32_t>(i);
  return -1;
}

const RCPtr<LLook> &LControl::GetLook(int32_t index) const {
  const int32_t resolved = ResolveLookIndex(index);
  return resolved >= 0 ? LookAt(static_cast<uint32_t>(resolved)) : kNoLook;
}

// Bypasses LookAt, so asking for sizes does not trigger a pending text update.
const LLook *LControl::LookForGeometry(int32_t index) const {
  const int32_t resolved = ResolveLookIndex(index);
  return resolved >= 0 ? mLooks.ElementAt(static_cast<uint32_t>(resolved)).Get() : nullptr;
}

int32_t LControl::GetFirstWeightedLookIndex() const {
  if (mFirstWeightedLook != kWeightedLookUnknown)
    return mFirstWeightedLook;
  // Stored before the search, so that finding no weighted look is remembered as -1.
  mFirstWeightedLook = -1;
  for (uint32_t i = 0; i < mLooks.GetCount(); ++i)
    if (mLooks.ElementAt(i) && GetLookWeight(static_cast<int32_t>(i)) > 0.0f) {
      mFirstWeightedLook = static_cast<int32_t>(i);
      break;
    }
  return mFirstWeightedLook;
}

std::span<const float> LControl::LookWeights() const {
  // Limited to the shorter array, since weights can be left over from an earlier skin. The span is
  // valid only while the weights array is not resized.
  return {mLookWeights.GetData(), std::min(mLooks.GetCount(), mLookWeights.GetCount())};
}

float LControl::GetLookWeight(int32_t index) const {
  if (index < 0 || static_cast<uint32_t>(index) >= mLookWeights.GetCount())
    return 0.0f;
  return mLookWeights.ElementAt(static_cast<uint32_t>(index));
}

// Gives one look a weight and, if exclusive, sets the others to 0: showing look 2 turns {1, 0, 0}
// into {0, 0, 1}. Nothing is repainted when no weight changes.
BVRESULT LControl::SetLookWeight(int32_t index, float weight, bool exclusive) {
  if (index < 0 || static_cast<uint32_t>(index) >= mLookWeights.GetCount())
    return E_INVALIDARG;
  bool changed = false;
  for (uint32_t i = 0; i < mLookWeights.GetCount(); ++i) {
    float &stored = mLookWeights.ElementAt(i);
    float wanted = stored;
    if (i == static_cast<uint32_t>(index)) {
      // A weight outside 0 to 1, or NaN, leaves this look's weight alone, but exclusive still
      // clears the others.
      if (weight >= 0.0f && weight <= 1.0f)
        wanted = weight;
    } else if (exclusive) {
      wanted = 0.0f;
    }
    changed = changed || wanted != stored;
    stored = wanted;
  }
  if (!changed)
    return S_OK;
  mFirstWeightedLook = kWeightedLookUnknown;
  InvalidateRect({0, 0, mBounds.width, mBounds.height}, Fields().ClipToParent);
  return S_OK;
}

void LControl::ShowLook(int32_t lookIndex, bool) { SetLookWeight(lookIndex, 1.0f, true); }

uint32_t LControl::GetLookColorAt(const PointT<int32_t> &point, int32_t lookIndex) {
  const RCPtr<LLook> &look = GetLook(lookIndex);
  return look ? look->GetColorAtPoint(point.x, point.y) : LVisualPart::kNoColor;
}

bool LControl::IsTransparentAt(const PointT<int32_t> &point) {
  for (uint32_t i = 0; i < mLooks.GetCount(); ++i) {
    const int32_t index = static_cast<int32_t>(i);
    // The top byte of the color is its alpha: 0x80FF0000 gives 0x80, so the point is not
    // transparent. Looks without weight do not count, and a control with none that has weight is
    // transparent everywhere.
    if (mLooks.ElementAt(i) && GetLookWeight(index) > 0.0f && (GetLookColorAt(point, index) >> 24) != 0)
      return false;
  }
  return true;
}

void LControl::ResizeLooks() {
  const PointT<int32_t> size = ToIntPoint(PointT<double>{mBounds.width, mBounds.height});
  for (uint32_t i = 0; i < mLooks.GetCount(); ++i)
    if (const RCPtr<LLook> &look = mLooks.ElementAt(i))
      look->SetSize(size.x, size.y);
}

void LControl::ApplySkinLooks() {
  mLooks.RemoveAll();
  // The bits belong to the old slots; the new looks get their text directly below.
  mLooksWithOldText = 0;
  mFirstWeightedLook = kWeightedLookUnknown;
  const RCPtr<LSkinDescriptor> &skin = mDescriptor->GetSkin();
  const bool wrap = Fields().TextOverflowXType == LayoutFields::kOverflowWrap;
  if (skin && skin->LookList)
    for (uint32_t i = 0; i < skin->LookList->GetCount(); ++i)
      AddLook(LLook::Create(skin->LookList->ElementAt(i), wrap));
  // The new looks start from the control's current size, text and font.
  ResizeLooks();
  for (uint32_t i = 0; i < mLooks.GetCount(); ++i)
    if (const RCPtr<LLook> &look = mLooks.ElementAt(i)) {
      look->SetLabelText(mText);
      look->SetLabelFont(mFont);
    }
  // Both flags are set before SetFont, which reads them to choose the base font and to decide
  // whether the size derives from it.
  mFontInheritsFromParent = skin && skin->FontInheritsFromParent;
  mFontSizeIsRelative = skin && skin->FontSizeIsRelative;
  if (skin)
    SetFont(skin->FontName, skin->FontSize, skin->FontStyle, skin->FontSizeIsRelative);
  else
    SetFont(WString(), 0.0f, -1, false);
}

// --- look clip regions ---

BVRESULT LControl::SetLookClipRegion(int32_t lookIndex, const LRegion &region) {
  const RCPtr<LLook> &look = GetLook(lookIndex);
  if (!look)
    return E_INVALIDARG;
  // Emptied first, so the region passed in must not be this look's own.
  look->GetClipRegion().Clear();
  look->GetClipRegion().AddRegion(region);
  InvalidateRect({0, 0, mBounds.width, mBounds.height}, Fields().ClipToParent);
  return S_OK;
}

// Unlike the setters, this asks for no repaint.
void LControl::ClearLookClipRegion(int32_t lookIndex) {
  if (const RCPtr<LLook> &look = GetLook(lookIndex))
    look->GetClipRegion().Clear();
}

void LControl::ClearLookClipRegions() {
  for (uint32_t i = 0; i < mLooks.GetCount(); ++i)
    if (const RCPtr<LLook> &look = mLooks.ElementAt(i))
      look->GetClipRegion().Clear();
}

// Gives look A the part of the control that look B's region leaves free: in a control of 100 by 50
// with B clipped to the left 40 pixels, A gets the right 60.
BVRESULT LControl::SetLookClipRegionFromLook(int32_t lookA, int32_t lookB) {
  const RCPtr<LLook> &a = GetLook(lookA);
  const RCPtr<LLook> &b = GetLook(lookB);
  if (!a || !b)
    return E_INVALIDARG;
  const PointT<int32_t> size = ToIntPoint(PointT<double>{mBounds.width, mBounds.height});
  LRegion &region = a->GetClipRegion();
  region.Clear();
  region.AddRect({0, 0, size.x, size.y});
  // b may be a itself: its region is gone by now and a covers the whole control.
  if (a != b)
    region.Subtract(b->GetClipRegion());
  region.Normalize();
  InvalidateRect({0, 0, mBounds.width, mBounds.height}, Fields().ClipToParent);
  return S_OK;
}

BVRESULT LControl::SetLookImage(const RCPtr<LBitmap> &bitmap, int32_t resizeType, int32_t lookIndex, bool replace) {
  const RCPtr<LLook> &look = GetLook(lookIndex);
  if (!look)
    return E_FAIL;
  if (look->SetImagePart(bitmap, resizeType, replace))
    return S_FALSE;
  // Only the look that is painted in front needs repainting.
  if (lookIndex == GetFirstWeightedLookIndex())
    InvalidateRect({0, 0, mBounds.width, mBounds.height}, Fields().ClipToParent);
  return S_OK;
}

BVRESULT LControl::SetLookTextPart(const RCPtr<LVisualPart> &part, int32_t lookIndex) {
  const RCPtr<LLook> &look = GetLook(lookIndex);
  if (!look)
    return E_FAIL;
  return look->SetTextForegroundPart(part);
}

// --- fonts ---

RCPtr<LFont> LControl::GetBaseFont() const {
  // The parent's font counts only if the skin asks for inheritance; otherwise, and for a top
  // control, the application's default font is the base.
  if (mFontInheritsFromParent && mParent)
    return mParent->mFont;
  IApplicationServices *application = GetApplication();
  return application ? application->GetAppDefaultFont() : RCPtr<LFont>();
}

// An empty face name, a size of 0 or less and a style of -1 each stand for the base font's value.
BVRESULT LControl::SetFont(const WString &faceName, float size, int32_t style, bool relative) {
  const RCPtr<LFont> base = GetBaseFont();
  const bool nameInherited = faceName.IsEmpty();
  const bool sizeDerived = size <= 0.0f || mFontSizeIsRelative;
  const bool styleInherited = style == -1;
  // Without a base font only a fully given face and size make a font.
  if (!base && (nameInherited || sizeDerived))
    return E_FAIL;
  // A relative size is a factor: 1.5 on a base of 12 points gives 18. Otherwise the factor is 1
  // and a derived size equals the base's.
  const float factor = relative && size > 0.0f ? size : 1.0f;
  const WString name = nameInherited ? base->GetFaceName() : faceName;
  const float points = sizeDerived ? base->GetSize() * factor : size;
  const int32_t fontStyle = styleInherited ? (base ? base->GetStyle() : LFont::kStyleRegular) : style;
  RCPtr<LFont> font;
  if (base && name == base->GetFaceName() && points == base->GetSize() && fontStyle == base->GetStyle())
    font = base;
  else
    font = LFont::Get(name, points, fontStyle);
  if (!font)
    return E_FAIL;
  const BVRESULT result = ApplyFont(font);
  if (result == S_OK || result == S_FALSE) {
    // Stored only after ApplyFont, which resets the three inheritance flags when the font changes.
    // UpdateFont needs them to tell which parts to derive again.
    mFontNameInherited = nameInherited;
    mFontSizeDerived = sizeDerived;
    mFontStyleInherited = styleInherited;
    mFontSizeIsRelative = relative;
    mRelativeFontSize = factor;
  }
  return result;
}

BVRESULT LControl::ApplyFont(const RCPtr<LFont> &font) {
  if (!font)
    return E_INVALIDARG;
  // Comes before the comparison, so the looks are handed the font even when the control's own
  // stays the same and S_FALSE is returned.
  for (uint32_t i = mLooks.GetCount(); i-- > 0;)
    if (const RCPtr<LLook> &look = mLooks.ElementAt(i))
      look->SetLabelFont(font);
  if (font == mFont || (mFont && SameFont(*font, *mFont)))
    return S_FALSE;
  // Has to be set before the children update, since GetBaseFont reads the parent's mFont.
  mFont = font;
  mFontNameInherited = mFontSizeDerived = mFontStyleInherited = false;
  OnFontChanged();
  for (uint32_t i = 0; i < mChildren.GetCount(); ++i)
    RCPtr<LControl>(mChildren.GetAt(i, kInsertionOrder))->UpdateFont();
  // Done before the repaint request, which uses mBounds.
  UpdateBounds();
  InvalidateRect({0, 0, mBounds.width, mBounds.height}, Fields().ClipToParent);
  return S_OK;
}

void LControl::OnFontChanged() {}

BVRESULT LControl::UpdateFont() {
  if (!mFontInheritsFromParent || !(mFontNameInherited || mFontSizeDerived || mFontStyleInherited) || !mFont)
    return S_OK;
  const bool relative = mFontSizeDerived && mFontSizeIsRelative;
  float size = mFont->GetSize();
  // Passes the factor on, not the points: with 1.5 and a parent that went from 12 to 20 points,
  // SetFont gets 1.5 and arrives at 30.
  if (mFontSizeDerived)
    size = relative ? mRelativeFontSize : 0.0f;
  SetFont(mFontNameInherited ? WString() : mFont->GetFaceName(), size,
          mFontStyleInherited ? -1 : mFont->GetStyle(), relative);
  return S_OK;
}

// --- label text ---

bool LControl::IsTextTruncated() {
  const RCPtr<LLook> &look = GetLook(-1);
  if (!look)
    return false;
  const float width = static_cast<float>(std::clamp(mBounds.width, -kTextRectLimit, kTextRectLimit));
  const RCPtr<LLookDescriptor> &descriptor = look->GetDescriptor();
  float room = 0.0f;
  if (descriptor && descriptor->HasTextProperties()) {
    const LLookDescriptor::TextProperties &text = descriptor->GetTextProperties();
    // At width 200, with fractions 0 and 1 and offsets 4 and -4, the room is 196 - 4 = 192.
    // Without text properties it stays 0, and a first line of any width is too wide.
    room = (text.TextRightRel * width + text.TextRightAbs) - (text.TextLeftRel * width + text.TextLeftAbs);
  }
  const RCPtr<LFontText> &label = look->GetLabelText();
  // Without a label nothing can show the text, so a text that is not empty counts as truncated.
  if (!label)
    return !mText.IsEmpty();
  label->GetLineCount();
  return label->GetLineRect(0).width > room;
}

}  // namespace BV
