/*
 * Keeps a list as item records and shows them through row controls, made from a template or
 * adopted from the skin's own children. An item's index and its row are separate numbers, joined
 * by GetItemControlIndex. A change goes into the record first; then rows, layout and the widest
 * width follow, because they are worked out from the records. The hidden and selected counts, the
 * anchor and the caret live beside the records, so code that erases records has to correct them.
 * mBulkUpdate puts off width measuring, and mRowsDeferred puts off making rows.
 */
#include "framework/controls/ListBox.h"

#include <algorithm>
#include <cmath>

#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/ComboBox.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/Array.h"
#include "framework/core/Geometry.h"
#include "framework/core/WrapperStringable.h"
#include "framework/renderer/MeasurementRenderer.h"

namespace BV {
namespace {

constexpr const char16_t *kTemplateItemName = u"templateItem";
constexpr const char16_t *kItemIdPrefix = u"ITEM.";
constexpr uint32_t kItemIdPrefixLength = 5;
// The highest item number a string table may give: a typing error such as "ITEM.99999999" must
// not make the list grow to millions of empty items.
constexpr uint32_t kMaxStringTableItem = 65535;

// GetItem returns a reference, so an index outside the list needs a lasting record to refer to;
// its readers then see the default flags.
const LListBox::ItemRecord kEmptyRecord;

// The decimal number that is the whole of `text`; false for anything else or a number past
// kMaxStringTableItem.
bool ParseItemNumber(const WString &text, uint32_t &number) {
  const uint32_t length = text.GetLength();
  if (length == 0)
    return false;
  // Leading zeros are accepted, so "007" gives 7. On failure the number may hold the digits read
  // so far and must not be used.
  number = 0;
  const char16_t *chars = text.GetChars();
  for (uint32_t i = 0; i < length; ++i) {
    if (chars[i] < u'0' || chars[i] > u'9')
      return false;
    // Testing the limit after each digit also rules out overflow: the largest value reached is
    // 65535 * 10 + 9 = 655359.
    number = number * 10 + static_cast<uint32_t>(chars[i] - u'0');
    if (number > kMaxStringTableItem)
      return false;
  }
  return true;
}

}  // namespace

LListBox::LListBox(const RCPtr<LControl> &parent, const WString &name) : LScrollView(parent, name) {}

LListBox::~LListBox() = default;

// --- records ---

uint32_t LListBox::GetItemCount() const { return static_cast<uint32_t>(mItems.size()); }

// Does no range check, so the caller must have tested the index. The reference must not be kept
// across an insert or erase.
LListBox::ItemRecord &LListBox::GetItemRecord(int32_t index) { return mItems[static_cast<size_t>(index)]; }

BVRESULT LListBox::InsertItemRecord(int32_t index) {
  // An index equal to the count is allowed and appends.
  if (index < 0 || static_cast<uint32_t>(index) > GetItemCount())
    return E_INVALIDARG;
  mItems.insert(mItems.begin() + index, ItemRecord());
  return S_OK;
}

BVRESULT LListBox::EraseItemRecord(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= GetItemCount())
    return E_INVALIDARG;
  mItems.erase(mItems.begin() + index);
  return S_OK;
}

BVRESULT LListBox::EraseCountedRecord(int32_t index) {
  // The hidden flag is read first because the record is gone after the erase. The count changes
  // only if the erase succeeded.
  const bool hidden = GetItemRecord(index).mHidden;
  const BVRESULT result = EraseItemRecord(index);
  if (!Failed(result) && hidden)
    --mHiddenCount;
  return result;
}

// Swaps the records alone; both indices must be valid, and refreshing the rows is left to the
// caller.
BVRESULT LListBox::SwapItems(int32_t indexA, int32_t indexB) {
  std::swap(GetItemRecord(indexA), GetItemRecord(indexB));
  return S_OK;
}

// --- items ---

int32_t LListBox::InsertItem(int32_t index, const RCPtr<LTaggableObject> &data) {
  const BVRESULT inserted = InsertItemRecord(index);
  if (Failed(inserted))
    return inserted;
  GetItemRecord(index).mData = data;
  // The record and its data must be in place before rows are made and the width is measured. The
  // new item can only raise the widest width, so a comparison is enough here and no full recompute
  // is needed.
  EnsureItemControls();
  RefreshItemControls(index);
  UpdateLayout();
  const int32_t width = MeasureItemWidth(index);
  if (width > mWidestItemWidth)
    SetWidestItemWidth(width);
  if (mDropDownMode)
    SetHeightToItems(GetTotalItemHeight());
  if (mSorted)
    Sort();
  // This is the place asked for; in a sorted list, Sort may already have moved the item elsewhere.
  return index;
}

