/*
 * Calls the tab control's buttons and selection methods directly and checks pages, button values,
 * focus and the order of notifications. Show() has to run first in each test, since it builds the
 * control and sets mTabs, which the other helpers read. Listener records what the control
 * announces, while Redirector steps into a change by rewriting the index that the notification
 * carries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ButtonSkin.h"
#include "framework/controls/TabBecomingUnselectedParams.h"
#include "framework/controls/TabControl.h"

namespace controlstest {
namespace {

using namespace BV;
using buttontest::Listener;

// Redirects every change of tab to the tab at `redirect`.
class Redirector : public LNotificationClient {
public:
  static RCPtr<Redirector> Create(int32_t redirect) { return RCPtr<Redirector>(new Redirector(redirect)); }
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &notification) override {
    // The sender and this client share the parameter object, so the index written here is what the
    // control finds when the notification returns. Notifications with other data pass unchanged.
    if (const auto params = RCPtr<LTabBecomingUnselectedParams>::DynamicCast(notification->mData))
      params->newIndex = mRedirect;
    // The result is S_OK even for a refusal; the index alone carries the decision.
    return S_OK;
  }

protected:
  explicit Redirector(int32_t redirect) : mRedirect(redirect) {}
  ~Redirector() override = default;

private:
  int32_t mRedirect;
};

// Tabs "a", "b" and "c": radio buttons in "buttonHolder", the first on, and pages of the same
// names in "pageHolder".
class TabControlTest : public buttontest::ButtonSkin {
protected:
  // Without pages the skin has no "pageHolder" at all, rather than an empty one.
  void Show(bool withPages = true) {
    const std::vector<std::pair<std::string, std::string>> radio = {{"IS_RADIO", "true"}, {"AUTO_VALUE_SET", "true"}};
    // A copy, so that INITIAL_VALUE reaches only button "a" and the other two start off.
    std::vector<std::pair<std::string, std::string>> first = radio;
    first.push_back({"INITIAL_VALUE", "1"});
    const std::string buttons = Button("a", 0, 0, first, " TabStop=\"1\"") + Button("b", 40, 0, radio, " TabStop=\"2\"") +
                                Button("c", 80, 0, radio, " TabStop=\"3\"");
    std::string pages;
    for (const char *name : {"a", "b", "c"})
      pages += Sub("Framework.Panel", name, At(0, 0, 400, 280));
    LoadSkin(Sub("Framework.TabControl", "tabs", At(0, 0, 400, 300),
                 Sub("Framework.Panel", "buttonHolder", At(0, 0, 400, 20), buttons) +
                     (withPages ? Sub("Framework.Panel", "pageHolder", At(0, 20, 400, 280), pages) : "")));
    // Has to come before CreateRootControl, which needs the create function to make "tabs" from
    // the skin.
    mFactory->RegisterControlCreateFunction(u"Framework.TabControl", NewControl<LTabControl>);
    mMain = mFactory->CreateRootControl(u"main", mWindow);
    ASSERT_TRUE(mMain);
    mWindow->SetRootControl(mMain);
    mTabs = RCPtr<LTabControl>::DynamicCast(mMain->FindChild(u"tabs"));
    ASSERT_TRUE(mTabs);
    // Listening starts after the control is built, so the log holds only what the test itself
    // causes.
    mListener->Listen(mTabs, {LTabControl::kTabButtonClicked, LTabControl::kTabBecomingUnselected,
                              LTabControl::kTabSelected});
  }
  void Click(const char16_t *name) { mTabs->GetButtonByName(name)->OnLeftClick(Left(0)); }
  // The names of the pages shown.
  std::string ShownPages() {
    // Names are joined in tab order: "b" means that page alone, "ab" would mean two pages at once,
    // and an empty string none.
    std::string shown;
    for (int32_t i = 0; i < mTabs->GetTabCount(); ++i)
      if (mTabs->GetPage(i)->GetLayout()->IsVisible)
        shown += buttontest::Narrow(mTabs->GetPage(i)->GetName());
    return shown;
  }
  // Built like ShownPages(), so a second letter would reveal a radio button that was not switched
  // off.
  std::string ButtonsOn() {
    std::string on;
    for (int32_t i = 0; i < mTabs->GetTabCount(); ++i)
      if (mTabs->GetButton(i)->GetNormalizedValue() == 1.0)
        on += buttontest::Narrow(mTabs->GetButton(i)->GetName());
    return on;
  }

  RCPtr<Listener> mListener = Listener::Create();
  RCPtr<LTabControl> mTabs;
};

TEST_F(TabControlTest, AClickedTabShowsItsPageAloneAndAnnouncesTheChange) {
  Show();
  EXPECT_EQ(mTabs->GetSelectedName(), u"a");
  EXPECT_EQ(ShownPages(), "a");

  Click(u"b");
  // The whole log is compared, so a missing, repeated or reordered notification fails the test.
  EXPECT_EQ(mListener->log, (std::vector<std::string>{"tabs:NID_TAB_BUTTON_CLICKED", "tabs:NID_TAB_BECOMING_UNSELECTED",
                                                      "tabs:NID_TAB_SELECTED"}));
  EXPECT_EQ(ShownPages(), "b");
  EXPECT_EQ(ButtonsOn(), "b");
  EXPECT_EQ(mTabs->GetSelectedPage(), mTabs->GetPageByName(u"b"));

  // The selected tab clicked again: nothing is left, so nothing becomes unselected.
  mListener->log.clear();
  Click(u"b");
  EXPECT_EQ(mListener->log, (std::vector<std::string>{"tabs:NID_TAB_BUTTON_CLICKED", "tabs:NID_TAB_SELECTED"}));

  // An unknown name hides every page.
  EXPECT_EQ(mTabs->SelectTab(u"none"), S_OK);
  // SelectTab returns S_OK for the unknown name, so the missing page shows only in this state and
  // in the empty GetSelectedPage().
  EXPECT_EQ(ShownPages(), "");
  EXPECT_FALSE(mTabs->GetSelectedPage());
}

TEST_F(TabControlTest, AListenerRefusesOrRedirectsTheChange) {
  struct Row {
    int32_t redirect;
    const char *shown;
    const char *on;
  };
  // Refused (the current tab written back): the current button is on again and its page has
  // the focus. Redirected: the third tab.
  const Row rows[] = {{0, "a", "a"}, {2, "c", "c"}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.redirect);
    // Built anew for each row, so that both start with "a" selected.
    Show();
    const RCPtr<Redirector> redirector = Redirector::Create(row.redirect);
    ASSERT_TRUE(redirector->Subscribe(RCPtr<LNotificationDistributor>(mTabs), LTabControl::kTabBecomingUnselected, 0));
    // The click proposes index 1. The first row puts 0 in its place, so "a" stays; the second puts
    // 2, so "c" opens although "b" was clicked.
    Click(u"b");
    redirector->UnsubscribeAll();
    EXPECT_EQ(ShownPages(), row.shown);
    EXPECT_EQ(ButtonsOn(), row.on);
    // Focus may rest on the page itself or on a control inside it; either one passes.
    EXPECT_TRUE(mTabs->GetSelectedPage()->ContainsFocus() || mTabs->GetSelectedPage()->HasFocus());
  }
}

TEST_F(TabControlTest, WithoutAPageHolderEverySelectionFails) {
  Show(false);
  // "a" and index 0 name an existing button and index 3 names none, yet without a page holder they
  // all fail alike.
  EXPECT_EQ(mTabs->SelectTab(u"a"), E_FAIL);
  EXPECT_EQ(mTabs->SelectTabByIndex(0), E_FAIL);
  EXPECT_EQ(mTabs->SelectTabByIndex(3), E_FAIL);
  Click(u"b");
  EXPECT_TRUE(mListener->log.empty()) << "no button is listened to";
}

}  // namespace
}  // namespace controlstest
