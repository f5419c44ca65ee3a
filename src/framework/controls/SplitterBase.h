#pragma once

#include <cstdint>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

// A bar the user drags to share the space between two areas of its parent. It works entirely
// through the skin placement: its position on its axis normally refers to a named sibling (the
// reference sibling), whose size follows the bar; later siblings placed or sized relative to the
// bar by name move or resize with it through the layout, and their size limits bound the drag.
// Orientation 0 is a horizontal bar moved up and down, 1 a vertical bar moved left and right.
// UI thread only.
class LSplitterBase : public LControl {
public:
  static constexpr int32_t kHorizontal = 0;
  static constexpr int32_t kVertical = 1;

  // The base's initialisation, then the resize cursor of the orientation over the bar; the
  // base's result.
  BVRESULT Initialize() override;
  // A starting left drag moves the bar along its axis; an ending one lets the reference sibling
  // go. The look follows every change.
  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override;
  // Computes the range the bar may move in, and places the bar by its coordinate while the
  // reference sibling follows it.
  void OnDragBegin() override;
  // The drag's range on the bar's axis; the other axis stays as given.
  void OnDragRect(RectT<double> &rect) override;
  // The reference sibling's size follows the bar.
  void OnDragging(const RCPtr<LPointWithModifiersParam> &pointer) override;
  // The bar's position refers to the reference sibling again.
  void OnDragEnd() override;
  // After the relayout, a bar outside the range its siblings' limits allow is brought back in
  // by resizing the reference sibling.
  BVRESULT OnWindowResized(int32_t width, int32_t height) override;

  int32_t GetOrientation() const { return mOrientation; }

protected:
  LSplitterBase(const RCPtr<LControl> &parent, const WString &name, int32_t orientation)
      : LControl(parent, name), mOrientation(orientation) {}
  ~LSplitterBase() override = default;

private:
  struct Range {
    double lower;
    double upper;
  };

  // The layout axis the bar moves on: 1 (y) for a horizontal bar, 0 (x) for a vertical one.
  int32_t Axis() const { return mOrientation == kHorizontal ? 1 : 0; }
  // The bar's coordinate on its axis in its parent.
  double Coordinate() const;
  // The sibling the bar's position refers to by name; null when none.
  RCPtr<LControl> FindReferenceSibling() const;
  // How far the reference sibling of size `size` lets the bar at `coordinate` move.
  void NarrowByReference(const RCPtr<LControl> &reference, double size, double coordinate, Range &range) const;
  // How far a sibling attached to the bar, of size `size` on the axis, lets it move.
  void NarrowByAttached(const RCPtr<LControl> &sibling, double size, double coordinate, Range &range) const;
  // Whether a sibling laid out after the bar moves or resizes with it.
  bool IsAttached(const RCPtr<LControl> &sibling) const;
  // The later siblings attached to the bar.
  std::vector<RCPtr<LControl>> AttachedSiblings() const;
  void UpdateLook();

  const int32_t mOrientation;
  Range mDragRange{0.0, 0.0};
  // The bar's own position before a drag.
  double mSavedOffset = 0.0;
  float mSavedRel = 0.0f;
  RCPtr<LControl> mReference;
  // The reference sibling's absolute position and size on the axis when the drag began.
  double mReferenceOffset = 0.0;
  double mReferenceSize = 0.0;
  // The bar's coordinate when the drag began.
  double mDragStart = 0.0;
};

}  // namespace BV