BVRESULT LListBox::SetItemData(int32_t index, const RCPtr<LTaggableObject> &data) {
  if (index < 0 || static_cast<uint32_t>(index) >= GetItemCount())
    return S_OK;
  // Widths are measured once, after a bulk update.
  const int32_t before = mBulkUpdate ? 0 : MeasureItemWidth(index);
  GetItemRecord(index).mData = data;
  RefreshItemText(index);
  if (mBulkUpdate)
    return S_OK;
  // If this item was as wide as the widest, it may have shrunk, and only a look at all items finds
  // the new maximum. Otherwise the maximum can only grow: with a widest of 120, an item going from
  // 80 to 90 changes nothing, and one going to 130 sets 130.
  if (before == mWidestItemWidth) {
    RecomputeWidestItem();
    return S_OK;
  }
  const int32_t after = MeasureItemWidth(index);
  if (after > mWidestItemWidth)
    SetWidestItemWidth(after);
  return S_OK;
}

const LListBox::ItemRecord &LListBox::GetItem(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= GetItemCount())
    return kEmptyRecord;
  return GetItemRecord(index);
}

WString LListBox::GetItemText(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= GetItemCount())
    return WString();
  const RCPtr<LTaggableObject> &data = GetItemRecord(index).mData;
  return data ? data->ToString() : WString();
}

void LListBox::SetItemRecord(int32_t index, const RCPtr<LTaggableObject> &data, double value, bool alternate,
                             bool separator) {
  if (index < 0 || static_cast<uint32_t>(index) >= GetItemCount())
    return;
  // The value goes through SetItemValue so that the selected count stays right.
  SetItemValue(index, value);
  ItemRecord &record = GetItemRecord(index);
  record.mData = data;
  record.mAlternate = alternate;
  record.mSeparator = separator;
  RefreshItemText(index);
}

// The pointer to member lets one function serve the alternate and separator flags. The flag is
// stored even if the item has no row at the moment, and the row is then updated from the record.
BVRESULT LListBox::SetItemFlag(int32_t index, bool ItemRecord::*flag, bool on) {
  if (index < 0 || static_cast<uint32_t>(index) >= GetItemCount())
    return S_OK;
  GetItemRecord(index).*flag = on;
  int32_t row = -1;
  UpdateItemControl(index, row);
  return S_FALSE;
}

BVRESULT LListBox::SetItemAlternate(int32_t index, bool alternate) {
  return SetItemFlag(index, &ItemRecord::mAlternate, alternate);
}

bool LListBox::IsItemAlternate(int32_t index) { return GetItem(index).mAlternate; }

BVRESULT LListBox::SetItemSeparator(int32_t index, bool separator) {
  return SetItemFlag(index, &ItemRecord::mSeparator, separator);
}

bool LListBox::IsItemHidden(int32_t index) { return GetItem(index).mHidden; }

BVRESULT LListBox::SetItemHighlight(int32_t index, bool highlight) {
  const RCPtr<LListBoxItem> row = GetItemControl(GetItemControlIndex(index));
  if (!row)
    return S_FALSE;
  row->SetHoverHighlight(highlight);
  return S_OK;
}

BVRESULT LListBox::ShowItemLook(int32_t index, int32_t lookIndex) {
  const RCPtr<LListBoxItem> row = GetItemControl(GetItemControlIndex(index));
  // The look index is checked against the row's own look count, so a look the skin lacks leaves
  // the row as it is.
  if (!row || lookIndex < 0 || static_cast<uint32_t>(lookIndex) >= row->GetLookCount())
    return S_FALSE;
  row->ShowLook(lookIndex, true);
  return S_OK;
}

// An item without a row gives an empty rectangle.
RectT<double> LListBox::GetItemRect(int32_t index) {
  const RCPtr<LListBoxItem> row = GetItemControl(GetItemControlIndex(index));
  return row ? row->GetBounds() : RectT<double>();
}

RCPtr<LListBoxItem> LListBox::GetItemControl(int32_t row) {
  // A row that a closed list has not made yet is made when anyone asks for it.
  if (mRowsDeferred && static_cast<size_t>(row) >= mItemControls.size() && row >= 0)
    EndRowDeferral();
  // The size is read again because ending the deferral may have added rows. A negative row, or one
  // still past the end, gives a null pointer that callers must test.
  if (row < 0 || static_cast<size_t>(row) >= mItemControls.size())
    return RCPtr<LListBoxItem>();
  return RCPtr<LListBoxItem>(mItemControls[static_cast<size_t>(row)]);
}

