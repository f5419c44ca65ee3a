#pragma once

#include <cstdint>

#include "framework/controlbase/ConditionsParam.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlDescriptor.h"
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controlbase/MenuItemState.h"
#include "framework/controlbase/MenuItemUpdater.h"
#include "framework/controls/ComboMenu.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

// The menu bar (skin class "Framework.MainMenu"): a row of titles, each a combo menu made from
// the skin's template title "templateMenu" (without one, the first title of the skin). It builds
// its menus from its string table when it is initialised: the titles from "MENU_LABEL.<n>" and
// the menus from the "CONTEXT_MENU<n>" entries, added only when there are as many titles as
// menus. The menus' commands are posted to the bar's window and delivered on its next idle pass.
// The bar asks one control, chosen by its holder, for the state of the entries, and remembers
// the control that had the focus before the user went into the menus: the focus and the edit
// commands go back there. The bar itself never takes the focus.
//
// The titles the skin puts into the bar are the fixed menus; those built or added later are the
// user menus, indexed from 0 after them. A menu's name is its control's name, its title its text.
// UI thread only.
class LMainMenu : public LControl {
public:
  static constexpr const char16_t *kTemplateMenuName = u"templateMenu";

  LMainMenu(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  // The object whose control answers for the state of every menu's entries: 1 when it is the one
  // stored already, else 0.
  int32_t SetMenuItemUpdater(const RCPtr<LMenuItemUpdater> &updater);
  // Inserts a user menu at the index (the number of user menus: at the end): its user-menu
  // index, E_INVALIDARG for an index beyond the user menus.
  BVRESULT InsertMenu(int32_t index, const WString &name, const WString &title,
                      const RCPtr<LMenuDescriptor> &descriptor);
  // Inserts a user menu before the named one (empty: at the end): its user-menu index,
  // E_INVALIDARG for a name no menu has.
  BVRESULT InsertMenuBefore(const WString &before, const WString &name, const WString &title,
                            const RCPtr<LMenuDescriptor> &descriptor);
  // Adds a title made from the template at the end of the bar: E_INVALIDARG when a child has the
  // name, else 0.
  BVRESULT AddMenuControl(const WString &name);
  // The number of titles, fixed and user ones.
  int32_t GetMenuCount();
  // The title at the index among all titles; null beyond them.
  RCPtr<LComboMenu> GetMenuAt(int32_t index);
  // The name of user menu i; empty when there is none.
  WString GetMenuName(int32_t index);
  // The index among all titles of the last one of that name; -1 when none.
  int32_t FindMenu(const WString &name);
  // The user-menu index of the named title; -1 when none has the name or it is a fixed one.
  int32_t IndexOfMenu(const WString &name);

  // The control that had the focus before the bar took it; null before.
  const RCPtr<LControl> &GetPreviousFocus() const { return mPreviousFocus; }

  // --- LControl ---

  // The control focused before the menus when it takes edit commands, else the parent's answer.
  RCPtr<LControl> GetEditTarget() override;
  // Gaining the focus path remembers the control that had the focus before.
  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override;
  // Every title's pop-up posts its commands to the window's queue.
  void OnAttachToRootWindow() override;
  // Asks the updater's control: 1 without updater, E_FAIL when its control is gone.
  BVRESULT UpdateMenuItemState(const RCPtr<LMenuDescriptor> &menu, int32_t index, const WString &command,
                               LMenuItemState &state) override;
  // A new skin: the user menus are made again from the new template with their names, titles and
  // entries. The base operation's result.
  BVRESULT SetDescriptor(const RCPtr<LControlDescriptor> &descriptor) override;
  BVRESULT Initialize() override;
  // The first title the skin gives (or the descriptor of a deferred "templateMenu") becomes the
  // template when there is none yet.
  BVRESULT AddChild(const RCPtr<LControl> &child, const RCPtr<LControlDescriptor> &descriptor) override;

protected:
  ~LMainMenu() override = default;

private:
  // Reads the titles and menus of the string table and inserts them.
  void BuildFromStringTable();
  // The title gives its pop-up the window's queue as owner, unless it has one (SetOwner refuses then).
  void SetPopupOwner(const RCPtr<LComboMenu> &menu);

  RCPtr<LControl> mPreviousFocus;
  RCPtr<LControlDescriptor> mTemplate;
  RCPtr<LMenuItemUpdater> mUpdater;
  int32_t mFixedMenuCount = 0;
  bool mTemplateFound = false;
};

}  // namespace BV
