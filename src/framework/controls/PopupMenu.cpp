/*
 * Shows a menu descriptor as a list box with one row per entry and turns the choice of a row into
 * a command for the menu's owner. A new descriptor is cloned, given shortcut texts and built into
 * rows; becoming visible refreshes the rows' states through the owner's updater; a chosen row
 * opens its sub-menu or sends its command and closes the menu. A sub-menu is a popup whose parent
 * is another popup, and closing climbs to the topmost one. mClosing keeps a menu that is going
 * down from taking the focus or closing twice, and mIgnoreNextFocusChange lets a focus change pass
 * without closing.
 */
#include "framework/controls/PopupMenu.h"

#include <algorithm>
#include <vector>

#include "framework/controls/MainMenu.h"
#include "framework/controls/MenuActivationParam.h"
#include "framework/controls/MenuListBoxItem.h"
#include "framework/controls/PointerPlacement.h"
#include "framework/controlbase/GlobalHotKeyManager.h"
#include "framework/controlbase/Look.h"
#include "framework/controls/StatusBar.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/Geometry.h"

namespace BV {

namespace {

// These are compared with the whole key code, modifier bits included, so a key held together with
// Ctrl or Shift does not match.
constexpr uint32_t kEscapeKey = 0x201B0000;
constexpr uint32_t kLeftKey = 0x20250000;
constexpr uint32_t kRightKey = 0x20270000;
constexpr uint32_t kEnterKey = 0x200D0000;

// Check-box looks of a menu row: nothing, the check mark, the check mark under the pointer.
constexpr int32_t kCheckLookNone = 0;
constexpr int32_t kCheckLookChecked = 7;
constexpr int32_t kCheckLookCheckedHover = 8;

// Help texts go to the status bar, shown on its next idle pass; nowhere without one.
void PostStatusText(const WString &text) {
  IApplicationServices *application = GetApplication();
  if (const RCPtr<LStatusBar> statusBar = application ? application->GetStatusBar() : RCPtr<LStatusBar>())
    statusBar->PostText(text);
}

// Relies on the bar's GetText still giving its regular text after a help text was posted; posting
// that text replaces the help.
void RestoreStatusText() {
  IApplicationServices *application = GetApplication();
  if (const RCPtr<LStatusBar> statusBar = application ? application->GetStatusBar() : RCPtr<LStatusBar>())
    statusBar->PostText(statusBar->GetText());
}

// A shortcut table with, for the owner's own bindings, the control that holds them.
struct ShortcutSource {
  // AssignHotKeyTexts fills one member per entry. FindShortcutText skips null members, so a
  // missing window or application table needs no special case.
  RCPtr<LControl> control;
  RCPtr<LGlobalHotKeyManager> manager;
};

// The display text of the first key the first source binds to the command; empty when none does.
WString FindShortcutText(const std::vector<ShortcutSource> &sources, const WString &command) {
  for (const ShortcutSource &source : sources) {
    if (source.control && source.control->HasHotKey(command))
      return KeyCode::ToDisplayString(source.control->GetHotKey(command).code);
    if (source.manager && source.manager->GetHotKeyMap().HasBinding(command))
      return KeyCode::ToDisplayString(source.manager->GetHotKeyMap().GetFirstKeyCode(command).code);
  }
  return WString();
}

// Only entries without a sub-menu get a text, and one that is already there stays. When SetOwner
// runs this again, just the entries still empty are looked up.
void FillShortcutTexts(const RCPtr<LMenuDescriptor> &menu, const std::vector<ShortcutSource> &sources) {
  for (uint32_t i = 0; i < menu->GetItemCount(); ++i) {
    const RCPtr<LMenuItemDescriptor> &entry = menu->GetItem(i);
    if (entry->GetItemCount() > 0)
      FillShortcutTexts(entry, sources);
    else if (entry->GetHotKeyText().IsEmpty() && !entry->GetCommandId().IsEmpty())
      entry->SetHotKeyText(FindShortcutText(sources, entry->GetCommandId()));
  }
}

int32_t Truncate(double value) { return static_cast<int32_t>(value); }

double RightEdge(const RCPtr<LControl> &control) {
  return control ? control->GetBounds().x + control->GetBounds().width : 0.0;
}

// The room a label's look keeps beside its text. For the shortcut label it is the gap between a
// row's label and its shortcut: a length of the skin, so that it doubles with the skin's density.
double TextInsets(const RCPtr<LControl> &label) {
  const RCPtr<LLook> look = label ? label->GetLook(0) : RCPtr<LLook>();
  if (!look)
    return 0.0;
  const RectT<double> &bounds = label->GetBounds();
  // A label 60 wide whose look leaves 52 for the text gives 8.
  return bounds.width - look->GetTextRect(Truncate(bounds.width), Truncate(bounds.height)).width;
}

}  // namespace

LPopupMenu::LPopupMenu(const RCPtr<LControl> &parent, const WString &name) : LCheckedListBox(parent, name) {}

LPopupMenu::~LPopupMenu() = default;

// --- the menu ---

BVRESULT LPopupMenu::SetMenuDescriptor(const RCPtr<LMenuDescriptor> &descriptor) {
  if (!descriptor)
    return E_INVALIDARG;
  // The open sub-menu came from an entry of the old descriptor, so it goes before the entries are
  // replaced.
  CloseSubmenu();
  // The menu writes shortcut texts, labels and states into its entries, so it works on a clone and
  // not on the caller's descriptor.
  mDescriptor = descriptor->Clone();
  // This comes before the rows are built because their width includes the shortcut texts. Its
  // failure, for instance without an owner, is passed over: the rows are then built with the texts
  // the descriptor has.
  AssignHotKeyTexts(mDescriptor);
  return RebuildRows();
}

BVRESULT LPopupMenu::SetOwner(const RCPtr<LNotificationQueue> &queue) {
  if (!queue)
    return E_INVALIDARG;
  // The owner can be set once; a second call fails and keeps the first.
  if (mOwner)
    return E_FAIL;
  mOwner = queue->GetPostingReceiver();
  if (mDescriptor) {
    // The owner decides which shortcut tables count, so texts still empty are looked up again and
    // the rows measured anew.
    AssignHotKeyTexts(mDescriptor);
    RebuildRows();
  }
  return S_OK;
}

RCPtr<LNotificationReceiver> LPopupMenu::GetOwner() {
  // An owner given to SetOwner wins. Otherwise it is the nearest ancestor that is not a popup, so
  // a nested sub-menu reports to the control that holds the topmost menu.
  if (mOwner)
    return mOwner;
  for (RCPtr<LControl> control = GetParent(); control; control = control->GetParent())
    if (!RCPtr<LPopupMenu>::DynamicCast(control))
      return RCPtr<LNotificationReceiver>(control);
  return RCPtr<LNotificationReceiver>();
}

RCPtr<LPopupMenu> LPopupMenu::GetParentPopup() { return RCPtr<LPopupMenu>::DynamicCast(GetParent()); }

RCPtr<LMenuItemUpdater> LPopupMenu::GetMenuItemUpdater() {
  // The first updater found is kept; while there is none, each call asks the owner again. An owner
  // that is not a control has none to give.
  if (!mUpdater)
    if (const RCPtr<LControl> control = RCPtr<LControl>::DynamicCast(GetOwner()))
      mUpdater = control->GetMenuItemUpdater();
  return mUpdater;
}

BVRESULT LPopupMenu::Popup() {
  // The position is set before the menu shows, so it does not appear at its old place first.
  // Showing it then reaches UpdateItemStates through OnConditionsChanged.
  PlaceAtPointer(*this, 0);
  SetVisible(true);
  // The test matters: SetFocus on an auto-close menu that already has the focus closes it.
  if (!HasFocus())
    SetFocus(true);
  return S_OK;
}

BVRESULT LPopupMenu::UpdateItemStates() {
  const RCPtr<LMenuItemUpdater> updater = GetMenuItemUpdater();
  if (!updater || !mDescriptor)
    return S_OK;
  ClearSelection();
  const RCPtr<LControl> control = updater->GetControl();
  for (int32_t i = static_cast<int32_t>(mDescriptor->GetItemCount()) - 1; i >= 0; --i) {
    const RCPtr<LMenuItemDescriptor> entry = GetEntry(i);
    if (entry->GetItemCount() > 0 || entry->IsSeparator())
      continue;
    LMenuItemState state;
    // The state starts as the entry's current one, so whatever the control leaves alone stays.
    // Without a control nothing differs and ApplyItemState returns S_FALSE.
    mDescriptor->GetItemState(static_cast<uint32_t>(i), state);
    if (control)
      control->UpdateMenuItemState(mDescriptor, i, entry->GetCommandId(), state);
    ApplyItemState(i, state);
  }
  return S_OK;
}

BVRESULT LPopupMenu::ApplyItemState(int32_t index, const LMenuItemState &state) {
  const RCPtr<LMenuItemDescriptor> entry = GetEntry(index);
  // An index must be valid in both the descriptor and the list.
  if (!entry || index >= static_cast<int32_t>(GetItemCount()))
    return E_INVALIDARG;
  LMenuItemState current;
  mDescriptor->GetItemState(static_cast<uint32_t>(index), current);
  if (current == state)
    return S_FALSE;
  if (!entry->IsSeparator()) {
    entry->SetEnabled(state.enabled);
    if (entry->GetItemCount() == 0)
      entry->SetChecked(state.checked);
  }
  // A new label can change the widest row, so all rows are measured again and not just this one
  // redrawn.
  if (!(current.label == state.label)) {
    entry->SetLabel(state.label);
    RebuildRows();
  }
  // The mark is read back from the entry, not taken from `state`: an entry with a sub-menu did not
  // accept the new check state above.
  SetItemChecked(index, entry->IsChecked());
  int32_t row = -1;
  UpdateItemControl(index, row);
  return S_OK;
}

BVRESULT LPopupMenu::CloseMenu() {
  // Each popup marks itself on the way up, before the topmost one takes the chain down, so the
  // focus changes this causes do not start another close. Only the topmost is handed to its parent
  // for release.
  mClosing = true;
  if (const RCPtr<LPopupMenu> parent = GetParentPopup())
    return parent->CloseMenu();
  CloseSubmenu();
  const RCPtr<LControl> parent = GetParent();
  return parent ? parent->ReleaseChildLater(RCPtr<LControl>(this)) : S_FALSE;
}

int32_t LPopupMenu::MeasureRowWidth(int32_t index) {
  const RCPtr<LMenuItemDescriptor> entry = GetEntry(index);
  // The fonts come from the last row control, whichever entry is measured, because an entry need
  // not have a row control of its own.
  const RCPtr<LMenuListBoxItem> row =
      RCPtr<LMenuListBoxItem>::DynamicCast(GetItemControl(GetItemControlCount() - 1));
  if (!entry || !row)
    return 0;
  IApplicationServices *application = GetApplication();
  const RCPtr<LMeasurementRenderer> renderer =
      application ? application->GetMeasurementRenderer() : RCPtr<LMeasurementRenderer>();
  double width = 0.0;
  if (renderer) {
    width = renderer->MeasureString(entry->GetLabel(), row->GetFont()).width;
    if (const RCPtr<LLabel> hotKeyLabel = row->GetHotKeyLabel())
      width += renderer->MeasureString(entry->GetHotKeyText(), hotKeyLabel->GetFont()).width;
  }
  // A text width of 83.5 with a margin of 40 gives 84 + 40 = 124. Without a renderer the result is
  // the margin alone.
  return static_cast<int32_t>(RoundHalfAway(width)) + mItemTextMargin;
}

BVRESULT LPopupMenu::OnHoverConditionChange(const RCPtr<LNotificationDistributor> &sender,
                                            const RCPtr<LNotification> &notification) {
  const RCPtr<LConditionsParam> param = RCPtr<LConditionsParam>::DynamicCast(notification->mData);
  const RCPtr<LMenuItemDescriptor> entry = GetEntry(GetItemIndexOfControl(RCPtr<LControl>::DynamicCast(sender)));
  if (!param || !entry)
    return S_OK;
  // Any bit of the mask counts as being on the row, so passing from one of its conditions to
  // another neither posts the help text again nor restores the bar.
  const bool before = (param->mOld & kHoverOrHighlight) != 0;
  const bool now = (param->mNew & kHoverOrHighlight) != 0;
  if (now && !before && !entry->GetHelpText().IsEmpty())
    PostStatusText(entry->GetHelpText());
  else if (before && !now)
    RestoreStatusText();
  // The list's own handler still selects the row under the pointer.
  return S_OK;
}

// --- building the rows ---

void LPopupMenu::FitSizeToSkin() {
  const RCPtr<LControlDescriptor> &descriptor = GetDescriptor();
  const RCPtr<LLayoutDescriptor> skinLayout = descriptor ? descriptor->GetLayout() : RCPtr<LLayoutDescriptor>();
  const RCPtr<LLayoutDescriptor> &layout = GetLayout();
  if (!skinLayout || !layout)
    return;
  for (int32_t axis = 0; axis < 2; ++axis) {
    LLayoutDescriptor::AxisSize skinMinimum, skinMaximum, minimum, maximum;
    skinLayout->GetAxisLimits(axis, skinMinimum, skinMaximum);
    // An axis for which the skin sets both limits is left as it is.
    if (skinMinimum.abs != 0.0 && skinMaximum.abs != 0.0)
      continue;
    layout->GetAxisLimits(axis, minimum, maximum);
    // A minimum missing from the skin becomes the current width, or the height of one row: with
    // items 20 high the menu is at least 20 high, with no share relative to the parent.
    if (skinMinimum.abs == 0.0) {
      minimum.abs = axis == 0 ? Truncate(GetBounds().width) : GetItemHeight();
      if (axis == 1)
        minimum.rel = 0.0f;
    }
    SetAxisLimits(axis, minimum, maximum);
  }
  // A negative margin means not measured; the next RebuildRows takes it from the current skin.
  mItemTextMargin = -1;
}

BVRESULT LPopupMenu::RebuildRows() {
  if (!mDescriptor)
    return S_OK;
  const int32_t count = static_cast<int32_t>(mDescriptor->GetItemCount());
  SetItemCount(static_cast<uint32_t>(count));
  // The last row control serves as the sample for all measurements, so the item count must be set
  // first. Without one nothing can be measured and the result is S_FALSE.
  const RCPtr<LMenuListBoxItem> sample =
      RCPtr<LMenuListBoxItem>::DynamicCast(GetItemControl(GetItemControlCount() - 1));
  if (!sample)
    return S_FALSE;
  // The margin is everything in a row besides its two texts. A check box ending at 20, a shortcut
  // label ending at 190 in a row 200 wide and insets of 8 give 20 + 10 + 8 = 38.
  if (mItemTextMargin < 0)
    mItemTextMargin = Truncate(RightEdge(sample->FindChild(LCheckedListBoxItem::kCheckBoxName))) +
                      Truncate(sample->GetBounds().width - RightEdge(sample->GetHotKeyLabel())) +
                      Truncate(TextInsets(sample->GetHotKeyLabel()));
  // The sample briefly becomes an empty separator to measure a separator's height, then gets its
  // text and kind back. Each change needs UpdateBounds, or the bounds would still be those of the
  // state before.
  const WString sampleText = sample->GetText();
  const bool sampleSeparator = sample->IsSeparator();
  sample->SetSeparator(true);
  sample->SetText(WString());
  sample->UpdateBounds();
  mSeparatorHeight = Truncate(sample->GetBounds().height);
  sample->SetSeparator(sampleSeparator);
  sample->SetText(sampleText);
  sample->UpdateBounds();

  // Both totals start over because the loop counts every entry; GetTotalItemHeight depends on the
  // separator count matching the rows.
  mSeparatorCount = 0;
  mWidestItemWidth = 0;
  for (int32_t i = 0; i < count; ++i) {
    const RCPtr<LMenuItemDescriptor> entry = GetEntry(i);
    SetItemRecord(i, RCPtr<LTaggableObject>(entry), 0.0, entry->GetItemCount() > 0, entry->IsSeparator());
    SetItemChecked(i, entry->IsChecked());
    SetItemSeparator(i, entry->IsSeparator());
    if (entry->IsSeparator())
      ++mSeparatorCount;
    if (const RCPtr<LListBoxItem> row = GetItemControl(GetItemControlIndex(i)))
      row->UpdateBounds();
    mWidestItemWidth = std::max(mWidestItemWidth, MeasureRowWidth(i));
  }
  // The scroll bar's width is added so that the bar does not cover the widest row.
  SetWidthToItems(Truncate(GetScrollbarSize().x) + mWidestItemWidth);
  RefreshItemControls(0);
  return S_OK;
}

BVRESULT LPopupMenu::AssignHotKeyTexts(const RCPtr<LMenuDescriptor> &descriptor) {
  const RCPtr<LNotificationReceiver> owner = GetOwner();
  const RCPtr<IRootWindow> &window = GetRootWindow();
  // An owner set through SetOwner needs a window too, since its queue is compared with that
  // window's below.
  if (!descriptor || !owner || (mOwner && !window))
    return E_FAIL;
  IApplicationServices *application = GetApplication();
  const RCPtr<LGlobalHotKeyManager> global =
      application ? application->GetGlobalHotKeyManager() : RCPtr<LGlobalHotKeyManager>();
  const RCPtr<LGlobalHotKeyManager> local = window ? window->GetHotKeyManager() : RCPtr<LGlobalHotKeyManager>();
  std::vector<ShortcutSource> sources;
  // The order of the sources is their precedence: the owner control's own bindings, then the
  // window's table, then the application's.
  if (!mOwner) {
    sources.push_back({RCPtr<LControl>::DynamicCast(owner), RCPtr<LGlobalHotKeyManager>()});
    sources.push_back({RCPtr<LControl>(), local});
  } else {
    const RCPtr<LNotificationQueue> queue = window->GetNotificationQueue();
    // The window's shortcuts count only if the owner is the receiver of this very window's queue;
    // for any other owner just the application's table is left.
    if (queue && queue->GetPostingReceiver() == mOwner)
      sources.push_back({RCPtr<LControl>(), local});
  }
  sources.push_back({RCPtr<LControl>(), global});
  FillShortcutTexts(descriptor, sources);
  return S_OK;
}

RCPtr<LMenuItemDescriptor> LPopupMenu::GetEntry(int32_t index) const {
  if (!mDescriptor || index < 0 || index >= static_cast<int32_t>(mDescriptor->GetItemCount()))
    return RCPtr<LMenuItemDescriptor>();
  return mDescriptor->GetItem(static_cast<uint32_t>(index));
}

int32_t LPopupMenu::GetSelectedRow() {
  // The caret wins while it is selected, else the first selected index. The -1 for no selection
  // can go straight to GetEntry, which answers null.
  const int32_t caret = GetCaret();
  if (IsItemSelected(caret))
    return caret;
  const std::vector<uint32_t> &selected = GetSelectedIndices();
  return selected.empty() ? -1 : static_cast<int32_t>(selected.front());
}

// --- choosing a row ---

void LPopupMenu::ActivateItem(const RCPtr<LMenuItemDescriptor> &entry) {
  // Below a main menu the focus first returns to the control that had it before, so the command's
  // receiver already finds it there. A control whose top level no longer has a window is passed
  // over.
  for (RCPtr<LControl> control = GetParent(); control; control = control->GetParent()) {
    const RCPtr<LMainMenu> bar = RCPtr<LMainMenu>::DynamicCast(control);
    if (!bar)
      continue;
    const RCPtr<LControl> previous = bar->GetPreviousFocus();
    if (previous && previous->GetTopLevelControl()->GetRootWindow())
      previous->SetFocus(true);
    break;
  }
  // The menu is hidden before the notifications go out, so it does not stay on screen while their
  // handlers run.
  if (mAutoClose && !mClosing)
    SetVisible(false);
  if (const RCPtr<LNotificationReceiver> owner = GetOwner()) {
    int32_t index = GetSelectedRow();
    if (index >= static_cast<int32_t>(GetItemCount()))
      index = -1;
    // Subscribers of the menu hear of the activation first, then the owner gets the command, which
    // carries the entry's command id as its name and the descriptor with the row index as its
    // data.
    Notify(LNotification::Create(kItemActivated));
    const RCPtr<LNotification> command = LNotification::Create(
        entry->GetCommandId().GetChars(), RCPtr<LRefCountedObject>(LMenuActivationParam::Create(mDescriptor, index)));
    // Handed over without a distributor: only the owner hears of it.
    if (command)
      owner->OnNotification(RCPtr<LNotificationDistributor>(), command);
  }
  // mClosing is tested afresh because a handler of either notification may have closed the menu in
  // the meantime.
  if (mAutoClose && !mClosing)
    CloseMenu();
}

void LPopupMenu::OnItemActivating() {
  // The selection is read after the list's own step, so the row used is the one the list leaves
  // selected.
  LCheckedListBox::OnItemActivating();
  const int32_t row = GetSelectedRow();
  const RCPtr<LMenuItemDescriptor> entry = GetEntry(row);
  if (!entry)
    return;
  if (entry->GetItemCount() > 0) {
    OpenRowSubmenu(row);
    return;
  }
  // The parent popup lets its next focus change pass; otherwise the change this choice causes
  // could close it before the command is sent.
  if (const RCPtr<LPopupMenu> parent = GetParentPopup())
    parent->mIgnoreNextFocusChange = true;
  ActivateItem(entry);
}

// --- LListBox ---

BVRESULT LPopupMenu::AddItemControl() {
  const BVRESULT result = LCheckedListBox::AddItemControl();
  // The control just added is the last one. Its hover changes feed the help texts in
  // OnHoverConditionChange.
  const RCPtr<LListBoxItem> row = GetItemControl(GetItemControlCount() - 1);
  if (result >= 0 && row && mHoverHandler)
    mHoverHandler->Subscribe(&LPopupMenu::OnHoverConditionChange, RCPtr<LNotificationDistributor>(row),
                             u"NID_HOVER_CONDITION_CHANGE");
  return result;
}

BVRESULT LPopupMenu::UpdateItemControl(int32_t index, int32_t &row) {
  // The list writes the row control's index into `row`, which is why callers may pass -1.
  const BVRESULT result = LCheckedListBox::UpdateItemControl(index, row);
  const RCPtr<LMenuListBoxItem> item = RCPtr<LMenuListBoxItem>::DynamicCast(GetItemControl(row));
  if (result < 0 || !item)
    return result;
  if (const RCPtr<LMenuItemDescriptor> entry = GetEntry(index)) {
    item->SetHotKeyText(entry->GetHotKeyText());
    item->SetSeparator(entry->IsSeparator());
    item->SetEnabled(entry->IsEnabled());
    // A checked entry shows the hover variant only while its row is hovered, so this has to run
    // again when the hover changes.
    const int32_t checkLook = !entry->IsChecked() ? kCheckLookNone
                              : item->IsHovered() ? kCheckLookCheckedHover
                                                  : kCheckLookChecked;
    item->ShowCheckBoxLook(checkLook, true);
  } else {
    // A row with no entry behind it is blanked and disabled, so nothing of an earlier entry stays
    // visible.
    item->SetHotKeyText(WString());
    item->SetEnabled(false);
    item->ShowRowLook(LListBoxItem::kLookNormal, true);
    item->ShowCheckBoxLook(kCheckLookNone, true);
  }
  // The shortcut text takes the colour of the row's text.
  const RCPtr<LLabel> hotKeyLabel = item->GetHotKeyLabel();
  const RCPtr<LLook> &look = item->GetLook(-1);
  if (hotKeyLabel && look && look->GetTextForegroundPart())
    for (int32_t i = static_cast<int32_t>(hotKeyLabel->GetLookCount()) - 1; i >= 0; --i)
      hotKeyLabel->SetLookTextPart(look->GetTextForegroundPart(), i);
  return result;
}

int32_t LPopupMenu::GetTotalItemHeight() {
  const int32_t rows = static_cast<int32_t>(GetItemCount());
  // Ten rows with two separators of 5 and items of 20 give 2 * 5 + 8 * 20 = 170.
  return mSeparatorCount * mSeparatorHeight + (rows - mSeparatorCount) * GetItemHeight();
}

bool LPopupMenu::IsItemSelectable(int32_t index) {
  const RCPtr<LMenuItemDescriptor> entry = GetEntry(index);
  return entry && entry->IsEnabled() && !entry->IsSeparator();
}

// Row i stands for entry i of the descriptor; swapping rows alone would make a row run another
// entry's command.
BVRESULT LPopupMenu::SwapItems(int32_t, int32_t) { return E_NOTIMPL; }

// --- LControl ---

BVRESULT LPopupMenu::SetFocus(bool first) {
  // Focusing an auto-close menu that already holds the focus closes it. The flag must be read
  // before it is cleared, since it excuses exactly one call.
  const bool close = mAutoClose && (HasFocus() || ContainsFocus()) && !mIgnoreNextFocusChange && !mClosing;
  mIgnoreNextFocusChange = false;
  if (close)
    CloseMenu();
  // This also catches the close just started above: a menu on its way out reports success without
  // taking the focus.
  if (mClosing)
    return S_OK;
  return LCheckedListBox::SetFocus(first);
}

void LPopupMenu::OnConditionsChanged(const RCPtr<LConditionsParam> &param) {
  LCheckedListBox::OnConditionsChanged(param);
  const uint32_t before = param->mOld;
  const uint32_t now = param->mNew;
  const bool topLevel = !GetParentPopup();
  const uint32_t focus = kHasFocus | kContainsFocus;
  // Only the topmost menu closes when the focus leaves. Focus inside a sub-menu still counts as
  // contained there, so moving into one keeps the chain open.
  if (((before ^ now) & focus) != 0 && topLevel && (now & focus) == 0 && IsVisible(false) && mAutoClose &&
      !mClosing && !mIgnoreNextFocusChange) {
    CloseMenu();
    return;
  }
  // Hiding the topmost menu takes its sub-menu along, which would otherwise stay open without it.
  if ((now & kVisible) != 0 && (before & kVisible) == 0)
    UpdateItemStates();
  else if (topLevel && (now & kVisible) == 0 && (before & kVisible) != 0)
    CloseSubmenu();
}

BVRESULT LPopupMenu::SetDescriptor(const RCPtr<LControlDescriptor> &descriptor) {
  const BVRESULT result = LCheckedListBox::SetDescriptor(descriptor);
  // This descriptor is the control's skin, not the menu in mDescriptor. New fonts and sizes make
  // the old row measurements invalid, so the rows are built again.
  if (!Failed(result) && mDescriptor) {
    ClearSelection();
    RebuildRows();
  }
  return result;
}

// A click must not lead to SetFocus, which would close a menu that already has the focus.
BVRESULT LPopupMenu::FocusFromClick(const RCPtr<LControl> &) { return S_OK; }

void LPopupMenu::OnMouseMoved(const RCPtr<LPointWithModifiersParam> &param) {
  LCheckedListBox::OnMouseMoved(param);
  HandDragOver(param);
}

void LPopupMenu::OnLeftButtonUp(const RCPtr<LMouseButtonParam> &param) {
  // A release on a row with a sub-menu opens the sub-menu and keeps this menu open, where the
  // list would activate the row and hide.
  if (param && IsDropDownMode()) {
    const int32_t index = GetItemIndexAtPoint(PointT<double>{static_cast<double>(param->mPoint.x), static_cast<double>(param->mPoint.y)});
    const RCPtr<LMenuItemDescriptor> entry = GetEntry(index);
    if (entry && entry->GetItemCount() > 0) {
      OpenRowSubmenu(index);
      return;
    }
  }
  LCheckedListBox::OnLeftButtonUp(param);
}

BVRESULT LPopupMenu::OnKey(const RCPtr<LKeyParam> &key) {
  if (!key)
    return S_FALSE;
  const uint32_t code = key->GetKeyCode().code;
  // Escape in a sub-menu closes the whole chain, as CloseMenu climbs to the topmost popup.
  if (code == kEscapeKey) {
    if (!mAutoClose || mClosing)
      return S_FALSE;
    CloseMenu();
    return S_OK;
  }
  // Left closes just this sub-menu, and a topmost menu leaves the key to others. The sub-menu goes
  // before the focus is set, because a parent that still contained the focus would close itself in
  // SetFocus.
  if (code == kLeftKey) {
    const RCPtr<LPopupMenu> parent = GetParentPopup();
    if (!parent)
      return S_FALSE;
    parent->CloseSubmenu();
    parent->SetFocus(true);
    return S_OK;
  }
  const int32_t row = GetSelectedRow();
  const RCPtr<LMenuItemDescriptor> entry = GetEntry(row);
  const bool submenuRow = entry && entry->GetItemCount() > 0;
  // Right only opens sub-menus and is left unanswered on other rows, while Enter on an ordinary
  // row goes on to the list.
  if (code == kRightKey || (code == kEnterKey && submenuRow)) {
    if (!submenuRow)
      return S_FALSE;
    OpenRowSubmenu(row);
    return S_OK;
  }
  return LCheckedListBox::OnKey(key);
}

void LPopupMenu::OnIdleHook() {
  LCheckedListBox::OnIdleHook();
  IApplicationServices *application = GetApplication();
  // The switch waits until more than the delay has passed, so a pointer crossing other rows on its
  // way does not change the sub-menu at once.
  if (!mSwitchTimerRunning || !application ||
      application->GetTickCount() - mSwitchTimerStart <= kSubmenuSwitchDelay)
    return;
  CloseSubmenu();
  // The row is read now, not when the timer started, so the sub-menu that opens belongs to the row
  // selected at this moment.
  const int32_t row = GetSelectedRow();
  const RCPtr<LMenuItemDescriptor> entry = GetEntry(row);
  if (entry && entry->GetItemCount() > 0)
    OpenSubmenu(row);
}

BVRESULT LPopupMenu::Initialize() {
  // Made first: rows created while the list initialises subscribe it too.
  mHoverHandler = LNotificationHandler<LPopupMenu>::Create(this);
  if (Failed(LCheckedListBox::Initialize()))
    return E_FAIL;
  // This follows the list's Initialize because the minimum height is taken from the item height.
  FitSizeToSkin();
  SetStopsFocusInheritance(true);
  SetDropDownMode(true);
  SetCheckBoxesOwnerDrawn(true);
  const RCPtr<LStringTable> table = GetStringTable();
  // Without a string table the menu starts empty and waits for SetMenuDescriptor; with one, its
  // sorted entries describe the first menu.
  if (!table)
    return S_FALSE;
  LMenuDescriptor::KeyValues entries;
  table->GetSortedEntries(entries);
  return SetMenuDescriptor(LMenuDescriptor::BuildFromKeyValues(entries));
}

BVRESULT LPopupMenu::OnDescriptorApplied() {
  LCheckedListBox::OnDescriptorApplied();
  // Without clipping the menu can reach beyond its parent's edges. It stays hidden until Popup
  // shows it.
  SetClipToParent(false);
  SetVisible(false);
  // A new skin can bring other limits, and the call also discards the measured text margin.
  FitSizeToSkin();
  return S_OK;
}

BVRESULT LPopupMenu::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                    const RCPtr<LNotification> &notification) {
  if (mHoverHandler && IsCreated()) {
    // The hover handler answers S_OK, so the same notification still reaches the list, which
    // selects the row.
    const BVRESULT result = mHoverHandler->Dispatch(sender, notification);
    if (result != S_OK)
      return result;
  }
  return LCheckedListBox::OnNotification(sender, notification);
}

BVRESULT LPopupMenu::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mHoverHandler)
    mHoverHandler->Unsubscribe(distributor, id);
  return LCheckedListBox::Unsubscribe(distributor, id);
}

}  // namespace BV
