/*
 * Keeps a screenful of row controls matched to a longer run of items. A sample row gives the row
 * height and text margin, rows are then made until the visible area is full, and scroll offsets
 * are turned into a top item from which the rows are bound. Item and row are converted into each
 * other by counting the items from mTopItem that are not hidden, so mTopItem, mItemControls and
 * the hidden flags must agree whenever rows are bound. Measuring has to come first, because
 * EnsureItemControls makes nothing before mMeasured is set.
 */
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/ListBox.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/DebugLog.h"
#include "framework/core/Geometry.h"
#include "framework/renderer/MeasurementRenderer.h"

namespace BV {
namespace {

// Has tall characters and ones reaching below the baseline. Only the height of the row showing it
// is used, not its width.
constexpr const char16_t *kHeightSample = u"{WXyg|}";

// One axis of a control's own placement (0 x, 1 y).
bool ReadPlacement(const LControl &control, int32_t axis, LLayoutDescriptor::AxisPosition &position,
                   LLayoutDescriptor::AxisSize &size) {
  // False without a layout or when the read fails. The outputs are not to be used then, and the
  // callers leave the placement as it is.
  const RCPtr<LLayoutDescriptor> &layout = control.GetLayout();
  return layout && !Failed(layout->GetAxisPlacement(axis, position, size));
}

// An absolute size rule of `abs` pixels.
LLayoutDescriptor::AxisSize AbsoluteSize(double abs) {
  LLayoutDescriptor::AxisSize size;
  size.kind = LayoutFields::kSizeSelf;
  size.rel = 0.0f;
  size.abs = abs;
  return size;
}

}  // namespace

// --- measuring ---

void LListBox::MeasureItemHeight(const RCPtr<LControl> &sample) {
  if (!sample)
    return;
  // Read before the limits and the sample's text can change the list's size, because it may become
  // the minimum width further down.
  const double width = GetBounds().width;
  LLayoutDescriptor::AxisSize minimum;
  LLayoutDescriptor::AxisSize maximum;
  const RCPtr<LLayoutDescriptor> &layout = GetLayout();
  const bool hasLimits = layout && !Failed(layout->GetAxisLimits(0, minimum, maximum));
  // The list must not hold the sample wider than its text while it is measured.
  if (hasLimits)
    SetAxisLimits(0, LLayoutDescriptor::AxisSize(), maximum);
  const WString text = sample->GetText();
  sample->SetText(WString());
  // The width left without text is what the row adds around it; MeasureItemWidth adds it to the
  // width of each string.
  mItemTextMargin = static_cast<int32_t>(RoundHalfAway(sample->GetBounds().width));
  sample->SetText(kHeightSample);
  const int32_t height = static_cast<int32_t>(RoundHalfAway(sample->GetBounds().height));
  // A height that rounds to 0 would put all items at the same offset, so the default replaces it.
  mItemHeight = height < 1 ? kDefaultItemHeight : height;
  sample->SetText(text);
  if (hasLimits) {
    // An expanding list without a minimum of its own gets the width it had before measuring, in
    // whole pixels: 120.6 becomes 120.
    if (TemplateExpands() && minimum.abs == 0.0)
      minimum.abs = std::trunc(width);
    SetAxisLimits(0, minimum, maximum);
  }
  // An earlier SetWidthToItems is undone: the skin's width rule comes back.
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  LLayoutDescriptor::AxisPosition skinPosition;
  LLayoutDescriptor::AxisSize skinSize;
  const RCPtr<LControlDescriptor> &descriptor = GetDescriptor();
  // Only the size comes from the descriptor's layout; the position written back is the list's
  // current one.
  if (descriptor && descriptor->GetLayout() && ReadPlacement(*this, 0, position, size) &&
      !Failed(descriptor->GetLayout()->GetAxisPlacement(0, skinPosition, skinSize)))
    SetAxisPlacement(0, position, skinSize);
  // The height is that of one row at least, so an empty drop-down list does not collapse.
  if (mDropDownMode)
    SetHeightToItems(mItemHeight * std::max<int32_t>(static_cast<int32_t>(GetItemCount()), 1));
  // Set last: during the first measuring the size changes above can reach EnsureItemControls,
  // which makes no rows until this is true.
  mMeasured = true;
}

bool LListBox::TemplateExpands() const {
  return mTemplateDescriptor && mTemplateDescriptor->GetLayout() &&
         mTemplateDescriptor->GetLayout()->TextOverflowXType == LayoutFields::kOverflowExpand;
}

// The first row's font stands for all items, and without a measurer the result is the margin
// alone. Adding 0.5 before cutting rounds to the nearest pixel: margin 6 and text 40.3 give 46,
// text 40.6 gives 47.
int32_t LListBox::MeasureItemWidth(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= GetItemCount())
    return 0;
  if (mItemControls.empty())
    return 0;
  const RCPtr<LListBoxItem> first = GetItemControl(0);
  IApplicationServices *application = GetApplication();
  const RCPtr<LMeasurementRenderer> measurer =
      application ? application->GetMeasurementRenderer() : RCPtr<LMeasurementRenderer>();
  const double width = measurer ? measurer->MeasureString(GetItemText(index), first->GetFont()).width : 0.0;
  return static_cast<int32_t>(std::trunc(mItemTextMargin + width + 0.5));
}

