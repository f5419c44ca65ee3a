/*
 * Sends single keys through a small tree of recording controls and compares the log with the
 * expected order of offers. String tables give the controls their hot keys and are loaded before
 * the controls are built. A key then enters through OnKeyInput, or goes straight to
 * DispatchChildHotKeys. The log is cleared just before that, so set-up traffic does not show. An
 * entry with NID_SIBLING_KEY is an offer; one with a control's own command means that control took
 * the key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlInputFixture.h"
#include "framework/controlbase/GlobalHotKeyManager.h"
#include "framework/notification/NotificationCenter.h"
#include "framework/notification/NotificationCenterManager.h"

namespace BV::inputtest {
namespace {

// Binds one key to one command of one control: Table("f", "NID_F", "VKEY_F5") gives the table
// Test.Recording|f with the string LHK.NID_F. The arguments go into the XML unescaped, so they
// must not hold markup characters.
std::string Table(const std::string &control, const std::string &command, const std::string &key) {
  return "<StringTable ID=\"Test.Recording|" + control + "\"><String ID=\"LHK." + command + "\"><Locale LCID=\"9\">" +
         key + "</Locale></String></StringTable>";
}

using ControlKeysTest = InputTest;

TEST_F(ControlKeysTest, AnUnhandledKeyVisitsLocalHotKeysOnKeySiblingsInTabOrderThenWindowThenApplication) {
  // Tab order: n (no tab stop), a, f (the focus), b, c.
  LoadTexts(Table("f", "NID_F", "VKEY_F5") + Table("a", "NID_A", "VKEY_F6") + Table("b", "NID_B", "VKEY_F7") +
            Table("c", "NID_C", "VKEY_F8") + Table("n", "NID_N", "VKEY_F9"));
  // The children are created in an order that differs from the expected walk, so creation order
  // cannot pass for tab order.
  const RCPtr<LControl> main = Build(Sub("c", "TabStop=\"4\"") + Sub("b", "TabStop=\"3\"") + Sub("f", "TabStop=\"2\"") +
                                     Sub("a", "TabStop=\"1\"") + Sub("n", "TabStop=\"-1\""));
  const RCPtr<RecordingControl> f = Find(main, u"f");
  // f takes F12 in its own OnKey, which ends the walk after two entries, before a sibling is
  // asked.
  f->mHandledKey = KeyCode::FromString(u"VKEY_F12");
  ASSERT_EQ(f->SetFocus(true), S_OK);
  const auto shortcuts = ListenToShortcuts();

  const std::vector<std::string> siblings = {"f<NID_SIBLING_KEY", "f.OnKey", "a<NID_SIBLING_KEY", "c<NID_SIBLING_KEY",
                                             "b<NID_SIBLING_KEY", "n<NID_SIBLING_KEY"};
  // Copies the first count offers and appends what follows them: upTo(3, {"a<NID_A"}) is f's two
  // entries, a's offer and a's command. A count above 6 would run past the end of siblings.
  auto upTo = [&](size_t count, const std::vector<std::string> &more) {
    std::vector<std::string> log(siblings.begin(), siblings.begin() + static_cast<std::ptrdiff_t>(count));
    log.insert(log.end(), more.begin(), more.end());
    return log;
  };
  struct Case {
    const char16_t *key;
    std::vector<std::string> log;
  } const cases[] = {
      {u"VKEY_F5", {"f<NID_SIBLING_KEY", "f<NID_F"}},
      {u"VKEY_F12", upTo(2, {})},
      {u"VKEY_F6", upTo(3, {"a<NID_A"})},
      {u"VKEY_F7", upTo(5, {"b<NID_B"})},
      {u"VKEY_F9", upTo(6, {"n<NID_N"})},
      {u"VKEY_F10", upTo(6, {"window:NID_WIN"})},
      {u"VKEY_F11", upTo(6, {"application:NID_APP"})},
      {u"VKEY_F2", upTo(6, {})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Narrow(c.key));
    Log().clear();
    f->OnKeyInput(LKeyParam::Create(KeyCode::FromString(c.key), 1));
    // Both idle passes run before the comparison, so a command delivered only at idle time would
    // be in the log too.
    mWindow->RunIdle(false);
    mApplication->OnIdle(false);
    EXPECT_EQ(Log(), c.log);
  }
  EXPECT_TRUE(f->HasHotKey(u"NID_F"));
  EXPECT_FALSE(f->HasHotKey(u"NID_A"));
  EXPECT_TRUE(KeyCode::Matches(f->GetHotKey(u"NID_F"), KeyCode::FromString(u"VKEY_F5")));
  EXPECT_TRUE(f->GetHotKey(u"NID_A").IsNoKey());
}

TEST_F(ControlKeysTest, SiblingsAreOfferedTheKeyFromTheNeighboursBeforeTheKeysControlBackwards) {
  // The children sort by tab position; the key's control (position 3) splits the focusable ones.
  LoadTexts(Table("p0", "NID_0", "VKEY_F1") + Table("p1", "NID_1", "VKEY_F1") + Table("p2", "NID_2", "VKEY_F1") +
            Table("p3", "NID_3", "VKEY_F1") + Table("p4", "NID_4", "VKEY_F1") + Table("p5", "NID_5", "VKEY_F1"));
  // All six children share F1, so the order of the walk alone decides which one takes it.
  const RCPtr<LControl> main = Build(Sub("p5", "TabStop=\"5\"") + Sub("p4", "TabStop=\"4\"") +
                                     Sub("p3", "TabStop=\"3\"") + Sub("p2", "TabStop=\"2\"") +
                                     Sub("p1", "TabStop=\"1\"") + Sub("p0", "TabStop=\"0\""));
  Find(main, u"p0")->SetNotFocusable(true);
  const RCPtr<LNotificationDistributor::LNotificationClientPool> subscribers =
      main->FindClientPool(NotificationNameToID(LControl::kSiblingKey));
  ASSERT_TRUE(subscribers);
  const RCPtr<LKeyParam> key = LKeyParam::Create(KeyCode::FromString(u"VKEY_F1"), 1);
  key->AppendToPath(RCPtr<LControl>(Find(main, u"p3")));
  ArrayBuffer<uint32_t> order;
  // Fills order with indices into the pool, not with controls. The first child to be offered the
  // key stands last: p0, p4, p5, p1, p2, p3.
  main->SortByTabOrder(key, subscribers, order);
  std::vector<std::string> walk;  // from the end, as the key is offered
  for (uint32_t i = order.GetCount(); i-- > 0;)
    walk.push_back(Narrow(dynamic_cast<LControl *>(subscribers->GetReceiverAt(order.ElementAt(i)).Get())->GetName()));
  // p0 is no tab stop now: its TabStop became -1 and it sorts first.
  const std::vector<std::string> expected = {"p3", "p2", "p1", "p5", "p4", "p0"};
  EXPECT_EQ(walk, expected);

  Log().clear();
  EXPECT_EQ(main->DispatchChildHotKeys(key), S_OK);
  const std::vector<std::string> offered = {"p2<NID_SIBLING_KEY", "p2<NID_2"};
  EXPECT_EQ(Log(), offered) << "the key's own control is skipped; the first taker ends the walk";
}

TEST_F(ControlKeysTest, ATopControlsLocalHotKeysAreNeverLookedUp) {
  LoadTexts("<StringTable ID=\"PresetEditor|main\"><String ID=\"LHK.NID_TOP\"><Locale LCID=\"9\">VKEY_F3</Locale>"
            "</String></StringTable>");
  const RCPtr<LControl> main = Build(std::string());
  // Proves that the hot key was loaded. Without this, a table that failed to load would give the
  // same log and the test would pass for the wrong reason.
  ASSERT_TRUE(main->HasHotKey(u"NID_TOP"));
  ASSERT_EQ(main->SetFocus(true), S_OK);
  Log().clear();
  main->OnKeyInput(LKeyParam::Create(KeyCode::FromString(u"VKEY_F3"), 1));
  const std::vector<std::string> expected = {"main<NID_SIBLING_KEY", "main.OnKey"};
  EXPECT_EQ(Log(), expected);
}

}  // namespace
}  // namespace BV::inputtest
