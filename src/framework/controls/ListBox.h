#pragma once

#include <cstdint>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/controls/ScrollView.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"
#include "framework/core/TaggableObject.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// A scrolling list of text items (skin classes "Framework.ListBox" and
// "Framework.listboxNoScroll"). The items are records kept by the list; only as many rows
// (LListBoxItem controls, cloned from the skin child "templateItem" as "ItemControl1", ... or
// adopted from children "item1", "item2", ...) exist as fit into the client area. The rows stay
// where they are and scrolling binds them to other items, so a long list costs one record per
// item and a screenful of controls.
//
// The list keeps a selection (anchor, caret, selected count), answers keys and the mouse on its
// rows, activates items, and sorts them by text. In drop-down mode (the list of a combo box or
// menu) hovering and dragging select, a release activates and "NID_SELECTION_CHANGE" is not
// sent. Looks: 0 normal, 1 disabled, 2 focused. UI thread only.
class LListBox : public LScrollView {
public:
  // One item: its data object (its ToString is the item's text; null gives the empty text),
  // its selection value (selected from 0.5 on) and its flags.
  struct ItemRecord {
    RCPtr<LTaggableObject> mData;
    double mValue = 0.0;
    bool mAlternate = false;
    bool mSeparator = false;
    // A hidden item takes no row.
    bool mHidden = false;
  };

  // Sent by the list itself.
  static constexpr const char16_t *kSelectionChange = u"NID_SELECTION_CHANGE";
  static constexpr const char16_t *kItemActivated = u"NID_ITEM_ACTIVATED";
  static constexpr const char16_t *kItemDoubleClicked = u"NID_ITEM_DOUBLE_CLICKED";
  // With an LHolder<int> holding the item index.
  static constexpr const char16_t *kItemRightClick = u"NID_ITEM_RIGHT_CLICK";
  // With an LItemConditionsParam.
  static constexpr const char16_t *kItemHoverConditionChange = u"NID_ITEM_HOVER_CONDITION_CHANGE";
  static constexpr const char16_t *kItemLeftDragConditionChange = u"NID_ITEM_LEFT_DRAG_CONDITION_CHANGE";

  // The list's own looks.
  static constexpr int32_t kLookNormal = 0;
  static constexpr int32_t kLookDisabled = 1;
  static constexpr int32_t kLookFocused = 2;

  // The row height until one is measured.
  static constexpr int32_t kDefaultItemHeight = 14;

  LListBox(const RCPtr<LControl> &parent, const WString &name);

  // --- LScrollView ---

  // When the vertical bar came or went and the rows widen with their text ("Expand"), the list
  // takes the width of the widest item plus the bar.
  void OnScrollbarVisibilityChanged(int32_t axis) override;

  // --- added virtual operations ---

  // The number of items.
  virtual uint32_t GetItemCount() const;
  // Appends empty items or removes items from the end until there are n: n, or minus the
  // count reached when an insertion failed.
  virtual int32_t SetItemCount(uint32_t count);
  // The new count; E_INVALIDARG for an index not below the count.
  virtual BVRESULT RemoveItem(int32_t index);
  // 0; 1 when empty already; E_FAIL when an item could not be erased.
  virtual BVRESULT RemoveAllItems();
  // Sorts all items by text; whether that succeeded.
  virtual bool Sort();
  // Measures the row height and the text margin on a sample row (its text is restored).
  virtual void MeasureItemHeight(const RCPtr<LControl> &sample);
  // Hook called before "NID_SELECTION_CHANGE" would be sent; empty here.
  virtual void OnSelectionChanged();
  // Hook called when an item is activated, before the list hides or notifies; empty here.
  virtual void OnItemActivating();
  // The item a row shows; -1 for a control that is no row of this list.
  virtual int32_t GetItemIndexOfControl(const RCPtr<LControl> &itemControl);
  // 0; 1 when unchanged; E_INVALIDARG out of range. Hiding deselects the item. The caller
  // refreshes the rows.
  virtual BVRESULT SetItemHidden(int32_t index, bool hidden);
  // Creates one more row from the template below the last one: 0, or E_FAIL when no row
  // could be made (the list then keeps the rows it has).
  virtual BVRESULT AddItemControl();
  // Binds item `index` to its row (`row` gets it, -1 when the item has none): 0, or 1 when the
  // item is not shown.
  virtual BVRESULT UpdateItemControl(int32_t index, int32_t &row);
  // The row showing the item, -1 when none does.
  virtual int32_t GetItemControlIndex(int32_t index);
  // The item's text width plus the text margin, in whole pixels; 0 out of range or without rows.
  virtual int32_t MeasureItemWidth(int32_t index);
  // The number of items that are not hidden times the row height.
  virtual int32_t GetTotalItemHeight();
  // Whether the keyboard and the mouse may select the item; always true here.
  virtual bool IsItemSelectable(int32_t index);
  // Exchanges two records. 0.
  virtual BVRESULT SwapItems(int32_t indexA, int32_t indexB);
  // Sorts `count` items from `start` by text, ignoring case; anchor, caret and the selection move
  // with their items and nothing is notified. 0; 1 for no items; E_INVALIDARG past the end.
  virtual BVRESULT SortItems(int32_t start, int32_t count);
  // The record at the index, unchecked: callers check the range.
  virtual ItemRecord &GetItemRecord(int32_t index);
  // A new record at the index (later ones move up): 0, or E_FAIL.
  virtual BVRESULT InsertItemRecord(int32_t index);
  // Erases the record at the index: 0, or E_FAIL.
  virtual BVRESULT EraseItemRecord(int32_t index);

