#pragma once

#include <cstdint>

#include "framework/controlbase/ConditionsParam.h"
#include "framework/controlbase/KeyParam.h"
#include "framework/controls/DropDownControl.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/TextBox.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/TaggableObject.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// The choice control (skin classes "Framework.ComboBox" and "Framework.ComboTextBox"): a
// drop-down control whose part is the list box "listBox", optionally with a text box "textBox"
// in which a choice can be typed. It shows the text of its selected item, drops the list down
// below or above itself inside the window, keeps the list's selection, its own text and the text
// box in step and reports a changed choice with "NID_SELECTION_CHANGE". The items come from the
// combo box's string table ("ITEM.00", "ITEM.01", ...); "INITIAL_SELECTED_INDEX" chooses the item
// selected at start. Looks 0 to 6 as LDropDownControl names them. UI thread only.
class LComboBox : public LDropDownControl {
public:
  static constexpr const char16_t *kListBox = u"listBox";
  static constexpr const char16_t *kTextBox = u"textBox";
  // Sent, without data, when the selected index changed to an item.
  static constexpr const char16_t *kSelectionChange = LListBox::kSelectionChange;
  // Pixels kept free between an open list and the window's top and bottom edges.
  static constexpr int32_t kWindowMargin = 5;

  // Where an opening list goes: below (downwards) or above the combo box, the height it may take
  // at most (0: no limit) and the height it gets before it is fitted to whole rows.
  struct ListPlacement {
    bool downwards = true;
    int32_t maximumHeight = 0;
    int32_t height = 0;
  };

  LComboBox(const RCPtr<LControl> &parent, const WString &name) : LDropDownControl(parent, name) {}

  // Whether the list is shown (LDropDownControl::IsPartShown).
  bool IsDroppedDown() override;
  // Opening places the list below or above the combo box, selects the item of the current text,
  // hands a press still held on the combo box over to the list, shows it and gives it the focus;
  // closing hides it. 0; E_FAIL without a list box.
  BVRESULT ShowDropDown(bool open) override;

  // The list box's SetItemCount; a selection at or past the new count is cleared silently and an
  // open list is placed again. The list box's result; E_FAIL without a list box.
  virtual BVRESULT SetItemCount(uint32_t count);
  // Selects the item (index < 0: none, keeping the text); the text and the text box show the
  // item's text, and a changed selection of an item sends "NID_SELECTION_CHANGE". An index past
  // the last item selects nothing and changes nothing else. The selected index afterwards.
  virtual int32_t SetSelection(int32_t index);
  // Shows the state look.
  virtual void UpdateLook();

  // The list box's "NID_ITEM_ACTIVATED", the text box's notifications and the list's visibility
  // changes (UpdateLook). The handlers that pass a notification on answer 0.
  BVRESULT OnListVisibilityChange(const RCPtr<LNotificationDistributor> &sender,
                                  const RCPtr<LNotification> &notification);
  BVRESULT OnListItemActivated(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  BVRESULT OnTextBoxValidating(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  BVRESULT OnTextBoxValidated(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  BVRESULT OnTextBoxTextChange(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  BVRESULT OnTextBoxFocusChange(const RCPtr<LNotificationDistributor> &sender,
                                const RCPtr<LNotification> &notification);

  // The child "listBox" as a list box, the child "textBox" as a text box; null when absent.
  RCPtr<LListBox> GetListBox();
  RCPtr<LTextBox> GetTextBox();
  // The list box's record of the item; without a list box the list boxes' shared empty record.
  const LListBox::ItemRecord &GetItem(int32_t index);
  // Inserts an item with `data` at `index`: the index the list box inserted at, E_INVALIDARG for
  // null data, E_FAIL without a list box. The selected item keeps being selected; with nothing
  // selected, an item whose text equals the combo box's text becomes selected.
  int32_t InsertItem(int32_t index, const RCPtr<LTaggableObject> &data);
  // Appends an item holding `text`, or `data`; InsertItem's result.
  int32_t AddItem(const WString &text);
  int32_t AppendItem(const RCPtr<LTaggableObject> &data);
  // Replaces an item's data; the text follows when the item is the selected one. The list box's
  // result; E_INVALIDARG without a list box, for an index past the items or for null data.
  BVRESULT SetItemData(int32_t index, const RCPtr<LTaggableObject> &data);
  // The index of the selected item, -1 for none.
  int32_t GetSelectedIndex() const { return mSelectedIndex; }
  // After a skin was applied: the list is never narrower than the combo box and shows at least
  // one row, fitted to whole rows when it has a maximum height. 0; E_FAIL without a list box.
  BVRESULT ApplyListSizeLimits();

  // Where a list whose rows take `rowsHeight` pixels opens for a combo box at `top` (window
  // coordinates) that is `height` high, in a window `windowHeight` high; `skinMaximum` is the
  // list's maximum height in its skin, `currentMaximum` the one it has now (0: none). The room
  // on either side can be negative near an edge; it counts as 0.
  static ListPlacement PlaceList(int32_t windowHeight, int32_t top, int32_t height, int32_t rowsHeight,
                                 int32_t skinMaximum, int32_t currentMaximum);

  // LControl's text; a changed text selects the item whose text matches it ignoring case (none
  // when there is no such item) and then shows that item's spelling. 0 when the text changed, 1
  // when it was equal.
  BVRESULT SetText(const WString &text) override;
  // Remembers where a left press began (for the list), opens on it, then the state look.
  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override;
  // Closed: Down and Return open the list. Open: Escape closes it. 0 handled, 1 otherwise.
  BVRESULT OnKey(const RCPtr<LKeyParam> &key) override;
  // A key the list or the text box did not handle: Escape closes the list; every other key ends
  // here and reaches no shortcut while the list or the text box has the focus.
  void OnUnhandledKey(const RCPtr<LKeyParam> &key) override;
  // Binds the list (and the text box), subscribes, puts the list in drop-down mode, hides it and
  // fills it from the string table, selecting the initial item without a notification. 0;
  // E_FAIL when the base failed or there is no list box.
  BVRESULT Initialize() override;
  // Reads "INITIAL_SELECTED_INDEX" (leading decimal digits, 0 without); LControl's result.
  BVRESULT ApplyCreateParams() override;
  // Hides the list, then ApplyListSizeLimits. 0.
  BVRESULT OnDescriptorApplied() override;
  // The text while it is truncated in its look, else the "TOOLTIP" text.
  WString GetToolTipText() override;
  // The combo box's own handler first, then the drop-down control's chain.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  ~LComboBox() override;

private:
  // The list box's text of an item, empty without data.
  WString GetItemText(int32_t index);
  // Places an opening list (ShowDropDown's part while the combo box has a parent).
  void PlaceOpeningList(const RCPtr<LListBox> &listBox);
  // Selects and shows in the list the item whose text equals the combo box's text exactly (the
  // lowest such index), else item 0.
  void SelectCurrentItemInList(const RCPtr<LListBox> &listBox);
  // Hides the list when there is one.
  void HideList();

  RCPtr<LNotificationHandler<LComboBox>> mComboHandler;
  RCPtr<LListBox> mListBox;
  int32_t mSelectedIndex = -1;
  // The item selected at start ("INITIAL_SELECTED_INDEX").
  int32_t mInitialSelectedIndex = 0;
  // Where the last left press on the combo box began, in the combo box's coordinates (taken into
  // the list's once the list is placed).
  PointT<double> mPressPoint;
};

}  // namespace BV
