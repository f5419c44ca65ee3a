#pragma once

#include <cstdint>
#include <vector>

#include "framework/controlbase/FontText.h"
#include "framework/controlbase/LookDescriptor.h"
#include "framework/controlbase/VisualPart.h"
#include "framework/core/Array.h"
#include "framework/core/ConstRCPtrArray.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"
#include "framework/renderer/Bitmap.h"
#include "framework/renderer/Font.h"
#include "framework/renderer/Region.h"
#include "framework/renderer/Renderer.h"

namespace BV {

// The live form of a skin look, sized to its control: a client part filling the client
// rectangle, border parts docked to the edges, optionally an image part over (or instead of) the
// client part, and optionally a label text laid out in the text rectangle and painted in the
// colour of the text-foreground part. Coordinates are the control's outer coordinates (0, 0 at
// its top left).
//
// Drawing walks the renderer's update region (window coordinates); a clip region, when the
// control sets one, narrows every drawing operation to it.
class LLook : public virtual LRefCountedObject {
public:
  // A look initialised from the descriptor; null for none. Wrap: the label text wraps at the
  // text rectangle's width.
  static RCPtr<LLook> Create(const RCPtr<LLookDescriptor> &descriptor, bool wrap);

  // Takes the descriptor's parts and text settings and lays the look out again for its size. A
  // new look, at 0 x 0, is laid out when it is first given a size or first drawn or asked for a
  // colour or its border rectangles: the size its control is made with seldom lasts. Its parts
  // and its label's box are set at once. Returns 0; E_INVALIDARG for no descriptor.
  BVRESULT Initialize(const RCPtr<LLookDescriptor> &descriptor, bool wrap);
  // Lays the look out for a new size: client rectangle, border rectangles and the label's box.
  // Returns 1.
  int32_t SetSize(int32_t width, int32_t height);

  // The border parts, each clipped to its rectangle. Returns 0.
  virtual BVRESULT DrawNonClientParts(const RCPtr<LRenderer> &renderer, const LRegion &updateRegion);
  // The client part (unless the image part replaces it), then the image part, in the client
  // rectangle. Returns 0.
  virtual BVRESULT Draw(const RCPtr<LRenderer> &renderer, const LRegion &updateRegion);
  // The label's lines in the text rectangle, moved back by the offset (the control's scroll
  // offset). Only a solid-coloured text-foreground part paints text; a part with a bitmap paints
  // none and is reported to the debug log once. Returns 0, 1 without a label text.
  virtual BVRESULT DrawLabelText(const RCPtr<LRenderer> &renderer, const LRegion &updateRegion,
                                 const PointT<double> &offset);

  // The packed colour painted at a point: the first border part with a colour there, else the
  // image part, else the client part; LVisualPart::kNoColor where nothing is.
  uint32_t GetColorAtPoint(int32_t x, int32_t y);

  // Each returns true when the value changed, and true when the look has no label text.
  bool SetLabelText(const WString &text);
  bool SetLabelFont(const RCPtr<LFont> &font);
  // With a bitmap: the image part becomes that bitmap, fit by the resize type, drawn instead of
  // the client part when `replace` is set; false. Without: drops the image part (false), or
  // true when there was none.
  bool SetImagePart(const RCPtr<LBitmap> &bitmap, int32_t resizeType, bool replace);
  // E_INVALIDARG for none; otherwise the part paints the label from now on. Returns 0.
  BVRESULT SetTextForegroundPart(const RCPtr<LVisualPart> &part);

  // The text rectangle for a look of the size, from the descriptor's text properties; the zero
  // rectangle without them.
  RectT<float> GetTextRect(int32_t width, int32_t height) const;

  const RCPtr<LLookDescriptor> &GetDescriptor() const { return mDescriptor; }
  int32_t GetWidth() const { return mWidth; }
  int32_t GetHeight() const { return mHeight; }
  const RectT<int32_t> &GetClientRect() const { return mClientRect; }
  // One rectangle per border part of the descriptor, in its order.
  const Array<RectT<int32_t>> &GetNonClientRects() {
    EnsureLaidOut();
    return mNonClientRects;
  }
  // Null when the descriptor has no text properties.
  const RCPtr<LFontText> &GetLabelText() const { return mLabelText; }
  const PointT<int32_t> &GetTextOrigin() const { return mTextOrigin; }
  const RCPtr<LVisualPart> &GetTextForegroundPart() const { return mTextForegroundPart; }
  // In the control's outer coordinates; empty means the look is not narrowed. The control sets
  // and clears it.
  LRegion &GetClipRegion() { return mClipRegion; }
  const LRegion &GetClipRegion() const { return mClipRegion; }