  // --- items ---

  // Inserts an item with that data at `index` (sorted afterwards when the list is sorted);
  // the index.
  int32_t InsertItem(int32_t index, const RCPtr<LTaggableObject> &data);
  // Replaces the item's data and shows its text. 0, also out of range.
  BVRESULT SetItemData(int32_t index, const RCPtr<LTaggableObject> &data);
  // The record, or a shared empty record out of range.
  const ItemRecord &GetItem(int32_t index);
  // The item's text; empty out of range or without data.
  WString GetItemText(int32_t index);
  // Replaces data, value and flags of the item and shows it; nothing out of range.
  void SetItemRecord(int32_t index, const RCPtr<LTaggableObject> &data, double value, bool alternate, bool separator);
  // 0 out of range, else 1.
  BVRESULT SetItemAlternate(int32_t index, bool alternate);
  bool IsItemAlternate(int32_t index);
  // 0 out of range, else 1.
  BVRESULT SetItemSeparator(int32_t index, bool separator);
  bool IsItemHidden(int32_t index);
  // The hover highlight of the row showing the item: 0, 1 when the item is not shown.
  BVRESULT SetItemHighlight(int32_t index, bool highlight);
  // Shows a look of the row showing the item: 0, 1 when not shown or no such look.
  BVRESULT ShowItemLook(int32_t index, int32_t lookIndex);
  // The bounds of the row showing the item; all zero when none does.
  RectT<double> GetItemRect(int32_t index);
  // The row at that position, first row 0; null out of range. A list whose rows are deferred
  // ends the deferral when asked for a row it has not made.
  RCPtr<LListBoxItem> GetItemControl(int32_t row);
  // The number of rows.
  int32_t GetItemControlCount() const { return static_cast<int32_t>(mItemControls.size()); }
  // Puts the list and every row in or out of drop-down mode. 0.
  BVRESULT SetDropDownMode(bool dropDown);
  bool IsDropDownMode() const { return mDropDownMode; }
  // Shows the item's text again on its row; in drop-down mode the height follows.
  void RefreshItemText(int32_t index);
  // Items from the table's entries "ITEM.<n>": the text of entry n is item n, gaps stay empty.
  // 0; E_INVALIDARG without a table.
  BVRESULT SetItemsFromStringTable(const RCPtr<LStringTable> &table);

  // --- layout and scrolling ---

  // The height of the list becomes its non-client height plus `totalItemHeight`; 1 while many
  // items change at once, else 0.
  BVRESULT SetHeightToItems(int32_t totalItemHeight);
  // Rounds the list's height rule and its height limits down to whole rows (one row at least).
  void FitHeightToWholeItems();
  // The width of the list becomes its non-client width plus `width`.
  void SetWidthToItems(int32_t width);
  // Creates rows until they fill the visible client area: 0; 1 without a template or before
  // measuring, or while already growing. A row that cannot be made ends the growth; while the
  // rows are deferred only a first row is made.
  BVRESULT EnsureItemControls();
  // A list nobody sees yet (the closed list of a combo box, as tall as all its items, which is
  // made so) defers its rows: it keeps only a first row, whose font measures the items, and
  // scrolls nothing, since every item would be in view. Ending the deferral, once the list has
  // the size it opens with, makes the rows that size shows.
  void EndRowDeferral();
  // Binds the items from `from` to their rows, up to the last row; 1 without rows.
  BVRESULT RefreshItemControls(int32_t from);
  // The client extent follows the items (and centred rows take the widest item's width); 1
  // while many items change at once.
  BVRESULT UpdateLayout();
  // The widest item width measured again: 0 when it changed, else 1.
  BVRESULT RecomputeWidestItem();
  BVRESULT SetWidestItemWidth(int32_t width);
  // Scrolls by whole rows so that the item is shown: 0; 1 when it cannot be shown; E_INVALIDARG
  // out of range.
  BVRESULT ScrollItemIntoView(int32_t index);

