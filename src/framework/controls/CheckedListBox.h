#pragma once

#include <cstdint>
#include <vector>

#include "framework/controls/Button.h"
#include "framework/controls/CheckedListBoxItem.h"
#include "framework/controls/IndexedDataWithValueParam.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationHandler.h"
#include "framework/renderer/Bitmap.h"

namespace BV {

// A list box whose rows carry a check box and, optionally, an icon (skin classes
// "Framework.CheckedListBox" and "Framework.ListBoxWithIcons"). Every item has a checked state of
// its own beside its selection. With auto-toggle on (the default) a click on a row's check box
// flips the item's state, selects the row and sends "NID_ITEM_CHECK_CHANGE"; with it off the
// click only selects the row and sends "NID_ITEM_CHECKBOX_CLICKED", and the listener decides.
// Both carry an LIndexedDataWithValueParam (no data, the item's index, the check box's value).
//
// When its look list has more than 3 looks, look 3 gives list-wide icons, one per part of the
// look in part order; item i then shows icon i modulo their number instead of its own. The
// pop-up menu and the tree view derive from it. UI thread only.
class LCheckedListBox : public LListBox {
public:
  static constexpr const char16_t *kItemCheckChange = u"NID_ITEM_CHECK_CHANGE";
  static constexpr const char16_t *kItemCheckBoxClicked = u"NID_ITEM_CHECKBOX_CLICKED";
  // The look whose parts give the list-wide icons.
  static constexpr int32_t kIconLook = 3;

  // One item: the list-box record, then the check state and the item's own icon.
  struct CheckedItemRecord : LListBox::ItemRecord {
    bool mChecked = false;
    RCPtr<LBitmap> mIcon;
  };

  LCheckedListBox(const RCPtr<LControl> &parent, const WString &name);

  // --- added virtual operations ---

  // Whether a click on a check box changes it (on) or is only reported (off); every row's check
  // box is switched over to the matching subscription. Nothing when unchanged.
  virtual void SetAutoToggleCheckBoxes(bool autoToggle);
  // The checked count becomes the number of checked records.
  virtual void RecountCheckedItems();
  // The record of item i; the caller checks the index.
  virtual CheckedItemRecord &GetCheckedItemRecord(int32_t index);

  // --- operations ---

  // Stores the state, counts it and refreshes the item's row; nothing out of range or unchanged.
  void SetItemChecked(int32_t index, bool checked);
  // False out of range.
  bool IsItemChecked(int32_t index);
  // The list-wide icon of the item when the skin gives icons, else the item's own; null out of
  // range.
  RCPtr<LBitmap> GetItemIcon(int32_t index);
  // Check boxes drawn by their rows: they keep the look the row gives them and let clicks through
  // to the row. Set on every existing row and every later one.
  void SetCheckBoxesOwnerDrawn(bool ownerDrawn);
  // The row's item control as a checked row; null out of range.
  RCPtr<LCheckedListBoxItem> GetCheckedItemControl(int32_t row);

  int32_t GetCheckedCount() const { return mCheckedCount; }
  bool IsAutoToggleCheckBoxes() const { return mAutoToggle; }
  bool AreCheckBoxesOwnerDrawn() const { return mCheckBoxesOwnerDrawn; }
  // The list-wide icons from the skin; empty when the items show their own.
  const RCPtrArray<LBitmap> &GetIcons() const { return mIcons; }

  // A row's check box changed its value (auto-toggle on) or was clicked (off). 1.
  BVRESULT OnCheckBoxValueChange(const RCPtr<LNotificationDistributor> &sender,
                                 const RCPtr<LNotification> &notification);
  BVRESULT OnCheckBoxClick(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);

  // --- LListBox ---

  uint32_t GetItemCount() const override;
  int32_t SetItemCount(uint32_t count) override;
  // The list box's row, dressed with the list's row options and subscribed to.
  BVRESULT AddItemControl() override;
  // The list box's binding, then the row's check box shows the item's state (hidden, unchecked
  // and without icon past the last item) and every look of the row its icon.
  BVRESULT UpdateItemControl(int32_t index, int32_t &row) override;
  BVRESULT SwapItems(int32_t a, int32_t b) override;
  ItemRecord &GetItemRecord(int32_t index) override;
  BVRESULT InsertItemRecord(int32_t index) override;
  BVRESULT EraseItemRecord(int32_t index) override;

  // --- LControl ---

  BVRESULT Initialize() override;
  // The list's own handler first, then the list box's chain.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  ~LCheckedListBox() override;

  // Gives the row the list's row options (the check box's owner-drawn and auto-value-set flags,
  // the row's check-box-follows-looks flag) and subscribes its check box once.
  void PrepareRow(int32_t row);
  // Subscribes the check box's "NID_VALUE_CHANGE" (auto-toggle on) or "NID_LEFT_CLICK" (off) to
  // the list's check-box handlers; the tree view binds its own. Throws when that fails.
  virtual void SubscribeCheckBox(const RCPtr<LButton> &checkBox);
  // Whether either check-box subscription exists.
  virtual bool IsCheckBoxSubscribed(const RCPtr<LButton> &checkBox);
  // Sets a row's check box value without the list taking the change for a click.
  void SetCheckBoxValueQuietly(const RCPtr<LButton> &checkBox, double value);
  // The item shown by the row that holds the check box; -1 for none.
  int32_t GetCheckBoxItemIndex(const RCPtr<LNotificationDistributor> &sender);
  void AdjustCheckedCount(int32_t delta) { mCheckedCount += delta; }

private:
  // The check-box handlers' common steps: the parameter, the flag (and with `count` the
  // count), the selection and the notification.
  void HandleCheckBox(const RCPtr<LNotificationDistributor> &sender, bool count, const char16_t *name);
  // The bitmaps of the parts of look 3.
  void CollectSkinIcons();

  RCPtr<LNotificationHandler<LCheckedListBox>> mCheckedHandler;
  std::vector<CheckedItemRecord> mRecords;
  bool mCheckBoxFollowsLooks = false;
  bool mCheckBoxesOwnerDrawn = false;
  bool mAutoToggle = true;
  int32_t mCheckedCount = 0;
  RCPtrArray<LBitmap> mIcons;
};

}  // namespace BV
