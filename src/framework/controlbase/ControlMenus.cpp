/*
 * Gives a control its tooltip and its context menu, both made from skin templates at the moment
 * they are shown. Setting a menu descriptor also subscribes the control to those item commands
 * that a shortcut table binds; such a command arrives in OnMenuCommand, which passes it to the
 * target of a shortcut manager. Menu descriptors can be filled from string-table entries, whose
 * ids carry the item paths. The descriptor and the updater are kept in the control, and replacing
 * the descriptor must go through SetMenuDescriptor so that the subscriptions follow it.
 */
#include <set>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controlbase/GlobalHotKeyManager.h"
#include "framework/controlbase/IPopupMenu.h"
#include "framework/controlbase/IToolTip.h"
#include "framework/controlbase/MenuItemDescriptor.h"
#include "framework/core/ApplicationServices.h"

namespace BV {

namespace {

// String-table ids of menu entries: "CONTEXT_MENU." and a path for the control's one menu, or
// a head "CONTEXT_MENU<n>", "." and a path for menu n of several.
constexpr const char16_t *kMenuPrefix = u"CONTEXT_MENU";
constexpr const char16_t *kSingleMenuPrefix = u"CONTEXT_MENU.";

// Whether the manager's table binds the command; false without a manager.
bool Binds(const RCPtr<LGlobalHotKeyManager> &manager, const WString &command) {
  return manager && manager->GetHotKeyMap().HasBinding(command);
}

// The shortcut managers of the window (null without one) and of the application.
RCPtr<LGlobalHotKeyManager> WindowShortcuts(const RCPtr<IRootWindow> &window) {
  return window ? window->GetHotKeyManager() : RCPtr<LGlobalHotKeyManager>();
}

RCPtr<LGlobalHotKeyManager> ApplicationShortcuts() {
  IApplicationServices *application = GetApplication();
  return application ? application->GetGlobalHotKeyManager() : RCPtr<LGlobalHotKeyManager>();
}

// The entries with their ids cut by `length` units: the menu paths.
LMenuDescriptor::KeyValues CutIds(const Array<LStringTable::Entry> &entries, uint32_t length) {
  LMenuDescriptor::KeyValues paths;
  for (uint32_t i = 0; i < entries.GetCount(); ++i)
    paths.AddItem({entries.ElementAt(i).mFirst.Mid(static_cast<int32_t>(length)), entries.ElementAt(i).mSecond});
  return paths;
}

}  // namespace

// The base knows no item states: S_FALSE, with the state argument left as it came.
BVRESULT LControl::UpdateMenuItemState(const RCPtr<LMenuDescriptor> &, int32_t, const WString &, LMenuItemState &) {
  return S_FALSE;
}

RCPtr<LMenuDescriptor> LControl::GetMenuDescriptor() { return mMenuDescriptor; }

// Hook that ShowContextMenu calls once the menu has its descriptor and before it pops up.
void LControl::PrepareContextMenu(const RCPtr<LControl> &) {}

WString LControl::GetToolTipText() { return mToolTipText; }

// Showing makes a new control from the template, while hiding looks for the child of that name. A
// missing template, an empty text or no tooltip to hide is no error: the result is S_OK.
BVRESULT LControl::ShowToolTip(bool show) {
  if (!show) {
    const RCPtr<LControl> child = FindChild(kToolTipTemplate);
    if (IToolTip *tip = dynamic_cast<IToolTip *>(child.Get()))
      tip->Hide();
    return S_OK;
  }
  const WString text = GetToolTipText();
  if (text.IsEmpty())
    return S_OK;
  const RCPtr<LControl> control = CreateFromTemplate(kToolTipTemplate);
  if (!control)
    return S_OK;
  control->SetText(text);
  if (IToolTip *tip = dynamic_cast<IToolTip *>(control.Get()))
    tip->BeginShow();
  return S_OK;
}

// Climbs while the control defers to its parent and has no text of its own. The last control
// reached is returned even if its text is empty too, so the result is not null.
RCPtr<LControl> LControl::GetToolTipOwner() {
  if (mUseParentToolTip && mParent && GetToolTipText().IsEmpty())
    return mParent->GetToolTipOwner();
  return RCPtr<LControl>(this);
}

BVRESULT LControl::ShowContextMenu(const RCPtr<LMenuDescriptor> &descriptor) {
  if (!descriptor)
    return E_INVALIDARG;
  // The menu open until now may be torn down while the new one joins: keep it for this call.
  const RCPtr<LControl> previous = FindChild(kContextMenuTemplate);
  const RCPtr<LControl> control = CreateFromTemplate(kContextMenuTemplate);
  IPopupMenu *menu = dynamic_cast<IPopupMenu *>(control.Get());
  if (!menu)
    return S_OK;
  // The menu stays hidden until it has its descriptor and PrepareContextMenu has run; Popup must
  // come last, or the menu would open unfilled.
  control->SetVisible(false);
  menu->SetMenuDescriptor(descriptor);
  PrepareContextMenu(control);
  menu->Popup();
  return S_OK;
}

BVRESULT LControl::SetMenuDescriptor(const RCPtr<LMenuDescriptor> &descriptor) {
  // The old menu is unsubscribed first: handlers are removed by command name, so doing it after
  // the new menu's turn could take away a command that both menus contain.
  if (mMenuDescriptor)
    SubscribeMenuShortcuts(mMenuDescriptor, false);
  mMenuDescriptor = descriptor;
  if (mMenuDescriptor)
    SubscribeMenuShortcuts(mMenuDescriptor, true);
  return S_OK;
}

// Walks the menu tree. An entry with items of its own is a submenu and only passes the call down;
// the leaves carry the commands.
BVRESULT LControl::SubscribeMenuShortcuts(const RCPtr<LMenuDescriptor> &descriptor, bool subscribe) {
  if (!descriptor)
    return E_INVALIDARG;
  for (uint32_t i = 0; i < descriptor->GetItemCount(); ++i) {
    const RCPtr<LMenuItemDescriptor> &item = descriptor->GetItem(i);
    if (item->GetItemCount() > 0) {
      SubscribeMenuShortcuts(item, subscribe);
      continue;
    }
    const WString &command = item->GetCommandId();
    // Only commands bound by the window's or the application's shortcut table get a handler; the
    // rest are left alone.
    if (!mHandler || !(Binds(WindowShortcuts(GetRootWindow()), command) || Binds(ApplicationShortcuts(), command)))
      continue;
    if (subscribe)
      mHandler->AddSenderlessHandler(&LControl::OnMenuCommand, command.GetChars());
    else
      mHandler->Unsubscribe(RCPtr<LNotificationDistributor>(), command.GetChars());
  }
  return S_OK;
}

// The window's manager wins if its table binds the command; otherwise the application's manager is
// used without asking for a binding. Every path returns S_FALSE, also after the command was sent
// on.
BVRESULT LControl::OnMenuCommand(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &notification) {
  if (!notification)
    return S_FALSE;
  RCPtr<LGlobalHotKeyManager> manager = WindowShortcuts(GetRootWindow());
  if (!Binds(manager, NotificationIDToName(notification->mID)))
    manager = ApplicationShortcuts();
  if (manager && manager->GetTarget())
    SendNotification(manager->GetTarget(), notification->mID);
  return S_FALSE;
}

// Entries for a single menu take precedence: if there are any, numbered menus are not looked at.
// S_FALSE means that the descriptor got nothing, for lack of a table or of matching entries.
BVRESULT LControl::CreateContextMenuDescriptor(const RCPtr<LMenuDescriptor> &descriptor) {
  if (!descriptor)
    return E_INVALIDARG;
  const RCPtr<LStringTable> table = GetStringTable();
  if (!table)
    return S_FALSE;
  Array<LStringTable::Entry> entries;
  table->GetEntriesWithPrefix(kSingleMenuPrefix, entries);
  if (entries.GetCount() > 0) {
    // The prefix has 13 units, so "CONTEXT_MENU.Edit" leaves the path "Edit".
    descriptor->FillFromKeyValues(CutIds(entries, WString(kSingleMenuPrefix).GetLength()));
    return S_OK;
  }
  table->GetEntriesWithPrefix(kMenuPrefix, entries);
  // WString orders by code units: the heads come out in ordinal order.
  std::set<WString> heads;
  for (uint32_t i = 0; i < entries.GetCount(); ++i) {
    const WString &id = entries.ElementAt(i).mFirst;
    const int32_t dot = id.Find(u".");
    if (dot >= 0)
      heads.insert(id.Left(static_cast<uint32_t>(dot)));
  }
  for (const WString &head : heads) {
    Array<LStringTable::Entry> menuEntries;
    table->GetEntriesWithPrefix(head, menuEntries);
    // A longer head's keys begin with this one too; cut by one unit more than the head, they
    // leave paths with an empty first piece, which the builder drops.
    const RCPtr<LMenuItemDescriptor> menu = LMenuItemDescriptor::Create(WString(), WString(), true, false);
    // The extra unit is the dot: head "CONTEXT_MENU2" has 13 units, and cutting 14 from
    // "CONTEXT_MENU2.Edit" leaves "Edit". For head "CONTEXT_MENU1" the key "CONTEXT_MENU10.Edit"
    // leaves ".Edit".
    menu->FillFromKeyValues(CutIds(menuEntries, head.GetLength() + 1));
    descriptor->InsertItem(descriptor->GetItemCount(), menu);
  }
  return heads.empty() ? S_FALSE : S_OK;
}

// Created on first use and then shared; after ReleaseMenuItemUpdater the next call makes a new
// one.
RCPtr<LMenuItemUpdater> LControl::GetMenuItemUpdater() {
  if (!mMenuItemUpdater)
    mMenuItemUpdater = LMenuItemUpdater::Create(RCPtr<LControl>(this));
  return mMenuItemUpdater;
}

// Null without an application, a control factory or a skin control of that name; callers must
// check.
RCPtr<LControl> LControl::CreateFromTemplate(const WString &name) {
  IApplicationServices *application = GetApplication();
  const RCPtr<LControlFactory> factory = application ? application->GetControlFactory() : nullptr;
  if (!factory)
    return {};
  const RCPtr<LControlDescriptor> descriptor = factory->FindSkinControl(name);
  if (!descriptor)
    return {};
  return factory->CreateControl(descriptor, RCPtr<LControl>(this));
}

void LControl::ReleaseMenuItemUpdater() {
  if (!mMenuItemUpdater)
    return;
  // Callers of GetMenuItemUpdater may still hold the updater, so it is detached from this control
  // before the reference is dropped.
  mMenuItemUpdater->ReleaseControl();
  mMenuItemUpdater.Reset();
}

}  // namespace BV