  int32_t GetItemHeight() const { return mItemHeight; }
  int32_t GetTopItem() const { return mTopItem; }
  int32_t GetWidestItemWidth() const { return mWidestItemWidth; }
  int32_t GetItemTextMargin() const { return mItemTextMargin; }
  const RCPtr<LControlDescriptor> &GetTemplateDescriptor() const { return mTemplateDescriptor; }
  bool IsMeasured() const { return mMeasured; }
  // Pixels a press on a row must move before it becomes a drag.
  int32_t GetItemDragThreshold() const { return mItemDragThreshold; }

  // --- selection ---

  // Selects from `first` to `last` (-1: first only); exclusive deselects the others. Anchor
  // becomes first, caret last, the caret is scrolled into view and a change is notified.
  // `first`, or E_INVALIDARG when it is not below the count.
  BVRESULT SelectRange(int32_t first, int32_t last, bool exclusive);
  // Deselects the item and moves anchor and caret to a neighbouring selection: 0, or 1 out of
  // range or when not selected.
  BVRESULT DeselectItem(int32_t index);
  // Deselects everything; anchor and caret become -1.
  void ClearSelection();
  // Stores the value and keeps the selected count; no notification. 0.
  BVRESULT SetItemValue(int32_t index, double value);
  // 0.0 out of range.
  double GetItemValue(int32_t index);
  bool IsItemSelected(int32_t index);
  int32_t GetSelectedCount() const { return mSelectedCount; }
  // The selected indices in ascending order, in the list's own buffer (valid until the next
  // call).
  const std::vector<uint32_t> &GetSelectedIndices();
  int32_t GetAnchor() const { return mAnchor; }
  int32_t GetCaret() const { return mCaret; }
  // The highest index whose text equals `text`, exactly or ignoring case; -1 when none does.
  int32_t FindItemIndexByText(const WString &text, bool caseSensitive);
  // Searches after `start` to the end, then from the first item up to `start`, and selects the
  // first match alone: its index, -1 when none.
  int32_t FindAndSelectItem(const WString &text, int32_t start, bool caseSensitive);
  // Activates a selectable item: the hook, a drop-down list hides, and a list with a parent
  // sends "NID_ITEM_ACTIVATED".
  void ActivateItem(int32_t index);
  // The hook, then (not in drop-down mode) "NID_SELECTION_CHANGE".
  void NotifySelectionChange();
  // The item under a point in the list's coordinates; -1 outside the client area or rows.
  int32_t GetItemIndexAtPoint(const PointT<double> &point);

  // --- LControl ---

  BVRESULT Initialize() override;
  // Takes "templateItem" as the row template (measured on a sample); refuses other bare
  // descriptors.
  BVRESULT AddChild(const RCPtr<LControl> &child, const RCPtr<LControlDescriptor> &descriptor) override;
  // A skin switch: the template is taken again and the rows are bound again.
  BVRESULT SetDescriptor(const RCPtr<LControlDescriptor> &descriptor) override;
  void CheckClientRectChange() override;
  bool InvalidateCachedChild(const RCPtr<LControl> &child) override;
  // The rows are bound to the items from the new top item.
  void OnScrollOffsetChanged(const PointT<double> &oldOffset, const PointT<double> &newOffset) override;
  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override;
  void OnChildRemoved(const RCPtr<LControl> &child, int32_t formerIndex) override;
  // Drop-down mode: a release on an item selects it alone and activates it.
  void OnLeftButtonUp(const RCPtr<LMouseButtonParam> &param) override;
  // Drop-down mode: dragging selects the item under the pointer.
  void OnMouseMoved(const RCPtr<LPointWithModifiersParam> &param) override;
  // Up, Down (with Shift), Enter; Left and Right to "hBar", Page Up and Down to "vBar", Home and
  // End to both. 0 handled, 1 not.
  BVRESULT OnKey(const RCPtr<LKeyParam> &key) override;
  // The list's own handler first, then the scroll view's and LControl's.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  ~LListBox() override;

