#include <cstdint>

#include "framework/controlbase/Control.h"

namespace BV {

bool LControl::ParentInvalidatesAll(bool clip) const {
  return clip && mParent && Fields().ClipToParent && (mParent->mScrollInProgress || mParent->mRelayoutingChildren);
}

BVRESULT LControl::InvalidateRect(const RectT<double> &rect, bool clip) {
  // Resizing a window lays out and moves every control: the walks up the tree that each would
  // make, to find its place in the window and then to invalidate, mostly end here.
  if (ParentInvalidatesAll(clip))
    return IsVisible(false) ? S_OK : S_FALSE;
  const PointT<double> origin = GetOriginInRoot();
  return PropagateInvalidRect({rect.x + origin.x, rect.y + origin.y, rect.width, rect.height}, clip, rect);
}

BVRESULT LControl::PropagateInvalidRect(const RectT<double> &windowRect, bool clip, const RectT<double> &localRect) {
  if (!IsVisible(false))
    return S_FALSE;
  RectT<double> local = localRect;
  const PointT<double> position = GetPositionInParent();
  if (clip && Fields().ClipToParent) {
    // What the parent shows of the area; for a top control, what its window shows.
    RectT<double> visible;
    if (mParent) {
      visible = {-position.x, -position.y, mParent->mBounds.width, mParent->mBounds.height};
    } else if (mRootWindow) {
      const PointT<int32_t> clientSize = mRootWindow->GetClientSize();
      visible = {-mBounds.x, -mBounds.y, double(clientSize.x), double(clientSize.y)};
    } else {
      return S_OK;
    }
    if (!IntersectRect(local, visible, local))
      return S_FALSE;
  } else {
    clip = false;
  }
  if (mParent) {
    if (ParentInvalidatesAll(clip))
      return S_OK;
    local.x += position.x;
    local.y += position.y;
    return mParent->PropagateInvalidRect(windowRect, clip, local);
  }
  if (!mRootWindow)
    return S_OK;
  RectT<double> invalid = windowRect;
  if (clip)
    IntersectRect(windowRect, local, invalid);
  RoundRectToPixels(invalid);
  mRootWindow->InvalidateRect(ToIntRect(invalid));
  return S_OK;
}

void LControl::InvalidateArea() {
  InvalidateRect({0, 0, mBounds.width, mBounds.height}, Fields().ClipToParent);
  if (mUnclippedDescendantCount > 0)
    InvalidateUnclipped();
}

void LControl::InvalidateUnclipped() {
  if (mUnclippedDescendantCount == 0) {
    if (!Fields().ClipToParent)
      InvalidateRect({0, 0, mBounds.width, mBounds.height}, false);
    return;
  }
  RCPtrArray<LControl> unclipped;
  CollectUnclippedDescendants(unclipped, true, true);
  for (uint32_t i = unclipped.GetCount(); i-- > 0;) {
    LControl &control = *unclipped.ElementAt(i);
    control.InvalidateRect({0, 0, control.mBounds.width, control.mBounds.height}, control.Fields().ClipToParent);
  }
}

int32_t LControl::CollectUnclippedDescendants(RCPtrArray<LControl> &list, bool skipHidden, bool includeSelf) {
  if (skipHidden && !IsVisible(false))
    return 0;
  const uint32_t before = list.GetCount();
  if (includeSelf && !Fields().ClipToParent)
    list.AddItem(RCPtr<LControl>(this));
  // The counts tell where such descendants are, so clipped subtrees without any are skipped.
  if (mUnclippedDescendantCount > 0)
    for (uint32_t i = 0; i < mChildren.GetCount(); ++i)
      RCPtr<LControl>(mChildren.GetAt(i, kRenderOrder))->CollectUnclippedDescendants(list, skipHidden, true);
  return static_cast<int32_t>(list.GetCount() - before);
}

}  // namespace BV