int32_t LListBox::GetTotalItemHeight() { return CountShownBefore(static_cast<int32_t>(GetItemCount())) * mItemHeight; }

// --- rows ---

int32_t LListBox::NextShownItem(int32_t index, int32_t step) {
  const int32_t count = static_cast<int32_t>(GetItemCount());
  for (int32_t i = index + step; i >= 0 && i < count; i += step) {
    if (!GetItemRecord(i).mHidden)
      return i;
  }
  return -1;
}

int32_t LListBox::CountShownBefore(int32_t index) {
  const int32_t end = std::min(index, static_cast<int32_t>(GetItemCount()));
  // A count of 0 proves that no item is hidden, so the index is the answer. A count that is too
  // high costs only the walk below and does not change the result.
  if (mHiddenCount == 0)
    return std::max(end, 0);
  int32_t shown = 0;
  for (int32_t i = 0; i < end; ++i) {
    if (!GetItemRecord(i).mHidden)
      ++shown;
  }
  return shown;
}

int32_t LListBox::CountRowsBefore(int32_t index) {
  const int32_t count = static_cast<int32_t>(GetItemCount());
  const int32_t rows = GetItemControlCount();
  int32_t position = 0;
  // Past the last row the exact number does not matter: the item has no row.
  for (int32_t i = mTopItem; i < index && position < rows; ++i) {
    // Indices past the end count as rows, which lets the rows below the last item be addressed and
    // emptied. With top item 3 and item 4 hidden, item 6 gets position 2, since only items 3 and 5
    // come before it.
    if (i >= count || !GetItemRecord(i).mHidden)
      ++position;
  }
  return position;
}

double LListBox::VisibleBottom() {
  // The rows' bounds are content coordinates, which start at the client area's origin.
  return GetClientBounds().height + GetScrollOffset().y;
}

// Works on a copy of the template's layout. The first row is placed at the top of the client area
// (YPositionRel 0), each later one at the bottom edge of the row before it (YPositionRel 1), which
// it refers to by name. The rows thus form a chain, and a change in one row's height moves those
// after it.
BVRESULT LListBox::AddItemControl() {
  IApplicationServices *application = GetApplication();
  const RCPtr<LControlFactory> factory = application ? application->GetControlFactory() : RCPtr<LControlFactory>();
  if (!factory || !mTemplateDescriptor || !mTemplateDescriptor->GetLayout())
    return E_FAIL;
  const RCPtr<LLayoutDescriptor> layout = mTemplateDescriptor->GetLayout()->Copy();
  layout->YIsDocked = true;
  layout->YPlacementAnchor = 0.0f;
  layout->YPositionAbs = 0.0;
  // Only the copy clips. The template keeps its own overflow type, which TemplateExpands goes on
  // reading to decide whether the list widens.
  layout->TextOverflowXType = LayoutFields::kOverflowClip;
  const RCPtr<LListBoxItem> previous = GetItemControl(GetItemControlCount() - 1);
  if (previous) {
    layout->YPositionToControl = {LayoutFields::kPositionSibling, previous->GetName()};
    layout->YPositionRel = 1.0f;
  } else {
    layout->YPositionToControl = {LayoutFields::kPositionClient, WString()};
    layout->YPositionRel = 0.0f;
  }
  const WString name = WString::Format(u"ItemControl%d", GetItemControlCount() + 1);
  RCPtr<LControl> created;
  // A standard exception ends here with `created` still null, so it becomes E_FAIL below and the
  // caller keeps the rows it has.
  try {
    created = factory->CreateControl(factory->CloneDescriptor(mTemplateDescriptor, layout, name), RCPtr<LControl>(this));
  } catch (const std::exception &error) {
    DebugLog::Write(std::string("LListBox: no row from the template: ") + error.what() + "\n");
  }
  const RCPtr<LListBoxItem> row = RCPtr<LListBoxItem>::DynamicCast(created);
  if (!row || row->GetParent().Get() != this) {
    // Something else than a row must not stay among the children; a row that did not become a
    // child (its name was taken) is no row of the list.
    if (created)
      created->Teardown();
    return E_FAIL;
  }
  BindItemControl(row);
  row->SetPlacedBelowRow(static_cast<bool>(previous));
  row->SetUseParentToolTip(true);
  // The row must be listed before the calls below, since GetItemIndexOfControl searches
  // mItemControls and UpdateItemControl binds only positions within its size. The pointer does not
  // own the row; the list of children does.
  mItemControls.push_back(row.Get());
  int32_t bound = -1;
  UpdateItemControl(GetItemIndexOfControl(row), bound);
  return S_OK;
}

