/*
 * Joins a drop-down list box and an optional text box into one control and keeps its text, its
 * selected index and the list's selection in step. Initialize finds the children and subscribes to
 * them. An activated list item and a validated text both end in SetSelection, which updates the
 * text and reports a changed index. ShowDropDown measures the room in the window, sizes and places
 * the list, and passes a held mouse press on to it. An mSelectedIndex of -1 means that no item is
 * selected, whatever the text says.
 */
#include "framework/controls/ComboBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/controlbase/SkinAttributes.h"
#include "framework/controls/TextValidationParams.h"
#include "framework/core/WrapperStringable.h"

namespace BV {

namespace {

constexpr uint32_t kKeyDownArrow = 0x20280000;
constexpr uint32_t kKeyReturn = 0x200d0000;
constexpr uint32_t kKeyEscape = 0x201b0000;

constexpr const char16_t *kVisibilityConditionChange = u"NID_VISIBLITY_CONDITION_CHANGE";
constexpr const char16_t *kHasFocusConditionChange = u"NID_HAS_FOCUS_CONDITION_CHANGE";
constexpr const char16_t *kInitialSelectedIndex = u"INITIAL_SELECTED_INDEX";

// Rounds to the nearest pixel, halves away from zero: 10.5 gives 11 and -10.5 gives -11.
int32_t ToPixels(double value) { return static_cast<int32_t>(std::lround(value)); }

}  // namespace

// The handler was created with a pointer to this object, so it is dropped while the object is
// still whole.
LComboBox::~LComboBox() { mComboHandler = nullptr; }

// --- creation ---

BVRESULT LComboBox::ApplyCreateParams() {
  const BVRESULT result = LDropDownControl::ApplyCreateParams();
  // Without the parameter the first item is the initial choice. Initialize ignores an index that
  // lies outside the items.
  mInitialSelectedIndex = 0;
  WString text;
  const RCPtr<LControlDescriptor> &descriptor = GetDescriptor();
  if (descriptor && descriptor->GetCreateParam(kInitialSelectedIndex, text))
    mInitialSelectedIndex = SkinAttributes::ParseDecimal(text.ToNarrowString().GetChars());
  return result;
}

BVRESULT LComboBox::Initialize() {
  if (Failed(LDropDownControl::Initialize()))
    return E_FAIL;
  mListBox = GetListBox();
  if (!mListBox)
    return E_FAIL;
  const RCPtr<LListBox> listBox = mListBox;
  mComboHandler = LNotificationHandler<LComboBox>::Create(this);
  // A subscription that fails leaves that path out; the combo box still works.
  const RCPtr<LNotificationDistributor> list(listBox);
  mComboHandler->Subscribe(&LComboBox::OnListVisibilityChange, list, kVisibilityConditionChange);
  mComboHandler->Subscribe(&LComboBox::OnListItemActivated, list, LListBox::kItemActivated);
  if (const RCPtr<LTextBox> textBox = GetTextBox()) {
    const RCPtr<LNotificationDistributor> text(textBox);
    mComboHandler->Subscribe(&LComboBox::OnTextBoxValidating, text, LTextBox::kValidating);
    mComboHandler->Subscribe(&LComboBox::OnTextBoxValidated, text, LTextBox::kValidated);
    mComboHandler->Subscribe(&LComboBox::OnTextBoxTextChange, text, LTextBox::kTextChange);
    mComboHandler->Subscribe(&LComboBox::OnTextBoxFocusChange, text, kHasFocusConditionChange);
  }
  listBox->SetDropDownMode(true);
  listBox->SetVisible(false);
  if (const RCPtr<LStringTable> table = GetStringTable()) {
    listBox->SetItemsFromStringTable(table);
    const int32_t initial = mInitialSelectedIndex;
    // The choice the control starts with is no change: nothing is sent.
    if (initial >= 0 && static_cast<uint32_t>(initial) < listBox->GetItemCount() &&
        listBox->SelectRange(initial, -1, true) >= 0) {
      // The base class method is called directly because this class's SetText goes through
      // SetSelection, which would send the selection change.
      LDropDownControl::SetText(GetItemText(initial));
      mSelectedIndex = initial;
    }
  }
  return S_OK;
}

BVRESULT LComboBox::OnDescriptorApplied() {
  LDropDownControl::OnDescriptorApplied();
  HideList();
  ApplyListSizeLimits();
  return S_OK;
}

BVRESULT LComboBox::ApplyListSizeLimits() {
  if (!mListBox)
    return E_FAIL;
  const RCPtr<LListBox> listBox = mListBox;
  // The tests below look at the limits in the descriptor, while the values that get changed come
  // from the list's current layout. A descriptor limit of 0 counts as not given.
  const RCPtr<LControlDescriptor> &skinDescriptor = listBox->GetDescriptor();
  if (!skinDescriptor || !skinDescriptor->GetLayout() || !listBox->GetLayout())
    return E_FAIL;
  const LLayoutDescriptor &skin = *skinDescriptor->GetLayout();
  LLayoutDescriptor::AxisSize minimum;
  LLayoutDescriptor::AxisSize maximum;
  // Never narrower than the combo box.
  if (skin.XMinSizeAbs == 0.0 || skin.XMaxSizeAbs == 0.0) {
    // SetAxisLimits takes both limits, so both are read first and the maximum goes back as it was.
    // Axis 0 is the width, axis 1 the height.
    listBox->GetLayout()->GetAxisLimits(0, minimum, maximum);
    // Cut to whole pixels: a combo box 120.7 wide gives a minimum of 120.
    if (skin.XMinSizeAbs == 0.0)
      minimum.abs = std::trunc(GetBounds().width);
    listBox->SetAxisLimits(0, minimum, maximum);
  }
  // At least one row.
  if (skin.YMinSizeAbs == 0.0 || skin.YMaxSizeAbs == 0.0) {
    listBox->GetLayout()->GetAxisLimits(1, minimum, maximum);
    if (skin.YMinSizeAbs == 0.0) {
      minimum.rel = 0.0f;
      minimum.abs = listBox->GetItemHeight();
    }
    listBox->SetAxisLimits(1, minimum, maximum);
  }
  // Read again, because the variables still hold the width's limits when the block above was
  // skipped.
  listBox->GetLayout()->GetAxisLimits(1, minimum, maximum);
  if (maximum.abs > 0.0)
    listBox->FitHeightToWholeItems();
  return S_OK;
}

// --- children and items ---

RCPtr<LListBox> LComboBox::GetListBox() { return RCPtr<LListBox>::DynamicCast(FindChild(kListBox)); }

RCPtr<LTextBox> LComboBox::GetTextBox() { return RCPtr<LTextBox>::DynamicCast(FindChild(kTextBox)); }

const LListBox::ItemRecord &LComboBox::GetItem(int32_t index) {
  // The method returns a reference, so the empty record must outlive the call.
  static const LListBox::ItemRecord kNoItem;
  return mListBox ? mListBox->GetItem(index) : kNoItem;
}

WString LComboBox::GetItemText(int32_t index) { return mListBox ? mListBox->GetItemText(index) : WString(); }

int32_t LComboBox::InsertItem(int32_t index, const RCPtr<LTaggableObject> &data) {
  if (!data)
    return E_INVALIDARG;
  if (!mListBox)
    return E_FAIL;
  const int32_t inserted = mListBox->InsertItem(index, data);
  if (inserted < 0)
    return inserted;
  // An item put at or before the selected one moves it down by one: with 2 selected, inserting at
  // 1 or at 2 makes it 3. The comparison uses the position the list box reported, not the
  // requested one.
  if (inserted <= mSelectedIndex)
    ++mSelectedIndex;
  else if (mSelectedIndex < 0 && data->ToString() == GetText())
    SetSelection(inserted);
  return inserted;
}

int32_t LComboBox::AddItem(const WString &text) { return AppendItem(MakeStringTag(text)); }

int32_t LComboBox::AppendItem(const RCPtr<LTaggableObject> &data) {
  const uint32_t count = mListBox ? mListBox->GetItemCount() : 0;
  return InsertItem(static_cast<int32_t>(count), data);
}

BVRESULT LComboBox::SetItemData(int32_t index, const RCPtr<LTaggableObject> &data) {
  if (!mListBox || index < 0 || static_cast<uint32_t>(index) >= mListBox->GetItemCount() || !data)
    return E_INVALIDARG;
  const BVRESULT result = mListBox->SetItemData(index, data);
  // SetText looks the new text up in the list, so the list must already hold the new data at this
  // point.
  if (index == mSelectedIndex)
    SetText(data->ToString());
  return result;
}

BVRESULT LComboBox::SetItemCount(uint32_t count) {
  if (!mListBox)
    return E_FAIL;
  const BVRESULT result = mListBox->SetItemCount(count);
  // The valid indexes end at count - 1: with 4 selected, a count of 4 clears the selection and a
  // count of 5 keeps it.
  if (mSelectedIndex >= 0 && static_cast<uint32_t>(mSelectedIndex) >= count)
    SetSelection(-1);
  // An open list is placed again, since its height and its direction depend on the number of rows.
  if (IsDroppedDown())
    ShowDropDown(true);
  return result;
}

// --- selection and text ---

int32_t LComboBox::SetSelection(int32_t index) {
  if (!mListBox) {
    mSelectedIndex = -1;
    return -1;
  }
  const RCPtr<LListBox> listBox = mListBox;
  // Clearing leaves the text alone and sends nothing, which lets SetText keep a text that matches
  // no item.
  if (index < 0) {
    mSelectedIndex = -1;
    listBox->ClearSelection();
    return -1;
  }
  const int32_t selected = listBox->SelectRange(index, index, true);
  // Compared before the member is overwritten. Choosing the same item again refreshes the text but
  // sends no notification.
  const bool changed = selected != mSelectedIndex;
  // Stored before the text changes and the notification goes out, so a listener that asks for the
  // selection gets the new index.
  mSelectedIndex = selected >= 0 ? selected : -1;
  if (selected < 0)
    return -1;
  const WString text = GetItemText(selected);
  // UpdateText is used here because SetText would call back into this method.
  UpdateText(text, true);
  if (const RCPtr<LTextBox> textBox = GetTextBox())
    textBox->SetText(text);
  if (changed)
    Notify(LNotification::Create(LListBox::kSelectionChange));
  return mSelectedIndex;
}

BVRESULT LComboBox::SetText(const WString &text) {
  // When UpdateText reports false, the item is not looked up again and the selection stays as it
  // is.
  if (!UpdateText(text, true))
    return S_FALSE;
  // The matching item's own spelling replaces the text.
  SetSelection(mListBox ? mListBox->FindItemIndexByText(text, false) : -1);
  return S_OK;
}

WString LComboBox::GetToolTipText() { return IsTextTruncated() ? GetText() : LDropDownControl::GetToolTipText(); }

// --- the drop-down list ---

bool LComboBox::IsDroppedDown() { return IsPartShown(mListBox); }

void LComboBox::HideList() {
  if (mListBox)
    mListBox->SetVisible(false);
}

// Works on plain numbers only: it measures the room on both sides of the combo box, picks a side,
// then derives the height and its limit from the room there.
LComboBox::ListPlacement LComboBox::PlaceList(int32_t windowHeight, int32_t top, int32_t height, int32_t rowsHeight,
                                              int32_t skinMaximum, int32_t currentMaximum) {
  // Near an edge the room on that side is negative: none.
  const int32_t below = std::max(0, windowHeight - (top + height) - kWindowMargin);
  const int32_t above = std::max(0, top - kWindowMargin);
  // Downwards wins when all rows fit below or when there is at least as much room there as above.
  // With 100 below and 300 above, 80 pixels of rows open downwards and 200 open upwards.
  bool downwards = below >= rowsHeight || below >= above;
  // With a skin maximum, a side that can hold the whole maximum takes precedence, below before
  // above. With 100 below, 300 above and a maximum of 150 the list opens upwards even for 80
  // pixels of rows. When neither side can hold it, the first choice stands.
  if (currentMaximum != 0 && skinMaximum > 0) {
    if (below >= skinMaximum)
      downwards = true;
    else if (above >= skinMaximum)
      downwards = false;
  }
  ListPlacement placement;
  placement.downwards = downwards;
  const int32_t available = downwards ? below : above;
  // Without a skin maximum a limit is set only when the rows do not fit: with 250 available, 400
  // pixels of rows give a limit of 250, while 200 give 0, meaning no limit.
  if (skinMaximum > 0)
    placement.maximumHeight = std::min(available, skinMaximum);
  else
    placement.maximumHeight = rowsHeight > available ? available : 0;
  // The skin maximum is not applied to this height; it reaches the caller as maximumHeight, which
  // becomes the layout's limit.
  placement.height = std::min(rowsHeight, available);
  return placement;
}

void LComboBox::PlaceOpeningList(const RCPtr<LListBox> &listBox) {
  // Sent before the rows are counted, so items that a listener adds now are part of the
  // measurement.
  Notify(LNotification::Create(kDropDownOpening));
  const RCPtr<IRootWindow> &window = GetRootWindow();
  const int32_t windowHeight = window ? window->GetWindowRect().height : 0;
  // Multiplied in 64 bits and then capped: 20 pixels times 200 million rows is 4 billion, more
  // than a 32-bit int can hold.
  const int64_t rows = static_cast<int64_t>(listBox->GetItemHeight()) * listBox->GetItemCount();
  const int32_t rowsHeight = static_cast<int32_t>(std::min<int64_t>(rows, std::numeric_limits<int32_t>::max()));
  const RCPtr<LControlDescriptor> &skinDescriptor = listBox->GetDescriptor();
  // Taken from the descriptor, because the layout's maximum is replaced further down with the one
  // worked out for this opening.
  const int32_t skinMaximum =
      skinDescriptor && skinDescriptor->GetLayout() ? ToPixels(skinDescriptor->GetLayout()->YMaxSizeAbs) : 0;
  LLayoutDescriptor::AxisSize minimum;
  LLayoutDescriptor::AxisSize maximum;
  listBox->GetLayout()->GetAxisLimits(1, minimum, maximum);
  // The top is given in root coordinates to match the window height; a position within the parent
  // would measure the wrong room.
  const ListPlacement placement = PlaceList(windowHeight, ToPixels(GetOriginInRoot().y), ToPixels(GetBounds().height),
                                            rowsHeight, skinMaximum, ToPixels(maximum.abs));
  maximum.abs = placement.maximumHeight;
  listBox->SetAxisLimits(1, minimum, maximum);

  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  listBox->GetLayout()->GetAxisPlacement(1, position, size);
  // Downwards the list's top meets the combo box's bottom, upwards its bottom the combo box's top.
  position = LLayoutDescriptor::AxisPosition{};
  position.kind = LayoutFields::kPositionParent;
  // anchor picks the point on the list and rel the point on the combo box, both as a share of the
  // height: 0.0 is the top and 1.0 the bottom.
  position.anchor = placement.downwards ? 0.0f : 1.0f;
  position.rel = placement.downwards ? 1.0f : 0.0f;
  size.abs = placement.height;
  listBox->SetAxisPlacement(1, position, size);
  listBox->FitHeightToWholeItems();
}

void LComboBox::SelectCurrentItemInList(const RCPtr<LListBox> &listBox) {
  int32_t match = -1;
  // Runs backwards without stopping, so the lowest matching index wins: for the items A, B, B and
  // the text B, match is first 2 and then 1.
  for (int32_t i = static_cast<int32_t>(listBox->GetItemCount()) - 1; i >= 0; --i)
    if (listBox->GetItemText(i) == GetText())
      match = i;
  const int32_t item = match >= 0 ? match : 0;
  // Only the list's own selection moves here; mSelectedIndex stays, so opening the list does not
  // change the combo box's choice.
  listBox->SelectRange(item, -1, true);
  listBox->ScrollItemIntoView(item);
}

BVRESULT LComboBox::ShowDropDown(bool open) {
  if (!mListBox)
    return E_FAIL;
  // The opening notification runs listeners' code, so a counted reference of its own keeps the
  // list box alive to the end of this method.
  const RCPtr<LListBox> listBox = mListBox;
  // The list is placed against the window only when the combo box has a parent; without one it is
  // shown where it is.
  const bool placed = open && GetParent();
  if (placed)
    PlaceOpeningList(listBox);
  // The rows are made at the size the list opens with, before they show the current item.
  if (open)
    listBox->EndRowDeferral();
  if (placed)
    SelectCurrentItemInList(listBox);
  listBox->SetVisible(open);
  if (!open)
    return S_OK;
  // The press that opened the list goes on in the list: the user drags into it and releases
  // on an item.
  if (listBox->IsDropDownMode() && (GetConditions() & kLeftPressed) != 0) {
    // The list's bounds are relative to the combo box, as the press point is, so subtracting them
    // gives list coordinates. A press at (40, 10) with the list at (0, 24) becomes (40, -14),
    // which is above the list until the pointer is dragged into it.
    const RectT<double> &bounds = listBox->GetBounds();
    listBox->BeginMouseTracking(kLeftButton, ToPixels(mPressPoint.x - bounds.x), ToPixels(mPressPoint.y - bounds.y));
  }
  listBox->SetFocus(true);
  return S_OK;
}

void LComboBox::OnConditionsChanged(const RCPtr<LConditionsParam> &param) {
  // The press point arrives in the parent's coordinates; it is kept in the combo box's and
  // taken into the list's once the list is placed.
  if ((param->mNew & kLeftPressed) != 0 && (param->mOld & kLeftPressed) == 0) {
    const RectT<double> &bounds = GetBounds();
    mPressPoint = PointT<double>{param->mPoint.x - bounds.x, param->mPoint.y - bounds.y};
  }
  // ShowDropDown reads mPressPoint, so the point has to be stored before the base class handles
  // the press.
  LDropDownControl::OnConditionsChanged(param);
  UpdateLook();
}

void LComboBox::UpdateLook() { ShowStateLook(); }

// --- keys ---

BVRESULT LComboBox::OnKey(const RCPtr<LKeyParam> &key) {
  const uint32_t code = key->GetKeyCode().code;
  // Down and Return act only on a closed list; once it is open they give S_FALSE, and Escape is
  // the one key handled here.
  if (!IsDroppedDown() && (code == kKeyDownArrow || code == kKeyReturn)) {
    ShowDropDown(true);
    return S_OK;
  }
  if (IsDroppedDown() && code == kKeyEscape) {
    HideList();
    return S_OK;
  }
  return S_FALSE;
}

void LComboBox::OnUnhandledKey(const RCPtr<LKeyParam> &key) {
  if (key->GetKeyCode().code == kKeyEscape)
    HideList();
}

// --- notifications ---

BVRESULT LComboBox::OnListVisibilityChange(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &) {
  UpdateLook();
  return S_OK;
}

BVRESULT LComboBox::OnListItemActivated(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &) {
  // The activated item is read from the list's caret, not from the notification; a caret outside
  // the items clears the selection.
  const int32_t caret = mListBox ? mListBox->GetCaret() : -1;
  const bool inRange = caret >= 0 && static_cast<uint32_t>(caret) < mListBox->GetItemCount();
  SetSelection(inRange ? caret : -1);
  return S_FALSE;
}

BVRESULT LComboBox::OnTextBoxValidating(const RCPtr<LNotificationDistributor> &,
                                        const RCPtr<LNotification> &notification) {
  // Sent on with the text box's data, so a listener can follow the validation by watching the
  // combo box alone.
  Notify(LNotification::Create(LTextBox::kValidating, notification->mData));
  return S_OK;
}

BVRESULT LComboBox::OnTextBoxValidated(const RCPtr<LNotificationDistributor> &,
                                       const RCPtr<LNotification> &notification) {
  // Listeners called below may release the last outside reference, so the combo box holds one to
  // itself until it returns.
  const RCPtr<LComboBox> self(this);
  // The selection is settled before the notification goes out, so listeners find the matching item
  // already selected, or none when the text matches no item.
  if (const auto *params = dynamic_cast<const LTextValidationParams *>(notification->mData.Get()))
    SetSelection(mListBox ? mListBox->FindAndSelectItem(params->mText, -1, false) : -1);
  Notify(LNotification::Create(LTextBox::kValidated, notification->mData));
  return S_OK;
}

BVRESULT LComboBox::OnTextBoxTextChange(const RCPtr<LNotificationDistributor> &,
                                        const RCPtr<LNotification> &notification) {
  Notify(LNotification::Create(LTextBox::kTextChange, notification->mData));
  return S_OK;
}

BVRESULT LComboBox::OnTextBoxFocusChange(const RCPtr<LNotificationDistributor> &,
                                         const RCPtr<LNotification> &notification) {
  const auto *conditions = dynamic_cast<const LConditionsParam *>(notification->mData.Get());
  // Only gaining the focus closes the list; losing it, as when ShowDropDown gives the focus to the
  // list, must leave the list open.
  if (conditions && (conditions->mNew & kHasFocus) != 0 && (conditions->mOld & kHasFocus) == 0)
    HideList();
  return S_OK;
}

BVRESULT LComboBox::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                   const RCPtr<LNotification> &notification) {
  // Until the combo box is created its own handlers are skipped and the base class alone gets the
  // notification.
  if (mComboHandler && IsCreated()) {
    const BVRESULT result = mComboHandler->Dispatch(sender, notification);
    // S_OK lets the base class see the notification as well; a different result ends the chain
    // here.
    if (result != S_OK)
      return result;
  }
  return LDropDownControl::OnNotification(sender, notification);
}

BVRESULT LComboBox::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mComboHandler)
    mComboHandler->Unsubscribe(distributor, id);
  return LDropDownControl::Unsubscribe(distributor, id);
}

}  // namespace BV
