/*
 * Keeps track of which items of a list box are selected, and turns presses, hovering, keys and
 * text searches into changes of that selection. An item counts as selected while its value is at
 * least 0.5; SetItemValue writes the value and keeps mSelectedCount in step. Most paths end in
 * SelectRange or DeselectItem, which also move mAnchor, the end a range starts from, and mCaret,
 * the end that moves. In drop-down mode hovering selects and releasing the button chooses. Sorting
 * swaps whole records, so it carries anchor and caret along with their items.
 */
#include <algorithm>
#include <vector>

#include "framework/controlbase/KeyNames.h"
#include "framework/controlbase/SiblingKeyParam.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ComboMenu.h"
#include "framework/controls/ItemConditionsParam.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/Scrollbar.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/Geometry.h"
#include "framework/core/Holder.h"
#include "framework/notification/Notification.h"

namespace BV {
namespace {

// OnKey keeps these bits when it masks a key code, so a chord matches only if the modifiers held
// are exactly the ones it names.
constexpr uint32_t kModifiers = KeyCode::kCtrl | KeyCode::kShift | KeyCode::kAlt | KeyCode::kWin;

// A virtual key going down with exactly these modifiers.
constexpr uint32_t Chord(uint32_t virtualKey, uint32_t modifiers = 0) {
  // Being constexpr, the result can serve as a case label in OnKey. The key-down bit is part of
  // it, so the release of the same key does not match.
  return (virtualKey << KeyCode::kVirtualKeyShift) | modifiers | KeyCode::kKeyDown;
}

// The case folding of item texts: one fixed table, whatever the process locale, for the
// letters of Latin-1, Latin Extended-A, Greek and Cyrillic that have a simple lower-case twin.
char16_t FoldCase(char16_t unit) {
  // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case. 'A'
  // (0x41) gives 0x61.
  if ((unit >= u'A' && unit <= u'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7))
    return static_cast<char16_t>(unit + 0x20);
  // Has to come before the parity tests: the next one has no lower bound and would turn '@' (0x40)
  // into 'A'.
  if (unit < 0x100)
    return unit;
  // In these ranges a capital is even and its twin is the next unit: 0x100 gives 0x101, and 0x101
  // stays.
  if (unit <= 0x137 || (unit >= 0x14A && unit <= 0x177))
    return (unit & 1) ? unit : static_cast<char16_t>(unit + 1);
  // Here the parity is the other way round: the capital 0x139 gives 0x13A, and 0x13A stays.
  if ((unit >= 0x139 && unit <= 0x148) || (unit >= 0x179 && unit <= 0x17E))
    return (unit & 1) ? static_cast<char16_t>(unit + 1) : unit;
  // The twin of this capital lies back in Latin-1, so neither parity rule fits it.
  if (unit == 0x178)
    return 0xFF;
  // 0x3A2 is an unassigned gap among the Greek capitals. Cyrillic 0x410 gives 0x430.
  if ((unit >= 0x391 && unit <= 0x3AB && unit != 0x3A2) || (unit >= 0x410 && unit <= 0x42F))
    return static_cast<char16_t>(unit + 0x20);
  // These Cyrillic capitals lie before the main alphabet and their twins after it, hence the wider
  // distance: 0x401 gives 0x451.
  if (unit >= 0x400 && unit <= 0x40F)
    return static_cast<char16_t>(unit + 0x50);
  return unit;
}

// Negative, 0 or positive as `a` sorts before, with or after `b`, unit by unit.
int32_t CompareTexts(const WString &a, const WString &b, bool caseSensitive) {
  // Both texts have to end in a 0 unit, as equal texts in different buffers are compared up to
  // there.
  const char16_t *x = a.GetChars();
  const char16_t *y = b.GetChars();
  if (x == y)
    return 0;
  for (;; ++x, ++y) {
    const char16_t p = caseSensitive ? *x : FoldCase(*x);
    const char16_t q = caseSensitive ? *y : FoldCase(*y);
    if (p != q)
      return p < q ? -1 : 1;
    // Both texts end here. A text that ends earlier was already decided above, since 0 is below
    // every other unit: "ab" sorts before "abc".
    if (p == 0)
      return 0;
  }
}

}  // namespace

// --- values ---

BVRESULT LListBox::SetItemValue(int32_t index, double value) {
  // An index outside the list is ignored and still reported as success.
  if (index < 0 || static_cast<uint32_t>(index) >= GetItemCount())
    return S_OK;
  ItemRecord &record = GetItemRecord(index);
  // The count moves only when the value crosses 0.5: going from 0.2 to 0.7 adds one, going from
  // 0.7 to 1.0 leaves it alone.
  const bool was = record.mValue >= 0.5;
  const bool now = value >= 0.5;
  if (was != now)
    mSelectedCount += now ? 1 : -1;
  record.mValue = value;
  int32_t row = -1;
  UpdateItemControl(index, row);
  return S_OK;
}

double LListBox::GetItemValue(int32_t index) { return GetItem(index).mValue; }

// DeselectItem asks about the items on both sides of an index without checking the range, so
// GetItem has to cope with an index just outside the list.
bool LListBox::IsItemSelected(int32_t index) { return GetItem(index).mValue >= 0.5; }

// The result refers to a member that each call refills, in ascending order. A caller that keeps it
// across another call, or across DeselectItem, which may call this too, sees the contents change.
const std::vector<uint32_t> &LListBox::GetSelectedIndices() {
  mSelectedIndices.clear();
  for (uint32_t index = 0; index < GetItemCount(); ++index) {
    if (GetItemRecord(static_cast<int32_t>(index)).mValue >= 0.5)
      mSelectedIndices.push_back(index);
  }
  return mSelectedIndices;
}

// --- selection ---

BVRESULT LListBox::SelectRange(int32_t first, int32_t last, bool exclusive) {
  // The range may run either way, and a negative `last` means `first` alone. Success returns
  // `first` itself, which FindAndSelectItem passes on as the index found, so callers have to test
  // for failure and not for S_OK.
  const int32_t count = static_cast<int32_t>(GetItemCount());
  if (first < 0 || first >= count)
    return E_INVALIDARG;
  last = last < 0 ? first : std::min(last, count - 1);
  // Nothing would change, so no notification goes out. Anchor and caret stay as they were too,
  // which is why OnItemClicked sets them itself before some of its calls.
  if (first == last && IsItemSelected(first) && (!exclusive || mSelectedCount == 1)) {
    ScrollItemIntoView(first);
    return first;
  }
  mAnchor = first;
  mCaret = last;
  bool changed = false;
  auto select = [&](int32_t index, bool selected) {
    // Items already in the wanted state are skipped, so `changed` is set only by a real change and
    // repeating a selection stays silent.
    if (IsItemSelected(index) == selected)
      return;
    SetItemValue(index, selected ? 1.0 : 0.0);
    changed = true;
  };
  if (exclusive) {
    // With 10 items, first 5 and last 2 this gives 2 to 5: the loop selects those four and
    // deselects the other six.
    const int32_t low = std::min(first, last);
    const int32_t high = std::max(first, last);
    for (int32_t index = count - 1; index >= 0; --index)
      select(index, index >= low && index <= high);
  } else {
    // Adds the range and leaves other items alone. From 5 to 2 the loop selects 5, 4 and 3; `last`
    // is taken after it, because the loop stops on reaching it.
    const int32_t step = first <= last ? 1 : -1;
    for (int32_t index = first; index != last; index += step)
      select(index, true);
    select(last, true);
  }
  ScrollItemIntoView(mCaret);
  // One notification covers the whole range, after anchor, caret and values have all settled.
  if (changed)
    NotifySelectionChange();
  return first;
}

BVRESULT LListBox::DeselectItem(int32_t index) {
  if (!IsItemSelected(index))
    return S_FALSE;
  SetItemValue(index, 0.0);
  const int32_t count = static_cast<int32_t>(GetItemCount());
  // Anchor and caret must not stay on an item that is no longer selected; the branches below look
  // for a selected one to take over.
  if (mSelectedCount == 0) {
    mAnchor = -1;
    mCaret = -1;
  } else if (index == mCaret) {
    // The following item is preferred to the preceding one. With 2, 3 and 5 selected and the caret
    // on 3, deselecting 3 finds 4 unselected and moves the caret to 2.
    const int32_t neighbour = IsItemSelected(index + 1) ? index + 1 : IsItemSelected(index - 1) ? index - 1 : -1;
    if (neighbour >= 0) {
      mCaret = neighbour;
      if (mAnchor == index)
        mAnchor = neighbour;
    } else if (mAnchor != index && mAnchor < count) {
      mCaret = mAnchor;
    } else {
      // No neighbour is selected and the anchor cannot take over, so both go to the last selected
      // item in the list, or to -1 if the scan finds none.
      const std::vector<uint32_t> &selected = GetSelectedIndices();
      if (selected.empty())
        mSelectedCount = 0;
      mAnchor = mCaret = selected.empty() ? -1 : static_cast<int32_t>(selected.back());
    }
  } else if (index == mAnchor) {
    // Only the anchor sat on this item, so the caret keeps its place.
    mAnchor = IsItemSelected(index + 1) ? index + 1 : IsItemSelected(index - 1) ? index - 1 : -1;
  }
  NotifySelectionChange();
  return S_OK;
}

void LListBox::ClearSelection() {
  bool changed = false;
  // Deselects one by one through SetItemValue, so that count and rows follow, but notifies once at
  // the end and only if something was selected.
  for (int32_t index = static_cast<int32_t>(GetItemCount()) - 1; index >= 0; --index) {
    if (!IsItemSelected(index))
      continue;
    SetItemValue(index, 0.0);
    changed = true;
  }
  mAnchor = -1;
  mCaret = -1;
  if (changed)
    NotifySelectionChange();
}

// The OnSelectionChanged hook runs in both modes, whereas the notification to listeners is held
// back in drop-down mode.
void LListBox::NotifySelectionChange() {
  OnSelectionChanged();
  if (!mDropDownMode)
    Notify(LNotification::Create(kSelectionChange));
}

int32_t LListBox::FindItemIndexByText(const WString &text, bool caseSensitive) {
  // Searches from the end, so of several items with the same text the last one is returned.
  for (int32_t index = static_cast<int32_t>(GetItemCount()) - 1; index >= 0; --index) {
    if (CompareTexts(GetItemText(index), text, caseSensitive) == 0)
      return index;
  }
  return -1;
}

// Searches onward from the item after `start`, wrapping at the end and trying `start` itself last,
// so repeated calls step through items of equal text. An empty list gives -1.
int32_t LListBox::FindAndSelectItem(const WString &text, int32_t start, bool caseSensitive) {
  const int32_t count = static_cast<int32_t>(GetItemCount());
  if (start < -1 || start >= count)
    start = -1;
  for (int32_t step = 1; step <= count; ++step) {
    // With 5 items and start 3 the order is 4, 0, 1, 2, 3; with start -1 it is 0 to 4.
    const int32_t index = (start + step) % count;
    if (CompareTexts(GetItemText(index), text, caseSensitive) == 0)
      return SelectRange(index, -1, true);
  }
  return -1;
}

void LListBox::ActivateItem(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= GetItemCount() || !IsItemSelectable(index))
    return;
  // The hook runs before the list hides and before the notification goes out, so it still finds
  // the list as it was when the item was chosen.
  OnItemActivating();
  if (mDropDownMode)
    SetVisible(false);
  if (GetParent())
    Notify(LNotification::Create(kItemActivated));
}

int32_t LListBox::GetItemIndexAtPoint(const PointT<double> &point) {
  // The point is in the list's coordinates, like the positions of the rows. Points outside the
  // client area are turned away first, so a row that is partly cut off cannot be hit beyond the
  // visible edge.
  const RectT<double> client = GetClientRect();
  const double x = point.x - client.x;
  const double y = point.y - client.y;
  if (x < 0 || y < 0 || x >= client.width || y >= client.height)
    return -1;
  for (int32_t row = GetItemControlCount() - 1; row >= 0; --row) {
    const RCPtr<LListBoxItem> control = GetItemControl(row);
    if (!control)
      continue;
    const PointT<double> origin = control->GetPositionInParent();
    const RectT<double> &bounds = control->GetBounds();
    // The far edges are excluded, so touching rows never both claim a point: with rows 20 high at
    // 0 and 20, y = 20 belongs to the second.
    if (point.x >= origin.x && point.y >= origin.y && point.x < origin.x + bounds.width &&
        point.y < origin.y + bounds.height)
      return GetItemIndexOfControl(control);
  }
  return -1;
}

// --- the rows' mouse ---

namespace {

// The press with its point moved from the row's coordinates into the list's.
RCPtr<LMouseButtonParam> ToListCoordinates(const LControl &row, const LMouseButtonParam &param) {
  // FollowPress subtracts the origin rounded in the same way, which gives back the exact point
  // within the row.
  const PointT<double> origin = row.GetPositionInParent();
  const PointT<int32_t> point{param.mPoint.x + static_cast<int32_t>(RoundHalfAway(origin.x)),
                              param.mPoint.y + static_cast<int32_t>(RoundHalfAway(origin.y))};
  return LMouseButtonParam::Create(param.mButton, point, param.mModifiers, param.mDoubleClick != 0,
                                   param.mButtonsHeld, param.mPointerIndex);
}

}  // namespace

BVRESULT LListBox::OnItemMouseDown(const RCPtr<LNotificationDistributor> &sender,
                                   const RCPtr<LNotification> &notification) {
  const RCPtr<LListBoxItem> row = RCPtr<LListBoxItem>::DynamicCast(sender);
  const RCPtr<LMouseButtonParam> param = RCPtr<LMouseButtonParam>::DynamicCast(notification->mData);
  if (!row || !param)
    return S_FALSE;
  // A right press is reported without touching the selection, and not at all in drop-down mode.
  if (param->mButton == kRightButton) {
    if (!mDropDownMode)
      OnItemRightClicked(row, ToListCoordinates(*row, *param));
    return S_FALSE;
  }
  if (param->mButton != kLeftButton || mDropDownMode)
    return S_FALSE;
  const RCPtr<LMouseButtonParam> converted = ToListCoordinates(*row, *param);
  if (!mMultiSelection) {
    OnItemClicked(row, converted);
    return S_FALSE;
  }
  // With several selected items a press on a selected one waits for the release: it may begin
  // a drag of the whole selection.
  const int32_t index = GetItemIndexOfControl(row);
  if (!IsItemSelected(index)) {
    OnItemClicked(row, converted);
    // Remembers that the press already did the work. Without this the release would find the item
    // selected and handle the same click twice, which can toggle it off again.
    mPressedItem = index;
  }
  return S_FALSE;
}

BVRESULT LListBox::OnItemMouseUp(const RCPtr<LNotificationDistributor> &sender,
                                 const RCPtr<LNotification> &notification) {
  const RCPtr<LListBoxItem> row = RCPtr<LListBoxItem>::DynamicCast(sender);
  const RCPtr<LMouseButtonParam> param = RCPtr<LMouseButtonParam>::DynamicCast(notification->mData);
  if (!row || !param || param->mButton != kLeftButton || mDropDownMode || !mMultiSelection)
    return S_FALSE;
  const int32_t index = GetItemIndexOfControl(row);
  // Completes a press that was put off because its item was already selected.
  if (IsItemSelected(index) && index != mPressedItem)
    OnItemClicked(row, ToListCoordinates(*row, *param));
  // Forgotten on every such release, so that the next press on this item, now selected, takes
  // effect when released.
  mPressedItem = -1;
  return S_FALSE;
}

void LListBox::OnItemClicked(const RCPtr<LControl> &itemControl, const RCPtr<LMouseButtonParam> &param) {
  const int32_t index = GetItemIndexOfControl(itemControl);
  if (index < 0)
    return;
  // In mode 1 a plain click selects one item, Shift selects from the anchor and drops the rest,
  // Shift with Ctrl adds the item, and Ctrl toggles it. In other modes every click toggles. With
  // the anchor on 2, Shift-clicking 5 selects 2 to 5, and Shift-clicking 1 next selects 1 to 2,
  // since the anchor stays.
  const bool ctrl = (param->mModifiers & KeyCode::kModCtrl) != 0;
  const bool shift = (param->mModifiers & KeyCode::kModShift) != 0;
  if (!mMultiSelection) {
    SelectRange(index, index, true);
    FollowPress(itemControl, index, kLeftButton, param);
  } else if (mSelectionMode == 1 && !ctrl && !shift) {
    SelectRange(index, index, true);
  } else if (mSelectionMode == 1 && shift && !ctrl) {
    // Set here because SelectRange returns early, without moving the caret, when the anchor is the
    // clicked item and the only one selected.
    mCaret = index;
    SelectRange(mAnchor, index, true);
  } else if (mSelectionMode == 1 && shift && ctrl) {
    // Set here because adding an item that is already selected makes SelectRange return before it
    // moves them.
    mAnchor = mCaret = index;
    SelectRange(index, index, false);
  } else if (IsItemSelected(index)) {
    DeselectItem(index);
  } else {
    SelectRange(index, index, false);
  }
  if (param->mDoubleClick)
    Notify(LNotification::Create(kItemDoubleClicked));
}

void LListBox::OnItemRightClicked(const RCPtr<LControl> &itemControl, const RCPtr<LMouseButtonParam> &param) {
  const int32_t index = GetItemIndexOfControl(itemControl);
  if (index < 0)
    return;
  // The second press of a double click does not repeat the notification, but the press is still
  // followed below.
  if (!param->mDoubleClick)
    Notify(LNotification::Create(kItemRightClick, RCPtr<LRefCountedObject>(LHolder<int>::Create(index))));
  FollowPress(itemControl, index, kRightButton, param);
}

void LListBox::FollowPress(const RCPtr<LControl> &pressed, int32_t index, int32_t button,
                           const RCPtr<LMouseButtonParam> &param) {
  // Selecting may have scrolled the list, so another row may show the item now. If the same row
  // still does, or none does, there is nothing to move.
  const RCPtr<LListBoxItem> now = GetItemControl(GetItemControlIndex(index));
  if (!now || static_cast<LControl *>(now.Get()) == pressed.Get())
    return;
  // The list scrolled to show the item: the press moves to the row that shows it now, at the
  // same place in the row, and so does the pointer.
  const PointT<double> from = pressed->GetPositionInParent();
  // A press at y 95 on a row at 90 is 5 into the row; if the item is now shown by the row at 80,
  // the pointer goes to 85.
  const PointT<int32_t> inRow{param->mPoint.x - static_cast<int32_t>(RoundHalfAway(from.x)),
                              param->mPoint.y - static_cast<int32_t>(RoundHalfAway(from.y))};
  now->BeginMouseTracking(button, inRow.x, inRow.y);
  const RCPtr<IRootWindow> &window = GetRootWindow();
  if (!window)
    return;
  const PointT<double> origin = now->GetOriginInRoot();
  const PointT<int32_t> screen = window->GetClientOriginOnScreen();
  if (IApplicationServices *application = GetApplication())
    application->SetCursorPos({screen.x + static_cast<int32_t>(RoundHalfAway(origin.x)) + inRow.x,
                               screen.y + static_cast<int32_t>(RoundHalfAway(origin.y)) + inRow.y});
  window->SetHoverControl(RCPtr<LControl>(now));
}

BVRESULT LListBox::OnItemHoverConditionChange(const RCPtr<LNotificationDistributor> &sender,
                                              const RCPtr<LNotification> &notification) {
  const RCPtr<LListBoxItem> row = RCPtr<LListBoxItem>::DynamicCast(sender);
  const RCPtr<LConditionsParam> param = RCPtr<LConditionsParam>::DynamicCast(notification->mData);
  if (!row || !param || !row->IsEnabled(true))
    return S_FALSE;
  const int32_t index = GetItemIndexOfControl(row);
  // True only on the step from none of these bits to at least one, so a row that is already
  // highlighted does not select again when another of them is added.
  const bool entered = (param->mNew & kHoverOrHighlight) != 0 && (param->mOld & kHoverOrHighlight) == 0;
  if (mDropDownMode && entered && index >= 0)
    SelectRange(index, -1, true);
  // Sent in both modes and after the selection has followed, with the index taken before any
  // scrolling.
  Notify(LNotification::Create(kItemHoverConditionChange,
                               RCPtr<LRefCountedObject>(LItemConditionsParam::Create(
                                   index, row->GetFirstWeightedLookIndex(), row->IsHovered(), *param))));
  return S_FALSE;
}

BVRESULT LListBox::OnItemLeftDragConditionChange(const RCPtr<LNotificationDistributor> &sender,
                                                 const RCPtr<LNotification> &notification) {
  const RCPtr<LListBoxItem> row = RCPtr<LListBoxItem>::DynamicCast(sender);
  const RCPtr<LConditionsParam> param = RCPtr<LConditionsParam>::DynamicCast(notification->mData);
  if (!row || !param || !row->IsEnabled(true))
    return S_FALSE;
  Notify(LNotification::Create(kItemLeftDragConditionChange,
                               RCPtr<LRefCountedObject>(LItemConditionsParam::Create(
                                   GetItemIndexOfControl(row), row->GetFirstWeightedLookIndex(), row->IsHovered(),
                                   *param))));
  return S_FALSE;
}

// --- the list's own pointer (drop-down mode) ---

void LListBox::OnMouseMoved(const RCPtr<LPointWithModifiersParam> &param) {
  LScrollView::OnMouseMoved(param);
  // Only a drag with the left button held counts here. Leaving the items clears the selection,
  // while an item that cannot be selected leaves it as it is.
  if (!param || !mDropDownMode || (GetConditions() & kLeftDragging) == 0)
    return;
  const int32_t index = GetItemIndexAtPoint(ToDoublePoint(param->mPoint));
  if (index < 0)
    ClearSelection();
  else if (IsItemSelectable(index))
    SelectRange(index, -1, true);
}

void LListBox::OnLeftButtonUp(const RCPtr<LMouseButtonParam> &param) {
  LScrollView::OnLeftButtonUp(param);
  if (!param || !mDropDownMode)
    return;
  const RCPtr<LControl> &parent = GetParent();
  const int32_t index = GetItemIndexAtPoint(ToDoublePoint(param->mPoint));
  if (index >= 0 && parent) {
    // The item released on becomes the caret, which is what the owner takes as the choice: the
    // pointer's hover may never have selected it (a row whose look is clear there lets the
    // pointer through to the list).
    if (IsItemSelectable(index))
      SelectRange(index, -1, true);
    // ActivateItem turns away an item that cannot be selected, so a release on such an item does
    // not hide the list here.
    ActivateItem(index);
    return;
  }
  // Only a list owned by a combo box or combo menu closes on an outside release.
  if (!parent || (!dynamic_cast<LComboBox *>(parent.Get()) && !dynamic_cast<LComboMenu *>(parent.Get())))
    return;
  // A release outside the box closes the list; on the box the box handles its own click.
  const PointT<int32_t> point = parent->ConvertPointFrom(*this, param->mPoint);
  const RectT<double> &bounds = parent->GetBounds();
  if (point.x < 0 || point.y < 0 || point.x >= bounds.width || point.y >= bounds.height)
    SetVisible(false);
}

// --- keys ---

BVRESULT LListBox::PassKeyToBar(const RCPtr<LScrollbar> &bar, const RCPtr<LKeyParam> &key) {
  if (!bar)
    return S_FALSE;
  // The bar answers by writing mResult into this object during the call, where 0 means it used the
  // key; hence the read straight afterwards.
  const RCPtr<LSiblingKeyParam> sibling = LSiblingKeyParam::Create(key->GetKeyCode(), RCPtr<LControl>());
  bar->OnNotification(RCPtr<LNotificationDistributor>(), LNotification::Create(kSiblingKey, sibling));
  return sibling->mResult == 0 ? S_OK : S_FALSE;
}

int32_t LListBox::FindSelectableItem(int32_t from, int32_t step) {
  // `from` itself is tried first. `step` must not be 0, or the loop would stay on one item that
  // does not qualify.
  for (int32_t index = from; index >= 0 && index < static_cast<int32_t>(GetItemCount()); index += step) {
    if (IsItemSelectable(index) && !GetItemRecord(index).mHidden)
      return index;
  }
  return -1;
}

void LListBox::MoveCaret(int32_t step, bool extend) {
  const int32_t count = static_cast<int32_t>(GetItemCount());
  // Going up needs an item above the caret, so without a caret, or on the first item, nothing
  // happens.
  if (step < 0 && (mCaret <= 0 || mCaret > count))
    return;
  // Without a caret, going down starts at item 0. With the caret on 3 and item 4 hidden, the
  // search starts at 4 and lands on 5.
  const int32_t from = step < 0 ? mCaret - 1 : mCaret < 0 ? 0 : mCaret + 1;
  if (step > 0 && from >= count)
    return;
  const int32_t index = FindSelectableItem(from, step);
  if (index < 0)
    return;
  // Extending adds the range from the anchor and deselects nothing; with single selection it acts
  // like a plain move.
  if (extend && mMultiSelection)
    SelectRange(mAnchor, index, false);
  else
    SelectRange(index, -1, true);
}

BVRESULT LListBox::OnKey(const RCPtr<LKeyParam> &key) {
  if (!key)
    return S_FALSE;
  // Other flags of the key code are masked off. Up and Down count as handled even when the caret
  // cannot move, so at the ends of the list the key goes no further.
  switch (key->GetKeyCode().code & (KeyCode::kVirtualKeyMask | kModifiers | KeyCode::kKeyDown)) {
  case Chord(VKEY_UP):
    MoveCaret(-1, false);
    return S_OK;
  case Chord(VKEY_DOWN):
    MoveCaret(1, false);
    return S_OK;
  case Chord(VKEY_UP, KeyCode::kShift):
    MoveCaret(-1, true);
    return S_OK;
  case Chord(VKEY_DOWN, KeyCode::kShift):
    MoveCaret(1, true);
    return S_OK;
  case Chord(VKEY_LEFT):
  case Chord(VKEY_RIGHT):
    return PassKeyToBar(mHBar, key);
  case Chord(VKEY_PAGEUP):
  case Chord(VKEY_PAGEDN):
    return PassKeyToBar(mVBar, key);
  case Chord(VKEY_HOME):
  case Chord(VKEY_END): {
    // Both bars get the key before the results are joined; a direct || of the calls would skip the
    // vertical bar once the horizontal one had used it.
    const BVRESULT horizontal = PassKeyToBar(mHBar, key);
    const BVRESULT vertical = PassKeyToBar(mVBar, key);
    return horizontal == S_OK || vertical == S_OK ? S_OK : S_FALSE;
  }
  case Chord(VKEY_RETURN):
    if (mCaret >= 0)
      ActivateItem(mCaret);
    return S_OK;
  default:
    return S_FALSE;
  }
}

// --- sorting ---

BVRESULT LListBox::SortItems(int32_t start, int32_t count) {
  // Tested before the range, so an empty request gives S_FALSE whatever `start` is. Sort relies on
  // this to succeed on an empty list.
  if (count == 0)
    return S_FALSE;
  // The sum is taken in 64 bits, so a large start and count cannot overflow and slip past the
  // test.
  if (start < 0 || count < 0 || static_cast<int64_t>(start) + count > static_cast<int64_t>(GetItemCount()))
    return E_INVALIDARG;
  struct Entry {
    int32_t index;
    WString text;
  };
  std::vector<Entry> sorted;
  sorted.reserve(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k)
    sorted.push_back({start + k, GetItemText(start + k)});
  // Case is ignored, and std::sort does not keep the order of equal texts.
  std::sort(sorted.begin(), sorted.end(),
            [](const Entry &a, const Entry &b) { return CompareTexts(a.text, b.text, false) < 0; });
  // The comparisons use the members, still holding the old places, and write to copies, so an
  // updated index is not matched a second time. For "c", "a", "b" with the caret on 0, the caret
  // ends on 2.
  int32_t anchor = mAnchor;
  int32_t caret = mCaret;
  for (int32_t k = 0; k < count; ++k) {
    if (sorted[static_cast<size_t>(k)].index == mAnchor)
      anchor = start + k;
    if (sorted[static_cast<size_t>(k)].index == mCaret)
      caret = start + k;
  }
  mAnchor = anchor;
  mCaret = caret;
  // Swaps into place: `where` follows each record (by its index before sorting) to where it is
  // now, `what` tells which record a position holds.
  std::vector<int32_t> where(static_cast<size_t>(count));
  std::vector<int32_t> what(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k)
    where[static_cast<size_t>(k)] = what[static_cast<size_t>(k)] = start + k;
  // For "c", "a", "b" the wanted records are 1, 2, 0. Swapping 0 with 1 gives a, c, b and puts
  // record 0 at 1; swapping 1 with 2 gives a, b, c, and the last place is then already right.
  for (int32_t k = 0; k < count; ++k) {
    const int32_t target = start + k;
    const int32_t record = sorted[static_cast<size_t>(k)].index;
    const int32_t current = where[static_cast<size_t>(record - start)];
    if (current == target)
      continue;
    SwapItems(target, current);
    // The record that had to make room now sits where the wanted one came from; both tables have
    // to note this, or later rounds would swap the wrong items.
    const int32_t displaced = what[static_cast<size_t>(k)];
    where[static_cast<size_t>(displaced - start)] = current;
    what[static_cast<size_t>(current - start)] = displaced;
    where[static_cast<size_t>(record - start)] = target;
    what[static_cast<size_t>(k)] = record;
  }
  // Waits until all swaps are done, so the rows are refreshed once and from the final order.
  RefreshItemControls(mTopItem);
  if (mCaret >= 0)
    ScrollItemIntoView(mCaret);
  return S_OK;
}

bool LListBox::Sort() { return !Failed(SortItems(0, static_cast<int32_t>(GetItemCount()))); }

}  // namespace BV
