/*
 * Keeps several list boxes, the columns, working as one table. Initialize collects the columns and
 * header buttons by numbered names and subscribes one handler to them; OnNotification sends their
 * events to the methods here. The first column leads: its row count, scroll offset, row height and
 * content height stand for the whole table. Selection, hover and scrolling are copied from the
 * column that reports them to the others, with the echo of selection and scrolling muted. A header
 * click sorts by its column and puts the rows of all columns in the same order.
 */
#include "framework/controls/MultiColumnListBox.h"

#include <algorithm>
#include <set>

#include "framework/controls/ItemConditionsParam.h"
#include "framework/core/Exception.h"

namespace BV {

namespace {

constexpr const char *kSortMethod = "BV::LMultiColumnListBox::PerformSort";

// One row of a sort: its index before the sort and the sort column's text.
struct SortRecord {
  int32_t row;
  WString text;
};

// Compares two texts unit by unit with the letters A to Z taken as a to z: below 0, 0 or above 0.
int32_t CompareFolded(const WString &a, const WString &b) {
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  // Both texts must end in a zero unit. A shorter text sorts before a longer one that starts with
  // it: for "ab" and "ABC" the third step compares 0 with 'c' and gives -1, while "Ab" and "aB"
  // give 0.
  for (const char16_t *x = a.GetChars(), *y = b.GetChars();; ++x, ++y) {
    const char16_t p = fold(*x);
    const char16_t q = fold(*y);
    if (p != q)
      return p < q ? -1 : 1;
    if (p == 0)
      return 0;
  }
}

}  // namespace

// The handler calls back into this object, but it gets its subscriptions in Initialize, where the
// children can be found by name.
LMultiColumnListBox::LMultiColumnListBox(const RCPtr<LControl> &parent, const WString &name)
    : LPanel(parent, name), mMultiHandler(LNotificationHandler<LMultiColumnListBox>::Create(this)) {}

LMultiColumnListBox::~LMultiColumnListBox() = default;

// Takes an index from 0, though the child names count from 1; an index outside the columns gives
// null, which PerformSort relies on to ignore it.
RCPtr<LListBox> LMultiColumnListBox::GetColumn(int32_t column) const {
  if (column < 0 || column >= GetColumnCount())
    return RCPtr<LListBox>();
  return mColumns.ElementAt(static_cast<uint32_t>(column));
}

// Gives the index of the column that sent a notification. Callers treat a negative result as a
// sender that is no column and do nothing.
int32_t LMultiColumnListBox::FindColumn(const RCPtr<LNotificationDistributor> &sender) const {
  return mColumns.Find(dynamic_cast<const LListBox *>(sender.Get()));
}

// A failed subscription throws, so a table is never left running with an event silently
// unconnected.
void LMultiColumnListBox::Bind(LNotificationHandler<LMultiColumnListBox>::MemberFunction function,
                               const RCPtr<LNotificationDistributor> &source, const char16_t *name) {
  BV_THROW_IF_FAILED(mMultiHandler->Subscribe(function, source, name), "BV::LMultiColumnListBox::Initialize");
}

// --- creation ---

BVRESULT LMultiColumnListBox::Initialize() {
  const BVRESULT result = LPanel::Initialize();
  // Names count from 1 without gaps: the search stops at the first number that has no list box.
  // With columns 1, 2 and 4, the table has two columns and the fourth child is not part of it.
  for (int32_t n = 1;; ++n) {
    const RCPtr<LListBox> column = RCPtr<LListBox>::DynamicCast(FindChild(WString::Format(kColumnNameFormat, n)));
    if (!column)
      break;
    mColumns.AddItem(column);
    const RCPtr<LNotificationDistributor> source(column);
    Bind(&LMultiColumnListBox::OnColumnItemHover, source, LListBox::kItemHoverConditionChange);
    Bind(&LMultiColumnListBox::OnColumnSelectionChange, source, LListBox::kSelectionChange);
    Bind(&LMultiColumnListBox::OnColumnItemEvent, source, LListBox::kItemActivated);
    Bind(&LMultiColumnListBox::OnColumnItemEvent, source, LListBox::kItemDoubleClicked);
    Bind(&LMultiColumnListBox::OnColumnItemEvent, source, LListBox::kItemRightClick);
    // Vertical scrolling and content height are taken from the first column alone; the others
    // follow it.
    if (n == 1) {
      Bind(&LMultiColumnListBox::OnFirstColumnScroll, source, kScrollOffsetChange);
      Bind(&LMultiColumnListBox::OnFirstColumnExtent, source, LScrollView::kClientExtentChange);
    }
  }
  for (int32_t n = 1;; ++n) {
    const RCPtr<LButton> button = RCPtr<LButton>::DynamicCast(FindChild(WString::Format(kHeaderNameFormat, n)));
    if (!button)
      break;
    // The button's place in this array is the index of the column it sorts, so headers must be
    // numbered in the same order as the columns.
    mHeaderButtons.AddItem(button);
    Bind(&LMultiColumnListBox::OnHeaderClick, RCPtr<LNotificationDistributor>(button), kLeftClick);
  }
  // Columns and headers stay where they are while the table scrolls vertically.
  auto dock = [](const RCPtr<LControl> &control) {
    LLayoutDescriptor::AxisPosition position;
    LLayoutDescriptor::AxisSize size;
    // Axis 1 is the vertical one. A control without a layout, or whose vertical placement cannot
    // be read, stays undocked.
    if (!control->GetLayout() || control->GetLayout()->GetAxisPlacement(1, position, size) < 0)
      return;
    position.docked = true;
    control->SetAxisPlacement(1, position, size);
  };
  for (uint32_t i = 0; i < mColumns.GetCount(); ++i)
    dock(mColumns.ElementAt(i));
  for (uint32_t i = 0; i < mHeaderButtons.GetCount(); ++i)
    dock(mHeaderButtons.ElementAt(i));
  // One direction flag for each column, since PerformSort indexes this by column; true makes a
  // column's first sort ascending.
  mSortAscending.assign(mColumns.GetCount(), true);
  SetAutoClientExtent(kAutoExtentOff, 0, 0);
  mVerticalLineMode = 1;
  // Without headers the panel's own result stands. With headers the result tells whether they
  // match the columns: three headers over three columns give 1, two over three give 0.
  if (mHeaderButtons.GetCount() == 0)
    return result;
  return mHeaderButtons.GetCount() == mColumns.GetCount() ? 1 : 0;
}

BVRESULT LMultiColumnListBox::OnDescriptorApplied() {
  const BVRESULT result = LPanel::OnDescriptorApplied();
  if (mColumns.GetCount() == 0)
    return result;
  // The columns after the first are taken out of focus handling, so the table does not offer a
  // separate focus stop for each column.
  for (uint32_t i = 1; i < mColumns.GetCount(); ++i)
    mColumns.ElementAt(i)->SetNotFocusable(true);
  mLineHeight = mColumns.ElementAt(0)->GetItemHeight();
  UpdateScrollbars();
  ApplyDefaultSizeLimits();
  RecomputeClientExtent();
  return result;
}

// Fills in size limits the skin leaves at 0.0, which is read here as not given. Limits the skin
// does set are kept, and a column without a descriptor or layout is skipped.
void LMultiColumnListBox::ApplyDefaultSizeLimits() {
  for (uint32_t i = 0; i < mColumns.GetCount(); ++i) {
    const RCPtr<LListBox> &column = mColumns.ElementAt(i);
    const RCPtr<LControlDescriptor> &descriptor = column->GetDescriptor();
    if (!descriptor || !descriptor->GetLayout() || !column->GetLayout())
      continue;
    const LLayoutDescriptor &skin = *descriptor->GetLayout();
    LLayoutDescriptor::AxisSize minimum;
    LLayoutDescriptor::AxisSize maximum;
    if (skin.XMaxSizeAbs == 0.0) {
      // The current limits are read first because SetAxisLimits replaces both; here the minimum
      // width has to survive.
      column->GetLayout()->GetAxisLimits(0, minimum, maximum);
      column->SetAxisLimits(0, minimum, LLayoutDescriptor::AxisSize());
    }
    if (skin.YMinSizeAbs == 0.0 || skin.YMaxSizeAbs == 0.0) {
      column->GetLayout()->GetAxisLimits(1, minimum, maximum);
      // The default minimum height is one row, so with rows 18 high a column does not shrink below
      // 18.
      if (skin.YMinSizeAbs == 0.0)
        minimum = LLayoutDescriptor::AxisSize{LayoutFields::kSizeSelf, WString(), 0.0f, double(column->GetItemHeight())};
      if (skin.YMaxSizeAbs == 0.0)
        maximum = LLayoutDescriptor::AxisSize();
      column->SetAxisLimits(1, minimum, maximum);
    }
  }
}

// --- geometry and scrolling ---

void LMultiColumnListBox::RecomputeClientExtent() {
  if (mColumns.GetCount() == 0)
    return;
  // The width reaches to the right edge of the last column: at x 200 and 80 wide it gives 280.
  // This needs the last column to be the rightmost. The height is that of the first column's whole
  // content.
  const RectT<double> &last = mColumns.ElementAt(mColumns.GetCount() - 1)->GetBounds();
  SetClientExtent(last.x + last.width, mColumns.ElementAt(0)->GetClientExtentHeight());
}

// The area starts at the first column's corner and takes its client height, which leaves out what
// lies above the column. The width is still the panel's, because horizontal scrolling belongs to
// the panel.
RectT<double> LMultiColumnListBox::GetClientBounds() {
  if (mColumns.GetCount() == 0)
    return RectT<double>();
  const RCPtr<LListBox> &first = mColumns.ElementAt(0);
  return {first->GetBounds().x, first->GetBounds().y, LPanel::GetClientBounds().width,
          first->GetClientBounds().height};
}

void LMultiColumnListBox::OnScrollOffsetChanged(const PointT<double> &oldOffset, const PointT<double> &newOffset) {
  if (mColumns.GetCount() != 0) {
    const RCPtr<LListBox> &first = mColumns.ElementAt(0);
    // Setting the first column's offset would otherwise come back through OnFirstColumnScroll,
    // which sets this panel's offset again in the middle of the loop.
    const CAutoNotificationDisabler<LMultiColumnListBox> quiet(mMultiHandler, RCPtr<LNotificationDistributor>(first),
                                                               kScrollOffsetChange);
    for (uint32_t i = 0; i < mColumns.GetCount(); ++i) {
      const RCPtr<LListBox> &column = mColumns.ElementAt(i);
      // Only the vertical offset is shared; each column keeps its own horizontal one.
      column->SetScrollOffset({column->GetScrollOffset().x, newOffset.y});
    }
  }
  LPanel::OnScrollOffsetChanged(oldOffset, newOffset);
}

bool LMultiColumnListBox::InvalidateCachedChild(const RCPtr<LControl> &child) {
  const bool result = LPanel::InvalidateCachedChild(child);
  // Names count from 1, so the column count is also the number of the last column, whose right
  // edge sets the content width.
  if (child && child->GetName() == WString::Format(kColumnNameFormat, GetColumnCount()))
    RecomputeClientExtent();
  return result;
}

BVRESULT LMultiColumnListBox::OnFirstColumnScroll(const RCPtr<LNotificationDistributor> & /*sender*/,
                                                  const RCPtr<LNotification> & /*notification*/) {
  // Scrolling inside the first column moves the panel, and OnScrollOffsetChanged then carries the
  // offset to the remaining columns.
  SetScrollOffset({GetScrollOffset().x, mColumns.ElementAt(0)->GetScrollOffset().y});
  return 1;
}

BVRESULT LMultiColumnListBox::OnFirstColumnExtent(const RCPtr<LNotificationDistributor> & /*sender*/,
                                                  const RCPtr<LNotification> & /*notification*/) {
  mLineHeight = mColumns.ElementAt(0)->GetItemHeight();
  UpdateScrollbars();
  RecomputeClientExtent();
  return 1;
}

// --- rows ---

BVRESULT LMultiColumnListBox::OnColumnSelectionChange(const RCPtr<LNotificationDistributor> &sender,
                                                      const RCPtr<LNotification> & /*notification*/) {
  // Makes the other columns match the sender row by row. If column 1 of three reports row 4
  // selected, columns 2 and 0 select row 4 unless they have it already.
  const int32_t source = FindColumn(sender);
  if (source < 0)
    return 1;
  const RCPtr<LListBox> &from = mColumns.ElementAt(static_cast<uint32_t>(source));
  for (int32_t row = static_cast<int32_t>(mColumns.ElementAt(0)->GetItemCount()) - 1; row >= 0; --row) {
    const bool selected = from->IsItemSelected(row);
    for (int32_t e = GetColumnCount() - 1; e >= 0; --e) {
      const RCPtr<LListBox> &column = mColumns.ElementAt(static_cast<uint32_t>(e));
      if (e == source || column->IsItemSelected(row) == selected)
        continue;
      // Muted for this one column and change, so that the copied selection does not start another
      // round from that column.
      const CAutoNotificationDisabler<LMultiColumnListBox> quiet(mMultiHandler, RCPtr<LNotificationDistributor>(column),
                                                                 LListBox::kSelectionChange);
      // The columns select single rows: no framework operation gives a list multiple selection.
      if (selected)
        column->SelectRange(row, row, true);
      else
        column->DeselectItem(row);
    }
  }
  // Listeners hear of the change once, after all columns agree, and not once for each column.
  Notify(LNotification::Create(LListBox::kSelectionChange));
  return 1;
}

BVRESULT LMultiColumnListBox::OnColumnItemHover(const RCPtr<LNotificationDistributor> &sender,
                                                const RCPtr<LNotification> &notification) {
  const int32_t source = FindColumn(sender);
  const RCPtr<LItemConditionsParam> param = RCPtr<LItemConditionsParam>::DynamicCast(notification->mData);
  if (source < 0 || !param)
    return 1;
  // There are three cases: neither bit changed, so the look is copied; both bits are now off, so
  // the highlight goes; or one is on, and the highlight is copied only when the change comes from
  // hovering.
  const bool changed = param->Changed(kHoverOrHighlight);
  const bool on = (param->mNew & kHoverOrHighlight) != 0;
  for (int32_t e = 0; e < GetColumnCount(); ++e) {
    if (e == source)
      continue;
    const RCPtr<LListBox> &column = mColumns.ElementAt(static_cast<uint32_t>(e));
    if (!changed)
      column->ShowItemLook(param->mItemIndex, param->mLookIndex);
    else if (!on)
      column->SetItemHighlight(param->mItemIndex, false);
    else if (param->mHover)
      column->SetItemHighlight(param->mItemIndex, true);
  }
  return 1;
}

BVRESULT LMultiColumnListBox::OnColumnItemEvent(const RCPtr<LNotificationDistributor> & /*sender*/,
                                                const RCPtr<LNotification> &notification) {
  // Sent again in the table's own name under the same ID, so listeners subscribe to the table and
  // need not know its columns.
  Notify(LNotification::Create(notification->mID));
  return 1;
}

BVRESULT LMultiColumnListBox::OnHeaderClick(const RCPtr<LNotificationDistributor> &sender,
                                            const RCPtr<LNotification> & /*notification*/) {
  const int32_t index = mHeaderButtons.Find(dynamic_cast<const LButton *>(sender.Get()));
  // The index is checked against the columns because there may be more headers than columns.
  if (index >= 0 && index < GetColumnCount())
    PerformSort(index);
  return 1;
}

// --- sorting ---

void LMultiColumnListBox::SetSelectionHandlers(bool subscribed) {
  for (int32_t e = GetColumnCount() - 1; e >= 0; --e) {
    const RCPtr<LNotificationDistributor> source(mColumns.ElementAt(static_cast<uint32_t>(e)));
    if (subscribed) {
      BV_THROW_IF_FAILED(mMultiHandler->Subscribe(&LMultiColumnListBox::OnColumnSelectionChange, source,
                                                  LListBox::kSelectionChange),
                         kSortMethod);
      continue;
    }
    const BVRESULT removed = mMultiHandler->IsSubscribed(source, LListBox::kSelectionChange)
                                 ? Unsubscribe(source, NotificationNameToID(LListBox::kSelectionChange))
                                 : E_FAIL;
    BV_THROW_IF_FAILED(removed, kSortMethod);
  }
}

void LMultiColumnListBox::PerformSort(int32_t column) {
  const RCPtr<LListBox> sortColumn = GetColumn(column);
  if (!sortColumn)
    return;
  const RCPtr<LListBox> &first = mColumns.ElementAt(0);
  const int32_t rows = static_cast<int32_t>(first->GetItemCount());
  std::vector<SortRecord> records;
  std::vector<bool> alternate;
  // Texts and alternate flags are copied out before anything moves, because the steps below
  // overwrite the rows they come from.
  for (int32_t r = 0; r < rows; ++r) {
    records.push_back({r, sortColumn->GetItemText(r)});
    alternate.push_back(first->IsItemAlternate(r));
  }
  const std::vector<uint32_t> selectedIndices = first->GetSelectedIndices();
  const std::set<uint32_t> selected(selectedIndices.begin(), selectedIndices.end());

  // With the handlers off, clearing and restoring the selection column by column does not run
  // OnColumnSelectionChange on half-sorted rows. The selection was read just before, as the next
  // step clears it.
  SetSelectionHandlers(false);
  for (uint32_t e = 0; e < mColumns.GetCount(); ++e)
    mColumns.ElementAt(e)->ClearSelection();
  const bool ascending = mSortAscending[static_cast<size_t>(column)];
  std::sort(records.begin(), records.end(), [ascending](const SortRecord &a, const SortRecord &b) {
    // Descending swaps the arguments instead of negating the result, since std::sort needs equal
    // texts to compare as false both ways. Rows with equal texts may end up in any order.
    return ascending ? CompareFolded(a.text, b.text) < 0 : CompareFolded(b.text, a.text) < 0;
  });
  // Turned over for the next click on this column; the other columns keep their own direction.
  mSortAscending[static_cast<size_t>(column)] = !ascending;

  // Every column takes the same permutation.
  for (uint32_t e = 0; e < mColumns.GetCount(); ++e) {
    const RCPtr<LListBox> &list = mColumns.ElementAt(e);
    // A column with fewer rows than the first is not read or written past its end.
    const int32_t count = std::min(rows, static_cast<int32_t>(list->GetItemCount()));
    std::vector<RCPtr<LTaggableObject>> data;
    for (int32_t r = 0; r < count; ++r)
      data.push_back(list->GetItemRecord(r).mData);
    // Each record holds the former index of the row that now belongs at r. Texts "c", "A", "b"
    // sort ascending to former rows 1, 2, 0, so row 0 takes data[1]. The copy in data is needed
    // because writing row 0 destroys what row 2 takes later.
    for (int32_t r = 0; r < count; ++r)
      if (records[static_cast<size_t>(r)].row < count)
        list->GetItemRecord(r).mData = data[static_cast<size_t>(records[static_cast<size_t>(r)].row)];
    // Only the data behind the rows has moved, so the row controls must be filled again from it.
    list->RefreshItemControls(list->GetTopItem());
  }
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t former = records[static_cast<size_t>(r)].row;
    for (uint32_t e = 0; e < mColumns.GetCount(); ++e) {
      const RCPtr<LListBox> &list = mColumns.ElementAt(e);
      // The flag and the selection travel with the row: if former row 2 was selected and now
      // stands at 0, row 0 is selected in each column.
      list->SetItemAlternate(r, alternate[static_cast<size_t>(former)]);
      if (selected.count(static_cast<uint32_t>(former)) != 0)
        list->SelectRange(r, r, false);
    }
  }
  SetSelectionHandlers(true);
}

// --- notifications ---

BVRESULT LMultiColumnListBox::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                             const RCPtr<LNotification> &notification) {
  if (IsCreated()) {
    // The handlers above return 1, which ends the processing here. S_OK means the notification
    // still has to go to the panel.
    const BVRESULT result = mMultiHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LPanel::OnNotification(sender, notification);
}

// Removes both records of a subscription, the handler's entry and the panel's, so that neither
// outlives the other. SetSelectionHandlers depends on this when it subscribes again.
BVRESULT LMultiColumnListBox::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  mMultiHandler->Unsubscribe(distributor, id);
  return LPanel::Unsubscribe(distributor, id);
}

}  // namespace BV