BVRESULT LListBox::EnsureItemControls() {
  // A call that comes back while a row is being made, for example through InvalidateCachedChild,
  // stops here, so that no row is made in the middle of another.
  if (mGrowing || mApplyingDescriptor)
    return S_FALSE;
  if (!mTemplateDescriptor || !mMeasured)
    return S_FALSE;
  mGrowing = true;
  const double limit = VisibleBottom();
  double bottom = 0.0;
  if (const RCPtr<LListBoxItem> last = GetItemControl(GetItemControlCount() - 1))
    bottom = last->GetBounds().y + last->GetBounds().height;
  // The last row may be cut off by the edge: with a limit of 100 and rows of 30 the bottoms are
  // 30, 60, 90 and 120, so four rows are made.
  while (bottom < limit && (!mRowsDeferred || mItemControls.empty())) {
    // A row that cannot be made, or that adds no height, ends the growth: the list works with
    // the rows it has.
    if (Failed(AddItemControl()))
      break;
    const RCPtr<LListBoxItem> added = GetItemControl(GetItemControlCount() - 1);
    const double addedBottom = added ? added->GetBounds().y + added->GetBounds().height : bottom;
    if (addedBottom <= bottom)
      break;
    bottom = addedBottom;
  }
  mGrowing = false;
  return S_OK;
}

void LListBox::EndRowDeferral() {
  if (!mRowsDeferred)
    return;
  // Cleared before growing, because EnsureItemControls stops after the first row while it is set.
  mRowsDeferred = false;
  EnsureItemControls();
  // The new rows take the placement the others have.
  UpdateLayout();
}

BVRESULT LListBox::UpdateItemControl(int32_t index, int32_t &row) {
  row = -1;
  const int32_t count = static_cast<int32_t>(GetItemCount());
  const bool exists = index >= 0 && index < count;
  // An index past the last item is let through on purpose: its row is emptied and disabled instead
  // of keeping the item it showed before.
  if (index < mTopItem || (exists && GetItemRecord(index).mHidden))
    return S_FALSE;
  // Only a row already made can show the item: asking for another would make it.
  const int32_t position = CountRowsBefore(index);
  if (position >= GetItemControlCount())
    return S_FALSE;
  const RCPtr<LListBoxItem> control = GetItemControl(position);
  // For a missing item the shared empty record supplies value 0 and cleared flags, so nothing of
  // the earlier item stays on the row.
  const ItemRecord &record = exists ? GetItemRecord(index) : GetItem(-1);
  // The empty text for a separator is written here because SetSeparator does nothing when the flag
  // is unchanged, and the row may have been a separator already.
  control->SetText(record.mSeparator ? WString() : GetItemText(index));
  control->SetNormalizedValue(record.mValue);
  control->SetAlternate(record.mAlternate);
  if (control->IsEnabled(false) != exists)
    control->SetEnabled(exists);
  control->SetSeparator(record.mSeparator);
  row = position;
  return S_OK;
}

