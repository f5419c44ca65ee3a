/*
 * Stores a tree as a flat list of records, each naming its parent by index, and shows it through
 * the checked list box, whose check boxes serve as expanders: mChecked means expanded. The list is
 * in pre-order, a parent before its children and a subtree in one run; depth, descendants and
 * visibility are worked out from that on each call. Expander notifications arrive through
 * OnNotification and mTreeHandler at HandleExpander, which updates the record, hides or shows the
 * descendants, refreshes the rows and then notifies.
 */
#include "framework/controls/TreeView.h"

#include <utility>

#include "framework/controls/IndexedDataWithValueParam.h"
#include "framework/controls/TreeViewItem.h"
#include "framework/core/Exception.h"

namespace BV {

namespace {

// The parent of an item in the list, or -1; a parent index that does not lie before the item
// (a record set against the pre-order) ends every walk up the tree.
int32_t ValidParent(int32_t parent, int32_t index) { return parent < index ? parent : -1; }

}  // namespace

LTreeView::LTreeView(const RCPtr<LControl> &parent, const WString &name)
    : LCheckedListBox(parent, name), mTreeHandler(LNotificationHandler<LTreeView>::Create(this)) {}

LTreeView::~LTreeView() = default;

// --- records ---

uint32_t LTreeView::GetItemCount() const { return static_cast<uint32_t>(mTreeRecords.size()); }

// The index is not checked here, and the reference holds only until records are inserted or
// erased.
LTreeView::TreeItemRecord &LTreeView::GetTreeItem(int32_t index) { return mTreeRecords[static_cast<size_t>(index)]; }

LListBox::ItemRecord &LTreeView::GetItemRecord(int32_t index) { return GetTreeItem(index); }

LCheckedListBox::CheckedItemRecord &LTreeView::GetCheckedItemRecord(int32_t index) { return GetTreeItem(index); }

BVRESULT LTreeView::InsertItemRecord(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) > mTreeRecords.size())
    return E_FAIL;
  mTreeRecords.insert(mTreeRecords.begin() + index, TreeItemRecord());
  return S_OK;
}

BVRESULT LTreeView::EraseItemRecord(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= mTreeRecords.size())
    return E_INVALIDARG;
  EraseSubtree(index);
  // Removed descendants may have been checked too, so the count is taken anew.
  RecountCheckedItems();
  return S_OK;
}

// Removes the record and, by recursion, its descendants; parent indices above the removed one drop
// by one. For A(-1), B(0), C(1), D(-1), erasing 0 first turns C's parent into 0, then finds B as a
// child and erases it at 0, which makes C the next child of 0 to erase; D remains.
void LTreeView::EraseSubtree(int32_t index) {
  mTreeRecords.erase(mTreeRecords.begin() + index);
  // From the end, so that every parent index stays valid while the list shrinks.
  for (int32_t i = static_cast<int32_t>(mTreeRecords.size()) - 1; i >= index; --i) {
    int32_t &parent = GetTreeItem(i).mParent;
    if (parent == index)
      EraseSubtree(i);
    else if (parent > index)
      --parent;
  }
}

BVRESULT LTreeView::SwapItems(int32_t a, int32_t b) {
  const int32_t count = static_cast<int32_t>(mTreeRecords.size());
  if (a < 0 || b < 0 || a >= count || b >= count)
    return E_INVALIDARG;
  std::swap(GetTreeItem(a), GetTreeItem(b));
  return S_OK;
}

// Sorting the flat list would tear children from their parents, so both sort calls decline without
// touching the records.
bool LTreeView::Sort() { return false; }

BVRESULT LTreeView::SortItems(int32_t /*start*/, int32_t /*count*/) { return E_NOTIMPL; }

BVRESULT LTreeView::RemoveItem(int32_t index) {
  // Descendants are removed with the item, so their values are set to 0 while their indices still
  // hold: index 2 with three descendants handles 5, 4, 3.
  for (int32_t i = GetChildCount(index); i > 0; --i)
    SetItemValue(index + i, 0.0);
  return LCheckedListBox::RemoveItem(index);
}

// --- the tree ---

int32_t LTreeView::GetParentIndex(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(GetItemCount()))
    return -1;
  return GetTreeItem(index).mParent;
}

int32_t LTreeView::GetDepth(int32_t index) {
  // Each step goes to a smaller index, so the walk ends. An item with parent 3, whose parent is
  // the root 0, has depth 2; a root has 0.
  int32_t depth = 0;
  for (int32_t i = index, parent = ValidParent(GetParentIndex(i), i); parent >= 0;
       i = parent, parent = ValidParent(GetParentIndex(i), i))
    ++depth;
  return depth;
}

// Counts the whole subtree, not just direct children: in pre-order it ends at the first item that
// is no deeper. Depths 0, 1, 2, 1, 0 give 3 for the first item.
int32_t LTreeView::GetChildCount(int32_t index) {
  const int32_t count = static_cast<int32_t>(GetItemCount());
  if (index < 0 || index >= count)
    return 0;
  const int32_t depth = GetDepth(index);
  int32_t descendants = 0;
  for (int32_t i = index + 1; i < count && GetDepth(i) > depth; ++i)
    ++descendants;
  return descendants;
}

