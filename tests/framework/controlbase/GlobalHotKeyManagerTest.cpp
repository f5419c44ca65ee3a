/*
 * Checks how a key press becomes a command notification: the manager looks the key up in its hot
 * key map and, on a hit, sends the bound command to its target with the key as parameter. The
 * result tells the caller whether to go on, S_OK for a handled key and 1 for an unbound one. A
 * manager created directly on a recorder delivers at once, while the application's manager posts
 * the command and delivers it on idle.
 */
#include "framework/controlbase/GlobalHotKeyManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/controlbase/HotKeyMap.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/KeyParam.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationCenterManager.h"
#include "framework/notification/NotificationClient.h"
#include "framework/notification/NotificationDistributor.h"
#include "support/TestApplication.h"

namespace {

using BV::KeyCode;
using BV::LGlobalHotKeyManager;
using BV::LHotKeyMap;
using BV::LKeyParam;
using BV::LNotification;
using BV::LNotificationCenterManager;
using BV::LStringTable;
using BV::RCPtr;
using BV::WString;
using BV::Test::TestApplication;

std::string Narrow(const WString &text) { return text.ToNarrowString().GetChars(); }

// Records the name and key parameter of every notification handed to it.
class Recorder : public BV::LNotificationClient {
public:
  // Constructor and destructor are private, so a recorder can only live on the heap, owned through
  // RCPtr.
  static RCPtr<Recorder> Create() { return RCPtr<Recorder>(new Recorder()); }

  BVRESULT OnNotification(const RCPtr<BV::LNotificationDistributor> &,
                          const RCPtr<LNotification> &notification) override {
    mNames.push_back(Narrow(BV::NotificationIDToName(notification->mID)));
    // The cast gives null for a notification without a key parameter. The entry is added all the
    // same, so that one index fits both vectors.
    mParams.push_back(RCPtr<LKeyParam>(dynamic_cast<LKeyParam *>(notification->mData.Get())));
    return S_OK;
  }