BVRESULT LListBox::RefreshItemControls(int32_t from) {
  if (mItemControls.empty())
    return S_FALSE;
  // The index may lie past the items. With 2 items, 5 rows and top item 0 it is 4, so rows 2 to 4
  // are emptied as well.
  const int32_t last = GetItemIndexOfControl(GetItemControl(GetItemControlCount() - 1));
  int32_t row = -1;
  for (int32_t index = std::max(from, mTopItem); index <= last; ++index)
    UpdateItemControl(index, row);
  return S_OK;
}

// Follows the same rules as UpdateItemControl but binds nothing. An index past the last item can
// therefore still give a row, the empty one at that place.
int32_t LListBox::GetItemControlIndex(int32_t index) {
  const int32_t count = static_cast<int32_t>(GetItemCount());
  if (index < mTopItem || (index < count && GetItemRecord(index).mHidden))
    return -1;
  const int32_t position = CountRowsBefore(index);
  return position < GetItemControlCount() ? position : -1;
}

int32_t LListBox::GetItemIndexOfControl(const RCPtr<LControl> &itemControl) {
  if (!itemControl)
    return -1;
  const auto found = std::find(mItemControls.begin(), mItemControls.end(), itemControl.Get());
  if (found == mItemControls.end())
    return -1;
  const int32_t row = static_cast<int32_t>(found - mItemControls.begin());
  const int32_t count = static_cast<int32_t>(GetItemCount());
  // Past the end every index counts as a row of its own.
  auto skipHidden = [&](int32_t index) {
    while (index < count && GetItemRecord(index).mHidden)
      ++index;
    return index;
  };
  // The reverse of CountRowsBefore: with top item 3 and item 4 hidden, row 1 shows item 5 and row
  // 2 item 6. The result can be at or above the item count when the row is empty.
  int32_t index = skipHidden(mTopItem);
  for (int32_t step = 0; step < row; ++step)
    index = skipHidden(index + 1);
  return index;
}

// --- layout ---

BVRESULT LListBox::UpdateLayout() {
  if (mBulkUpdate)
    return S_FALSE;
  // Rows are centred when there is no template layout or when the template takes its width from a
  // sibling. In the other case the horizontal extent is given as 0 and the rows keep their own
  // placement.
  const bool centred = !mTemplateDescriptor || !mTemplateDescriptor->GetLayout() ||
                       mTemplateDescriptor->GetLayout()->XSizeToControl.kind == LayoutFields::kSizeSibling;
  const BVRESULT result = SetClientExtent(centred ? mWidestItemWidth : 0.0, GetTotalItemHeight());
  if (!centred)
    return result;
  for (int32_t row = 0; row < GetItemControlCount(); ++row) {
    const RCPtr<LListBoxItem> control = GetItemControl(row);
    LLayoutDescriptor::AxisPosition position;
    LLayoutDescriptor::AxisSize size;
    if (!control || !ReadPlacement(*control, 0, position, size))
      continue;
    // The middle of the row is put on the middle of the client area: a row 80 wide in an area of
    // 200 runs from 60 to 140.
    position.anchor = 0.5f;
    position.kind = LayoutFields::kPositionClient;
    position.name = WString();
    position.rel = 0.5f;
    position.abs = 0.0;
    control->SetAxisPlacement(0, position, AbsoluteSize(mWidestItemWidth));
  }
  return result;
}

// Measures the text of every item, hidden ones included, so the cost grows with the list. Without
// rows each width is 0, and so is the widest.
BVRESULT LListBox::RecomputeWidestItem() {
  if (mBulkUpdate)
    return S_FALSE;
  int32_t widest = 0;
  for (int32_t index = 0; index < static_cast<int32_t>(GetItemCount()); ++index)
    widest = std::max(widest, MeasureItemWidth(index));
  return SetWidestItemWidth(widest);
}

BVRESULT LListBox::SetWidestItemWidth(int32_t width) {
  if (mBulkUpdate || width == mWidestItemWidth)
    return S_FALSE;
  mWidestItemWidth = width;
  UpdateLayout();
  // The bar's width is added so that the widest text still fits beside it.
  if (TemplateExpands())
    SetWidthToItems(static_cast<int32_t>(GetScrollbarSize().x) + mWidestItemWidth);
  return S_OK;
}

void LListBox::SetWidthToItems(int32_t width) {
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  if (!ReadPlacement(*this, 0, position, size))
    return;
  // What the list has around its client area is kept: with bounds of 120, a client width of 110
  // and 85 asked for, the list becomes 95 wide.
  const double outer = GetBounds().width - GetClientRect().width;
  SetAxisPlacement(0, position, AbsoluteSize(RoundHalfAway(outer + width)));
}

