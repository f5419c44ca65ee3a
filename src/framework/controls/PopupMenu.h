#pragma once

#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/IPopupMenu.h"
#include "framework/controlbase/KeyParam.h"
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controlbase/MenuItemDescriptor.h"
#include "framework/controlbase/MenuItemState.h"
#include "framework/controlbase/MenuItemUpdater.h"
#include "framework/controls/CheckedListBox.h"
#include "framework/controls/ListBoxItem.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationHandler.h"
#include "framework/notification/NotificationQueue.h"
#include "framework/notification/NotificationReceiver.h"

namespace BV {

// A menu shown as a vertical list of rows (skin class "Framework.PopupMenu"): a checked list box
// in drop-down mode whose rows are menu items ("Framework.MenuItem") showing each entry's label,
// shortcut text, check mark, enabled state and separators. The selection follows the pointer and
// the arrow keys; releasing over a row or Enter chooses it. Choosing a command first notifies
// "NID_ITEM_ACTIVATED" to the menu's subscribers, then hands a notification named after the
// entry's command id, with an LMenuActivationParam, to the menu's owner only. An entry with
// entries of its own opens a sub-menu: a second pop-up, the child "submenu", beside its row.
//
// It is the context menu of every control (the skin's "contextMenu", which closes and removes
// itself after a choice, on Escape and when it loses the focus) and the drop-down part of each
// title of the menu bar (kept and only shown and hidden: auto-close off). It shows its own copy of
// the descriptor it is given, so the owner's descriptor never changes; a sub-menu shares its
// parent row's entry. Pop-ups are children inside the window, never windows of their own. UI
// thread only.
class LPopupMenu : public LCheckedListBox, public IPopupMenu {
public:
  // Sent to the menu's own subscribers, without data, when a command row is chosen.
  static constexpr const char16_t *kItemActivated = u"NID_ITEM_ACTIVATED";
  // The name of an open sub-menu.
  static constexpr const char16_t *kSubmenuName = u"submenu";
  // The row children a menu item needs.
  static constexpr const char16_t *kHotKeyLabelName = u"hotKeyLabel";
  // How long the pointer rests on another row before an open sub-menu switches, milliseconds;
  // the switch comes on the first idle pass after more than this.
  static constexpr uint32_t kSubmenuSwitchDelay = 250;

  LPopupMenu(const RCPtr<LControl> &parent, const WString &name);

  // --- added virtual operation ---

  // The width row i needs: its label's and its shortcut text's widths, rounded, plus the row's
  // extra width; 0 without descriptor or for an index beyond the entries.
  virtual int32_t MeasureRowWidth(int32_t index);

  // --- the menu ---

  // Shows a copy of the descriptor, closing an open sub-menu and filling the shortcut texts:
  // RebuildRows' result; E_INVALIDARG for null, which changes nothing.
  BVRESULT SetMenuDescriptor(const RCPtr<LMenuDescriptor> &descriptor) override;
  // The descriptor the menu shows (its own copy; a sub-menu's parent row entry); null before one.
  const RCPtr<LMenuDescriptor> &GetShownDescriptor() const { return mDescriptor; }
  // The commands go to the queue's posting receiver from now on: E_INVALIDARG for null, E_FAIL
  // when an owner is set already (the first one stays), else 0.
  BVRESULT SetOwner(const RCPtr<LNotificationQueue> &queue);
  // The owner set, else the nearest ancestor control that is no pop-up menu; null without one.
  RCPtr<LNotificationReceiver> GetOwner();
  // The parent control when it is a pop-up menu; null otherwise.
  RCPtr<LPopupMenu> GetParentPopup();
  // The object whose control answers for the entries' states: the one set, else (kept from then
  // on) that of the owner when the owner is a control; null without one.
  RCPtr<LMenuItemUpdater> GetMenuItemUpdater();
  void SetMenuItemUpdater(const RCPtr<LMenuItemUpdater> &updater) { mUpdater = updater; }
  // Whether the menu closes and removes itself on focus loss, Escape and after a command.
  void SetAutoClose(bool autoClose) { mAutoClose = autoClose; }
  bool IsAutoClose() const { return mAutoClose; }
  bool IsClosing() const { return mClosing; }
  // Places the menu at the pointer, moved left or up to stay inside the window but never beyond
  // its left or top edge, shows it and gives it the focus. 0.
  BVRESULT Popup() override;
  // Asks the updater's control for the state of every command entry, the last first, and shows
  // them. 0.
  BVRESULT UpdateItemStates();
  // Gives entry i the state: E_INVALIDARG for an index beyond the rows, 1 when the entry has it
  // already, else 0. A new label rebuilds the rows.
  BVRESULT ApplyItemState(int32_t index, const LMenuItemState &state);
  // Closes the whole chain of menus from its top pop-up, which is released on the next idle
  // pass: the result of that request.
  BVRESULT CloseMenu();

  // --- sub-menus ---

