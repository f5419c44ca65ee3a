/*
 * Finds the control under a point by searching the tree from the top down. HitTest asks the
 * children first and offers the control itself only when they give no hit, while HitTestChildren
 * converts the point for each child and weighs the hits by GetEffectiveZ. bestLevel is shared by
 * the whole search and carries the level of the hit so far, which lets a pop-up deep in one branch
 * compete with controls in another.
 */
#include <cstdint>
#include <limits>

#include "framework/controlbase/Control.h"

namespace BV {
namespace {

constexpr int32_t kNormalLevel = std::numeric_limits<int32_t>::min();

bool InsideRect(const RectT<int32_t> &rect, const PointT<int32_t> &point) {
  return rect.x <= point.x && point.x < rect.x + rect.width && rect.y <= point.y && point.y < rect.y + rect.height;
}

}  // namespace

void LControl::HitTest(RCPtr<LControl> &result, const PointT<int32_t> &point, bool clip, PointT<int32_t> &hitPoint,
                       int32_t &bestLevel) {
  hitPoint = {0, 0};
  result.Reset();
  if (!Fields().IsVisible || !(mBounds.width > 0) || !(mBounds.height > 0))
    return;
  const bool inside = ContainsPoint(point);
  if (!inside && mUnclippedDescendantCount == 0)
    return;
  if (mChildren.GetCount() > 0 && HitTestChildren(result, point, clip, inside, hitPoint, bestLevel))
    return;
  const int32_t level = GetEffectiveZ();
  // The normal level is the lowest int32_t and can never exceed bestLevel, so it needs a clause of
  // its own. It wins only while clip holds, that is, while the point lay inside the ancestors too.
  const bool levelWins = (level == kNormalLevel && clip) || level > bestLevel;
  if (inside && levelWins && !mHitTestExcluded && InsideParentClient(point) && !IsTransparentAt(point)) {
    result = RCPtr<LControl>(this);
    hitPoint = point;
    bestLevel = level;
  }
}

bool LControl::HitTestChildren(RCPtr<LControl> &result, const PointT<int32_t> &point, bool clip, bool inside,
                               PointT<int32_t> &hitPoint, int32_t &bestLevel) {
  const bool overlay = GetEffectiveZ() != kNormalLevel;
  const PointT<int32_t> scroll = ToIntPoint(mScrollOffset);
  // Children are searched once per weighted look, in that look's client area.
  for (uint32_t look = 0; look < mLooks.GetCount(); ++look) {
    if (!(GetLookWeight(static_cast<int32_t>(look)) > 0.0f))
      continue;
    const RectT<int32_t> client = ToIntRect(GetClientRect(static_cast<int32_t>(look)));
    const bool inClient = InsideRect(client, point);
    // This reverses GetPositionInParent: a point at x 60 with the client area at 8 and a scroll
    // offset of 50 becomes 102, and a child at 100 sees it as 2.
    const PointT<int32_t> childPoint{point.x + scroll.x - client.x, point.y + scroll.y - client.y};
    for (uint32_t i = mChildren.GetCount(); i-- > 0;) {
      // Hit testing changes no child list: the slot holds the child while it is asked.
      const RCPtr<LControl> &child = mChildren.GetAt(i, kRenderOrder);
      const PointT<int32_t> local = AddRoundedPoint(childPoint, {-child->mBounds.x, -child->mBounds.y});
      // A control is hit only inside its bounds, its unclipped descendants anywhere: a child
      // without those is passed over here when the point lies outside it, without asking it.
      if (child->mUnclippedDescendantCount == 0 && !child->LControl::ContainsPoint(local))
        continue;
      const LayoutFields &fields = child->Fields();
      const bool mayLieOutside = !fields.ClipToParent || child->mUnclippedDescendantCount > 0;
      // A child docked on both axes can be hit outside the client area, for example on the frame;
      // other clipped children cannot.
      const bool reachable = overlay || (inside && clip && ((fields.XIsDocked && fields.YIsDocked) || inClient));
      if (!mayLieOutside && (result || !reachable))
        continue;
      RCPtr<LControl> hit;
      PointT<int32_t> point;
      child->HitTest(hit, local, clip && inside, point, bestLevel);
      // Only a strictly higher level replaces a hit. On a tie the child asked first stays, which
      // is the later one in render order.
      if (hit && (!result || hit->GetEffectiveZ() > result->GetEffectiveZ())) {
        result = hit;
        hitPoint = point;
      }
    }
  }
  if (!result)
    return false;
  bestLevel = result->GetEffectiveZ();
  return true;
}

bool LControl::InsideParentClient(const PointT<int32_t> &point) const {
  const LayoutFields &fields = Fields();
  if (!mParent || !fields.ClipToParent || (fields.XIsDocked && fields.YIsDocked))
    return true;
  const PointT<int32_t> inParent = AddRoundedPoint(point, GetPositionInParent());
  return InsideRect(ToIntRect(mParent->GetClientRect()), inParent);
}

}  // namespace BV
