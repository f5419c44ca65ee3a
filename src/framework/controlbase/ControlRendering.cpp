#include <cstdint>
#include <limits>
#include <optional>

#include "framework/controlbase/Control.h"
#include "framework/renderer/AutoClip.h"

namespace BV {
namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

bool HasArea(const RectT<double> &rect) { return rect.width > kEpsilon && rect.height > kEpsilon; }

// The part of `rect` within the renderer's clip; false when nothing is left.
bool ClipToState(const RenderState &state, const RectT<double> &rect, RectT<double> &visible) {
  return IntersectRect(rect, state.clipRect, visible) && HasArea(visible);
}

void MultiplyOpacity(const RCPtr<LRenderer> &renderer, float factor) {
  if (RenderState *state = renderer->GetRenderState())
    state->opacity *= factor;
}

// The renderer's state with the opacity multiplied by a look's weight until the scope ends. A
// weight of 1 changes nothing, so no state is saved for it: restoring a state resets the
// back-end's clip, which a full weight would pay for on every look of every control.
class WeightScope {
public:
  WeightScope(const RCPtr<LRenderer> &renderer, float weight) {
    if (weight == 1.0f)
      return;
    mState.emplace(renderer);
    MultiplyOpacity(renderer, weight);
  }

private:
  std::optional<CAutoClip> mState;
};

// Whether the update region's bounds (window coordinates) cover at least half of `area` (the
// state's coordinates). Then most children in the area are drawn, and asking for their data
// early pays; a press repaints one control of hundreds.
bool MostOfAreaIsDirty(const RenderState &state, const LRegion &updateRegion, const RectT<double> &area) {
  EdgeRect bounds;
  if (!updateRegion.GetBounds(bounds))
    return false;
  const RectT<double> dirty{bounds.left - state.origin.x, bounds.top - state.origin.y, double(bounds.right - bounds.left),
                            double(bounds.bottom - bounds.top)};
  RectT<double> covered;
  return IntersectRect(dirty, area, covered) && 2.0 * covered.width * covered.height >= area.width * area.height;
}

}  // namespace

BVRESULT LControl::OnDrawContent(const RCPtr<LRenderer> &) { return S_OK; }

BVRESULT LControl::OnDrawOverlay(const RCPtr<LRenderer> &) { return S_OK; }

BVRESULT LControl::Render(const RCPtr<LRenderer> &renderer, const LRegion &updateRegion,
                          RCPtrArray<LControl> &deferred, uint8_t pass) {
  const LayoutFields &fields = Fields();
  // A control that does not clip to its parent is drawn only from the deferred list, after the
  // tree, so that it lies above everything.
  if (pass == (fields.ClipToParent ? 1 : 0))
    return E_INVALIDARG;
  const RenderState *state = renderer->GetRenderState();
  if (!fields.IsVisible || !(mBounds.width > 0) || !(mBounds.height > 0) || !state)
    return S_OK;
  RectT<double> visible = mBounds;
  if (pass == 0 && !IntersectRect(mBounds, state->clipRect, visible))
    visible = {};
  if (!HasArea(visible)) {
    DeferUnclippedDescendants(deferred);
    return S_OK;
  }
  const CAutoClip clip(renderer, ToDoubleRect(ToIntRect(mBounds)), visible, RCPtr<LStencil>(), true);
  MultiplyOpacity(renderer, mOpacity);
  if (!updateRegion.IntersectsRectF({0, 0, mBounds.width, mBounds.height}, renderer->GetRenderState()->origin)) {
    DeferUnclippedDescendants(deferred);
    return S_OK;
  }
  RenderLooks(renderer, updateRegion, false);
  RenderLooks(renderer, updateRegion, true);
  RenderPerDirtyRect(renderer, updateRegion, false);
  RenderLabelsAndChildren(renderer, updateRegion, deferred);
  RenderPerDirtyRect(renderer, updateRegion, true);
  for (uint32_t i = 0; i < mChildren.GetCount(); ++i) {
    const RCPtr<LControl> &child = mChildren.GetAt(i, kRenderOrder);
    if (!child->Fields().ClipToParent && child->IsVisible(false))
      deferred.AddItem(child);
  }
  return S_OK;
}

void LControl::RenderLooks(const RCPtr<LRenderer> &renderer, const LRegion &updateRegion, bool nonClient) {
  const std::span<const float> weights = LookWeights();
  for (uint32_t i = 0; i < weights.size(); ++i) {
    const float weight = weights[i];
    if (!(weight > 0.0f))
      continue;
    const RCPtr<LLook> &look = LookAt(i);
    if (!look)
      continue;
    const WeightScope scope(renderer, weight);
    if (nonClient)
      look->DrawNonClientParts(renderer, updateRegion);
    else
      look->Draw(renderer, updateRegion);
  }
}

void LControl::RenderPerDirtyRect(const RCPtr<LRenderer> &renderer, const LRegion &updateRegion, bool overlay) {
  const RectT<double> area{0, 0, mBounds.width, mBounds.height};
  updateRegion.ForEachRect([&](const RectT<int32_t> &dirty) {
    const RenderState *state = renderer->GetRenderState();
    const RectT<double> moved{dirty.x - state->origin.x, dirty.y - state->origin.y, double(dirty.width),
                              double(dirty.height)};
    RectT<double> visible;
    if (!ClipToState(*state, moved, visible))
      return;
    // A dirty rectangle over all of the control's visible part leaves the clip as it is.
    std::optional<CAutoClip> clip;
    if (visible != state->clipRect)
      clip.emplace(renderer, area, visible, RCPtr<LStencil>());
    if (overlay)
      OnDrawOverlay(renderer);
    else
      OnDrawContent(renderer);
  });
}