  // Handlers of the rows' notifications: a left press selects (not in drop-down mode), a right
  // press reports the item, hover selects in drop-down mode and is reported.
  BVRESULT OnItemMouseDown(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  BVRESULT OnItemMouseUp(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  BVRESULT OnItemHoverConditionChange(const RCPtr<LNotificationDistributor> &sender,
                                      const RCPtr<LNotification> &notification);
  BVRESULT OnItemLeftDragConditionChange(const RCPtr<LNotificationDistributor> &sender,
                                         const RCPtr<LNotification> &notification);
  // A left click on a row: selects as the modifiers say; a double click is reported.
  void OnItemClicked(const RCPtr<LControl> &itemControl, const RCPtr<LMouseButtonParam> &param);
  // A right press on a row: "NID_ITEM_RIGHT_CLICK" with the item.
  void OnItemRightClicked(const RCPtr<LControl> &itemControl, const RCPtr<LMouseButtonParam> &param);
  // Subscribes a new row's notifications and hands it the list's drop-down mode and drag
  // threshold.
  void BindItemControl(const RCPtr<LListBoxItem> &itemControl);

  RCPtr<LNotificationHandler<LListBox>> mHandler;
  // The width of a row with an empty text.
  int32_t mItemTextMargin = 0;
  int32_t mWidestItemWidth = 0;
  std::vector<ItemRecord> mItems;
  // The rows, first row first; the child list holds them, and a row leaves here when it leaves
  // the children (OnChildRemoved).
  std::vector<LListBoxItem *> mItemControls;
  RCPtr<LControlDescriptor> mTemplateDescriptor;
  int32_t mAnchor = -1;
  int32_t mCaret = -1;
  bool mMultiSelection = false;
  int32_t mSelectionMode = 1;
  int32_t mPressedItem = -1;
  bool mDropDownMode = false;
  bool mSorted = false;
  int32_t mItemHeight = kDefaultItemHeight;
  std::vector<uint32_t> mSelectedIndices;
  int32_t mSelectedCount = 0;
  int32_t mItemDragThreshold = 1;
  int32_t mTopItem = 0;
  // How many items are hidden, or more (a tree view erasing a subtree takes its hidden items
  // along uncounted): while it is 0, rows and items count alike without a walk.
  int32_t mHiddenCount = 0;
  bool mGrowing = false;
  bool mApplyingDescriptor = false;
  bool mMeasured = false;
  bool mBulkUpdate = false;
  bool mRowsDeferred = false;

private:
  // Sets one of an item's flags and shows it in the item's row; S_OK for an index outside the list.
  BVRESULT SetItemFlag(int32_t index, bool ItemRecord::*flag, bool on);
  // EraseItemRecord, keeping the count of hidden items; its result.
  BVRESULT EraseCountedRecord(int32_t index);
  // Adopts the children "item1", "item2", ... as fixed rows, one item each.
  void AdoptItemControls();
  // Makes the descriptor the row template, measuring a sample made from it.
  void TakeTemplate(const RCPtr<LControlDescriptor> &descriptor);
  // The vertical bar counts whole rows.
  void EnterLineMode();
  // Whether the rows widen with their text (the template's "TextOverflowXType" is "Expand").
  bool TemplateExpands() const;
  // The top item for a vertical scroll offset; the rows follow when it changed.
  void SyncTopItem(double offsetY);
  // The item shown as the `shown`-th (from 0) that is not hidden; the last shown item when there
  // are fewer (or `shown` is negative), the item count when none is shown.
  int32_t FindShownItem(int32_t shown);
  // The next (+1) or previous (-1) item from `index` that is not hidden; -1 when none.
  int32_t NextShownItem(int32_t index, int32_t step);
  // The number of items before `index` that are not hidden.
  int32_t CountShownBefore(int32_t index);
  // The row an item shown from the top item would take: the items from the top item up to it
  // that are not hidden (indices past the end count), at most the number of rows.
  int32_t CountRowsBefore(int32_t index);
  // The bottom edge of the visible client area in content coordinates (the rows' coordinates).
  double VisibleBottom();
  // After a click scrolled the list: the press and the pointer move to the row that shows the
  // item now.
  void FollowPress(const RCPtr<LControl> &pressed, int32_t index, int32_t button, const RCPtr<LMouseButtonParam> &param);
  // The first item from `from` on in the direction of `step` that the keys may select; -1.
  int32_t FindSelectableItem(int32_t from, int32_t step);
  // Up (-1) or Down (+1) from the caret; `extend` is Shift.
  void MoveCaret(int32_t step, bool extend);
  // Hands a key to a scroll bar as if it came from a sibling: 0 when the bar took it, else 1.
  static BVRESULT PassKeyToBar(const RCPtr<LScrollbar> &bar, const RCPtr<LKeyParam> &key);
};

}  // namespace BV