BVRESULT LListBox::SetDropDownMode(bool dropDown) {
  mDropDownMode = dropDown;
  // This reaches the rows that exist now; rows bound later take the mode from mDropDownMode in
  // BindItemControl.
  for (int32_t row = 0; row < GetItemControlCount(); ++row) {
    if (const RCPtr<LListBoxItem> control = GetItemControl(row))
      control->SetDropDownMode(dropDown);
  }
  return S_OK;
}

void LListBox::RefreshItemText(int32_t index) {
  int32_t row = -1;
  UpdateItemControl(index, row);
  if (!mDropDownMode)
    return;
  // In drop-down mode the list's own height follows its items, so the layout is brought up to date
  // before the total is taken.
  UpdateLayout();
  SetHeightToItems(GetTotalItemHeight());
}

int32_t LListBox::SetItemCount(uint32_t count) {
  if (GetItemCount() == count)
    return static_cast<int32_t>(count);
  const bool wasBulk = mBulkUpdate;
  // The earlier state is kept and restored, since SetItemsFromStringTable calls this inside its
  // own bulk update.
  mBulkUpdate = true;
  while (GetItemCount() < count && !Failed(InsertItemRecord(static_cast<int32_t>(GetItemCount())))) {
  }
  // Items go from the end, so the indices of the remaining ones do not shift and an anchor or
  // caret below the new count stays right.
  while (GetItemCount() > count) {
    const int32_t last = static_cast<int32_t>(GetItemCount()) - 1;
    // Removed items leave the selection: the count, anchor and caret stay true.
    if (GetItemRecord(last).mValue >= 0.5)
      --mSelectedCount;
    if (Failed(EraseCountedRecord(last)))
      break;
  }
  const int32_t reached = static_cast<int32_t>(GetItemCount());
  if (mAnchor >= reached)
    mAnchor = -1;
  if (mCaret >= reached)
    mCaret = -1;
  mBulkUpdate = wasBulk;
  RefreshItemControls(mTopItem);
  UpdateLayout();
  RecomputeWidestItem();
  if (mDropDownMode)
    SetHeightToItems(GetTotalItemHeight());
  // A negative result tells the caller that the count was not reached; its size is the count the
  // list has now.
  return static_cast<uint32_t>(reached) == count ? reached : -reached;
}

BVRESULT LListBox::RemoveItem(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= GetItemCount())
    return E_INVALIDARG;
  // The width and the selection must be dealt with while the record still exists, as both need the
  // item at this index.
  const int32_t width = MeasureItemWidth(index);
  DeselectItem(index);
  EraseCountedRecord(index);
  const bool belowAnchor = index < mAnchor;
  const bool belowCaret = index < mCaret;
  // An item removed before both anchor and caret shifts both down; one removed between them breaks
  // the range, so both are cleared. With anchor 5 and caret 3, removing 1 gives 4 and 2, while
  // removing 4 gives -1 and -1.
  if (belowAnchor && belowCaret) {
    --mAnchor;
    --mCaret;
  } else if (belowAnchor != belowCaret) {
    mAnchor = -1;
    mCaret = -1;
  }
  EnsureItemControls();
  RefreshItemControls(index);
  UpdateLayout();
  // The maximum can drop only if the removed item was as wide as the widest, so other removals
  // skip the recompute.
  if (width == mWidestItemWidth)
    RecomputeWidestItem();
  if (mDropDownMode)
    SetHeightToItems(GetTotalItemHeight());
  const int32_t count = static_cast<int32_t>(GetItemCount());
  if (count > 0)
    ScrollItemIntoView(std::min(mTopItem, count - 1));
  return count;
}

BVRESULT LListBox::RemoveAllItems() {
  if (GetItemCount() == 0)
    return S_FALSE;
  // Scrolling and clearing the selection come first, while the items they refer to still exist.
  ScrollItemIntoView(0);
  ClearSelection();
  BVRESULT result = S_OK;
  // Going from the last item down erases at the end, so no records have to be moved. A failed
  // erase stops the loop, and the code below still brings the rows and layout in line with what is
  // left.
  for (int32_t index = static_cast<int32_t>(GetItemCount()) - 1; index >= 0; --index) {
    if (Failed(EraseCountedRecord(index))) {
      result = E_FAIL;
      break;
    }
  }
  EnsureItemControls();
  RefreshItemControls(0);
  UpdateLayout();
  RecomputeWidestItem();
  if (mDropDownMode)
    SetHeightToItems(GetTotalItemHeight());
  return result;
}

