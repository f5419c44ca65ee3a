#pragma once

#include <cstdint>
#include <vector>

#include "framework/controls/Button.h"
#include "framework/controls/CheckedListBox.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// A checked list box whose items form a tree (skin class "Framework.TreeView"). The items stay
// one flat list in pre-order (every item's descendants follow it directly), each recording the
// index of its parent (-1 at the top). A row's check box is its item's expander (checked means
// expanded, and only items with children have an enabled one), rows are indented by their
// item's depth, and the descendants of a collapsed item are hidden. Owners build the tree by
// adding items through the list box and setting each record's parent with GetTreeItem, in
// pre-order. Clicking an expander reports it as the checked list box reports its check boxes.
// UI thread only.
class LTreeView : public LCheckedListBox {
public:
  // One item: the checked list box's record (checked: expanded) and its parent's index.
  struct TreeItemRecord : CheckedItemRecord {
    int32_t mParent = -1;
  };

  LTreeView(const RCPtr<LControl> &parent, const WString &name);

  // The parent's index; -1 at the top or out of range.
  int32_t GetParentIndex(int32_t index);
  // The number of ancestors; 0 out of range.
  int32_t GetDepth(int32_t index);
  // The number of descendants (the items after it that lie deeper); 0 out of range.
  int32_t GetChildCount(int32_t index);
  // The record of item i; the caller checks the index.
  TreeItemRecord &GetTreeItem(int32_t index);
  // Shows the descendants of the item whose ancestors are all expanded and hides the others.
  void UpdateVisibility(int32_t index);

  // A row's expander changed its value (auto-toggle on) or was clicked (off). 1.
  BVRESULT OnExpanderValueChange(const RCPtr<LNotificationDistributor> &sender,
                                 const RCPtr<LNotification> &notification);
  BVRESULT OnExpanderClick(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);

  // --- LCheckedListBox and LListBox ---

  uint32_t GetItemCount() const override;
  // The selection of the item's descendants is dropped, then the list box's removal takes the
  // item and its subtree.
  BVRESULT RemoveItem(int32_t index) override;
  // A tree keeps its own order: false.
  bool Sort() override;
  // E_NOTIMPL: sorting would tear subtrees apart.
  BVRESULT SortItems(int32_t start, int32_t count) override;
  // The checked list box's binding; then the expander is enabled only for an item with children
  // and the row is indented by the item's depth.
  BVRESULT UpdateItemControl(int32_t index, int32_t &row) override;
  // Exchanges two records, parent indices included; other records keep theirs.
  BVRESULT SwapItems(int32_t a, int32_t b) override;
  ItemRecord &GetItemRecord(int32_t index) override;
  CheckedItemRecord &GetCheckedItemRecord(int32_t index) override;
  // An empty, collapsed top-level record; other records keep their parent indices.
  BVRESULT InsertItemRecord(int32_t index) override;
  // Removes the record and its whole subtree: 0, E_INVALIDARG out of range.
  BVRESULT EraseItemRecord(int32_t index) override;

  // --- LControl ---

  // Idle work registered for a tree ends at the first idle pass.
  void OnIdleHook() override;
  // The tree's own handler first, then the checked list box's chain.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  ~LTreeView() override;

  // The expanders report to the tree's own handlers.
  void SubscribeCheckBox(const RCPtr<LButton> &checkBox) override;
  bool IsCheckBoxSubscribed(const RCPtr<LButton> &checkBox) override;

private:
  // Removes the record and its subtree; the parents of later records follow.
  void EraseSubtree(int32_t index);
  // Whether `ancestor` lies on the item's parent chain.
  bool IsDescendantOf(int32_t index, int32_t ancestor);
  // Whether every ancestor of the item is expanded.
  bool AreAncestorsExpanded(int32_t index);
  // The expander handlers' common steps.
  void HandleExpander(const RCPtr<LNotificationDistributor> &sender, bool autoToggle, const char16_t *name);

  RCPtr<LNotificationHandler<LTreeView>> mTreeHandler;
  std::vector<TreeItemRecord> mTreeRecords;
  bool mUpdatingItemControl = false;
};

}  // namespace BV