  // A sub-menu takes entry `row` of its parent pop-up as its descriptor (shared): E_INVALIDARG
  // unless the parent is a pop-up whose entry `row` has entries of its own.
  BVRESULT SetMenuDescriptorFromParentRow(int32_t row);
  // Opens the sub-menu of entry `row` beside its row: E_INVALIDARG when the entry has no entries
  // of its own, else 0.
  BVRESULT OpenSubmenu(int32_t row);
  // Closes the sub-menus below this pop-up and stops a pending switch. 0.
  BVRESULT CloseSubmenu();
  // Whether the control is one of the open sub-menus below this pop-up or a pop-up above it.
  bool IsInMenuChain(const RCPtr<LControl> &control);
  const RCPtr<LPopupMenu> &GetOpenSubmenu() const { return mOpenSubmenu; }

  // A row's "NID_HOVER_CONDITION_CHANGE": the entry's help text shows as the status text while
  // the pointer is over the row. 0.
  BVRESULT OnHoverConditionChange(const RCPtr<LNotificationDistributor> &sender,
                                  const RCPtr<LNotification> &notification);

  // --- LListBox ---

  // The list's activation of an item by index stays in reach beside the menu's own.
  using LCheckedListBox::ActivateItem;

  void OnSelectionChanged() override;
  void OnItemActivating() override;
  // The checked list box's, then the row's hover reports show the entry's help text.
  BVRESULT AddItemControl() override;
  // The checked list box's, then the row shows the entry's shortcut text, separator, enabled
  // state and check mark.
  BVRESULT UpdateItemControl(int32_t index, int32_t &row) override;
  // Separator rows are lower than the others.
  int32_t GetTotalItemHeight() override;
  // Enabled entries that are no separators.
  bool IsItemSelectable(int32_t index) override;
  // Rows are never reordered: E_NOTIMPL.
  BVRESULT SwapItems(int32_t indexA, int32_t indexB) override;

  // --- LControl ---

  BVRESULT SetFocus(bool first) override;
  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override;
  BVRESULT SetDescriptor(const RCPtr<LControlDescriptor> &descriptor) override;
  // A click takes no focus. 0.
  BVRESULT FocusFromClick(const RCPtr<LControl> &clicked) override;
  void OnMouseMoved(const RCPtr<LPointWithModifiersParam> &param) override;
  // A release on a row with a sub-menu opens the sub-menu instead of activating the row.
  void OnLeftButtonUp(const RCPtr<LMouseButtonParam> &param) override;
  BVRESULT OnKey(const RCPtr<LKeyParam> &key) override;
  void OnIdleHook() override;
  BVRESULT Initialize() override;
  BVRESULT OnDescriptorApplied() override;
  // The menu's own handler first, then the checked list box's chain.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  ~LPopupMenu() override;

private:
  // Keeps the menu from growing narrower than its skin width or lower than one row.
  void FitSizeToSkin();
  // Makes the rows from the entries and sizes the menu to them: 1 without a row control to
  // measure, else 0.
  BVRESULT RebuildRows();
  // Fills the empty shortcut texts of the command entries of the descriptor, at any depth:
  // E_FAIL without descriptor or owner, or with an explicit owner and no window.
  BVRESULT AssignHotKeyTexts(const RCPtr<LMenuDescriptor> &descriptor);
  // The entry shown in row i; null for a row beyond the entries.
  RCPtr<LMenuItemDescriptor> GetEntry(int32_t index) const;
  // The selected row: the caret when it is selected, else the first selected one; -1.
  int32_t GetSelectedRow();
  // Opens the sub-menu of a row (unless it is open) with its first row selected.
  void OpenRowSubmenu(int32_t row);
  // Raises the entry's command (see the class comment).
  void ActivateItem(const RCPtr<LMenuItemDescriptor> &entry);
  // The sub-menu switch: (re)starts the delay, or cancels a pending switch.
  void StartSubmenuTimer();
  void StopSubmenuTimer();
  // Selects again the row of the open sub-menu's entry in this pop-up, cancelling a pending
  // switch, so that the row stays highlighted while the pointer is in the sub-menu.
  void KeepParentRowSelected();
  // Places a new sub-menu beside row `row`, flipped left or moved up to stay in the window.
  void PlaceSubmenu(const RCPtr<LPopupMenu> &submenu, int32_t row);
  // While a press is dragged outside this pop-up: the title or chain pop-up under the pointer
  // takes the press over.
  void HandDragOver(const RCPtr<LPointWithModifiersParam> &param);

  RCPtr<LNotificationHandler<LPopupMenu>> mHoverHandler;
  RCPtr<LMenuDescriptor> mDescriptor;
  RCPtr<LPopupMenu> mOpenSubmenu;
  RCPtr<LMenuItemDescriptor> mOpenSubmenuEntry;
  RCPtr<LNotificationReceiver> mOwner;
  RCPtr<LMenuItemUpdater> mUpdater;
  bool mSwitchTimerRunning = false;
  uint32_t mSwitchTimerStart = 0;
  bool mIgnoreNextFocusChange = false;
  bool mAutoClose = true;
  bool mClosing = false;
  int32_t mSeparatorHeight = 0;
  int32_t mSeparatorCount = 0;
};

}  // namespace BV
