/*
 * Stores one record for each item with its check state and icon, and lets the base list work on
 * these records through the overridden record methods. Data flows out through UpdateItemControl,
 * which copies a record into the row control showing it, and back through HandleCheckBox, which
 * writes a row's check box into the record, selects the item and notifies. The running count of
 * checked items must change with every check state. Check boxes report either value changes or
 * clicks, depending on the auto-toggle mode, and each row is subscribed to just one of them.
 */
#include "framework/controls/CheckedListBox.h"

#include <typeinfo>
#include <utility>

#include "framework/controlbase/DockedPart.h"
#include "framework/controlbase/Look.h"
#include "framework/controlbase/LookDescriptor.h"
#include "framework/controlbase/VisualPart.h"
#include "framework/core/Exception.h"
#include "framework/renderer/Renderer.h"

namespace BV {

// The handler exists from construction, so the methods below use it without a null test, even for
// rows added before Initialize.
LCheckedListBox::LCheckedListBox(const RCPtr<LControl> &parent, const WString &name)
    : LListBox(parent, name), mCheckedHandler(LNotificationHandler<LCheckedListBox>::Create(this)) {}

LCheckedListBox::~LCheckedListBox() = default;

// --- records ---

uint32_t LCheckedListBox::GetItemCount() const { return static_cast<uint32_t>(mRecords.size()); }

int32_t LCheckedListBox::SetItemCount(uint32_t count) {
  const int32_t result = LListBox::SetItemCount(count);
  // Counted afresh from the records, so the total is right whichever way the base resized them.
  RecountCheckedItems();
  return result;
}

LListBox::ItemRecord &LCheckedListBox::GetItemRecord(int32_t index) { return mRecords[static_cast<size_t>(index)]; }

// There is no range check, so callers test the index first. The reference is valid only until
// records are inserted, erased or resized.
LCheckedListBox::CheckedItemRecord &LCheckedListBox::GetCheckedItemRecord(int32_t index) {
  return mRecords[static_cast<size_t>(index)];
}

BVRESULT LCheckedListBox::InsertItemRecord(int32_t index) {
  // An index equal to the size is allowed and appends; EraseItemRecord rejects it.
  if (index < 0 || static_cast<size_t>(index) > mRecords.size())
    return E_FAIL;
  mRecords.insert(mRecords.begin() + index, CheckedItemRecord());
  return S_OK;
}

BVRESULT LCheckedListBox::EraseItemRecord(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= mRecords.size())
    return E_FAIL;
  // The count stays the number of checked items when a checked one goes.
  if (mRecords[static_cast<size_t>(index)].mChecked)
    --mCheckedCount;
  mRecords.erase(mRecords.begin() + index);
  return S_OK;
}

BVRESULT LCheckedListBox::SwapItems(int32_t a, int32_t b) {
  const int32_t count = static_cast<int32_t>(mRecords.size());
  if (a < 0 || b < 0 || a >= count || b >= count)
    return E_INVALIDARG;
  // Whole records change places, so check state and icon travel with the item and the checked
  // count stays right. The row controls are not refreshed here.
  std::swap(mRecords[static_cast<size_t>(a)], mRecords[static_cast<size_t>(b)]);
  return S_OK;
}

void LCheckedListBox::RecountCheckedItems() {
  int32_t count = 0;
  const int32_t items = static_cast<int32_t>(GetItemCount());
  for (int32_t i = 0; i < items; ++i)
    if (GetCheckedItemRecord(i).mChecked)
      ++count;
  mCheckedCount = count;
}

// --- check states and icons ---

void LCheckedListBox::SetItemChecked(int32_t index, bool checked) {
  if (index < 0 || index >= static_cast<int32_t>(GetItemCount()))
    return;
  CheckedItemRecord &record = GetCheckedItemRecord(index);
  // Leaving early on an unchanged state keeps the count right: checking the same item twice must
  // add 1, not 2.
  if (record.mChecked == checked)
    return;
  record.mChecked = checked;
  mCheckedCount += checked ? 1 : -1;
  // The row found is not needed here. The update sets the check box quietly, so a check made by
  // code sends no item notification.
  int32_t row = -1;
  UpdateItemControl(index, row);
}

bool LCheckedListBox::IsItemChecked(int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(GetItemCount()) && GetCheckedItemRecord(index).mChecked;
}

RCPtr<LBitmap> LCheckedListBox::GetItemIcon(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(GetItemCount()))
    return RCPtr<LBitmap>();
  // The skin's icons take precedence over the record's own and repeat: with 3 icons, item 7 shows
  // icon 7 % 3 = 1. The test for an empty list also prevents a division by zero.
  if (mIcons.GetCount() != 0)
    return mIcons.ElementAt(static_cast<uint32_t>(index) % mIcons.GetCount());
  return GetCheckedItemRecord(index).mIcon;
}

