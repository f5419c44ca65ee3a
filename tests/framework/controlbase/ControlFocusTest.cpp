#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ControlInputFixture.h"
#include "framework/notification/NotificationCenterManager.h"

namespace BV::inputtest {
namespace {

RCPtr<LKeyParam> Tab(uint32_t modifiers, uint8_t flag) {
  return LKeyParam::Create(KeyCode::FromVirtualKey(9, true, 0, modifiers), flag);
}

// Exactly one control of the tree under `main` has the focus, `focus`, and its ancestors, and
// only they, contain it.
void ExpectFocusPath(const RCPtr<LControl> &main, const RCPtr<LControl> &focus) {
  RCPtrArray<LControl> all;
  main->CollectDescendants(all);
  all.AddItem(main);
  for (uint32_t i = 0; i < all.GetCount(); ++i) {
    const RCPtr<LControl> &control = all.ElementAt(i);
    const bool ancestor = control != focus && control->Encloses(*focus);
    EXPECT_EQ(control->HasFocus(), control == focus) << Narrow(control->GetName());
    EXPECT_EQ(control->ContainsFocus(), ancestor) << Narrow(control->GetName());
  }
}

using ControlFocusTest = InputTest;

TEST_F(ControlFocusTest, TabShiftTabAndCtrlTabWalkNestedGroupsAndWrapThroughTheWindow) {
  const std::string g1 = Sub("x1", "TabStop=\"0\"") + Sub("x2", "TabStop=\"1\"") + Sub("x3", "TabStop=\"2\"");
  const std::string g2 = Sub("z1", "TabStop=\"0\"") + Sub("z2", "TabStop=\"1\"");
  const RCPtr<LControl> main =
      Build(Sub("g1", "TabStop=\"0\"", g1) + Sub("y", "TabStop=\"1\"") + Sub("g2", "TabStop=\"2\"", g2));
  Find(main, u"x1")->SetEnabled(false);
  ASSERT_EQ(main->SetFocus(true), S_OK);
  ASSERT_EQ(mWindow->mFocusControl, RCPtr<LControl>(Find(main, u"x2"))) << "the disabled first child is passed over";

  constexpr uint32_t kShift = KeyCode::kModShift;
  constexpr uint32_t kCtrl = KeyCode::kModCtrl;
  // Flag 0: Tab leaves a group past its last control; flag 1 (keys from the window) wraps inside
  // the group. Ctrl+Tab always leaves the group, at the top for the window's focus cycle.
  struct Step {
    uint32_t modifiers;
    uint8_t flag;
    const char16_t *focus;  // after the key and, when it reached the window, its focus cycle
    bool cycled;
  } const steps[] = {
      {0, 0, u"x3", false},          {0, 0, u"y", false},          {0, 0, u"z1", false},
      {0, 0, u"z2", false},          {0, 0, u"x2", true},          {kShift, 0, u"z2", true},
      {kShift, 0, u"z1", false},     {kShift, 0, u"y", false},     {kShift, 0, u"x3", false},
      {kCtrl, 0, u"y", false},       {kCtrl | kShift, 0, u"z2", true}, {0, 1, u"z1", false},
      {0, 1, u"z2", false},          {0, 1, u"z1", false},         {kCtrl, 1, u"x2", true},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(Narrow(step.focus));
    const size_t cycled = mWindow->mCycledKeys.size();
    RCPtr<LControl>(mWindow->mFocusControl)->OnKeyInput(Tab(step.modifiers, step.flag));
    ASSERT_EQ(mWindow->mCycledKeys.size(), cycled + (step.cycled ? 1 : 0));
    if (step.cycled) {
      // The window with a single tree takes the focus from the top and gives it back.
      const bool backwards = (mWindow->mCycledKeys.back()->GetKeyCode().code & KeyCode::kShift) != 0;
      main->KillFocus();
      main->SetFocus(!backwards);
    }
    const RCPtr<LControl> focus = Find(main, step.focus);
    EXPECT_EQ(mWindow->mFocusControl, focus);
    ExpectFocusPath(main, focus);
  }
}

// Whatever takes the focused control out of sight, the focus moves on to a control that takes
// keys (from a dropped control even when it refuses to let the focus go), the window keeps no
// capture of a dropped control, and keys, Tab and the window's and the application's shortcuts
// reach the window as before.
TEST_F(ControlFocusTest, TheFocusLeavesAControlThatGoesOutOfSightAndKeysStillReachTheWindow) {
  const std::string h = Sub("h", "TabStop=\"1\"") + Sub("i", "TabStop=\"2\"");
  const std::string gk = Sub("g", "TabStop=\"1\"") + Sub("k", "TabStop=\"2\"");
  const std::string tree = Sub("p", "TabStop=\"0\"", Sub("f", "TabStop=\"0\"") + gk) + h;
  const auto shortcuts = ListenToShortcuts();
  // As the window does: every key goes to its focus control.
  auto press = [&](const RCPtr<LKeyParam> &key) {
    if (const RCPtr<LControl> focus = mWindow->mFocusControl)
      focus->OnKeyInput(key);
  };

  enum Action { kShrink, kHide, kSwitch };
  struct Case {
    const char *name;
    Action action;
    std::string second;  // the skin switched to
    const char16_t *focus;
    const char16_t *afterTab;  // Tab moves on inside the focus's group
    bool keepsFocus = false;   // f refuses to let the focus go
  } const cases[] = {
      {"shrunk to nothing", kShrink, "", u"g", u"k"},
      {"hidden", kHide, "", u"g", u"k"},
      {"left out of the new skin", kSwitch, Sub("p", "TabStop=\"0\"", gk) + h, u"g", u"k"},
      {"its group left out of the new skin", kSwitch, h, u"h", u"i"},
      {"left out of the new skin, refusing to let the focus go", kSwitch, Sub("p", "TabStop=\"0\"", gk) + h, u"g",
       u"k", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const RCPtr<LControl> main = Build(tree, c.second);
    const RCPtr<RecordingControl> f = Find(main, u"f");
    ASSERT_EQ(f->SetFocus(true), S_OK);
    ASSERT_EQ(f->BeginMouseTracking(0, 1, 1), S_OK);
    f->mKeepsFocus = c.keepsFocus;
    if (c.action == kShrink) {
      LLayoutDescriptor::AxisPosition position;
      LLayoutDescriptor::AxisSize size;
      f->GetLayout()->GetAxisPlacement(0, position, size);
      size.abs = 0.0;
      f->SetAxisPlacement(0, position, size);
      ASSERT_EQ(f->GetBounds().width, 0.0);
    } else if (c.action == kHide) {
      f->SetVisible(false);
    } else {
      ASSERT_EQ(SwitchSkin(main), S_OK);
    }

    const RCPtr<LControl> focus = mWindow->mFocusControl;
    EXPECT_EQ(focus, RCPtr<LControl>(Find(main, c.focus)));
    ASSERT_TRUE(focus);
    ExpectFocusPath(main, focus);
    const RCPtr<LControl> capture = mWindow->mCaptureControl;
    EXPECT_TRUE(!capture || main->Encloses(*capture)) << "the capture of a dropped control is released";

    Log().clear();
    press(LKeyParam::Create(KeyCode::FromString(u"VKEY_F10"), 1));
    press(LKeyParam::Create(KeyCode::FromString(u"VKEY_F11"), 1));
    mWindow->RunIdle(false);
    mApplication->OnIdle(false);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "window:NID_WIN"), 1);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "application:NID_APP"), 1);
    press(Tab(0, 1));
    EXPECT_EQ(mWindow->mFocusControl, RCPtr<LControl>(Find(main, c.afterTab)));
    if (capture)
      capture->OnCaptureLost();
  }
}

