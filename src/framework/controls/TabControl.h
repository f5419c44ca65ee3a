#pragma once

#include <cstdint>

#include "framework/controlbase/Control.h"
#include "framework/controls/Panel.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/notification/NotificationHandler.h"

namespace BV {

// Pages switched by a row of tab buttons (skin class "Framework.TabControl"): the children of
// "buttonHolder" are the tab buttons and those of "pageHolder" the pages, in the same order. A
// tab is known by its button's name. Selecting a tab shows its page alone and announces it;
// listeners of "NID_TAB_BECOMING_UNSELECTED" may redirect or refuse the change. UI thread only.
class LTabControl : public LPanel {
public:
  // Sent through the tab control's distributor: a tab button was clicked (data: the button),
  // a selected tab is about to be left (LTabBecomingUnselectedParams), a tab was selected (the
  // selected page, possibly none).
  static constexpr const char16_t *kTabButtonClicked = u"NID_TAB_BUTTON_CLICKED";
  static constexpr const char16_t *kTabBecomingUnselected = u"NID_TAB_BECOMING_UNSELECTED";
  static constexpr const char16_t *kTabSelected = u"NID_TAB_SELECTED";

  LTabControl(const RCPtr<LControl> &parent, const WString &name) : LPanel(parent, name) {}

  // The panel's, then the first tab in tab order is selected and the buttons' clicks select
  // their tabs. E_FAIL when the panel's fails or the holders or buttons are missing.
  BVRESULT Initialize() override;
  // Shown as a window's top control, the selected page takes the focus.
  void OnConditionsChanged(const RCPtr<LConditionsParam> &param) override;
  // The scroll view's; after a skin change the selected tab's page is the only one shown again.
  BVRESULT SetDescriptor(const RCPtr<LControlDescriptor> &descriptor) override;

  virtual int32_t GetTabCount();
  // The index of the button of that name (exact), -1 when none.
  virtual int32_t GetTabIndex(const WString &name);
  virtual int32_t GetSelectedIndex();
  virtual RCPtr<LControl> GetSelectedPage();
  virtual WString GetSelectedName();
  virtual RCPtr<LControl> GetPageByName(const WString &name);
  virtual RCPtr<LControl> GetPage(int32_t index);
  virtual RCPtr<LControl> GetButtonByName(const WString &name);
  virtual RCPtr<LControl> GetButton(int32_t index);
  // Selects a tab by its button's name: E_FAIL without holders, else 0 (an unknown name hides
  // every page), or the result of the tab a listener redirected to.
  virtual BVRESULT SelectTab(const WString &name);
  // Selects the tab of the button at that place in tab order; E_FAIL for no such button.
  virtual BVRESULT SelectTabByIndex(int32_t index);
  // Called by SelectTab before the new page is shown; does nothing here.
  virtual void OnTabSelected(int32_t) {}

  // "NID_LEFT_CLICK" of a tab button: selects its tab; a refused or redirected change turns the
  // selected tab's button on again and focuses its page. 1.
  BVRESULT OnTabButtonClick(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification);

  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override;
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) override;

protected:
  ~LTabControl() override = default;

private:
  // The holder's child at `index` in insertion order; null for none.
  static RCPtr<LControl> ChildAt(const RCPtr<LControl> &holder, int32_t index);

  RCPtr<LNotificationHandler<LTabControl>> mTabHandler;
  RCPtr<LControl> mButtonHolder;
  RCPtr<LControl> mPageHolder;
  WString mSelectedName;
};

}  // namespace BV
