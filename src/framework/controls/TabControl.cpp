/*
 * Shows one page at a time to match the chosen tab button, storing the selection as that button's
 * name. Indices are looked up from the name when needed, so no stored index has to follow changes
 * among the buttons. A click enters through OnNotification, goes to the handler's OnTabButtonClick
 * and ends in SelectTab, where selection by index and the refresh after a skin change also arrive.
 * Initialize finds the holders; without them the tab count is 0 and selecting fails.
 */
#include "framework/controls/TabControl.h"

#include "framework/controls/TabBecomingUnselectedParams.h"

namespace BV {

RCPtr<LControl> LTabControl::ChildAt(const RCPtr<LControl> &holder, int32_t index) {
  // A failed GetTabIndex gives -1, which ends here as a null child, so lookups can be chained
  // without a test in between.
  if (!holder || index < 0 || static_cast<uint32_t>(index) >= holder->GetChildren().GetCount())
    return RCPtr<LControl>();
  return holder->GetChildren().GetAt(static_cast<uint32_t>(index), kInsertionOrder);
}

BVRESULT LTabControl::Initialize() {
  if (Failed(LPanel::Initialize()))
    return E_FAIL;
  mButtonHolder = FindChild(u"buttonHolder");
  mPageHolder = FindChild(u"pageHolder");
  const BVRESULT result = SelectTabByIndex(0);
  // Success means that both holders exist, which the subscriptions below rely on.
  if (Failed(result))
    return result;
  mTabHandler = LNotificationHandler<LTabControl>::Create(this);
  LControl::ChildControlList &buttons = mButtonHolder->GetChildren();
  for (uint32_t i = 0; i < buttons.GetCount(); ++i)
    mTabHandler->Subscribe(&LTabControl::OnTabButtonClick,
                           RCPtr<LNotificationDistributor>(buttons.GetAt(i, kInsertionOrder)), kLeftClick);
  return result;
}

int32_t LTabControl::GetTabCount() {
  return mButtonHolder ? static_cast<int32_t>(mButtonHolder->GetChildren().GetCount()) : 0;
}

int32_t LTabControl::GetTabIndex(const WString &name) {
  // Searching from the last button down means that of two buttons with the same name the later one
  // is found.
  for (int32_t i = GetTabCount() - 1; i >= 0; --i)
    if (ChildAt(mButtonHolder, i)->GetName() == name)
      return i;
  return -1;
}

int32_t LTabControl::GetSelectedIndex() { return GetTabIndex(mSelectedName); }

RCPtr<LControl> LTabControl::GetSelectedPage() { return ChildAt(mPageHolder, GetSelectedIndex()); }

WString LTabControl::GetSelectedName() { return mSelectedName; }

RCPtr<LControl> LTabControl::GetPageByName(const WString &name) { return GetPage(GetTabIndex(name)); }

RCPtr<LControl> LTabControl::GetPage(int32_t index) {
  return index < GetTabCount() ? ChildAt(mPageHolder, index) : RCPtr<LControl>();
}

RCPtr<LControl> LTabControl::GetButtonByName(const WString &name) { return GetButton(GetTabIndex(name)); }

RCPtr<LControl> LTabControl::GetButton(int32_t index) { return ChildAt(mButtonHolder, index); }

BVRESULT LTabControl::SelectTabByIndex(int32_t index) {
  if (!mButtonHolder || index < 0 || index >= GetTabCount())
    return E_FAIL;
  return SelectTab(mButtonHolder->GetChildren().GetAt(static_cast<uint32_t>(index), kTabOrder)->GetName());
}

BVRESULT LTabControl::SelectTab(const WString &name) {
  if (!mButtonHolder || !mPageHolder)
    return E_FAIL;
  const int32_t current = GetSelectedIndex();
  // An unknown name gives -1. Unless a listener redirects, the name is still stored, OnTabSelected
  // gets -1 and the final notification carries a null page.
  const int32_t next = GetTabIndex(name);
  // Selecting the current tab again skips the question to listeners, but the rest still runs and
  // repeats kTabSelected.
  if (current >= 0 && current != next) {
    const RCPtr<LTabBecomingUnselectedParams> params = LTabBecomingUnselectedParams::Create(current, next);
    Notify(LNotification::Create(kTabBecomingUnselected, RCPtr<LRefCountedObject>(params)));
    // Pages and name are untouched so far, so another choice simply starts a new selection. That
    // pass asks the listeners again unless it leads to the current tab.
    if (params->newIndex != next)
      return SelectTabByIndex(params->newIndex);
  }
  for (int32_t i = GetTabCount() - 1; i >= 0; --i)
    if (i != next)
      if (const RCPtr<LControl> page = GetPage(i))
        page->SetVisible(false);
  // Stored before OnTabSelected and kTabSelected, so code called from there already reads the new
  // selection.
  mSelectedName = name;
  OnTabSelected(next);
  if (const RCPtr<LControl> page = GetPage(next))
    page->SetVisible(true);
  Notify(LNotification::Create(kTabSelected, RCPtr<LRefCountedObject>(GetSelectedPage())));
  return S_OK;
}

BVRESULT LTabControl::OnTabButtonClick(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &) {
  const RCPtr<LControl> button = RCPtr<LControl>::DynamicCast(sender);
  if (!button)
    return S_FALSE;
  const int32_t clicked = GetTabIndex(button->GetName());
  if (clicked >= 0)
    Notify(LNotification::Create(kTabButtonClicked, RCPtr<LRefCountedObject>(button)));
  SelectTab(button->GetName());
  // Read back instead of reusing the clicked index, because a listener may have sent the selection
  // elsewhere.
  const int32_t selected = GetSelectedIndex();
  if (selected >= 0) {
    // A refused or redirected change: the selected tab's radio button is on again.
    if (selected != clicked)
      GetButton(selected)->SetNormalizedValue(1.0);
    if (const RCPtr<LControl> page = GetPage(selected))
      page->SetFocus(true);
  }
  return S_FALSE;
}

void LTabControl::OnConditionsChanged(const RCPtr<LConditionsParam> &param) {
  if (param->Changed(kVisible) && (param->mNew & kVisible) && !GetParent() && GetRootWindow())
    if (const RCPtr<LControl> page = GetSelectedPage())
      page->SetFocus(true);
  LPanel::OnConditionsChanged(param);
}

BVRESULT LTabControl::SetDescriptor(const RCPtr<LControlDescriptor> &descriptor) {
  const BVRESULT result = LPanel::SetDescriptor(descriptor);
  // The stored name is reselected, so listeners are not asked for consent, but OnTabSelected and
  // kTabSelected come again.
  if (IsCreated())
    SelectTab(mSelectedName);
  return result;
}

BVRESULT LTabControl::OnNotification(const RCPtr<LNotificationDistributor> &sender,
                                     const RCPtr<LNotification> &notification) {
  if (mTabHandler && IsCreated()) {
    const BVRESULT result = mTabHandler->Dispatch(sender, notification);
    // Any result other than S_OK ends here, and the panel does not get the notification.
    if (result != S_OK)
      return result;
  }
  return LPanel::OnNotification(sender, notification);
}

BVRESULT LTabControl::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mTabHandler)
    mTabHandler->Unsubscribe(distributor, id);
  return LPanel::Unsubscribe(distributor, id);
}

}  // namespace BV