  std::vector<std::string> mNames;
  std::vector<RCPtr<LKeyParam>> mParams;

private:
  Recorder() = default;
  ~Recorder() override = default;
};

TEST(GlobalHotKeyManagerTest, SendsTheCommandOfABoundKeyWithTheKey) {
  const RCPtr<Recorder> target = Recorder::Create();
  const RCPtr<LGlobalHotKeyManager> manager = LGlobalHotKeyManager::Create(target);
  ASSERT_EQ(manager->GetHotKeyMap().AddBinding(KeyCode::FromString(u"Ctrl+VKEY_C"), u"NID_EDIT_COPY_REQ"), S_OK);

  // 0x43 is the virtual-key code of C. The flags 0x1 | 0x2 satisfy the Ctrl of the binding, and so
  // do 0x1 | 0x4 in the test below.
  const KeyCode down = KeyCode::FromVirtualKey(0x43, true, 0, 0x1 | 0x2);
  EXPECT_EQ(manager->ProcessKey(down), S_OK);
  ASSERT_EQ(target->mNames, std::vector<std::string>{"NID_EDIT_COPY_REQ"});
  // Asserted because the following checks dereference the pointer.
  ASSERT_TRUE(target->mParams[0]);
  EXPECT_EQ(target->mParams[0]->GetKeyCode(), down);
  EXPECT_EQ(target->mParams[0]->GetFlag(), 1);
  EXPECT_EQ(target->mParams[0]->GetPathLength(), 0u);
  // The text uses the spelling of the binding, with the VKEY_ prefix that the display string
  // leaves out.
  EXPECT_EQ(Narrow(target->mParams[0]->ToString()), "Ctrl+VKEY_C");

  // Unbound keys go on to the next table, and nothing is sent.
  EXPECT_EQ(manager->ProcessKey(KeyCode::FromVirtualKey(0x43, false, 1, 0x1)), 1);
  // The extra flag 0x8 makes this a different combination from Ctrl+C, so the match on 0x1 alone
  // is not enough.
  EXPECT_EQ(manager->ProcessKey(KeyCode::FromVirtualKey(0x43, true, 0, 0x1 | 0x8)), 1);
  EXPECT_EQ(manager->ProcessKey(KeyCode()), 1);
  EXPECT_EQ(target->mNames.size(), 1u);

  // Without a target a bound key still counts as handled.
  const RCPtr<LGlobalHotKeyManager> silent = LGlobalHotKeyManager::Create(RCPtr<BV::LNotificationReceiver>());
  // A number in brackets binds a character: 97 is the code of 'a'. Unlike for the virtual key
  // above, the flag 0x8 does not prevent the match.
  ASSERT_EQ(silent->GetHotKeyMap().AddBinding(KeyCode::FromString(u"[97]"), u"NID_A"), S_OK);
  EXPECT_EQ(silent->ProcessKey(KeyCode::FromCharacter(u'a', 0x8)), S_OK);
}

// The shipped shortcut rows; the application's start-up loads "GHK", binds Alt+F4 to the exit
// request and loads the rows of its own platform, "GHK_WIN".
RCPtr<LStringTable> ShippedShortcuts() {
  // The part of the name before the dot is the group that LoadFromStringTable selects, the rest is
  // the command, and the value is its key. Copy, for example, has one row in GHK_WIN and another
  // in GHK_MAC.
  const RCPtr<LStringTable> table = LStringTable::Create();
  const char16_t *rows[][2] = {
      {u"GHK.NID_EDIT_DELETE_REQ", u"VKEY_DELETE"},
      {u"GHK_WIN.NID_EDIT_COPY_REQ", u"Ctrl+VKEY_C"},
      {u"GHK_WIN.NID_EDIT_CUT_REQ", u"Ctrl+VKEY_X"},
      {u"GHK_WIN.NID_EDIT_PASTE_REQ", u"Ctrl+VKEY_V"},
      {u"GHK_WIN.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", u"Ctrl+VKEY_O"},
      {u"GHK_WIN.NID_MENU_FILE_SAVE_PRESET_TO_FILE", u"Ctrl+VKEY_S"},
      {u"GHK_MAC.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", u"COMMAND+VKEY_O"},
      {u"GHK_MAC.NID_MENU_FILE_SAVE_PRESET_TO_FILE", u"COMMAND+VKEY_S"},
      {u"GHK_MAC.NID_EDIT_COPY_REQ", u"COMMAND+VKEY_C"},
      {u"GHK_MAC.NID_EDIT_CUT_REQ", u"COMMAND+VKEY_X"},
      {u"GHK_MAC.NID_EDIT_PASTE_REQ", u"COMMAND+VKEY_V"},
  };
  for (const auto &row : rows)
    table->SetString(row[0], row[1]);
  return table;
}

TEST(GlobalHotKeyManagerTest, ApplicationShortcutsArePostedAndDeliveredOnIdle) {
  const RCPtr<TestApplication> app = TestApplication::Create(RCPtr<LStringTable>(), ShippedShortcuts());
  const RCPtr<LGlobalHotKeyManager> manager = BV::GetApplication()->GetGlobalHotKeyManager();
  ASSERT_TRUE(manager);
  // A reference to the manager's own map, so the bindings added below are the ones ProcessKey
  // looks up.
  LHotKeyMap &map = manager->GetHotKeyMap();
  const RCPtr<LStringTable> strings = app->GetApplicationStringTable();
  // The group has to match as a whole. Taking "GHK" as a mere prefix would also bind the GHK_MAC
  // rows, which the COMMAND+VKEY_C check below rules out.
  ASSERT_EQ(map.LoadFromStringTable(strings, u"GHK"), S_OK);
  const KeyCode altF4 = KeyCode::FromString(u"Alt+VKEY_F4");
  // Shows that the table did not supply this key, so the exit command found later comes from
  // AddBinding.
  ASSERT_TRUE(map.FindCommand(altF4).IsEmpty());
  ASSERT_EQ(map.AddBinding(altF4, u"NID_APP_EXIT_REQ"), S_OK);
  ASSERT_EQ(map.LoadFromStringTable(strings, u"GHK_WIN"), S_OK);

  const struct {
    const char16_t *command;
    const char *display;
  } expected[] = {
      {u"NID_EDIT_DELETE_REQ", "Del"},
      {u"NID_EDIT_COPY_REQ", "Ctrl+C"},
      {u"NID_EDIT_CUT_REQ", "Ctrl+X"},
      {u"NID_EDIT_PASTE_REQ", "Ctrl+V"},
      {u"NID_MENU_FILE_LOAD_PRESET_FROM_FILE", "Ctrl+O"},
      {u"NID_MENU_FILE_SAVE_PRESET_TO_FILE", "Ctrl+S"},
      {u"NID_APP_EXIT_REQ", "Alt+F4"},
  };
  for (const auto &e : expected) {
    SCOPED_TRACE(Narrow(e.command));
    // Exactly one key for each command: a second would mean that a row of the other platform had
    // been loaded too.
    ASSERT_EQ(map.GetKeys(e.command).GetCount(), 1u);
    EXPECT_EQ(Narrow(KeyCode::ToDisplayString(map.GetFirstKeyCode(e.command).code)), e.display);
  }
  // The other platform's keys are not bound.
  EXPECT_EQ(Narrow(map.FindCommand(KeyCode::FromString(u"COMMAND+VKEY_C"))), "");

  const RCPtr<Recorder> recorder = Recorder::Create();
  // Subscribed before the key is processed, so that the empty recorder after ProcessKey proves the
  // delay and not a missing subscription.
  recorder->Subscribe(LNotificationCenterManager::GetApplicationCenter(), u"NID_EDIT_COPY_REQ");
  const KeyCode ctrlC = KeyCode::FromVirtualKey(0x43, true, 0, 0x1 | 0x4);
  // The key counts as handled as soon as its command is posted, before anyone has received it.
  EXPECT_EQ(manager->ProcessKey(ctrlC), S_OK);
  EXPECT_TRUE(recorder->mNames.empty()) << "shortcuts wait for idle";
  app->OnIdle(false);
  ASSERT_EQ(recorder->mNames, std::vector<std::string>{"NID_EDIT_COPY_REQ"});
  ASSERT_TRUE(recorder->mParams[0]);
  // The posted notification still carries the full key code, flags included, when it is delivered.
  EXPECT_EQ(recorder->mParams[0]->GetKeyCode(), ctrlC);
  // Takes the recorder out of the application center before the test lets go of it.
  recorder->UnsubscribeAll();
}

}  // namespace