BVRESULT LListBox::SetItemHidden(int32_t index, bool hidden) {
  if (index < 0 || static_cast<uint32_t>(index) >= GetItemCount())
    return E_INVALIDARG;
  if (GetItemRecord(index).mHidden == hidden)
    return S_FALSE;
  GetItemRecord(index).mHidden = hidden;
  // The early return above for an unchanged state keeps this count from moving twice for one item.
  mHiddenCount += hidden ? 1 : -1;
  if (!hidden)
    return S_OK;
  // A hidden item must not stay selected. Showing it again has returned already and does not
  // restore the selection.
  DeselectItem(index);
  if (index == mTopItem) {
    // The top is put one past the last item, so that the index lies above it when
    // ScrollItemIntoView looks for a new top.
    mTopItem = static_cast<int32_t>(GetItemCount());
    ScrollItemIntoView(index);
  }
  return S_OK;
}

BVRESULT LListBox::SetItemsFromStringTable(const RCPtr<LStringTable> &table) {
  if (!table)
    return E_INVALIDARG;
  RemoveAllItems();
  Array<LStringTable::Entry> entries;
  table->GetSortedEntries(entries);
  std::vector<WString> texts;
  for (uint32_t i = 0; i < entries.GetCount(); ++i) {
    const LStringTable::Entry &entry = entries.ElementAt(i);
    uint32_t number = 0;
    // The prefix must stand at the very start and the rest must be a plain number; other entries
    // of the table are skipped.
    if (entry.mFirst.Find(kItemIdPrefix) != 0 || !ParseItemNumber(entry.mFirst.Mid(kItemIdPrefixLength), number))
      continue;
    // The number decides the place, whatever the order of the entries. "ITEM.0" and "ITEM.2" alone
    // give three items, the middle one with empty text. "ITEM.7" and "ITEM.07" share a place, and
    // the later entry wins.
    if (texts.size() <= number)
      texts.resize(number + 1);
    texts[number] = entry.mSecond;
  }
  // With the flag set, SetItemData skips its measuring, and one recompute after the loop covers
  // all items.
  mBulkUpdate = true;
  SetItemCount(static_cast<uint32_t>(texts.size()));
  for (size_t k = 0; k < texts.size() && k < GetItemCount(); ++k)
    SetItemData(static_cast<int32_t>(k), MakeStringTag(texts[k]));
  mBulkUpdate = false;
  UpdateLayout();
  RecomputeWidestItem();
  if (mDropDownMode)
    SetHeightToItems(GetTotalItemHeight());
  return S_OK;
}

// --- hooks ---

void LListBox::OnSelectionChanged() {}

void LListBox::OnItemActivating() {}

bool LListBox::IsItemSelectable(int32_t) { return true; }

// --- creation ---

BVRESULT LListBox::Initialize() {
  const BVRESULT result = LScrollView::Initialize();
  // The handler must exist before any row is bound, because BindItemControl subscribes nothing
  // without it.
  mHandler = LNotificationHandler<LListBox>::Create(this);
  if (!Failed(result))
    SetAutoClientExtent(kAutoExtentOff, 0, 0);
  const RCPtr<LControl> templateItem = FindChild(kTemplateItemName);
  if (templateItem) {
    // The descriptor is taken and the height measured before the template leaves the list;
    // EnterLineMode then needs that height.
    mTemplateDescriptor = templateItem->GetDescriptor();
    MeasureItemHeight(templateItem);
    // The template only shows the rows' pattern: the rows are made from its descriptor.
    templateItem->SetParent(RCPtr<LControl>());
    EnterLineMode();
    SetItemsFromStringTable(GetStringTable());
    // The list of a combo box stays closed, unseen, until it opens: its rows wait until then,
    // or until anyone asks for one.
    mRowsDeferred = dynamic_cast<LComboBox *>(GetParent().Get()) != nullptr;
    EnsureItemControls();
  } else {
    AdoptItemControls();
  }
  // The conditions are published once now, so that the first change of the enabled or focus
  // state is seen as one.
  UpdateConditions();
  return result;
}

void LListBox::AdoptItemControls() {
  // The numbering starts at 1 and ends at the first gap or at a child that is not a list box item:
  // item1, item2 and item4 give two items. Child n belongs to record n - 1, and its text becomes
  // that record's data.
  for (int32_t n = 1;; ++n) {
    const RCPtr<LListBoxItem> item =
        RCPtr<LListBoxItem>::DynamicCast(FindChild(WString::Format(u"item%d", n)));
    if (!item)
      break;
    if (n == 1)
      MeasureItemHeight(item);
    mItemControls.push_back(item.Get());
    if (Failed(InsertItemRecord(n - 1)))
      break;
    GetItemRecord(n - 1).mData = MakeStringTag(item->GetText());
    BindItemControl(item);
  }
  if (mItemControls.empty())
    return;
  RefreshItemControls(0);
  if (mDropDownMode)
    SetHeightToItems(GetTotalItemHeight());
  UpdateLayout();
  if (mSorted)
    Sort();
}

