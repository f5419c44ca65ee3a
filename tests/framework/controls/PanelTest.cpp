#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ButtonSkin.h"

namespace buttontest {
namespace {

using PanelTest = ButtonSkin;

constexpr uint32_t kTab = 9;
constexpr uint32_t kShift = KeyCode::kModShift;
constexpr uint32_t kCtrl = KeyCode::kModCtrl;

TEST_F(PanelTest, TabAndShiftTabWalkTheChildren) {
  struct Case {
    bool wrap;
    // The group holds only "inner": the search comes full circle.
    bool onlyInner;
    const char16_t *from;
    uint32_t modifiers;
    const char16_t *to;
  } const cases[] = {
      {false, false, u"a", 0, u"b"},   // the label is skipped
      {false, false, u"b", 0, u"i1"},  // the hidden child is skipped; a child panel: its first
      {false, false, u"i1", 0, u"i2"},
      {false, false, u"i2", 0, u"c"},          // out of the child panel; the disabled child is skipped
      {false, false, u"c", 0, u"after"},       // out of the group: its parent goes on after it
      {false, false, u"after", 0, u"before"},  // a top-level panel wraps without the flag
      {false, false, u"before", 0, u"a"},
      {false, false, u"a", kShift, u"before"},  // out of the group backwards
      {false, false, u"before", kShift, u"after"},
      {false, false, u"after", kShift, u"c"},
      {false, false, u"c", kShift, u"i2"},  // a child panel backwards: its last
      {false, false, u"i2", kShift, u"i1"},
      {false, false, u"i1", kShift, u"b"},
      {false, false, u"b", kShift, u"a"},
      {false, false, u"b", kCtrl, u"b"},  // Ctrl+Tab goes up past every panel: nobody moves the focus
      {true, false, u"c", 0, u"a"},       // the tab-wrap flag keeps the focus in the group
      {true, false, u"a", kShift, u"c"},
      {true, false, u"i2", 0, u"c"},  // the plain child panel is still left
      {true, false, u"c", kCtrl | kShift, u"c"},
      {true, true, u"i2", 0, u"i1"},  // full circle: on inside the child holding the focus
      {true, true, u"i1", kShift, u"i2"},
      {false, true, u"i2", 0, u"after"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.wrap ? "wrapping " : "") << (c.onlyInner ? "only inner, " : "")
                                    << Narrow(c.from) << " with modifiers " << c.modifiers);
    Build(PanelTree(c.wrap, c.onlyInner));
    if (!c.onlyInner) {
      Find(u"hid")->SetVisible(false);
      Find(u"dis")->SetEnabled(false);
    }
    ASSERT_EQ(Find(c.from)->SetFocus(true), S_OK);
    const RCPtr<LKeyParam> key = Key(kTab, c.modifiers);
    RCPtr<LControl>(mWindow->mFocusControl)->OnKeyInput(key);
    ASSERT_TRUE(mWindow->mFocusControl);
    EXPECT_EQ(Narrow(mWindow->mFocusControl->GetName()), Narrow(c.to));
    if (c.modifiers & kCtrl) {
      // Straight up: the focused child, the group, the top panel.
      ASSERT_EQ(key->GetPathLength(), 3u);
      EXPECT_EQ(key->GetPathControl(1), Find(u"group"));
      EXPECT_EQ(key->GetPathControl(2), mMain);
    }
    EXPECT_TRUE(mWindow->mCycledKeys.empty()) << "the top panel keeps the Tab";
  }
}

TEST_F(PanelTest, AFocusedWrappingPanelKeepsTabWithoutCtrl) {
  Build(Sub("Test.WrappingPanel", "wrap", At(0, 0, 20, 20)) + Sub("Framework.Panel", "plain", At(30, 0, 20, 20)));
  const RCPtr<LControl> wrap = Find(u"wrap");
  EXPECT_EQ(wrap->OnKey(Key(kTab)), S_OK);
  EXPECT_EQ(wrap->OnKey(Key(kTab, kShift)), S_OK);
  EXPECT_EQ(wrap->OnKey(Key(kTab, kCtrl)), S_FALSE);
  EXPECT_EQ(wrap->OnKey(Key(0x0D)), S_FALSE);
  EXPECT_EQ(Find(u"plain")->OnKey(Key(kTab)), S_FALSE);
}

// A key that no control and no hot key of a child takes climbs through every panel and ends in
// the window's shortcuts.
TEST_F(PanelTest, AnUnhandledKeyClimbsToTheShortcuts) {
  Build(PanelTree(false));
  constexpr uint32_t kF5 = 0x74;
  ASSERT_EQ(mWindow->GetHotKeyManager()->GetHotKeyMap().AddBinding(KeyCode::FromVirtualKey(kF5, true, 0, 0),
                                                                    u"NID_TEST_SHORTCUT"),
            S_OK);
  const RCPtr<Listener> listener = Listener::Create();
  ASSERT_TRUE(listener->Subscribe(RCPtr<LNotificationDistributor>(mWindow), u"NID_TEST_SHORTCUT", 0));
  ASSERT_EQ(Find(u"i1")->SetFocus(true), S_OK);
  const RCPtr<LKeyParam> key = Key(kF5);
  Find(u"i1")->OnKeyInput(key);
  mWindow->RunIdle(true);
  EXPECT_EQ(listener->log, (std::vector<std::string>{"?:NID_TEST_SHORTCUT"}));
  ASSERT_EQ(key->GetPathLength(), 3u);
  EXPECT_EQ(key->GetPathControl(1), Find(u"inner"));
  EXPECT_EQ(key->GetPathControl(2), Find(u"group"));
}

}  // namespace
}  // namespace buttontest