  // Asks the processor early for what drawing reads through the look's pointers.
  void Prefetch() const {
    __builtin_prefetch(mPaints.data());
    __builtin_prefetch(mLabelText.Get());
    __builtin_prefetch(mTextForegroundPart.Get());
  }

  // The descriptor's name.
  WString ToString() const override;

protected:
  LLook() = default;
  ~LLook() override = default;

private:
  // What drawing one part takes, gathered when the look is laid out, so that a frame reads
  // neither the parts nor their colorizers.
  struct PartPaint {
    const LVisualPart *part = nullptr;  // null: nothing to draw
    RectT<int32_t> area;                // where the part is drawn
    bool isFill = false;                // a plain fill of `color`; else the part draws itself
    RectT<int32_t> fill;                // the rectangle filled, relative to the area
    RGBAColor color;
  };

  // Lays out what follows the size at once, and leaves the rest to EnsureLaidOut.
  void LayoutSize();
  // Lays out the border parts and gathers the paints, unless they are laid out for the size.
  void EnsureLaidOut();
  void LayoutClient();
  void LayoutNonClientPart(uint32_t index);
  void LayoutLabel();
  // The client part's paint, then one per non-client part.
  void GatherPaints();
  static PartPaint PaintOf(const LVisualPart *part, const RectT<int32_t> &area);
  // Calls draw(rect) for each rectangle a drawing operation walks, in the look's coordinates:
  // the update region's, narrowed to the clip region when the look has one.
  template <class Visit>
  void ForEachDrawRect(const RenderState &state, const LRegion &updateRegion, Visit draw) const;
  // The part of `rect` to draw within `area`; false when nothing of it is visible in the clip.
  static bool ClipToArea(const RenderState &state, const RectT<double> &rect, const RectT<int32_t> &area,
                         RectT<double> &visible);
  // Draws the part at the area's size, moved to the area and clipped to `visible`; `whole` (see
  // WhollyVisible) draws it without a clip of its own.
  static void DrawPartIn(const RCPtr<LRenderer> &renderer, const LVisualPart &part, const RectT<int32_t> &area,
                         const RectT<double> &visible, bool whole);
  static void DrawPaint(const RCPtr<LRenderer> &renderer, const PartPaint &paint, const RectT<double> &visible,
                        bool whole);
  // True when the area is not empty and both `rect` and the renderer's clip hold all of it: the
  // part then needs no clip of its own, which spares the back-end setting up its clip again for
  // every part, and the area is all that is visible of it.
  static bool WhollyVisible(const RenderState &state, const RectT<double> &rect, const RectT<int32_t> &area);
  // True when `outer` holds every pixel of `inner`.
  static bool Holds(const RectT<double> &outer, const RectT<int32_t> &inner);
  // Reads the label's colour from a text-foreground part without bitmap, so that drawing reads
  // neither the part nor its colorizer.
  void TakeTextColor();
  // True when the text-foreground part can paint text; reports a part that cannot, once.
  bool CanPaintText();
  // The label's lines in the text-foreground part's colour, placed from the origin: the caller
  // has moved it to the text area's corner.
  void DrawLines(const RCPtr<LRenderer> &renderer, const PointT<double> &offset);

  RCPtr<LLookDescriptor> mDescriptor;
  RCPtr<LVisualPart> mTextForegroundPart;
  RGBAColor mTextColor;  // the text-foreground part's colour at its pixel (0, 0)
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  RectT<int32_t> mClientRect;
  Array<RectT<int32_t>> mNonClientRects;
  ConstRCPtrArray<LVisualPart> mNonClientParts;
  RCPtr<LVisualPart> mClientPart;
  RCPtr<LVisualPart> mImagePart;
  bool mImageReplacesClientPart = false;
  RCPtr<LFontText> mLabelText;
  PointT<int32_t> mTextOrigin;
  LRegion mClipRegion;
  std::vector<PartPaint> mPaints;
  bool mLaidOut = false;  // the border parts and paints are laid out for the size
};

}  // namespace BV