TEST_F(ControlFocusTest, NotFocusableFlipsTheTabStopAndAPressFocusesTheNearestFocusableAncestor) {
  const RCPtr<LControl> main = Build(Sub("panel", "", Sub("label", "TabStop=\"0\"")) + Sub("edit"));
  const RCPtr<RecordingControl> panel = Find(main, u"panel");
  const RCPtr<RecordingControl> label = Find(main, u"label");
  EXPECT_FALSE(panel->IsFocusable()) << "a container of a focusable child";
  label->SetNotFocusable(true);
  EXPECT_EQ(label->GetLayout()->TabStop, -1);
  EXPECT_TRUE(panel->IsFocusable()) << "its only child is no longer focusable";
  label->SetNotFocusable(false);
  EXPECT_EQ(label->GetLayout()->TabStop, 1);
  label->SetNotFocusable(true);
  EXPECT_EQ(label->GetLayout()->TabStop, -1);

  mWindow->mMouseButtons = 1;
  label->OnMouseDown(Button(1, 1, 1, 1));
  EXPECT_TRUE(panel->HasFocus()) << "the press hands the focus request to the parent";
  EXPECT_TRUE(label->HasCapture()) << "the label itself still tracks the press";
  mWindow->mMouseButtons = 0;
  label->OnMouseUp(Button(1, 1, 1, 0));

  panel->SetNotFocusable(true);
  EXPECT_FALSE(panel->HasFocus()) << "a control that became NOT_FOCUSABLE hands the focus to its parent";
  EXPECT_TRUE(Find(main, u"edit")->HasFocus());
  label->SetNotFocusable(false);
  EXPECT_FALSE(label->IsNotFocusable(false));
  EXPECT_TRUE(label->IsNotFocusable(true)) << "the parent's flag reaches it";
  EXPECT_FALSE(label->IsFocusable());
  Find(main, u"edit")->SetVisible(false);
  EXPECT_FALSE(Find(main, u"edit")->HasFocus()) << "hiding the focus control moves the focus on";
  EXPECT_EQ(main->SetFocus(true), S_OK) << "main holds the focus itself: no focusable child is left";
  EXPECT_TRUE(main->HasFocus());
}

}  // namespace
}  // namespace BV::inputtest
