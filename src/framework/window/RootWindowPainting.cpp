#include "framework/window/RootWindow.h"

#include <algorithm>
#include <vector>

#include "framework/controlbase/LayoutEvaluation.h"
#include "framework/renderer/AutoClip.h"

namespace BV {

namespace {

// The controls a render pass deferred, shared by every draw call at every depth: only the UI
// thread draws, and each call empties it before and after its pass.
RCPtrArray<LControl> &DeferredControls() {
  static RCPtrArray<LControl> list;
  return list;
}

int32_t ZOrderOf(const LControl &control) {
  const RCPtr<LLayoutDescriptor> &layout = control.GetLayout();
  return layout ? layout->Z_Order : 0;
}

}  // namespace

void LRootWindow::RedrawAll() {
  const PointT<int32_t> client = GetClientSize();
  InvalidateRect({0, 0, client.x, client.y});
  if (mServices)
    mServices->RedrawNow();
}

void LRootWindow::TakeUpdateRegion(LRegion &region) {
  if (mFullRedrawPending) {
    const PointT<int32_t> client = GetClientSize();
    InvalidateRect({0, 0, client.x, client.y});
    mFullRedrawPending = 0;
  }
  MutexLock lock(&mRegionLock);
  region.Clear();
  region.AddRegion(mDirtyRegion);
  mDirtyRegion.Clear();
}

void LRootWindow::Paint(const LRegion &region) {
  EdgeRect box;
  if (!mRootControl || !mRenderer || !region.GetBounds(box))
    return;
  // Drawing inside states someone left pushed would land in the wrong place: the next paint
  // draws everything instead.
  if (mRenderer->GetSavedStateCount() != 0) {
    if (mServices)
      mServices->Invalidate();
    return;
  }
  const RectT<double> &bounds = mRootControl->GetBounds();
  const double left = std::max(bounds.x, double(box.left));
  const double top = std::max(bounds.y, double(box.top));
  const double right = std::min(bounds.x + bounds.width, double(box.right));
  const double bottom = std::min(bounds.y + bounds.height, double(box.bottom));
  const PointT<int32_t> client = GetClientSize();
  PaintBeyondRootControl(region, client);
  // A region beside the root control clips everything away; a negative size would instead be
  // taken for the gap between them.
  const CAutoClip clip(mRenderer, {0.0, 0.0, double(client.x), double(client.y)},
                       {left, top, std::max(right - left, 0.0), std::max(bottom - top, 0.0)}, RCPtr<LStencil>(),
                       false);
  DrawControl(RCPtr<LControl>(mRootControl), region, 0);
}

void LRootWindow::PaintBeyondRootControl(const LRegion &region, const PointT<int32_t> &client) {
  // A window manager that ignores the size limits, a maximised window or a change of screen can
  // leave the window larger than its root control may be: the rest shows the skin's background,
  // never what the window system leaves there.
  LRegion beyond;
  beyond.AddRect({0, 0, client.x, client.y});
  LRegion covered;
  covered.AddDoubleRect(mRootControl->GetBounds());
  beyond.Subtract(covered);
  const RCPtr<LLook> &look = mRootControl->GetLook(-1);
  if (!beyond.HasRects() || !look)
    return;
  if (!mBackdrop || mBackdrop->GetDescriptor() != look->GetDescriptor())
    mBackdrop = LLook::Create(look->GetDescriptor(), false);
  if (mBackdrop->GetWidth() != client.x || mBackdrop->GetHeight() != client.y)
    mBackdrop->SetSize(client.x, client.y);
  const RectT<double> window{0.0, 0.0, double(client.x), double(client.y)};
  beyond.ForEachRect([&](const RectT<int32_t> &part) {
    if (!region.IntersectsRect({part.x, part.y, part.x + part.width, part.y + part.height}))
      return;
    const CAutoClip clip(mRenderer, window, ToDoubleRect(part), RCPtr<LStencil>(), false);
    mBackdrop->Draw(mRenderer, region);
    mBackdrop->DrawNonClientParts(mRenderer, region);
  });
}

void LRootWindow::DrawControl(const RCPtr<LControl> &control, const LRegion &region, uint8_t pass) {
  RCPtrArray<LControl> &deferred = DeferredControls();
  deferred.RemoveAll();
  control->Render(mRenderer, region, deferred, pass);
  const uint32_t count = deferred.GetCount();
  if (count == 1) {
    // Drawing it reuses the shared list.
    const RCPtr<LControl> only = deferred.ElementAt(0);
    DrawDeferred(only, region);
  } else if (count > 1) {
    std::vector<RCPtr<LControl>> ordered;
    ordered.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
      ordered.push_back(deferred.ElementAt(i));
    // Equal Z_Order keeps the order of the render pass.
    std::stable_sort(ordered.begin(), ordered.end(), [](const RCPtr<LControl> &a, const RCPtr<LControl> &b) {
      return ZOrderOf(*a) < ZOrderOf(*b);
    });
    for (const RCPtr<LControl> &child : ordered)
      DrawDeferred(child, region);
  }
  deferred.RemoveAll();
}

void LRootWindow::DrawDeferred(const RCPtr<LControl> &child, const LRegion &region) {
  const RCPtr<LControl> &parent = child->GetParent();
  // The child's bounds are in its parent's content coordinates.
  const PointT<int32_t> parentOrigin = ToIntPoint(parent->GetOriginInRoot());
  const RectT<double> parentClient = parent->GetClientRect();
  const PointT<double> &scroll = parent->GetScrollOffset();
  const RectT<double> contentOrigin{parentOrigin.x + parentClient.x - scroll.x,
                                    parentOrigin.y + parentClient.y - scroll.y, 0.0, 0.0};
  if (RenderState *state = mRenderer->GetRenderState()) {
    // Full opacity, which the child's own render multiplies by its opacity: a pop-up does not
    // fade with the looks of the control it was deferred from. A stencil pushed for it replaces
    // the one in force instead of meeting it.
    state->opacity = 1.0f;
    state->stencilSet = 0;
  }
  const CAutoClip clip(mRenderer, contentOrigin, child->GetBounds(), RCPtr<LStencil>(), false);
  // Its own deferred descendants are drawn after it, by the same rule.
  DrawControl(child, region, 1);
}

bool LRootWindow::ConstrainClientSize(int32_t &width, int32_t &height) {
  const int32_t proposedWidth = width;
  const int32_t proposedHeight = height;
  if (mRootControl && mRootControl->GetLayout())
    FitToRootControl(width, height);
  width = std::max(width, 1);
  height = std::max(height, 1);
  return width != proposedWidth || height != proposedHeight;
}

void LRootWindow::UpdateSizeLimits() {
  // The largest side a window may have.
  constexpr int32_t kLargestSide = 32767;
  if (!mServices || !mRootControl)
    return;
  PointT<int32_t> minimum{1, 1};
  PointT<int32_t> maximum{kLargestSide, kLargestSide};
  ConstrainClientSize(minimum.x, minimum.y);
  ConstrainClientSize(maximum.x, maximum.y);
  mServices->SetSizeLimits(minimum, maximum);
}

void LRootWindow::FitToRootControl(int32_t &width, int32_t &height) {
  // The layout sees the work area and the pointer relative to the client origin, as the root
  // control's own layout does.
  IApplicationServices *application = GetApplication();
  const RectT<int32_t> workArea = application ? application->GetWorkArea() : RectT<int32_t>();
  const PointT<int32_t> cursor = application ? application->GetCursorPos() : PointT<int32_t>();
  const PointT<int32_t> origin = GetClientOriginOnScreen();
  const RectT<double> screen{-double(origin.x), -double(origin.y), double(workArea.width), double(workArea.height)};
  const PointT<double> pointer{double(cursor.x) - origin.x, double(cursor.y) - origin.y};
  RectT<double> rect;
  ComputeLayoutRect(mRootControl->GetLayout().Get(), nullptr, screen, {double(width), double(height)}, pointer, rect);
  SnapRectToPixels(rect);
  mRootControl->ApplyMinSize(rect);
  mRootControl->ApplyMaxSize(rect);
  SnapRectToPixels(rect);
  const PointT<int32_t> size = ToIntPoint(PointT<double>{rect.width, rect.height});
  width = size.x;
  height = size.y;
}

void LRootWindow::OnSize(int32_t width, int32_t height) {
  if (mRootControl)
    RCPtr<LControl>(mRootControl)->OnWindowResized(width, height);
}

}  // namespace BV
