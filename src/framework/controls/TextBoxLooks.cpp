/*
 * Picks the looks a text box shows, keeps them in step with focus, hover, dragging and scrolling,
 * and blinks and draws the caret. UpdateLooks decides: disabled first, then cue text, then a
 * selection highlight, then the plain look. The cue text and the highlight are shown together with
 * a second look and confined by clip regions, so the plain cases clear those regions first. Idle
 * ticks drive the blinking and are registered when the box gains the focus.
 */
#include <algorithm>
#include <cmath>

#include "framework/controlbase/CursorByName.h"
#include "framework/controls/TextBox.h"
#include "framework/core/ApplicationServices.h"
#include "framework/renderer/RGBAColor.h"
#include "framework/renderer/Region.h"

namespace BV {
namespace {

// Seconds of the caret's visible and hidden phases.
constexpr double kVisiblePhase = 0.5;
constexpr double kHiddenPhase = 0.3;
// A background whose channels average at most this takes a white caret.
constexpr uint32_t kDarkLimit = 128;

double Now() {
  IApplicationServices *application = GetApplication();
  return application ? application->GetTime() : 0.0;
}

bool HasLook(const LControl &control, int32_t index) {
  return index < static_cast<int32_t>(control.GetLookCount()) && control.GetLook(index);
}

// EdgeRect takes edges, not a size: x 10 and width 20 become left 10 and right 30.
EdgeRect RoundedEdges(const RectT<double> &rect) {
  const RectT<int32_t> r = ToIntRect(rect);
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

uint32_t CaretColor(uint32_t background) {
  // Alpha is ignored. A grey of 0x80 averages 128 and still takes the white caret; 0x81 takes the
  // black one.
  const uint32_t average = (((background >> 16) & 0xFF) + ((background >> 8) & 0xFF) + (background & 0xFF)) / 3;
  return average <= kDarkLimit ? 0xFFFFFFFF : 0xFF000000;
}

}  // namespace

bool LTextBox::IsHot() { return IsHovered() || (GetConditions() & kLeftDragging) != 0; }

void LTextBox::UpdateLooks() {
  if (!IsEnabled(true)) {
    ClearLookClipRegions();
    ShowLook(kLookDisabled, true);
    return;
  }
  const bool hot = IsHot();
  const bool focused = HasFocus();
  if (!focused && GetText().IsEmpty() && !mCueText.IsEmpty()) {
    ShowCueText();
    return;
  }
  const int32_t base = focused ? (hot ? kLookFocusedHot : kLookFocused) : (hot ? kLookHot : kLookNormal);
  if (focused && mSelectionLength > 0) {
    ShowSelection(base, hot);
    return;
  }
  ClearLookClipRegions();
  ShowLook(base, true);
}

void LTextBox::ShowCueText() {
  if (!HasLook(*this, kLookCueText) || !GetLook(kLookCueText)->GetLabelText())
    return;
  const RectT<double> text = GetTextRect();
  const PointT<int32_t> origin = ToIntPoint(PointT<double>{text.x, text.y});
  const RectT<float> line = GetLook(kLookCueText)->GetLabelText()->GetLineRect(0);
  LRegion cue;
  cue.AddDoubleRect({static_cast<double>(origin.x), static_cast<double>(origin.y), line.width, text.height});
  SetLookClipRegion(kLookCueText, cue);
  SetLookClipRegionFromLook(kLookCueBackground, kLookCueText);
  ShowLook(kLookCueBackground, true);
  SetLookWeight(kLookCueText, 1.0f, false);
}

void LTextBox::ShowSelection(int32_t baseLook, bool hot) {
  const int32_t highlight = hot ? kLookSelectionHot : kLookSelection;
  // GetRangeRect takes the last character inclusively, hence the minus 1: start 2, length 3 asks
  // for characters 2 to 4. UpdateLooks calls this with a length above 0.
  RectT<double> range = GetRangeRect(mSelectionStart, mSelectionStart + mSelectionLength - 1);
  // The range is measured in unscrolled text; taking off the scroll offset brings it into the
  // box's coordinates, where the text rectangle lies.
  range.x -= GetScrollOffset().x;
  range.y -= GetScrollOffset().y;
  const RectT<double> text = GetTextRect();
  const double left = std::max(range.x, text.x);
  const double top = std::max(range.y, text.y);
  const double right = std::min(range.x + range.width, text.x + text.width);
  const double bottom = std::min(range.y + range.height, text.y + text.height);
  LRegion region;
  if (right > left && bottom > top)
    region.AddRect(RoundedEdges({left, top, right - left, bottom - top}));
  ClearLookClipRegions();
  // A selection scrolled out of the text rectangle shows no highlight: an empty clip region
  // would let the highlight cover the whole box.
  if (!region.HasRects() || !HasLook(*this, highlight)) {
    ShowLook(baseLook, true);
    return;
  }
  // The base look's clip region is derived from the highlight's, so the highlight's has to be set
  // first.
  SetLookClipRegion(highlight, region);
  SetLookClipRegionFromLook(baseLook, highlight);
  ShowLook(baseLook, true);
  SetLookWeight(highlight, 1.0f, false);
}

void LTextBox::OnConditionsChanged(const RCPtr<LConditionsParam> &param) {
  LScrollView::OnConditionsChanged(param);
  const RCPtr<IRootWindow> &rootWindow = GetRootWindow();
  // Holds a reference for the length of the call, so the control outlives whatever the
  // notifications release.
  const RCPtr<LControl> self(this);
  const bool leftDragEnded = (param->mOld & kLeftDragging) != 0 && (param->mNew & kLeftDragging) == 0;
  if (param->Changed(kHasFocus)) {
    if ((param->mNew & kHasFocus) != 0) {
      if (rootWindow)
        rootWindow->NotifyTextEntryFocus(true, self, 0);
      UpdateLooks();
      mNextBlinkTime = Now() + kVisiblePhase;
      InvalidateRect({0, 0, GetBounds().width, GetBounds().height}, true);
      RegisterIdle();
    } else {
      if (rootWindow)
        rootWindow->NotifyTextEntryFocus(false, self, 0);
      UnregisterIdle();
      mCaretVisible = false;
      // A half pair left from before must not join a character typed after the focus returns.
      mPendingHighSurrogate = 0;
      SetScrollOffset({0.0, 0.0});
      UpdateLooks();
      InvalidateRect({0, 0, GetBounds().width, GetBounds().height}, true);
    }
  } else {
    if ((param->mOld & kHoverOrHighlight) == 0 && (param->mNew & kHoverOrHighlight) != 0)
      SetCursor(GetCursorByName(u"UI_CURSOR_IBEAM"));
    if (leftDragEnded) {
      StopScrollAnimation(0);
      StopScrollAnimation(1);
    }
  }
  if (param->Changed(kHasFocus | kHover | kHoverOrHighlight | kEnabled) || leftDragEnded)
    UpdateLooks();
}

void LTextBox::SetScrollOffset(const PointT<double> &offset) {
  // Extending the selection below may lead back here; a nested call just passes the offset on,
  // which ends the recursion.
  if (mInScrollOffsetChange) {
    LScrollView::SetScrollOffset(offset);
    return;
  }
  mInScrollOffsetChange = true;
  LScrollView::SetScrollOffset(offset);
  const double textWidth = GetTextRect().width;
  // An extent of 200 in a text width of 150 gives 53. Text that fits gives 0, so the animation is
  // stopped at whatever offset.
  const double maximum = GetClientExtentWidth() > textWidth ? GetClientExtentWidth() - textWidth + 3.0 : 0.0;
  const double x = GetScrollOffset().x;
  if (x <= 0.0 || x >= maximum)
    StopScrollAnimation(0);
  const RCPtr<IRootWindow> &rootWindow = GetRootWindow();
  // While dragging, the text can scroll under a resting pointer without a mouse move, so the
  // selection is extended here to the character now below it.
  if ((GetConditions() & kLeftDragging) != 0 && rootWindow) {
    const PointT<int32_t> pointer = rootWindow->GetCursorPos();
    const PointT<double> origin = GetOriginInRoot();
    ExtendSelectionTo(GetCharacterIndexAt({pointer.x - origin.x, pointer.y - origin.y}));
  } else {
    UpdateLooks();
  }
  mInScrollOffsetChange = false;
}

void LTextBox::OnIdleHook() {
  const double now = Now();
  if (now < mNextBlinkTime)
    return;
  mCaretVisible = !mCaretVisible;
  // Counted from now and not from the missed time, so a late tick causes one change instead of a
  // burst.
  mNextBlinkTime = now + (mCaretVisible ? kVisiblePhase : kHiddenPhase);
  InvalidateRect({0, 0, GetBounds().width, GetBounds().height}, true);
}

BVRESULT LTextBox::OnDrawContent(const RCPtr<LRenderer> &renderer) {
  if (!HasFocus() || !mCaretVisible)
    return S_OK;
  const PointT<double> scroll = GetScrollOffset();
  const float x = mCaretRect.x - static_cast<float>(scroll.x);
  const float top = mCaretRect.y - static_cast<float>(scroll.y);
  // The colour under the caret's top end decides between a black and a white caret, so it stands
  // out from its background.
  const PointT<int32_t> probe = ToIntPoint(PointT<double>{x, top});
  RGBAColor color;
  color.SetARGB(CaretColor(GetLookColorAt(probe, GetFirstWeightedLookIndex())));
  renderer->DrawLine({x, top}, {x, top + mCaretRect.height}, color, 1.0f);
  return S_OK;
}

}  // namespace BV
