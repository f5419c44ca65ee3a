/*
 * Runs a menu bar whose titles are LComboMenu children, taken in insertion order. The first
 * mFixedMenuCount of them come with the skin; further ones are cloned from mTemplate and can be
 * inserted by index or name. Indices taken and returned by the inserting methods leave out the
 * fixed titles, whereas GetMenuAt and FindMenu count them. Initialize settles template and fixed
 * count and then adds menus from the string table, and SetDescriptor carries added menus over to a
 * new skin. The bar also remembers which control had the focus before it, for edit commands.
 */
#include "framework/controls/MainMenu.h"

#include <vector>

#include "framework/controlbase/ControlFactory.h"
#include "framework/core/ApplicationServices.h"

namespace BV {

namespace {

constexpr const char16_t *kTitlePrefix = u"MENU_LABEL.";
constexpr const char16_t *kSingleMenuPrefix = u"CONTEXT_MENU.";

// The value of the decimal digits at the start of the text; 0 without any.
uint32_t LeadingNumber(const WString &text) {
  uint32_t value = 0;
  const char16_t *chars = text.GetChars();
  // The bound stops the loop once the value has reached 100000, so the result stays at or below
  // 999999 and cannot overflow. "12abc" gives 12.
  for (uint32_t i = 0; chars[i] >= u'0' && chars[i] <= u'9' && value < 100000; ++i)
    value = value * 10 + static_cast<uint32_t>(chars[i] - u'0');
  return value;
}

}  // namespace

int32_t LMainMenu::SetMenuItemUpdater(const RCPtr<LMenuItemUpdater> &updater) {
  // Returns 1 when nothing changes and 0 when the updater is replaced.
  if (mUpdater == updater)
    return 1;
  mUpdater = updater;
  return 0;
}

BVRESULT LMainMenu::InsertMenu(int32_t index, const WString &name, const WString &title,
                               const RCPtr<LMenuDescriptor> &descriptor) {
  // An index equal to the number of added menus is allowed and appends: GetMenuName finds no menu
  // there and returns an empty name, which InsertMenuBefore takes as the end.
  if (index < 0 || index > GetMenuCount() - mFixedMenuCount)
    return E_INVALIDARG;
  return InsertMenuBefore(GetMenuName(index), name, title, descriptor);
}

BVRESULT LMainMenu::InsertMenuBefore(const WString &before, const WString &name, const WString &title,
                                     const RCPtr<LMenuDescriptor> &descriptor) {
  // A new title is always created at the end of the bar, so inserting means shifting contents and
  // not controls. With fixed A and added B and C, inserting N before C gives position 2: the new
  // fourth title takes over C, the third becomes N, and 1 is returned.
  int32_t position = GetMenuCount();
  if (!before.IsEmpty()) {
    // A fixed title is not found here either, so nothing can be inserted ahead of one.
    const int32_t index = IndexOfMenu(before);
    if (index < 0)
      return E_INVALIDARG;
    position = index + mFixedMenuCount;
  }
  // Two menus of one name would leave the bar without a title at the place: refused.
  const BVRESULT added = AddMenuControl(name);
  if (Failed(added))
    return added;
  // The titles from `position` on move one place to the right, each taking its left
  // neighbour's entries, title and name; a neighbour gives its name up for a moment first, so that
  // two titles never share one.
  for (int32_t b = GetMenuCount() - 1; b > position; --b) {
    // Runs from the end down, so each title is read before its own contents are overwritten.
    const RCPtr<LComboMenu> menu = GetMenuAt(b);
    const RCPtr<LComboMenu> left = GetMenuAt(b - 1);
    if (const RCPtr<LPopupMenu> popup = menu->GetPopupMenu())
      if (const RCPtr<LMenuDescriptor> entries = left->GetMenuDescriptor())
        popup->SetMenuDescriptor(entries);
    menu->SetText(left->GetText());
    const WString leftName = left->GetName();
    GetChildren().RenameChild(RCPtr<LControl>(left), leftName + u"_");
    GetChildren().RenameChild(RCPtr<LControl>(menu), leftName);
  }
  const RCPtr<LComboMenu> menu = GetMenuAt(position);
  if (const RCPtr<LPopupMenu> popup = menu->GetPopupMenu())
    popup->SetMenuDescriptor(descriptor);
  menu->SetText(title);
  // By now the new control has passed `name` on if anything was shifted, so the name is free for
  // this title.
  GetChildren().RenameChild(RCPtr<LControl>(menu), name);
  return position - mFixedMenuCount;
}

BVRESULT LMainMenu::AddMenuControl(const WString &name) {
  // The name must be new among all children of the bar, not just among the titles.
  if (FindChild(name))
    return E_INVALIDARG;
  IApplicationServices *application = GetApplication();
  const RCPtr<LControlFactory> factory = application ? application->GetControlFactory() : RCPtr<LControlFactory>();
  if (!factory || !mTemplate || !mTemplate->GetLayout())
    return E_FAIL;
  // A copy, because the position is changed below and the template has to serve for later titles
  // too.
  const RCPtr<LLayoutDescriptor> layout = mTemplate->GetLayout()->Copy();
  const int32_t count = GetMenuCount();
  // Each new title begins where the last one ends; the first one after a template of the skin
  // keeps the template's place.
  if (count > 0 && (count > mFixedMenuCount || !mTemplateFound)) {
    layout->XPositionToControl = {LayoutFields::kPositionSibling, GetMenuAt(count - 1)->GetName()};
    layout->XPositionRel = 1.0f;
    layout->XPositionAbs = 0.0;
    layout->XPlacementAnchor = 0.0f;
  }
  // The factory gets the bar as parent; InsertMenuBefore counts on finding the new title among the
  // children as soon as this method has succeeded.
  const RCPtr<LComboMenu> menu = RCPtr<LComboMenu>::DynamicCast(
      factory->CreateControl(factory->CloneDescriptor(mTemplate, layout, name), RCPtr<LControl>(this)));
  if (!menu)
    return E_FAIL;
  menu->StopFocusInheritance();
  if (const RCPtr<LPopupMenu> popup = menu->GetPopupMenu())
    popup->SetMenuItemUpdater(LControl::GetMenuItemUpdater());
  // Outside a window there is no queue to hand over yet; OnAttachToRootWindow then does this for
  // every title.
  if (GetRootWindow())
    SetPopupOwner(menu);
  return S_OK;
}

int32_t LMainMenu::GetMenuCount() {
  int32_t count = 0;
  for (uint32_t i = 0; i < GetChildren().GetCount(); ++i)
    if (RCPtr<LComboMenu>::DynamicCast(GetChildren().GetAt(i, kInsertionOrder)))
      ++count;
  return count;
}

RCPtr<LComboMenu> LMainMenu::GetMenuAt(int32_t index) {
  for (uint32_t i = 0; i < GetChildren().GetCount() && index >= 0; ++i) {
    const RCPtr<LComboMenu> menu = RCPtr<LComboMenu>::DynamicCast(GetChildren().GetAt(i, kInsertionOrder));
    // The index goes down only on titles, so other kinds of children do not count. A negative or
    // too large index yields an empty pointer.
    if (menu && index-- == 0)
      return menu;
  }
  return RCPtr<LComboMenu>();
}

WString LMainMenu::GetMenuName(int32_t index) {
  // Takes an index without the fixed titles and returns an empty name if there is no such menu.
  const RCPtr<LComboMenu> menu = index >= 0 ? GetMenuAt(index + mFixedMenuCount) : RCPtr<LComboMenu>();
  return menu ? menu->GetName() : WString();
}

int32_t LMainMenu::FindMenu(const WString &name) {
  for (int32_t i = GetMenuCount() - 1; i >= 0; --i)
    if (GetMenuAt(i)->GetName() == name)
      return i;
  return -1;
}

int32_t LMainMenu::IndexOfMenu(const WString &name) {
  const int32_t index = FindMenu(name);
  // Covers fixed titles as well as a name not found, since -1 is below any fixed count.
  return index < mFixedMenuCount ? -1 : index - mFixedMenuCount;
}

RCPtr<LControl> LMainMenu::GetEditTarget() {
  // While the menu has the focus, edit commands still go to the control that had it before,
  // provided it accepts them; otherwise the parent decides.
  if (mPreviousFocus && mPreviousFocus->AcceptsEditCommands())
    return mPreviousFocus;
  const RCPtr<LControl> &parent = GetParent();
  return parent ? parent->GetEditTarget() : RCPtr<LControl>();
}

void LMainMenu::OnConditionsChanged(const RCPtr<LConditionsParam> &param) {
  LControl::OnConditionsChanged(param);
  const RCPtr<IRootWindow> &window = GetRootWindow();
  // Acts only when the focus enters the bar. Moving between titles leaves the condition unchanged,
  // so the remembered control is not replaced by one of the bar's own.
  if (window && param->Changed(kContainsFocus) && (param->mNew & kContainsFocus) != 0)
    mPreviousFocus = window->GetLastFocusControl();
}

void LMainMenu::OnAttachToRootWindow() {
  for (int32_t i = GetMenuCount() - 1; i >= 0; --i)
    SetPopupOwner(GetMenuAt(i));
  LControl::OnAttachToRootWindow();
}

BVRESULT LMainMenu::UpdateMenuItemState(const RCPtr<LMenuDescriptor> &menu, int32_t index, const WString &command,
                                        LMenuItemState &state) {
  // Having no updater gives S_FALSE, while an updater without a control is a failure; otherwise
  // its control decides the state.
  if (!mUpdater)
    return S_FALSE;
  const RCPtr<LControl> &control = mUpdater->GetControl();
  if (!control)
    return E_FAIL;
  return control->UpdateMenuItemState(menu, index, command, state);
}

BVRESULT LMainMenu::SetDescriptor(const RCPtr<LControlDescriptor> &descriptor) {
  if (!IsCreated() || !descriptor)
    return LControl::SetDescriptor(descriptor);
  struct SavedMenu {
    RCPtr<LMenuDescriptor> entries;
    WString title;
    WString name;
  };
  std::vector<SavedMenu> saved;
  // Only added menus are saved, as the fixed ones belong to the descriptor. This has to happen
  // before the base class applies the new one.
  for (int32_t i = mFixedMenuCount; i < GetMenuCount(); ++i) {
    const RCPtr<LComboMenu> menu = GetMenuAt(i);
    saved.push_back({menu->GetMenuDescriptor(), menu->GetText(), menu->GetName()});
  }
  // AddChild takes a title's descriptor only while there is no template, so the previous one has
  // to go first.
  mTemplate.Reset();
  const BVRESULT result = LControl::SetDescriptor(descriptor);
  // The skin's template title stays out of the bar; its new descriptor is the template.
  const RCPtrArray<LControlDescriptor> &children = descriptor->GetChildren();
  for (uint32_t i = 0; i < children.GetCount(); ++i)
    if (children.ElementAt(i)->GetName() == kTemplateMenuName)
      mTemplate = children.ElementAt(i);
  for (uint32_t i = 0; i < saved.size(); ++i) {
    AddMenuControl(saved[i].name);
    // Added menus follow the fixed ones in the order they were saved, so the i-th is looked up
    // just behind them.
    const RCPtr<LComboMenu> menu = GetMenuAt(mFixedMenuCount + static_cast<int32_t>(i));
    if (!menu)
      continue;
    if (const RCPtr<LPopupMenu> popup = menu->GetPopupMenu(); popup && saved[i].entries)
      popup->SetMenuDescriptor(saved[i].entries);
    menu->SetText(saved[i].title);
  }
  return result;
}

BVRESULT LMainMenu::Initialize() {
  const BVRESULT result = LControl::Initialize();
  SetNotFocusable(true);
  LControl::ChildControlList &children = GetChildren();
  // Goes backwards, so a child that drops out through Teardown does not shift the ones still to be
  // visited.
  for (int32_t i = static_cast<int32_t>(children.GetCount()) - 1; i >= 0; --i) {
    const RCPtr<LComboMenu> menu =
        RCPtr<LComboMenu>::DynamicCast(children.GetAt(static_cast<uint32_t>(i), kInsertionOrder));
    if (!menu)
      continue;
    // The named template replaces any descriptor taken before it. It is torn down and not counted,
    // as it serves only as a pattern.
    if (menu->GetName() == kTemplateMenuName) {
      mTemplate = menu->GetDescriptor();
      menu->Teardown();
      mTemplateFound = true;
      continue;
    }
    menu->StopFocusInheritance();
    if (const RCPtr<LPopupMenu> popup = menu->GetPopupMenu())
      popup->SetMenuItemUpdater(LControl::GetMenuItemUpdater());
    ++mFixedMenuCount;
    if (!mTemplate)
      mTemplate = menu->GetDescriptor();
  }
  // Has to follow the loop, because InsertMenu needs both the template and the final fixed count.
  // Failures in it do not affect the result.
  BuildFromStringTable();
  return result;
}

void LMainMenu::BuildFromStringTable() {
  const RCPtr<LStringTable> table = GetStringTable();
  if (!table)
    return;
  Array<LStringTable::Entry> entries;
  table->GetEntriesWithPrefix(kTitlePrefix, entries);
  std::vector<WString> titles(entries.GetCount());
  const int32_t prefixLength = static_cast<int32_t>(WString(kTitlePrefix).GetLength());
  for (uint32_t i = 0; i < entries.GetCount(); ++i) {
    // The number behind the prefix is the place in the bar. Gaps stay as empty titles: among two
    // entries, a number 3 makes the list four long, which then has to match four menus.
    const uint32_t index = LeadingNumber(entries.ElementAt(i).mFirst.Mid(prefixLength));
    if (index >= titles.size())
      titles.resize(index + 1);
    titles[index] = entries.ElementAt(i).mSecond;
  }
  // One menu of "CONTEXT_MENU." keys fills the descriptor itself; several come as its entries.
  const RCPtr<LMenuDescriptor> read = LMenuDescriptor::Create();
  CreateContextMenuDescriptor(read);
  std::vector<RCPtr<LMenuDescriptor>> menus;
  Array<LStringTable::Entry> single;
  table->GetEntriesWithPrefix(kSingleMenuPrefix, single);
  if (single.GetCount() > 0)
    menus.push_back(read);
  else
    for (uint32_t i = 0; i < read->GetItemCount(); ++i)
      menus.push_back(RCPtr<LMenuDescriptor>(read->GetItem(i)));
  // Titles and menus are paired by position, so with unequal counts none are added.
  if (menus.size() != titles.size())
    return;
  int32_t failed = 0;
  // Each failure moves later menus one place forward to leave no gap: if the second of three is
  // refused, the third goes in at index 1. The title doubles as the name, so a repeated title is
  // refused.
  for (uint32_t i = 0; i < menus.size(); ++i)
    if (Failed(InsertMenu(static_cast<int32_t>(i) - failed, titles[i], titles[i], menus[i])))
      ++failed;
}

BVRESULT LMainMenu::AddChild(const RCPtr<LControl> &child, const RCPtr<LControlDescriptor> &descriptor) {
  // The template may arrive as a descriptor without a control; it is kept as the pattern and does
  // not become a child.
  if (!child) {
    if (descriptor && descriptor->GetName() == kTemplateMenuName) {
      mTemplate = descriptor;
      return S_OK;
    }
    return LControl::AddChild(child, descriptor);
  }
  const BVRESULT result = LControl::AddChild(child, descriptor);
  // Until a template is known, the first title added lends its descriptor, so a skin without a
  // named template can still grow its bar.
  if (!mTemplate && RCPtr<LComboMenu>::DynamicCast(child))
    mTemplate = descriptor;
  return result;
}

void LMainMenu::SetPopupOwner(const RCPtr<LComboMenu> &menu) {
  const RCPtr<IRootWindow> &window = GetRootWindow();
  const RCPtr<LPopupMenu> popup = menu ? menu->GetPopupMenu() : RCPtr<LPopupMenu>();
  // Needs both a window and a popup; without them the call does nothing, which lets callers pass
  // an empty menu.
  if (window && popup)
    popup->SetOwner(window->GetNotificationQueue());
}

}  // namespace BV