BVRESULT LListBox::SetHeightToItems(int32_t totalItemHeight) {
  // S_FALSE also results when the list has no vertical placement to change.
  if (mBulkUpdate)
    return S_FALSE;
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  if (!ReadPlacement(*this, 1, position, size))
    return S_FALSE;
  const double outer = GetBounds().height - GetClientRect().height;
  SetAxisPlacement(1, position, AbsoluteSize(RoundHalfAway(outer + totalItemHeight)));
  return S_OK;
}

void LListBox::FitHeightToWholeItems() {
  const RCPtr<LLayoutDescriptor> &layout = GetLayout();
  if (!layout)
    return;
  const double outer = std::trunc(GetBounds().height - GetClientRect().height);
  const double row = std::max(mItemHeight, 1);
  LLayoutDescriptor::AxisSize minimum;
  LLayoutDescriptor::AxisSize maximum;
  layout->GetAxisLimits(1, minimum, maximum);
  for (LLayoutDescriptor::AxisSize *limit : {&minimum, &maximum}) {
    // With 4 pixels around the client area and rows of 14, a limit of 100 holds 6 whole rows and
    // becomes 88, while a limit of 10 is raised to 18 for one row. A limit not above the 4 pixels,
    // such as an unset 0, is left alone.
    if (limit->abs > outer)
      limit->abs = std::max(outer + row * std::trunc((limit->abs - outer) / row), outer + row);
  }
  if (minimum.abs > 0 || maximum.abs > 0)
    SetAxisLimits(1, minimum, maximum);
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  if (!ReadPlacement(*this, 1, position, size) || size.abs <= 0)
    return;
  size.abs = std::max(outer + row * std::trunc(size.abs / row), outer + row);
  SetAxisPlacement(1, position, size);
}

// --- scrolling ---

int32_t LListBox::FindShownItem(int32_t shown) {
  const int32_t count = static_cast<int32_t>(GetItemCount());
  if (mHiddenCount == 0)
    return count == 0 ? 0 : (shown >= 0 && shown < count ? shown : count - 1);
  // Starts at the count for the case that no item is shown. Afterwards it holds the last shown
  // item passed, which is the answer when `shown` is negative or too large.
  int32_t found = count;
  int32_t passed = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (GetItemRecord(i).mHidden)
      continue;
    found = i;
    if (passed++ == shown)
      break;
  }
  return found;
}

void LListBox::SyncTopItem(double offsetY) {
  // The offset is cut to whole rows: an offset of 30 with rows of 14 gives 2, the third item that
  // is not hidden.
  const int32_t top = FindShownItem(static_cast<int32_t>(std::trunc(offsetY / std::max(mItemHeight, 1))));
  if (top == mTopItem)
    return;
  mTopItem = top;
  RefreshItemControls(mTopItem);
  // The row under the pointer shows another item now: its hover state is taken again.
  const RCPtr<IRootWindow> &window = GetRootWindow();
  const RCPtr<LControl> hovered = window ? window->GetHoverControl() : RCPtr<LControl>();
  if (hovered && hovered->GetParent().Get() == this && RCPtr<LListBoxItem>::DynamicCast(hovered)) {
    hovered->SetVisible(false);
    hovered->SetVisible(true);
  }
}

void LListBox::OnScrollOffsetChanged(const PointT<double> &oldOffset, const PointT<double> &newOffset) {
  // The rows are bound before the scroll view does its part, so they already show the new items by
  // then.
  if (oldOffset.y != newOffset.y)
    SyncTopItem(newOffset.y);
  LScrollView::OnScrollOffsetChanged(oldOffset, newOffset);
}

