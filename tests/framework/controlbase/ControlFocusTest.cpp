#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlInputFixture.h"

namespace BV::inputtest {
namespace {

RCPtr<LKeyParam> Tab(uint32_t modifiers, uint8_t flag) {
  return LKeyParam::Create(KeyCode::FromVirtualKey(9, true, 0, modifiers), flag);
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
    // Exactly one control has the focus, and its ancestors contain it.
    RCPtrArray<LControl> all;
    main->CollectDescendants(all);
    all.AddItem(main);
    for (uint32_t i = 0; i < all.GetCount(); ++i) {
      const RCPtr<LControl> &control = all.ElementAt(i);
      bool ancestor = false;
      for (LControl *up = focus->GetParent().Get(); up; up = up->GetParent().Get())
        ancestor = ancestor || up == control.Get();
      EXPECT_EQ(control->HasFocus(), control == focus) << Narrow(control->GetName());
      EXPECT_EQ(control->ContainsFocus(), ancestor) << Narrow(control->GetName());
    }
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
