#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComboBoxSkin.h"

namespace combotest {
namespace {

class DropDownControlTest : public ComboBoxSkin {
protected:
  RCPtr<LComboView> View(const char16_t *name = u"comboView") const { return Find<LComboView>(name); }
};

// A press on the closed control opens it; a press on the control while it is open closes it and
// does not open it again; a control that cannot take the focus opens (places) it on every press.
TEST_F(DropDownControlTest, PressesOpenAndCloseTheDropDown) {
  struct Case {
    const char *name;
    bool focusable;
    std::vector<bool> openAfterPress;
  };
  const Case cases[] = {{"focusable", true, {true, false, true}}, {"not focusable", false, {true, true, true}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Build(ComboView("comboView", 20, 300, 80, 120, {{"NOT_FOCUSABLE", c.focusable ? "False" : "True"}}));
    const RCPtr<LComboView> view = View();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->GetView());
    EXPECT_FALSE(view->IsDroppedDown()) << "closed after creation";
    for (size_t i = 0; i < c.openAfterPress.size(); ++i) {
      Click(view);
      EXPECT_EQ(view->IsDroppedDown(), c.openAfterPress[i]) << "press " << i + 1;
    }
  }
}

// The view keeps its skin offset unless it would stick out past the right edge of the top-level
// control; then its right edge meets that edge, and a view wider than the window starts at 0.
TEST_F(DropDownControlTest, OpeningKeepsTheViewInsideTheWindow) {
  struct Case {
    int32_t x;
    int32_t viewWidth;
    double viewLeft;
  };
  for (const Case &c : {Case{20, 120, 20.0}, Case{300, 200, 200.0}, Case{300, 500, 0.0}}) {
    SCOPED_TRACE(c.x * 1000 + c.viewWidth);
    Build(ComboView("comboView", c.x, 300, 80, c.viewWidth));
    const RCPtr<LComboView> view = View();
    ASSERT_EQ(view->ShowDropDown(true), S_OK);
    EXPECT_TRUE(view->IsDroppedDown());
    EXPECT_EQ(view->GetView()->GetOriginInRoot().x, c.viewLeft);
    EXPECT_EQ(view->GetView()->GetOriginInRoot().y, 200.0) << "opens upwards as its skin says, never moved";
    ASSERT_EQ(view->ShowDropDown(false), S_OK);
    EXPECT_FALSE(view->IsDroppedDown());
  }
}

// The combo view and its view share one value: a value chosen in the view becomes the combo
// view's once, a value set on the combo view is set on the view, the same value again changes
// nothing, and the text shows the mapped value without decimals.
TEST_F(DropDownControlTest, TheViewAndTheComboViewShareTheValue) {
  Build(ComboView("comboView", 20, 300, 80, 120));
  const RCPtr<LComboView> view = View();
  ASSERT_EQ(view->SetRange(0.0, 100.0, LControl::kLinearScale), S_OK);
  const RCPtr<Listener> listener = Listener::Create();
  listener->Listen(view, {LControl::kValueChange});
  listener->Listen(view->GetView(), {LControl::kValueChange});

  struct Step {
    const char *name;
    bool onView;
    double value;
    std::vector<std::string> log;
    const char *text;
  };
  const Step steps[] = {
      {"chosen in the view", true, 0.25, {"view:NID_VALUE_CHANGE=0", "comboView:NID_VALUE_CHANGE=0"}, "25"},
      {"the same value on the combo view", false, 0.25, {}, "25"},
      {"set on the combo view", false, 0.123, {"view:NID_VALUE_CHANGE=0", "comboView:NID_VALUE_CHANGE=0"}, "12"},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.name);
    listener->log.clear();
    if (step.onView)
      view->GetView()->SetNormalizedValue(step.value);
    else
      view->SetNormalizedValue(step.value);
    EXPECT_EQ(listener->log, step.log);
    EXPECT_EQ(view->GetNormalizedValue(), step.value);
    EXPECT_EQ(view->GetView()->GetNormalizedValue(), step.value);
    EXPECT_EQ(Narrow(view->GetText()), step.text);
  }
}

// Looks: 6 disabled whatever else holds; 4 open; 1 focused; 0 otherwise.
TEST_F(DropDownControlTest, TheLookFollowsTheState) {
  struct Case {
    const char *name;
    bool focus;
    bool open;
    bool disable;
    int32_t look;
  };
  const Case cases[] = {
      {"normal", false, false, false, LDropDownControl::kLookNormal},
      {"focused", true, false, false, LDropDownControl::kLookFocused},
      {"open", true, true, false, LDropDownControl::kLookDroppedDown},
      {"disabled and open", true, true, true, LDropDownControl::kLookDisabled},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Build(ComboView("comboView", 20, 300, 80, 120));
    const RCPtr<LComboView> view = View();
    if (c.focus)
      view->SetFocus(true);
    if (c.open)
      view->ShowDropDown(true);
    if (c.disable)
      view->SetEnabled(false);
    EXPECT_EQ(view->GetFirstWeightedLookIndex(), c.look);
  }
}

// Without a "view" the combo view only shows its value: it never opens.
TEST_F(DropDownControlTest, AComboViewWithoutViewNeverOpens) {
  Build(Sub("Test.ComboView", "comboView", "combo", At(20, 300, 80, 24)));
  const RCPtr<LComboView> view = View();
  EXPECT_EQ(view->ShowDropDown(true), E_FAIL);
  Click(view);
  EXPECT_FALSE(view->IsDroppedDown());
  view->SetNormalizedValue(1.0);
  EXPECT_EQ(Narrow(view->GetText()), "0") << "the range is empty";
}

}  // namespace
}  // namespace combotest