BVRESULT LListBox::ScrollItemIntoView(int32_t index) {
  const int32_t count = static_cast<int32_t>(GetItemCount());
  if (index < 0 || index >= count)
    return E_INVALIDARG;
  // A hidden item has no row, so the nearest shown item before it stands in, or else the next one
  // after it. If all are hidden the index becomes -1 and nothing is scrolled.
  if (GetItemRecord(index).mHidden) {
    const int32_t earlier = NextShownItem(index, -1);
    index = earlier >= 0 ? earlier : NextShownItem(index, 1);
  }
  if (index < 0 || mItemControls.empty() || mRowsDeferred)
    return S_FALSE;
  // The rows wholly inside the client area, less one.
  const double limit = VisibleBottom();
  int32_t full = 0;
  while (full < GetItemControlCount()) {
    const RCPtr<LListBoxItem> row = GetItemControl(full);
    if (!row || row->GetBounds().y + row->GetBounds().height > limit)
      break;
    ++full;
  }
  const int32_t rows = std::max(full, 1) - 1;
  // The highest useful top item: `rows` shown items follow it.
  int32_t lastTop = -1;
  // Walks up from the end: with 10 shown items and `rows` 2 it passes 9 and 8 and stops at 7. With
  // too few items to fill the rows lastTop stays -1, which later leads to offset 0.
  for (int32_t i = count - 1, after = 0; i >= 0; --i) {
    if (GetItemRecord(i).mHidden)
      continue;
    if (after++ == rows) {
      lastTop = i;
      break;
    }
  }
  const int32_t lastShown = GetItemIndexOfControl(GetItemControl(rows));
  // Being in view is not enough. When the top item lies beyond lastTop, rows at the bottom stand
  // empty and the list is still scrolled back.
  if (mTopItem <= index && index <= lastShown && lastTop >= mTopItem)
    return S_OK;
  int32_t top = index <= lastTop ? index : lastTop;
  // An item above the view lands on the last whole row instead of the first: with `rows` 2, item 5
  // is reached with top item 3. An item below the view becomes the top item, as far as lastTop
  // allows.
  if (index < mTopItem) {
    top = index;
    for (int32_t step = 0; step < rows; ++step) {
      const int32_t previous = NextShownItem(top, -1);
      if (previous < 0)
        break;
      top = previous;
    }
  }
  // A whole multiple of the row height, so that SyncTopItem gets the same item back from it: three
  // shown items before the top one and rows of 14 give 42, and 42 / 14 is 3.
  const double offsetY = static_cast<double>(mItemHeight) * CountShownBefore(std::max(top, 0));
  const bool dropDown = mDropDownMode;
  // Hover selects in drop-down mode, and SyncTopItem takes the hover again when rows change under
  // the pointer. With the mode off during the call, scrolling does not move the selection that
  // way.
  mDropDownMode = false;
  SetScrollOffset({GetScrollOffset().x, offsetY});
  mDropDownMode = dropDown;
  // An unchanged offset does not call back: the top item must still match it.
  SyncTopItem(GetScrollOffset().y);
  return S_OK;
}

// --- LScrollView and LControl ---

void LListBox::OnScrollbarVisibilityChanged(int32_t axis) {
  LScrollView::OnScrollbarVisibilityChanged(axis);
  if (axis == kVerticalAxis && TemplateExpands())
    SetWidthToItems(static_cast<int32_t>(GetScrollbarSize().x) + mWidestItemWidth);
}

void LListBox::CheckClientRectChange() {
  LScrollView::CheckClientRectChange();
  // Rows come first, because ScrollItemIntoView finds out from them how many fit. Asking for the
  // top item moves a list that has grown taller back until its lower rows are filled again.
  EnsureItemControls();
  if (mTopItem < static_cast<int32_t>(GetItemCount()))
    ScrollItemIntoView(mTopItem);
}

bool LListBox::InvalidateCachedChild(const RCPtr<LControl> &child) {
  const bool result = LScrollView::InvalidateCachedChild(child);
  // Rows are placed one below the other: a row that moves or grows moves the last row too, whose
  // change is the one that can leave room for more rows.
  const auto row = std::find(mItemControls.begin(), mItemControls.end(), child.Get());
  // Skipping the rows before the last one spares a check for each of them when a whole screenful
  // moves.
  if (row == mItemControls.end() || row + 1 == mItemControls.end())
    EnsureItemControls();
  return result;
}

void LListBox::OnConditionsChanged(const RCPtr<LConditionsParam> &param) {
  LScrollView::OnConditionsChanged(param);
  // The look depends on these two conditions alone, so other changes need no new one.
  if (!param || !param->Changed(kEnabled | kHasFocus))
    return;
  int32_t look = kLookNormal;
  if (!IsEnabled(true))
    look = kLookDisabled;
  else if (HasFocus())
    look = kLookFocused;
  // Disabled goes before focused, and a skin with fewer looks falls back to the normal one.
  ShowLook(static_cast<uint32_t>(look) < GetLookCount() ? look : kLookNormal, true);
}

}  // namespace BV