void LCheckedListBox::CollectSkinIcons() {
  const RCPtr<LLook> &look = GetLook(kIconLook);
  if (!look || !look->GetDescriptor())
    return;
  const RCPtr<LLookDescriptor> &descriptor = look->GetDescriptor();
  auto collect = [this](const RCPtr<LDockedPart> &part) {
    // Parts without a bitmap are left out, so they take up no place in the repeating icon order.
    const RCPtr<LVisualPart> visual = part ? part->GetVisualPart() : RCPtr<LVisualPart>();
    if (visual && visual->GetBitmap())
      mIcons.AddItem(visual->GetBitmap());
  };
  // The client part's bitmap comes first, so it becomes the icon of item 0 when it exists.
  collect(descriptor->GetClientPart());
  const RCPtrArray<LDockedPart> &borders = descriptor->GetNonClientParts();
  for (uint32_t i = 0; i < borders.GetCount(); ++i)
    collect(borders.ElementAt(i));
}

// --- rows ---

RCPtr<LCheckedListBoxItem> LCheckedListBox::GetCheckedItemControl(int32_t row) {
  return RCPtr<LCheckedListBoxItem>::DynamicCast(GetItemControl(row));
}

void LCheckedListBox::SetCheckBoxesOwnerDrawn(bool ownerDrawn) {
  // Remembered for rows added later, which get it from PrepareRow; the loop brings the existing
  // rows up to date.
  mCheckBoxesOwnerDrawn = ownerDrawn;
  for (int32_t row = 0; row < GetItemControlCount(); ++row)
    if (const RCPtr<LCheckedListBoxItem> item = GetCheckedItemControl(row))
      if (const RCPtr<LButton> checkBox = item->GetCheckBox())
        checkBox->SetLookOwnedByParent(ownerDrawn);
}

void LCheckedListBox::PrepareRow(int32_t row) {
  const RCPtr<LCheckedListBoxItem> item = GetCheckedItemControl(row);
  if (!item)
    return;
  item->SetCheckBoxFollowsLooks(mCheckBoxFollowsLooks);
  const RCPtr<LButton> checkBox = item->GetCheckBox();
  if (!checkBox)
    return;
  checkBox->SetLookOwnedByParent(mCheckBoxesOwnerDrawn);
  checkBox->SetAutoValueSet(mAutoToggle);
  // A row can pass here twice, once when added and again from Initialize. A second subscription
  // would handle each change twice.
  if (!IsCheckBoxSubscribed(checkBox))
    SubscribeCheckBox(checkBox);
}

bool LCheckedListBox::IsCheckBoxSubscribed(const RCPtr<LButton> &checkBox) {
  const RCPtr<LNotificationDistributor> source(checkBox);
  // Either subscription counts, since a check box holds the one for the current mode.
  return mCheckedHandler->IsSubscribed(source, kValueChange) || mCheckedHandler->IsSubscribed(source, kLeftClick);
}

void LCheckedListBox::SubscribeCheckBox(const RCPtr<LButton> &checkBox) {
  const RCPtr<LNotificationDistributor> source(checkBox);
  // A button that sets its own value is followed by its value change; otherwise the click is the
  // only event, and the value stays for others to set.
  if (mAutoToggle)
    BV_THROW_IF_FAILED(mCheckedHandler->Subscribe(&LCheckedListBox::OnCheckBoxValueChange, source, kValueChange),
                       "BV::LCheckedListBox::SubscribeCheckBox");
  else
    BV_THROW_IF_FAILED(mCheckedHandler->Subscribe(&LCheckedListBox::OnCheckBoxClick, source, kLeftClick),
                       "BV::LCheckedListBox::SubscribeCheckBox");
}

BVRESULT LCheckedListBox::AddItemControl() {
  const BVRESULT result = LListBox::AddItemControl();
  if (result >= 0)
    PrepareRow(GetItemControlCount() - 1);
  return result;
}

void LCheckedListBox::SetCheckBoxValueQuietly(const RCPtr<LButton> &checkBox, double value) {
  const RCPtr<LNotificationDistributor> source(checkBox);
  if (mAutoToggle && mCheckedHandler->IsSubscribed(source, kValueChange)) {
    // Without this, a refresh from the record would come back as a value change, select the item
    // and notify as if the user had checked it. The notification is enabled again when the scope
    // ends.
    const CAutoNotificationDisabler<LCheckedListBox> quiet(mCheckedHandler, source, kValueChange);
    checkBox->SetNormalizedValue(value);
    return;
  }
  checkBox->SetNormalizedValue(value);
}

BVRESULT LCheckedListBox::UpdateItemControl(int32_t index, int32_t &row) {
  const BVRESULT result = LListBox::UpdateItemControl(index, row);
  // A negative row means that no row control shows the item now, so there is nothing to dress.
  if (result < 0 || row < 0)
    return result;
  const RCPtr<LCheckedListBoxItem> item = GetCheckedItemControl(row);
  if (!item)
    return result;
  // A row may stand past the last item: with 3 items, index 4 gets no icon and an unchecked,
  // hidden check box.
  const bool exists = index >= 0 && index < static_cast<int32_t>(GetItemCount());
  const RCPtr<LBitmap> icon = exists ? GetItemIcon(index) : RCPtr<LBitmap>();
  for (int32_t look = static_cast<int32_t>(item->GetLookCount()) - 1; look >= 0; --look)
    item->SetLookImage(icon, LRenderer::kResizeStretch, look, false);
  if (const RCPtr<LButton> checkBox = item->GetCheckBox()) {
    SetCheckBoxValueQuietly(checkBox, exists && GetCheckedItemRecord(index).mChecked ? 1.0 : 0.0);
    checkBox->SetVisible(exists);
  }
  return result;
}