void LControl::RenderLabelsAndChildren(const RCPtr<LRenderer> &renderer, const LRegion &updateRegion,
                                       RCPtrArray<LControl> &deferred) {
  const PointT<double> textOffset = mTextFollowsScroll ? mScrollOffset : PointT<double>{};
  const std::span<const float> weights = LookWeights();
  for (uint32_t i = 0; i < weights.size(); ++i) {
    const float weight = weights[i];
    if (!(weight > 0.0f))
      continue;
    const WeightScope scope(renderer, weight);
    if (const RCPtr<LLook> &look = LookAt(i))
      look->DrawLabelText(renderer, updateRegion, textOffset);
    DrawChildrenForLook(renderer, updateRegion, deferred, static_cast<int32_t>(i));
  }
}

void LControl::DrawChildrenForLook(const RCPtr<LRenderer> &renderer, const LRegion &updateRegion,
                                   RCPtrArray<LControl> &deferred, int32_t lookIndex) {
  const uint32_t count = mChildren.GetCount();
  if (count == 0)
    return;
  const RectT<double> client = GetClientRect(lookIndex);
  const PointT<double> origin{client.x - mScrollOffset.x, client.y - mScrollOffset.y};
  // The clip's own rectangle starts at the content origin so that it does not cut the client
  // rectangle, which lies inside it for any scroll offset of 0 or more.
  const RectT<double> contentBounds{origin.x, origin.y, client.x + client.width - origin.x,
                                    client.y + client.height - origin.y};
  RectT<double> overlap;
  const bool clientShows = HasArea(client) && ClipToState(*renderer->GetRenderState(), client, overlap);
  const bool prefetch = clientShows && MostOfAreaIsDirty(*renderer->GetRenderState(), updateRegion, client);
  uint32_t i = 0;
  // Children cut at the client area: clipping children docked on at most one axis.
  {
    const bool open = clientShows && i < count && mChildren.GetAt(i, kRenderOrder)->Fields().ClipToParent;
    std::optional<CAutoClip> clip;
    if (open)
      clip.emplace(renderer, contentBounds, client, RCPtr<LStencil>(), true);
    for (; i < count; ++i) {
      if (prefetch)
        PrefetchChildren(i);
      const RCPtr<LControl> &child = mChildren.GetAt(i, kRenderOrder);
      const LayoutFields &fields = child->Fields();
      if (!fields.ClipToParent || (fields.XIsDocked && fields.YIsDocked))
        break;
      if (open)
        child->Render(renderer, updateRegion, deferred, 0);
      else
        child->DeferUnclippedDescendants(deferred);
    }
  }
  // Children docked on both axes (scroll bars, corners) are drawn in the border as well.
  if (i < count && mChildren.GetAt(i, kRenderOrder)->Fields().ClipToParent) {
    renderer->PushTranslate(origin);
    for (; i < count; ++i) {
      const RCPtr<LControl> &child = mChildren.GetAt(i, kRenderOrder);
      if (!child->Fields().ClipToParent)
        break;
      child->Render(renderer, updateRegion, deferred, 0);
    }
    renderer->PopState();
  }
}

void LControl::PrefetchChildren(uint32_t index) {
  const uint32_t count = mChildren.GetCount();
  if (index + 4 < count)
    mChildren.GetAt(index + 4, kRenderOrder)->PrefetchFields();
  if (index + 3 < count)
    mChildren.GetAt(index + 3, kRenderOrder)->PrefetchPointees();
  if (index + 2 < count)
    mChildren.GetAt(index + 2, kRenderOrder)->PrefetchLooks();
  if (index + 1 < count)
    mChildren.GetAt(index + 1, kRenderOrder)->PrefetchLookPointees();
}

void LControl::PrefetchFields() const {
  __builtin_prefetch(this);
  __builtin_prefetch(&mLayout);
  __builtin_prefetch(&mBounds);
  __builtin_prefetch(&mLooks);
  __builtin_prefetch(&mLookWeights);
  __builtin_prefetch(&mTextFollowsScroll);
}

void LControl::PrefetchPointees() const {
  __builtin_prefetch(static_cast<const LayoutFields *>(mLayout.Get()));
  __builtin_prefetch(mLookWeights.GetData());
  __builtin_prefetch(mLooks.GetData());
}

// Only the looks that are drawn: a list row has fourteen looks and shows one of them.
void LControl::PrefetchLooks() const {
  const std::span<const float> weights = LookWeights();
  for (uint32_t i = 0; i < weights.size(); ++i)
    if (weights[i] > 0.0f)
      __builtin_prefetch(mLooks.GetData()[i].Get());
}

void LControl::PrefetchLookPointees() const {
  const std::span<const float> weights = LookWeights();
  for (uint32_t i = 0; i < weights.size(); ++i) {
    const LLook *look = mLooks.GetData()[i].Get();
    if (look && weights[i] > 0.0f)
      look->Prefetch();
  }
}

void LControl::DeferUnclippedDescendants(RCPtrArray<LControl> &deferred) {
  if (mUnclippedDescendantCount > 0)
    CollectUnclippedDescendants(deferred, true, false);
}

}  // namespace BV
