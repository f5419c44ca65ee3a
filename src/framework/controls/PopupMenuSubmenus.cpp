/*
 * Opens, places, switches and closes the sub-menus that belong to a pop-up's rows. A sub-menu is a
 * child pop-up made from a clone of the menu's own control descriptor, and it shares the menu item
 * entry of its parent row. The open child and its entry are recorded together, and selection
 * changes compare against that entry to start or cancel the delayed switch. Opening and closing
 * both raise a flag that keeps focus moves between the menus from counting as focus loss.
 */
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/ComboMenu.h"
#include "framework/controls/PopupMenu.h"
#include "framework/core/ApplicationServices.h"

namespace BV {

namespace {

// Drops the fraction towards zero: 10.9 gives 10 and -0.5 gives 0.
int32_t Truncate(double value) { return static_cast<int32_t>(value); }

// Sets the absolute position of one axis, relative part 0, keeping the other placement settings.
void SetAxisPosition(LControl &control, int32_t axis, int32_t position) {
  const RCPtr<LLayoutDescriptor> &layout = control.GetLayout();
  if (!layout)
    return;
  LLayoutDescriptor::AxisPosition where;
  LLayoutDescriptor::AxisSize size;
  layout->GetAxisPlacement(axis, where, size);
  where.rel = 0.0f;
  where.abs = position;
  control.SetAxisPlacement(axis, where, size);
}

}  // namespace

BVRESULT LPopupMenu::SetMenuDescriptorFromParentRow(int32_t row) {
  const RCPtr<LPopupMenu> parent = GetParentPopup();
  const RCPtr<LMenuItemDescriptor> entry = parent ? parent->GetEntry(row) : RCPtr<LMenuItemDescriptor>();
  if (!entry || entry->GetItemCount() == 0)
    return E_INVALIDARG;
  CloseSubmenu();
  mDescriptor = entry;
  // The result is not checked: the rows are built even when no shortcut texts could be filled in.
  AssignHotKeyTexts(mDescriptor);
  return RebuildRows();
}

// Besides the header's codes, E_FAIL comes back when the factory, the own descriptor or its layout
// is missing, or no pop-up is created. The previous sub-menu is already closed by then.
BVRESULT LPopupMenu::OpenSubmenu(int32_t row) {
  const RCPtr<LMenuItemDescriptor> entry = GetEntry(row);
  if (!entry || entry->GetItemCount() == 0)
    return E_INVALIDARG;
  CloseSubmenu();
  IApplicationServices *application = GetApplication();
  const RCPtr<LControlFactory> factory = application ? application->GetControlFactory() : RCPtr<LControlFactory>();
  const RCPtr<LControlDescriptor> &own = GetDescriptor();
  if (!factory || !own || !own->GetLayout())
    return E_FAIL;
  const RCPtr<LControlDescriptor> descriptor = factory->CloneDescriptor(own, own->GetLayout()->Copy(), kSubmenuName);
  // CloseSubmenu only queues the old child for release. It has to go now because the new child
  // gets the same name.
  ReleasePendingChildren();
  mIgnoreNextFocusChange = true;
  const RCPtr<LPopupMenu> submenu =
      RCPtr<LPopupMenu>::DynamicCast(factory->CreateControl(descriptor, RCPtr<LControl>(this)));
  if (!submenu)
    return E_FAIL;
  // Recorded before the child is filled and shown, so a selection change in it can already find
  // its parent row through KeepParentRowSelected.
  mOpenSubmenu = submenu;
  mOpenSubmenuEntry = entry;
  submenu->SetMenuDescriptorFromParentRow(row);
  submenu->mOwner = mOwner;
  submenu->mAutoClose = mAutoClose;
  // Has to follow the filling of the rows, which gives the sub-menu the size used here.
  PlaceSubmenu(submenu, row);
  submenu->mUpdater = GetMenuItemUpdater();
  // The keys go to the open sub-menu (Left comes back, Enter chooses); this menu keeps the focus
  // path meanwhile, so it does not take the move for the focus leaving the menus. Showing it next
  // to this focused menu may hand it the focus already: a second request would close the menus.
  mIgnoreNextFocusChange = true;
  submenu->SetVisible(true);
  if (!submenu->HasFocus())
    submenu->SetFocus(true);
  mIgnoreNextFocusChange = false;
  return S_OK;
}

// Positions are relative to this menu, and its origin is added only to test against the window.
// With origin x 700, row right edge 150, sub-menu width 150 and client width 900, 1000 exceeds
// 900, so x becomes -150. If the left side has no room either, x returns to the row's right edge.
// A sub-menu too tall for the window ends level with this menu's top.
void LPopupMenu::PlaceSubmenu(const RCPtr<LPopupMenu> &submenu, int32_t row) {
  const RCPtr<IRootWindow> &window = GetRootWindow();
  const PointT<int32_t> client = window ? window->GetClientSize() : PointT<int32_t>();
  const PointT<double> origin = GetOriginInRoot();
  const int32_t x0 = Truncate(origin.x);
  const int32_t y0 = Truncate(origin.y);
  const int32_t width = Truncate(submenu->GetBounds().width);
  const int32_t height = Truncate(submenu->GetBounds().height);
  const RectT<double> rowRect = GetItemRect(row);
  const int32_t right = Truncate(rowRect.x + rowRect.width);
  int32_t x = right;
  if (x0 + x + width > client.x)
    x = -width;
  if (x0 + x < 0)
    x = right;
  int32_t y = Truncate(rowRect.y);
  if (y0 + y + height > client.y)
    y = client.y - y0 - height;
  if (y0 + y < 0)
    y = 0;
  SetAxisPosition(*submenu, 0, x);
  SetAxisPosition(*submenu, 1, y);
}

BVRESULT LPopupMenu::CloseSubmenu() {
  StopSubmenuTimer();
  if (mOpenSubmenu) {
    mIgnoreNextFocusChange = true;
    const RCPtr<LPopupMenu> submenu = mOpenSubmenu;
    // Cleared before the child is hidden, so calls arriving meanwhile find no open sub-menu; the
    // local reference keeps it usable.
    mOpenSubmenu.Reset();
    submenu->CloseSubmenu();
    submenu->SetVisible(false);
    ReleaseChildLater(RCPtr<LControl>(submenu));
  }
  mOpenSubmenuEntry.Reset();
  return S_OK;
}

// Compares the pop-ups themselves: a row inside one, or this menu itself, gives false.
bool LPopupMenu::IsInMenuChain(const RCPtr<LControl> &control) {
  if (!control)
    return false;
  for (RCPtr<LPopupMenu> menu = mOpenSubmenu; menu; menu = menu->mOpenSubmenu)
    if (RCPtr<LControl>(menu) == control)
      return true;
  for (RCPtr<LPopupMenu> menu = GetParentPopup(); menu; menu = menu->GetParentPopup())
    if (RCPtr<LControl>(menu) == control)
      return true;
  return false;
}

void LPopupMenu::OpenRowSubmenu(int32_t row) {
  const RCPtr<LMenuItemDescriptor> entry = GetEntry(row);
  if (!entry || entry == mOpenSubmenuEntry)
    return;
  if (OpenSubmenu(row) == S_OK && mOpenSubmenu)
    mOpenSubmenu->SelectRange(0, -1, true);
}

void LPopupMenu::OnSelectionChanged() {
  LCheckedListBox::OnSelectionChanged();
  const int32_t row = GetSelectedRow();
  const RCPtr<LMenuItemDescriptor> entry = GetEntry(row);
  if (!entry)
    return;
  if (const RCPtr<LPopupMenu> parent = GetParentPopup())
    parent->KeepParentRowSelected();
  if (entry == mOpenSubmenuEntry) {
    StopSubmenuTimer();
    return;
  }
  if (entry->GetItemCount() > 0) {
    // Only the pointer resting on the row opens it later; keys open it with Right.
    const RCPtr<LListBoxItem> rowControl = GetItemControl(GetItemControlIndex(row));
    const RCPtr<IRootWindow> &window = GetRootWindow();
    // The cursor position is relative to the window, so it is converted from the top-level control
    // to the row.
    if (rowControl && window &&
        rowControl->ContainsPoint(rowControl->ConvertPointFrom(*GetTopLevelControl(), window->GetCursorPos())))
      StartSubmenuTimer();
  } else if (mOpenSubmenu) {
    // A plain row does not close the sub-menu at once, so the pointer may cross it on the way
    // there.
    StartSubmenuTimer();
  }
}

// Example: row 2's sub-menu is open and the pointer crosses row 3 towards it, which selects row 3
// and starts the delay. Selecting a row in the sub-menu then brings row 2 back and cancels the
// switch.
void LPopupMenu::KeepParentRowSelected() {
  if (!mOpenSubmenuEntry || GetEntry(GetSelectedRow()) == mOpenSubmenuEntry)
    return;
  for (int32_t i = static_cast<int32_t>(GetItemCount()) - 1; i >= 0; --i) {
    if (GetEntry(i) == mOpenSubmenuEntry) {
      SelectRange(i, -1, true);
      break;
    }
  }
  StopSubmenuTimer();
}

// A restart moves only the start time: begun at tick 1000 and restarted at 1200, the delay runs
// out after 1450. Idle registration happens once, matching the single UnregisterIdle in
// StopSubmenuTimer.
void LPopupMenu::StartSubmenuTimer() {
  IApplicationServices *application = GetApplication();
  mSwitchTimerStart = application ? application->GetTickCount() : 0;
  if (mSwitchTimerRunning)
    return;
  mSwitchTimerRunning = true;
  RegisterIdle();
}

void LPopupMenu::StopSubmenuTimer() {
  if (!mSwitchTimerRunning)
    return;
  mSwitchTimerRunning = false;
  UnregisterIdle();
}

void LPopupMenu::HandDragOver(const RCPtr<LPointWithModifiersParam> &param) {
  const RCPtr<IRootWindow> &window = GetRootWindow();
  if (!param || !window || (GetConditions() & kLeftDragging) == 0 || ContainsPoint(param->mPoint))
    return;
  const PointT<double> origin = GetOriginInRoot();
  // From this menu's coordinates to the window's: origin (100, 50) and point (-10, 20) give (90,
  // 70).
  const PointT<int32_t> pointer{param->mPoint.x + static_cast<int32_t>(origin.x),
                                param->mPoint.y + static_cast<int32_t>(origin.y)};
  PointT<int32_t> local;
  const RCPtr<LControl> hit = window->HitTest(pointer, local, false);
  if (!hit)
    return;
  if (RCPtr<LComboMenu>::DynamicCast(hit)) {
    hit->BeginMouseTracking(kLeftButton, local.x, local.y);
    return;
  }
  for (RCPtr<LControl> control = hit; control; control = control->GetParent()) {
    if (!RCPtr<LPopupMenu>::DynamicCast(control))
      continue;
    if (IsInMenuChain(control)) {
      const PointT<int32_t> point = control->ConvertPointFrom(*hit, local);
      control->BeginMouseTracking(kLeftButton, point.x, point.y);
    }
    // The nearest pop-up above the hit control decides; when it is outside the chain, the press
    // stays here.
    return;
  }
}

}  // namespace BV