void LCheckedListBox::SetAutoToggleCheckBoxes(bool autoToggle) {
  if (autoToggle == mAutoToggle)
    return;
  // Set before the loop, because SubscribeCheckBox chooses the notification from it.
  mAutoToggle = autoToggle;
  // The notification of the mode being left: clicks when switching to auto-toggle, value changes
  // when switching away.
  const NotificationID old = NotificationNameToID(autoToggle ? kLeftClick : kValueChange);
  for (int32_t row = 0; row < GetItemControlCount(); ++row) {
    const RCPtr<LCheckedListBoxItem> item = GetCheckedItemControl(row);
    const RCPtr<LButton> checkBox = item ? item->GetCheckBox() : RCPtr<LButton>();
    if (!checkBox)
      continue;
    checkBox->SetAutoValueSet(autoToggle);
    // The old subscription goes first, or the check box would report in both ways.
    Unsubscribe(RCPtr<LNotificationDistributor>(checkBox), old);
    SubscribeCheckBox(checkBox);
  }
}

// --- check-box handlers ---

int32_t LCheckedListBox::GetCheckBoxItemIndex(const RCPtr<LNotificationDistributor> &sender) {
  const RCPtr<LControl> checkBox = RCPtr<LControl>::DynamicCast(sender);
  if (!checkBox)
    return -1;
  // The check box's parent is the row control, which gives the item index. A row past the last
  // item yields -1, as does a sender that is no control.
  const int32_t index = GetItemIndexOfControl(checkBox->GetParent());
  return index < static_cast<int32_t>(GetItemCount()) ? index : -1;
}

void LCheckedListBox::HandleCheckBox(const RCPtr<LNotificationDistributor> &sender, bool count, const char16_t *name) {
  const int32_t index = GetCheckBoxItemIndex(sender);
  if (index < 0)
    return;
  // The cast cannot give null here, because a valid index was returned only after the same cast
  // succeeded.
  const double value = RCPtr<LControl>::DynamicCast(sender)->GetNormalizedValue();
  const RCPtr<LIndexedDataWithValueParam> param = LIndexedDataWithValueParam::Create(RCPtr<LRefCountedObject>(), index, value);
  CheckedItemRecord &record = GetCheckedItemRecord(index);
  const bool checked = value >= 0.5;
  // The count moves only on a real change, and must be compared before the record is overwritten.
  // A value of 0.5 already counts as checked.
  if (count && record.mChecked != checked)
    mCheckedCount += checked ? 1 : -1;
  record.mChecked = checked;
  SelectRange(index, index, !mMultiSelection);
  // Sent last, so listeners find the record, count and selection up to date. The record reference
  // must not be used afterwards, since a listener may change the items.
  Notify(LNotification::Create(name, RCPtr<LRefCountedObject>(param)));
}

BVRESULT LCheckedListBox::OnCheckBoxValueChange(const RCPtr<LNotificationDistributor> &sender,
                                                const RCPtr<LNotification> & /*notification*/) {
  HandleCheckBox(sender, true, kItemCheckChange);
  // The nonzero result stops the dispatch, so the base list does not handle the check box's
  // notification as well.
  return 1;
}

BVRESULT LCheckedListBox::OnCheckBoxClick(const RCPtr<LNotificationDistributor> &sender,
                                          const RCPtr<LNotification> & /*notification*/) {
  HandleCheckBox(sender, false, kItemCheckBoxClicked);
  return 1;
}

// --- LControl ---

BVRESULT LCheckedListBox::Initialize() {
  // The result is returned at the end, and the rows are prepared even when the base failed.
  const BVRESULT result = LListBox::Initialize();
  // The pop-up menu and the tree view dress their rows themselves.
  if (typeid(*this) == typeid(LCheckedListBox) && GetLookCount() > kIconLook && GetLook(kIconLook)) {
    CollectSkinIcons();
    // Set before the loop below, so that PrepareRow passes the same setting to each adopted row.
    SetCheckBoxesOwnerDrawn(true);
  }
  // Rows adopted from the skin were made before the list could dress them.
  for (int32_t row = 0; row < GetItemControlCount(); ++row)
    PrepareRow(row);
  return result;
}

BVRESULT LCheckedListBox::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                         const RCPtr<LNotification> &notification) {
  if (IsCreated()) {
    const BVRESULT result = mCheckedHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LListBox::OnNotification(sender, notification);
}

BVRESULT LCheckedListBox::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  // Both this list's handler and the base may hold subscriptions to the same distributor, so both
  // are told.
  mCheckedHandler->Unsubscribe(distributor, id);
  return LListBox::Unsubscribe(distributor, id);
}

}  // namespace BV
