/*
 * Drives small trees of controls and checks what they store and what they publish: a normalized
 * value with its mapped range, the condition mask, and the count of idle registrations. A listener
 * turns the notifications of the controls into text entries in a log that the fixture shares with
 * the tests, and the tests check which entries appear and in what order. Stale entries would break
 * these checks, so the log is cleared before the steps under test. The rows of the value and idle
 * tables build on the state left by the row before, while the skin rows each get a fresh tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "ControlInputFixture.h"
#include "framework/controlbase/ValueParam.h"

namespace BV::inputtest {
namespace {

using ControlValuesTest = InputTest;

TEST_F(ControlValuesTest, ValuesAreClampedMappedOnTheirRangeAndSentOnlyWhenTheyChange) {
  const RCPtr<LControl> main = Build(Sub("knob"));
  const RCPtr<RecordingControl> knob = Find(main, u"knob");
  const RCPtr<Listener> listener = Listener::Create();
  listener->Listen(knob, {LControl::kValueChange});
  // Linear rows map as minimum + normalized * (maximum - minimum), so 10..0 at 0.25 gives 10 - 2.5
  // = 7.5. Scale 1 maps as minimum * (maximum / minimum)^normalized, so 20..20000 at 0.5 gives 20
  // * sqrt(1000), about 632.5. An empty range has no width to divide by, and its inverse is 0.
  struct Case {
    const char *name;
    double minimum, maximum;
    int32_t scale;
    BVRESULT rangeResult;
    double value;     // set after the range
    double stored;    // what SetNormalizedValue returns
    double mapped;    // sent; NAN: nothing sent
    double inverse;   // ValueToNormalized of `mapped` (or of 2.5 when nothing is sent)
  } const cases[] = {
      {"linear, clamped to 1", 0, 10, 0, S_OK, 1.5, 1.0, 10.0, 1.0},
      {"the same again sends nothing", 0, 10, 0, S_OK, 1.5, 1.0, NAN, 0.25},
      {"logarithmic", 20, 20000, 1, S_OK, 0.5, 0.5, 20.0 * std::sqrt(1000.0), 0.5},
      {"logarithmic from 0 is refused", 0, 100, 1, E_INVALIDARG, 0.0, 0.0, 20.0, 0.0},
      {"an unknown scale is refused", 1, 2, 2, E_INVALIDARG, 0.0, 0.0, NAN, 0.0},
      {"an inverted range keeps its direction", 10, 0, 0, S_OK, 0.25, 0.25, 7.5, 0.25},
      {"below 0 is clamped", 10, 0, 0, S_OK, -3.0, 0.0, 10.0, 0.0},
      {"an empty range", 5, 5, 0, S_OK, 0.5, 0.5, 5.0, 0.0},
  };
  // All rows act on one knob, so their order matters. A refused SetRange keeps the range before
  // it: once 0..100 on the logarithmic scale is refused, 0.0 still maps to 20, the start of
  // 20..20000.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Log().clear();
    listener->mLast.Reset();
    // SetRange logs nothing by itself: the single entry expected below for both calls carries the
    // newly stored value.
    EXPECT_EQ(knob->SetRange(c.minimum, c.maximum, c.scale), c.rangeResult);
    EXPECT_EQ(knob->SetNormalizedValue(c.value), c.stored);
    EXPECT_EQ(knob->GetNormalizedValue(), c.stored);
    if (std::isnan(c.mapped)) {
      EXPECT_TRUE(Log().empty());
      // 2.5 probes the range in force: it is 0.25 of 0..10, and 0 after the unknown scale is
      // refused, because it lies below the kept minimum of 20.
      EXPECT_DOUBLE_EQ(knob->ValueToNormalized(2.5), c.inverse);
      continue;
    }
    // Asserted, not just expected, because mLast was reset above and is dereferenced next.
    ASSERT_EQ(Log().size(), 1u);
    const LValueParam *param = dynamic_cast<const LValueParam *>(listener->mLast->mData.Get());
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->mNormalized, c.stored);
    EXPECT_NEAR(param->mMapped, c.mapped, 1e-9);
    EXPECT_NEAR(knob->NormalizedToValue(c.stored), c.mapped, 1e-9);
    EXPECT_NEAR(knob->ValueToNormalized(c.mapped), c.inverse, 1e-12);
  }
  EXPECT_EQ(Narrow(LValueParam::Create(0.5, 1.0)->ToString()), "ValueParam = 0.500000");
}

TEST_F(ControlValuesTest, ConditionGroupsFollowTheMaskAndDisablingAParentReachesEveryDescendant) {
  const RCPtr<LControl> main =
      Build(Sub("s", "TabStop=\"0\"") + Sub("p", "TabStop=\"1\"", Sub("c1") + Sub("c2", "", Sub("d"))));
  const RCPtr<Listener> listener = Listener::Create();
  // s is left out, so its gaining the focus later leaves no entry. d sits two levels below p and
  // shows whether a change goes further than direct children.
  for (const char16_t *name : {u"p", u"c1", u"c2", u"d"})
    listener->Listen(Find(main, name), kConditionNames);
  const RCPtr<RecordingControl> c1 = Find(main, u"c1");

  // Hover and highlight share the group bit 0x1000: only its first change is a hover change.
  Log().clear();
  // The highlight raises the group bit (two entries), entering and leaving flip only kHover while
  // the highlight holds the group bit (one entry each), and dropping the highlight clears it (two
  // entries): six in all.
  c1->SetHoverHighlight(true);
  c1->OnMouseEnter();
  c1->OnMouseLeave();
  c1->SetHoverHighlight(false);
  const std::vector<std::string> hover = {"c1:NID_CONDITION_CHANGE", "c1:NID_HOVER_CONDITION_CHANGE",
                                          "c1:NID_CONDITION_CHANGE", "c1:NID_CONDITION_CHANGE",
                                          "c1:NID_CONDITION_CHANGE", "c1:NID_HOVER_CONDITION_CHANGE"};
  EXPECT_EQ(Log(), hover);
  // The last change cleared the group bit and nothing else, so the highlight leaves no other bit
  // in the mask.
  EXPECT_EQ(c1->GetConditionsParam()->mOld, c1->GetConditionsParam()->mNew | LControl::kHoverOrHighlight);

  // The focus is taken before the log is cleared, so that only its loss is recorded.
  ASSERT_EQ(c1->SetFocus(true), S_OK);
  Log().clear();
  Find(main, u"p")->SetEnabled(false);
  const std::vector<std::string> disabled = {
      // c1 loses the focus to s, and with its parent disabled its enabled bit, in one change.
      "c1:NID_CONDITION_CHANGE", "c1:NID_HAS_FOCUS_CONDITION_CHANGE", "c1:NID_ENABLED_CONDITION_CHANGE",
      "p:NID_CONDITION_CHANGE",  "p:NID_CONTAINS_FOCUS_CONDITION_CHANGE", "p:NID_ENABLED_CONDITION_CHANGE",
      // The children follow, the last first.
      "c2:NID_CONDITION_CHANGE", "c2:NID_ENABLED_CONDITION_CHANGE", "d:NID_CONDITION_CHANGE",
      "d:NID_ENABLED_CONDITION_CHANGE"};
  EXPECT_EQ(Log(), disabled);
  EXPECT_TRUE(Find(main, u"s")->HasFocus());
  // SetEnabled was never called on d: its state follows from its ancestors.
  EXPECT_EQ(Find(main, u"d")->GetConditions() & LControl::kEnabled, 0u);
  EXPECT_FALSE(Find(main, u"d")->IsInputEnabled());

  Log().clear();
  Find(main, u"p")->SetEnabled(true);
  // The change passes through c2 on its way, yet d must report it exactly once.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "d:NID_ENABLED_CONDITION_CHANGE"), 1);
  Log().clear();
  Find(main, u"c2")->SetVisible(false);
  const std::vector<std::string> hidden = {"c2:NID_CONDITION_CHANGE", "c2:NID_VISIBLITY_CONDITION_CHANGE",
                                           "d:NID_CONDITION_CHANGE", "d:NID_VISIBLITY_CONDITION_CHANGE"};
  EXPECT_EQ(Log(), hidden);
}

// A control publishes the state it is created in, and the state a skin switch leaves it in,
// without reporting as changed what did not change.
TEST_F(ControlValuesTest, CreationAndSkinSwitchesPublishTheStateTheyLeave) {
  const std::string tree = Sub("e", "XSizeAbs=\"10\"") + Sub("k");
  constexpr uint32_t kShown = LControl::kEnabled | LControl::kVisible;
  constexpr uint32_t kHovered = LControl::kHover | LControl::kHoverOrHighlight;
  struct Case {
    const char *name;
    std::string second;  // the skin switched to; none when empty
    bool hover;          // the pointer then enters e
    std::vector<std::string> log;
    uint32_t mask;  // e's published mask afterwards
  } const cases[] = {
      {"a new control", "", false, {}, kShown},
      {"its first hover reports only hover", "", true,
       {"e:NID_CONDITION_CHANGE", "e:NID_HOVER_CONDITION_CHANGE"}, kShown | kHovered},
      {"a skin that leaves it as it was", tree, false, {}, kShown},
      {"a skin that makes it empty", Sub("e", "XSizeAbs=\"0\"") + Sub("k"), false,
       {"e:NID_CONDITION_CHANGE", "e:NID_VISIBLITY_CONDITION_CHANGE"}, LControl::kEnabled},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const RCPtr<LControl> main = Build(tree, c.second);
    const RCPtr<RecordingControl> e = Find(main, u"e");
    const RCPtr<Listener> listener = Listener::Create();
    // Listening starts after the tree is built, so the creation state is checked through the
    // published parameter, not through log entries.
    listener->Listen(e, kConditionNames);
    Log().clear();
    if (!c.second.empty()) {
      ASSERT_EQ(SwitchSkin(main), S_OK);
      // The switch must keep the same control object, or the listener would be watching a control
      // that is no longer in the tree.
      ASSERT_EQ(Find(main, u"e"), e);
    }
    if (c.hover)
      e->OnMouseEnter();
    std::vector<std::string> log;
    // Keeps entries that start with "e:", the form the listener writes for this control, and drops
    // those of other controls.
    std::copy_if(Log().begin(), Log().end(), std::back_inserter(log),
                 [](const std::string &entry) { return entry.rfind("e:", 0) == 0; });
    EXPECT_EQ(log, c.log);
    // The published parameter and the mask must agree even when nothing was logged. Zero width
    // removes only the visible bit, which leaves kEnabled.
    EXPECT_EQ(e->GetConditionsParam()->mNew, c.mask);
    EXPECT_EQ(e->GetConditions(), c.mask);
  }
}

TEST_F(ControlValuesTest, IdleRegistrationsAreCountedAndSubscribeWhileTheTreeIsAttached) {
  BV::Test::WriteTextFile(mFolder / "Skins.xml", "<Root><Application Name=\"PresetEditor\"><Skins><Skin Name=\"one\">" +
                                                     Sub("main") + "</Skin></Skins></Application></Root>");
  ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK);
  const RCPtr<LControl> main = mFactory->CreateRootControl(u"main", RCPtr<IRootWindow>());
  const RCPtr<LNotificationReceiver> receiver(main.Get());
  Log().clear();

  struct Step {
    const char *name;
    int action;  // 1 register, -1 unregister, 0 attach to the window
    BVRESULT result;
    int32_t count;
    bool subscribed;
  } const steps[] = {
      {"registered before the window", 1, S_OK, 1, false},
      {"counted", 1, S_OK, 2, false},
      {"subscribed on attach", 0, S_OK, 2, true},
      {"one left", -1, S_OK, 1, true},
      {"the last one goes", -1, S_OK, 0, false},
      {"more than were made changes nothing", -1, S_FALSE, 0, false},
      {"and the next one subscribes again", 1, S_OK, 1, true},
  };
  // The count runs 1, 2, 2, 1, 0, 0, 1. The control is subscribed while the count is above zero
  // and a window is attached, so early registrations wait for the attach, and one unregister too
  // many returns S_FALSE without going below zero.
  for (const Step &step : steps) {
    SCOPED_TRACE(step.name);
    if (step.action == 0)
      mWindow->SetRootControl(main);
    else
      EXPECT_EQ(step.action > 0 ? main->RegisterIdle() : main->UnregisterIdle(), step.result);
    EXPECT_EQ(main->GetIdleRegistrationCount(), step.count);
    EXPECT_EQ(mWindow->HasClient(receiver), step.subscribed);
  }
  // The notification comes before the hook, and each runs once. Comparing the whole log also shows
  // that the steps above logged nothing.
  mWindow->RunIdle(true);
  const std::vector<std::string> idle = {"main<NID_IDLE", "main.OnIdleHook"};
  EXPECT_EQ(Log(), idle);
  // The last step leaves one registration open, so Teardown has to drop both it and the
  // subscription without a matching UnregisterIdle.
  main->Teardown();
  EXPECT_EQ(main->GetIdleRegistrationCount(), 0);
  EXPECT_FALSE(mWindow->HasClient(receiver));
}

}  // namespace
}  // namespace BV::inputtest