void LListBox::EnterLineMode() {
  // One line is one item high, so mItemHeight must have been measured before this call.
  mVerticalLineMode = 1;
  mLineHeight = mItemHeight;
  UpdateScrollbars();
}

BVRESULT LListBox::AddChild(const RCPtr<LControl> &child, const RCPtr<LControlDescriptor> &descriptor) {
  if (child && !descriptor)
    return S_OK;
  if (child)
    return LScrollView::AddChild(child, descriptor);
  // A descriptor without a child is accepted only for the template, which is kept as a pattern and
  // not as a child.
  if (!descriptor || descriptor->GetName() != kTemplateItemName)
    return E_FAIL;
  TakeTemplate(descriptor);
  return S_OK;
}

void LListBox::TakeTemplate(const RCPtr<LControlDescriptor> &descriptor) {
  // Stored before the factory is asked, so the pattern is kept even if no sample can be made. The
  // sample serves for measuring the item height and is then detached.
  mTemplateDescriptor = descriptor;
  IApplicationServices *application = GetApplication();
  const RCPtr<LControlFactory> factory = application ? application->GetControlFactory() : RCPtr<LControlFactory>();
  if (!factory)
    return;
  const RCPtr<LControl> sample = factory->CreateControl(descriptor, RCPtr<LControl>(this));
  if (!sample)
    return;
  MeasureItemHeight(sample);
  sample->SetParent(RCPtr<LControl>());
  EnterLineMode();
}

BVRESULT LListBox::SetDescriptor(const RCPtr<LControlDescriptor> &descriptor) {
  // Cleared first, so that a template of the former skin does not outlive a descriptor that has
  // none.
  mTemplateDescriptor.Reset();
  mApplyingDescriptor = true;
  const BVRESULT result = LScrollView::SetDescriptor(descriptor);
  mApplyingDescriptor = false;
  // A skin switch takes the rows down with the other children the skin does not name; the new
  // skin's template makes them again.
  if (IsCreated() && descriptor) {
    const RCPtrArray<LControlDescriptor> &children = descriptor->GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i) {
      if (children.ElementAt(i)->GetName() == kTemplateItemName)
        AddChild(RCPtr<LControl>(), children.ElementAt(i));
    }
  }
  // Runs after the template has been taken, because the rows are made from it.
  EnsureItemControls();
  RefreshItemControls(mTopItem);
  if (IsCreated())
    RecomputeWidestItem();
  return result;
}

void LListBox::OnChildRemoved(const RCPtr<LControl> &child, int32_t formerIndex) {
  // mItemControls holds plain pointers that do not keep a row alive, so a row leaving the list
  // must be taken out here or the pointer would dangle.
  if (formerIndex >= 0)
    std::erase_if(mItemControls, [&](const LListBoxItem *row) { return row == child.Get(); });
  LScrollView::OnChildRemoved(child, formerIndex);
}

void LListBox::BindItemControl(const RCPtr<LListBoxItem> &itemControl) {
  if (mHandler) {
    mHandler->Subscribe(&LListBox::OnItemMouseDown, itemControl, kMouseDown);
    mHandler->Subscribe(&LListBox::OnItemMouseUp, itemControl, kMouseUp);
    mHandler->Subscribe(&LListBox::OnItemLeftDragConditionChange, itemControl, u"NID_LEFT_DRAG_CONDITION_CHANGE");
    mHandler->Subscribe(&LListBox::OnItemHoverConditionChange, itemControl, u"NID_HOVER_CONDITION_CHANGE");
  }
  // A row made later still gets the list's current mode and drag threshold, since both are handed
  // over at binding.
  itemControl->SetDropDownMode(mDropDownMode);
  itemControl->SetDragThreshold(mItemDragThreshold);
}

// --- receiver ---

BVRESULT LListBox::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                  const RCPtr<LNotification> &notification) {
  // The list's own handlers go first, and any result but S_OK ends the handling. Before the
  // control is created, notifications go to the scroll view alone.
  if (mHandler && IsCreated()) {
    const BVRESULT result = mHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LScrollView::OnNotification(sender, notification);
}

BVRESULT LListBox::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  // Either the list's handler or the base may hold the subscription, so both are told.
  if (mHandler)
    mHandler->Unsubscribe(distributor, id);
  return LScrollView::Unsubscribe(distributor, id);
}

}  // namespace BV
