/*
 * Tests how a control finds its tooltip, opens its context menu, builds a menu from string tables
 * and passes menu commands on. SetUp writes skins and texts to a temporary folder, loads them
 * through the factory and hangs the resulting tree in a fake window. The factory makes fake
 * controls by class name, and these append each call to the shared sLog, so a test clears the log,
 * acts and compares the whole sequence. Menu descriptors are compared as text produced by Dump.
 * For commands, recording clients listen at the window and at the application's notification
 * center, and both are run before their lists are checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controlbase/GlobalHotKeyManager.h"
#include "framework/controlbase/IPopupMenu.h"
#include "framework/controlbase/IToolTip.h"
#include "framework/controlbase/KeyCode.h"
#include "MenuDump.h"
#include "framework/controlbase/MouseButtonParam.h"
#include "framework/notification/NotificationCenterManager.h"
#include "framework/notification/NotificationHandler.h"
#include "support/FakeRootWindow.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"
#include "support/TestTexts.h"

namespace BV {
namespace {

using menutest::Dump;
using menutest::Narrow;

// What the test controls were asked to do, in order.
std::vector<std::string> sLog;

// The entry includes the menu's visibility at the moment of the call, so the log shows not only
// that the owner was asked to prepare the menu but that this happened before the menu appeared.
class PlainControl : public LControl {
public:
  PlainControl(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  void PrepareContextMenu(const RCPtr<LControl> &menu) override {
    sLog.push_back("PrepareContextMenu " + Narrow(menu->GetName()) + (menu->IsVisible(false) ? " shown" : " hidden"));
  }

protected:
  ~PlainControl() override = default;
};

// Records how it is armed and hidden; hiding lets the parent release it, as a tooltip does.
class FakeToolTip : public LControl, public IToolTip {
public:
  FakeToolTip(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  BVRESULT BeginShow() override {
    sLog.push_back("BeginShow " + Narrow(GetText()));
    return S_OK;
  }
  BVRESULT Hide() override {
    sLog.push_back("Hide");
    // The release is deferred, because the parent's reference may be the last one and this method
    // is still running on the object. The fake must have a parent when Hide is called, since the
    // result of GetParent is used unchecked.
    return GetParent()->ReleaseChildLater(RCPtr<LControl>(this));
  }

protected:
  ~FakeToolTip() override = default;
};

class FakePopupMenu : public LControl, public IPopupMenu {
public:
  FakePopupMenu(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

  bool SetVisible(bool visible) override {
    // Calls made before the control counts as created are carried out but not logged. The log then
    // holds just the visibility changes made while the menu is being opened, which the expected
    // sequence relies on.
    if (IsCreated())
      sLog.push_back(visible ? "SetVisible true" : "SetVisible false");
    return LControl::SetVisible(visible);
  }
  BVRESULT SetMenuDescriptor(const RCPtr<LMenuDescriptor> &descriptor) override {
    sLog.push_back("SetMenuDescriptor " + Dump(*descriptor));
    // Keeps a reference to the descriptor itself, so that a test can compare pointers and prove
    // that the owner's descriptor was handed over and not a copy.
    mMenu = descriptor;
    return S_OK;
  }
  BVRESULT Popup() override {
    sLog.push_back("Popup");
    return S_OK;
  }

  RCPtr<LMenuDescriptor> mMenu;

protected:
  ~FakePopupMenu() override = default;
};

// Writes down the notifications it receives and whether they carried data.
class RecordingClient : public LNotificationClient {
public:
  static RCPtr<RecordingClient> Create() { return RCPtr<RecordingClient>(new RecordingClient()); }
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &notification) override {
    // The suffix makes unexpected data visible: a test that expects the bare command name fails if
    // the notification arrived with data attached.
    mReceived.push_back(Narrow(NotificationIDToName(notification->mID)) + (notification->mData ? " with data" : ""));
    return S_OK;
  }
  std::vector<std::string> mReceived;

protected:
  RecordingClient() = default;
  ~RecordingClient() override = default;
};

std::string Param(const std::string &id, const std::string &text) {
  // The text goes into the XML as it is, without escaping, so callers must not pass markup
  // characters. Blanks are kept, which the "True " case needs.
  return "<CreateParam ID=\"" + id + "\">" + text + "</CreateParam>";
}

// A plain control with the create parameters and children given.
std::string Plain(const std::string &name, const std::string &params = std::string(),
                  const std::string &children = std::string()) {
  // Empty arguments leave their element out altogether, so Plain("plain") yields a SubControl with
  // no parameter list and no skin. Children are wrapped in a Skin element that carries the
  // control's own name.
  return "<SubControl Class=\"Test.Plain\" Name=\"" + name + "\">" +
         (params.empty() ? "" : "<CreateParamList>" + params + "</CreateParamList>") +
         (children.empty() ? "" : "<Skin Name=\"" + name + "\">" + children + "</Skin>") + "</SubControl>";
}

// The id joins two names with a bar: class and control name for the children, application and
// control name for the root control. Every text is written under the same single locale.
std::string Table(const std::string &id, const menutest::Texts &texts) {
  std::string table = "<StringTable ID=\"" + id + "\">";
  for (const auto &[key, text] : texts)
    table += "<String ID=\"" + key + "\"><Locale LCID=\"9\">" + text + "</Locale></String>";
  return table + "</StringTable>";
}

// Create parameter with which a control without a tooltip text of its own borrows its parent's.
// The fixture spells the value True, TRUE, true and "True " to show that case and a trailing blank
// do not matter.
const char *const kUseParent = "USE_PARENT_TOOLTIP";

class ControlMenusTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The log is a global of this file and outlives each fixture, so entries of an earlier test
    // would otherwise show up in this one.
    sLog.clear();
    mFactory->RegisterControlCreateFunction(u"Test.Plain", NewControl<PlainControl>);
    mFactory->RegisterControlCreateFunction(u"Test.ToolTip", NewControl<FakeToolTip>);
    mFactory->RegisterControlCreateFunction(u"Test.PopupMenu", NewControl<FakePopupMenu>);
    // Each child stands for one case of the tests below. "inner" sits one level deeper, inside
    // "group", so that borrowing a tooltip has to pass through two parents.
    const std::string children =
        Plain("own", Param(kUseParent, "True")) + Plain("lends", Param(kUseParent, "True ")) + Plain("plain") +
        Plain("refuses", Param(kUseParent, "false")) +
        Plain("group", Param(kUseParent, "TRUE"), Plain("inner", Param(kUseParent, "true"))) + Plain("shipped") +
        Plain("single") + Plain("tens") + Plain("bare");
    // The two templates stand beside "main" in skin "one" only. Skin "two" has a "main" but no
    // templates, which MissingTemplatesShowNothing depends on.
    const std::string templates = "<SubControl Class=\"Test.ToolTip\" Name=\"toolTip\"/>"
                                  "<SubControl Class=\"Test.PopupMenu\" Name=\"contextMenu\"/>";
    BV::Test::WriteTextFile(mFolder / "Skins.xml",
                            "<Root><Application Name=\"PresetEditor\"><Skins><Skin Name=\"one\">" + templates +
                                Plain("main", "", children) + "</Skin><Skin Name=\"two\">" + Plain("main") +
                                "</Skin></Skins></Application></Root>");
    // The keys of "shipped" are listed out of order on purpose of the check: the menu must come
    // out sorted by the numbers in the keys, not in the order of the table. "MENU_LABEL.00" adds
    // nothing to the expected menu.
    const std::string tables =
        Table("PresetEditor|main", {{"TOOLTIP", "Main tip"}}) + Table("Test.Plain|own", {{"TOOLTIP", "Own tip"}}) +
        Table("Test.Plain|shipped",
              {{"CONTEXT_MENU1.01.NID_MENU_HELP_ABOUT_REQ", "About | About Oskeva Ferros Rev2 Preset Editor"},
               {"CONTEXT_MENU0.06.NID_MENU_FILE_EXIT_REQ", "Exit|Exit Oskeva Ferros Rev2 Preset Editor"},
               {"CONTEXT_MENU0.05.-", "-"},
               {"CONTEXT_MENU0.04.NID_MENU_FILE_SAVE_PRESET_TO_FILE", "Save Settings | Save Settings to disk"},
               {"CONTEXT_MENU1.00.NID_MENU_HELP_OPEN_USER_GUIDE_REQ", "Open User Guide | Open User Guide on web"},
               {"CONTEXT_MENU0.03.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", "Open Settings | Open Settings from disk."},
               {"CONTEXT_MENU0.02.-", "-"},
               {"CONTEXT_MENU0.01.NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE",
                "Get Settings | Get preset from the controller"},
               {"CONTEXT_MENU0.00.NID_MENU_FILE_SEND_PRESET_TO_DEVICE",
                "Send Settings | Send this preset to the controller."},
               {"MENU_LABEL.00", "File"}}) +
        Table("Test.Plain|single",
              {{"CONTEXT_MENU0.00.NID_C", "C"}, {"CONTEXT_MENU.01.NID_B", "B"}, {"CONTEXT_MENU.00.NID_A", "A"}}) +
        Table("Test.Plain|tens",
              {{"CONTEXT_MENU10.01.NID_ELEVEN", "Eleven"}, {"CONTEXT_MENU10.00.NID_TEN", "Ten"},
               {"CONTEXT_MENU1.00.NID_ONE", "One"}}) +
        Table("Test.Plain|bare", {{"CONTEXT_MENUX", "no dot"}, {"TOOLTIP", "Bare"}});
    ASSERT_EQ(BV::Test::LoadTestTexts(*mFactory, mFolder, "<Tables>" + tables + "</Tables>"), S_OK);
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    mMain = mFactory->CreateRootControl(u"main", mWindow);
    // A fatal failure in SetUp keeps the test body from running, so tests may use mMain without
    // checking it. TearDown still runs in that case.
    ASSERT_TRUE(mMain);
    mWindow->SetRootControl(mMain);
  }

  // Takes the tree out of the window before the members are destroyed. The last test has already
  // done this itself, so the call must also work on a window without a root.
  void TearDown() override { mWindow->SetRootControl(RCPtr<LControl>()); }

  RCPtr<LControl> Find(const char16_t *name) const {
    // Looks among the direct children of "main" first and then only inside "group"; deeper levels
    // are not searched. An unknown name gives a null pointer, which the tests do not check for, so
    // use names that SetUp creates.
    if (const RCPtr<LControl> &child = mMain->FindChild(name))
      return child;
    return mMain->FindChild(u"group")->FindChild(name);
  }

  BV::Test::TemporaryFolder mFolder;
  // Members are initialised in the order they are declared. The factory has to stay above the
  // application, which is created with it.
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::TestApplication> mApplication = BV::Test::TestApplication::Create(mFactory);
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<LControl> mMain;
};

TEST_F(ControlMenusTest, TooltipsComeFromTheOwnersText) {
  struct Case {
    const char16_t *control;
    const char *owner;
    const char *shown;  // the text the tooltip is armed with; null: no tooltip
  } const cases[] = {
      {u"own", "own", "Own tip"},        // its own text wins over USE_PARENT_TOOLTIP
      {u"lends", "main", "Main tip"},    // "True " with a trailing blank
      {u"plain", "plain", nullptr},      // neither text nor parameter
      {u"refuses", "refuses", nullptr},  // "false"
      {u"inner", "main", "Main tip"},    // lent through a parent that lends too
  };
  // For "inner" the search climbs from inner to group, which lends too, and ends at main, whose
  // text is "Main tip". Asking an owner without a text to show and hide a tooltip still returns
  // S_OK, but creates no child and leaves the log empty.
  for (const Case &c : cases) {
    sLog.clear();
    const RCPtr<LControl> owner = Find(c.control)->GetToolTipOwner();
    EXPECT_EQ(Narrow(owner->GetName()), c.owner) << Narrow(c.control);
    EXPECT_EQ(owner->ShowToolTip(true), S_OK);
    EXPECT_EQ(static_cast<bool>(owner->FindChild(LControl::kToolTipTemplate)), c.shown != nullptr);
    EXPECT_EQ(owner->ShowToolTip(false), S_OK);
    const std::vector<std::string> expected =
        c.shown ? std::vector<std::string>{std::string("BeginShow ") + c.shown, "Hide"} : std::vector<std::string>();
    EXPECT_EQ(sLog, expected) << Narrow(c.control);
  }
}

TEST_F(ControlMenusTest, ARightClickOpensTheContextMenuHiddenPreparedThenPoppedUp) {
  const RCPtr<LControl> own = Find(u"own");
  const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
  menu->InsertNewItem(0, u"A", u"NID_A", true, false);
  // This descriptor is what makes the control open a menu on a right click; "plain" below gets the
  // same click without one.
  own->SetMenuDescriptor(menu);
  const RCPtr<LMouseButtonParam> click = LMouseButtonParam::Create(4, {1, 1}, 0, false, 0, 0);

  EXPECT_EQ(own->OnRightClick(click), S_OK);
  // The order matters: the menu is hidden first, then filled, then offered to its owner for
  // changes, and only then popped up, so nothing half prepared is seen.
  const std::vector<std::string> expected = {"SetVisible false", "SetMenuDescriptor A=NID_A",
                                             "PrepareContextMenu contextMenu hidden", "Popup"};
  EXPECT_EQ(sLog, expected);
  // The cast gives a null pointer if the child is of another type, hence the fatal check before
  // mMenu is read.
  const RCPtr<FakePopupMenu> opened = RCPtr<FakePopupMenu>::DynamicCast(own->FindChild(LControl::kContextMenuTemplate));
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->mMenu.Get(), menu.Get());

  sLog.clear();
  const RCPtr<LControl> plain = Find(u"plain");
  EXPECT_EQ(plain->OnRightClick(click), S_OK);
  EXPECT_TRUE(sLog.empty()) << "no menu descriptor, no menu";
  EXPECT_FALSE(plain->FindChild(LControl::kContextMenuTemplate));
}

TEST_F(ControlMenusTest, MissingTemplatesShowNothing) {
  // Index 1 selects skin "two". The tree was built earlier from skin "one", so the test also shows
  // that templates are looked up in the skin that is current when the tooltip or menu is asked
  // for.
  mFactory->SetCurrentSkinIndex(1);
  const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
  menu->InsertNewItem(0, u"A", u"NID_A", true, false);
  EXPECT_EQ(mMain->ShowToolTip(true), S_OK);
  EXPECT_EQ(mMain->ShowContextMenu(menu), S_OK);
  EXPECT_EQ(mMain->ShowToolTip(false), S_OK);
  EXPECT_FALSE(mMain->FindChild(LControl::kToolTipTemplate));
  EXPECT_FALSE(mMain->FindChild(LControl::kContextMenuTemplate));
  EXPECT_TRUE(sLog.empty());
}

TEST_F(ControlMenusTest, MenusFromTheStringTable) {
  // A key such as "CONTEXT_MENU0.06.NID_MENU_FILE_EXIT_REQ" gives the group (0), the place within
  // it (06) and the command. The text is split at the bar into label and description, and blanks
  // around the bar stay: "Exit|Exit ..." gives "Exit", but "About | About ..." gives "About " and
  // " About ...". A command of "-" makes a separator.
  struct Case {
    const char16_t *control;
    BVRESULT result;
    std::string menu;
  } const cases[] = {
      {u"shipped", S_OK,
       "(Send Settings =NID_MENU_FILE_SEND_PRESET_TO_DEVICE{ Send this preset to the controller.}, "
       "Get Settings =NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE{ Get preset from the controller}, -, "
       "Open Settings =NID_MENU_FILE_LOAD_PRESET_FROM_FILE{ Open Settings from disk.}, "
       "Save Settings =NID_MENU_FILE_SAVE_PRESET_TO_FILE{ Save Settings to disk}, -, "
       "Exit=NID_MENU_FILE_EXIT_REQ{Exit Oskeva Ferros Rev2 Preset Editor}), "
       "(Open User Guide =NID_MENU_HELP_OPEN_USER_GUIDE_REQ{ Open User Guide on web}, "
       "About =NID_MENU_HELP_ABOUT_REQ{ About Oskeva Ferros Rev2 Preset Editor})"},
      // "CONTEXT_MENU." keys make the one menu; the grouped keys beside them are not read.
      {u"single", S_OK, "A=NID_A, B=NID_B"},
      // The keys of head 10 begin with head 1 too, but only head 10's menu takes them.
      {u"tens", S_OK, "(One=NID_ONE), (Ten=NID_TEN, Eleven=NID_ELEVEN)"},
      {u"bare", S_FALSE, ""},
      {u"plain", S_FALSE, ""},  // no string table
  };
  for (const Case &c : cases) {
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    // S_FALSE means that no usable key was found, and the descriptor then stays empty. Each case
    // starts with a fresh descriptor, so items of one control cannot leak into the next.
    EXPECT_EQ(Find(c.control)->CreateContextMenuDescriptor(menu), c.result) << Narrow(c.control);
    EXPECT_EQ(Dump(*menu), c.menu) << Narrow(c.control);
  }
}

TEST_F(ControlMenusTest, MenuCommandsWithShortcutsGoWhereTheirKeysGo) {
  const RCPtr<LGlobalHotKeyManager> window = mWindow->GetHotKeyManager();
  const RCPtr<LGlobalHotKeyManager> application = mApplication->GetGlobalHotKeyManager();
  // NID_BOTH is bound in both managers under different keys, to find out which one wins, while
  // NID_NONE is bound in neither.
  ASSERT_EQ(window->GetHotKeyMap().AddBinding(KeyCode::FromString(u"Ctrl+VKEY_W"), u"NID_W"), S_OK);
  ASSERT_EQ(window->GetHotKeyMap().AddBinding(KeyCode::FromString(u"Ctrl+VKEY_B"), u"NID_BOTH"), S_OK);
  ASSERT_EQ(application->GetHotKeyMap().AddBinding(KeyCode::FromString(u"Ctrl+VKEY_A"), u"NID_A"), S_OK);
  ASSERT_EQ(application->GetHotKeyMap().AddBinding(KeyCode::FromString(u"Ctrl+Shift+VKEY_B"), u"NID_BOTH"), S_OK);
  const char16_t *const commands[] = {u"NID_W", u"NID_A", u"NID_BOTH", u"NID_NONE"};
  const RCPtr<RecordingClient> windowClient = RecordingClient::Create();
  const RCPtr<RecordingClient> applicationClient = RecordingClient::Create();
  const RCPtr<LNotificationCenter> center = LNotificationCenterManager::GetApplicationCenter();
  for (const char16_t *command : commands) {
    // Both clients subscribe to all four commands, so a command that arrives at the wrong place is
    // noticed and not just missed at the right one.
    windowClient->Subscribe(RCPtr<LNotificationDistributor>(mWindow), command);
    applicationClient->Subscribe(RCPtr<LNotificationDistributor>(center), command);
  }

  const RCPtr<LControl> own = Find(u"own");
  const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
  menu->InsertNewItem(0, u"W", u"NID_W", true, false);
  menu->InsertNewItem(1, u"Sub", u"", true, false);
  // Two commands sit in a submenu, whose own command is empty, so the test also proves that nested
  // items are subscribed. Item 1 must be inserted before GetItem(1) can be used.
  menu->GetItem(1)->InsertNewItem(0, u"A", u"NID_A", true, false);
  menu->GetItem(1)->InsertNewItem(1, u"Both", u"NID_BOTH", true, false);
  menu->InsertSeparator(2);
  menu->InsertNewItem(3, u"None", u"NID_NONE", true, false);
  EXPECT_EQ(own->SetMenuDescriptor(menu), S_OK);
  EXPECT_EQ(own->GetMenuDescriptor().Get(), menu.Get());

  struct Case {
    const char16_t *command;
    bool handled;
    const char *reaches;  // "window", "application" or "" for neither
  } const cases[] = {
      {u"NID_W", true, "window"},
      {u"NID_A", true, "application"},
      {u"NID_BOTH", true, "window"},  // the window's binding comes first
      {u"NID_NONE", false, ""},
  };
  for (const Case &c : cases) {
    windowClient->mReceived.clear();
    applicationClient->mReceived.clear();
    // The control handles just those menu commands that have a key binding in the window or the
    // application; NID_NONE is in the menu but gets no handler.
    EXPECT_EQ(own->GetHandler()->IsSubscribed(RCPtr<LNotificationDistributor>(), c.command), c.handled)
        << Narrow(c.command);
    SendNotification(RCPtr<LNotificationReceiver>(own), c.command);
    // Both sides are run before either list is checked, so a command that went to the wrong one,
    // or to both, would show.
    mWindow->RunIdle(false);
    center->DispatchPending(false);
    const std::vector<std::string> received = {Narrow(c.command)};
    const std::string reaches = c.reaches;
    EXPECT_EQ(windowClient->mReceived, reaches == "window" ? received : std::vector<std::string>())
        << Narrow(c.command);
    EXPECT_EQ(applicationClient->mReceived, reaches == "application" ? received : std::vector<std::string>())
        << Narrow(c.command);
  }

  // A menu without the window's command takes its handler away; no menu takes them all.
  const RCPtr<LMenuDescriptor> smaller = LMenuDescriptor::Create();
  smaller->InsertNewItem(0, u"A", u"NID_A", true, false);
  own->SetMenuDescriptor(smaller);
  EXPECT_FALSE(own->GetHandler()->IsSubscribed(RCPtr<LNotificationDistributor>(), u"NID_W"));
  EXPECT_FALSE(own->GetHandler()->IsSubscribed(RCPtr<LNotificationDistributor>(), u"NID_BOTH"));
  EXPECT_TRUE(own->GetHandler()->IsSubscribed(RCPtr<LNotificationDistributor>(), u"NID_A"));
  own->SetMenuDescriptor(RCPtr<LMenuDescriptor>());
  EXPECT_FALSE(own->GetHandler()->IsSubscribed(RCPtr<LNotificationDistributor>(), u"NID_A"));
  // SetMenuDescriptor accepts a null descriptor as "no menu", whereas subscribing shortcuts
  // directly for a null descriptor is refused.
  EXPECT_EQ(own->SubscribeMenuShortcuts(RCPtr<LMenuDescriptor>(), true), E_INVALIDARG);

  // The application's center is obtained from a static accessor, not made by this fixture, so the
  // clients are removed from it explicitly.
  windowClient->UnsubscribeAll();
  applicationClient->UnsubscribeAll();
}

TEST_F(ControlMenusTest, TheUpdaterLetsGoOfAReleasedControl) {
  RCPtr<LControl> own = Find(u"own");
  const RCPtr<LMenuItemUpdater> updater = own->GetMenuItemUpdater();
  EXPECT_EQ(own->GetMenuItemUpdater().Get(), updater.Get()) << "made once";
  EXPECT_EQ(updater->GetControl().Get(), own.Get());
  LMenuItemState state;
  // A control that does not override the update answers S_FALSE, even for a null descriptor.
  EXPECT_EQ(updater->GetControl()->UpdateMenuItemState(RCPtr<LMenuDescriptor>(), 0, u"NID_A", state), S_FALSE);

  // The window, mMain and own hold the outside references to the tree. All three must go before
  // the check, otherwise the control would still be alive for that reason and not because of the
  // updater.
  mWindow->SetRootControl(RCPtr<LControl>());
  mMain.Reset();
  own.Reset();
  EXPECT_FALSE(updater->GetControl()) << "the tree went although a menu still holds the updater";
}

}  // namespace
}  // namespace BV