bool LTreeView::IsDescendantOf(int32_t index, int32_t ancestor) {
  for (int32_t i = index, parent = ValidParent(GetParentIndex(i), i); parent >= 0;
       i = parent, parent = ValidParent(GetParentIndex(i), i))
    if (parent == ancestor)
      return true;
  return false;
}

bool LTreeView::AreAncestorsExpanded(int32_t index) {
  for (int32_t i = index, parent = ValidParent(GetParentIndex(i), i); parent >= 0;
       i = parent, parent = ValidParent(GetParentIndex(i), i))
    if (!GetTreeItem(parent).mChecked)
      return false;
  return true;
}

void LTreeView::UpdateVisibility(int32_t index) {
  const int32_t count = static_cast<int32_t>(GetItemCount());
  // Reopening an item leaves the contents of a collapsed child hidden, since the whole chain of
  // ancestors is tested again.
  for (int32_t i = index + 1; i < count && IsDescendantOf(i, index); ++i)
    SetItemHidden(i, !AreAncestorsExpanded(i));
}

// --- rows ---

BVRESULT LTreeView::UpdateItemControl(int32_t index, int32_t &row) {
  // While the base class fills the row, a value change of the expander must not count as the
  // user's; HandleExpander returns early on this flag. The old value is put back afterwards, so an
  // outer update stays covered after a nested one.
  const bool updating = std::exchange(mUpdatingItemControl, true);
  const BVRESULT result = LCheckedListBox::UpdateItemControl(index, row);
  mUpdatingItemControl = updating;
  if (result < 0 || row < 0 || index < 0 || index >= static_cast<int32_t>(GetItemCount()))
    return result;
  const RCPtr<LTreeViewItem> item = RCPtr<LTreeViewItem>::DynamicCast(GetItemControl(row));
  if (!item)
    return result;
  if (const RCPtr<LButton> expander = item->GetCheckBox())
    expander->SetEnabled(GetChildCount(index) > 0);
  item->SetIndent(GetDepth(index));
  return result;
}

void LTreeView::SubscribeCheckBox(const RCPtr<LButton> &checkBox) {
  const RCPtr<LNotificationDistributor> source(checkBox);
  if (IsAutoToggleCheckBoxes())
    BV_THROW_IF_FAILED(mTreeHandler->Subscribe(&LTreeView::OnExpanderValueChange, source, kValueChange),
                       "BV::LTreeView::SubscribeCheckBox");
  else
    BV_THROW_IF_FAILED(mTreeHandler->Subscribe(&LTreeView::OnExpanderClick, source, kLeftClick),
                       "BV::LTreeView::SubscribeCheckBox");
}

bool LTreeView::IsCheckBoxSubscribed(const RCPtr<LButton> &checkBox) {
  const RCPtr<LNotificationDistributor> source(checkBox);
  return mTreeHandler->IsSubscribed(source, kValueChange) || mTreeHandler->IsSubscribed(source, kLeftClick);
}

// --- expanders ---

void LTreeView::HandleExpander(const RCPtr<LNotificationDistributor> &sender, bool autoToggle, const char16_t *name) {
  const RCPtr<LControl> expander = RCPtr<LControl>::DynamicCast(sender);
  if (mUpdatingItemControl || !expander)
    return;
  const int32_t index = GetItemIndexOfControl(expander->GetParent());
  if (index < 0 || index >= static_cast<int32_t>(GetItemCount()))
    return;
  const double value = expander->GetNormalizedValue();
  const RCPtr<LIndexedDataWithValueParam> param = LIndexedDataWithValueParam::Create(RCPtr<LRefCountedObject>(), index, value);
  TreeItemRecord &record = GetTreeItem(index);
  const bool expanded = value >= 0.5;
  // The count follows only a real change, and only in auto-toggle mode; a repeated value must not
  // count twice.
  if (autoToggle && record.mChecked != expanded)
    AdjustCheckedCount(expanded ? 1 : -1);
  // UpdateVisibility reads this flag, so it is stored first; listeners are notified last, after
  // the rows and the layout were updated.
  record.mChecked = expanded;
  UpdateVisibility(index);
  RefreshItemControls(index);
  UpdateLayout();
  SelectRange(index, index, !mMultiSelection);
  Notify(LNotification::Create(name, RCPtr<LRefCountedObject>(param)));
}

BVRESULT LTreeView::OnExpanderValueChange(const RCPtr<LNotificationDistributor> &sender,
                                          const RCPtr<LNotification> & /*notification*/) {
  HandleExpander(sender, true, kItemCheckChange);
  // Not S_OK, so OnNotification stops here and the base class does not see the notification.
  return 1;
}

BVRESULT LTreeView::OnExpanderClick(const RCPtr<LNotificationDistributor> &sender,
                                    const RCPtr<LNotification> & /*notification*/) {
  HandleExpander(sender, false, kItemCheckBoxClicked);
  return 1;
}

// --- LControl ---

void LTreeView::OnIdleHook() { UnregisterIdle(); }

BVRESULT LTreeView::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                   const RCPtr<LNotification> &notification) {
  if (IsCreated()) {
    const BVRESULT result = mTreeHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LCheckedListBox::OnNotification(sender, notification);
}

BVRESULT LTreeView::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  // The result of the tree's own handler is dropped; the caller gets that of the base class.
  mTreeHandler->Unsubscribe(distributor, id);
  return LCheckedListBox::Unsubscribe(distributor, id);
}

}  // namespace BV
