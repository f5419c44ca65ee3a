#pragma once

#include <cstdint>
#include <vector>

#include "framework/controls/Button.h"
#include "framework/controls/ListBox.h"
#include "framework/controls/Panel.h"
#include "framework/core/Geometry.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// A table (skin class "Framework.listbox2ColumnSortable"): list boxes side by side in a panel,
// one per column ("listboxNoScroll1", "listboxNoScroll2", ...), whose items at one index form a
// row, with an optional header button above each column ("buttonColumnHeader1", ...). A header
// click sorts every row by that column's texts, ignoring case, ascending and descending in turn.
// Selection and hover go along the whole row, and the columns scroll vertically with the first,
// which leads: its item count is the row count and only it takes the keyboard focus. The table
// reports its columns' selection changes, activations, double and right clicks from itself,
// without data. UI thread only.
class LMultiColumnListBox : public LPanel {
public:
  static constexpr const char16_t *kColumnNameFormat = u"listboxNoScroll%d";
  static constexpr const char16_t *kHeaderNameFormat = u"buttonColumnHeader%d";

  LMultiColumnListBox(const RCPtr<LControl> &parent, const WString &name);

  // Sorts all rows by the texts of the column; alternate flags and the selection move with their
  // rows and no "NID_SELECTION_CHANGE" is sent. Throws the failed-result exception when the
  // table's selection handlers cannot be taken off the columns or put back.
  void PerformSort(int32_t column);

  int32_t GetColumnCount() const { return static_cast<int32_t>(mColumns.GetCount()); }
  RCPtr<LListBox> GetColumn(int32_t column) const;
  int32_t GetHeaderButtonCount() const { return static_cast<int32_t>(mHeaderButtons.GetCount()); }
  // Whether the column's next sort is ascending.
  bool IsSortAscending(int32_t column) const { return mSortAscending[static_cast<size_t>(column)]; }

  // Handlers of the columns' and header buttons' notifications. 1.
  BVRESULT OnColumnSelectionChange(const RCPtr<LNotificationDistributor> &sender,
                                   const RCPtr<LNotification> &notification);
  BVRESULT OnColumnItemHover(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  // "NID_ITEM_ACTIVATED", "NID_ITEM_DOUBLE_CLICKED" and "NID_ITEM_RIGHT_CLICK" go on from the
  // table.
  BVRESULT OnColumnItemEvent(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);
  BVRESULT OnFirstColumnScroll(const RCPtr<LNotificationDistributor> &sender,
                               const RCPtr<LNotification> &notification);
  BVRESULT OnFirstColumnExtent(const RCPtr<LNotificationDistributor> &sender,
                               const RCPtr<LNotification> &notification);
  BVRESULT OnHeaderClick(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);

  // --- LControl and LScrollView ---

  // Every column takes the new vertical offset.
  void OnScrollOffsetChanged(const PointT<double> &oldOffset, const PointT<double> &newOffset) override;
  // A change of the last column's layout recomputes the client extent.
  bool InvalidateCachedChild(const RCPtr<LControl> &child) override;
  // From the first column's position: the table's client width less its bars, the first
  // column's client height; all zero without columns.
  RectT<double> GetClientBounds() override;
  // Binds and subscribes the columns and header buttons, docks them vertically and scrolls in
  // whole rows. Without header buttons the panel's result; else 1 when there is one per column
  // and 0 when not.
  BVRESULT Initialize() override;
  // Only the first column takes the focus; line size, bars, size limits and extent follow the
  // columns. 0.
  BVRESULT OnDescriptorApplied() override;
  // The table's own handler first, then the panel's chain.
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  ~LMultiColumnListBox() override;

private:
  // The client extent: the last column's right edge wide, the first column's extent high.
  void RecomputeClientExtent();
  // Columns without a skin limit get the default limits: no maximum width, at least one row high
  // and no maximum height.
  void ApplyDefaultSizeLimits();
  // Takes the selection handlers off the columns or puts them back, the last column first.
  void SetSelectionHandlers(bool subscribed);
  // The column's index, -1 when the sender is no column.
  int32_t FindColumn(const RCPtr<LNotificationDistributor> &sender) const;
  // Subscribes `function` to the source's notification; throws when that fails.
  void Bind(LNotificationHandler<LMultiColumnListBox>::MemberFunction function,
            const RCPtr<LNotificationDistributor> &source, const char16_t *name);

  RCPtr<LNotificationHandler<LMultiColumnListBox>> mMultiHandler;
  RCPtrArray<LListBox> mColumns;
  RCPtrArray<LButton> mHeaderButtons;
  std::vector<bool> mSortAscending;
};

}  // namespace BV
