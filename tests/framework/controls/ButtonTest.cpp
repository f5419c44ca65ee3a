/*
 * Drives buttons built from small skin documents by calling their mouse, key and setter methods
 * directly, then checks the look, value and notifications that result. Listeners write down what
 * they hear in order, and whole logs are compared, so a missing, extra or misplaced notification
 * fails a test. The timed tests set the application's clock themselves and then run an idle pass,
 * so 2.5 seconds of holding a button need no real waiting. The clock has to be set before the
 * event or idle pass that is to see it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ButtonSkin.h"

namespace buttontest {
namespace {

using ButtonTest = ButtonSkin;
using Log = std::vector<std::string>;

constexpr uint32_t kEnter = 0x0D;

// Every state of a button shows its look, and the button paints that look's colour. "free" can
// take the focus; "nofocus" cannot, so that it can be pressed without being focused.
TEST_F(ButtonTest, ShowsTheLookOfItsState) {
  // kLeftOutside is a press begun inside, after which the pointer leaves with the mouse button
  // still held.
  enum PressKind { kNone, kInside, kLeftOutside };
  struct Case {
    const char16_t *button;
    bool on;
    bool focused;
    bool hover;
    PressKind press;
    // Decides what a held button shows once the pointer has left: two rows that differ in nothing
    // else expect look 1 without it and look 2 with it.
    bool pressedLookOutside;
    bool disabled;
    bool parentDisabled;
    // The expected index is a sum: 1 for hover or 2 for a press, plus 3 for focus, plus 7 when the
    // button is on. On, focused and pressed gives 7 + 3 + 2 = 12. Disabled replaces the first two
    // parts with 6, so it gives 6 or 13.
    int32_t look;
  } const cases[] = {
      {u"nofocus", false, false, false, kNone, false, false, false, 0},
      {u"nofocus", false, false, true, kNone, false, false, false, 1},
      {u"nofocus", false, false, true, kInside, false, false, false, 2},
      {u"nofocus", false, false, true, kLeftOutside, false, false, false, 1},
      {u"nofocus", false, false, true, kLeftOutside, true, false, false, 2},
      {u"free", false, true, false, kNone, false, false, false, 3},
      {u"free", false, true, true, kNone, false, false, false, 4},
      {u"free", false, true, true, kInside, false, false, false, 5},
      {u"free", false, false, false, kNone, false, true, false, 6},
      {u"free", false, false, false, kNone, false, false, true, 6},
      {u"nofocus", true, false, false, kNone, false, false, false, 7},
      {u"nofocus", true, false, true, kNone, false, false, false, 8},
      {u"nofocus", true, false, true, kInside, false, false, false, 9},
      {u"nofocus", true, false, true, kLeftOutside, false, false, false, 8},
      {u"free", true, true, false, kNone, false, false, false, 10},
      {u"free", true, true, true, kNone, false, false, false, 11},
      {u"free", true, true, true, kInside, false, false, false, 12},
      {u"free", true, true, true, kLeftOutside, false, false, false, 11},
      {u"free", true, false, false, kNone, false, true, false, 13},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << Narrow(c.button) << " look " << c.look);
    // The buttons stand in a panel so that a row can disable the parent alone and still expect the
    // button's disabled look.
    Build(Sub("Framework.Panel", "group", At(10, 10, 200, 100),
              Button("free", 10, 10) + Button("nofocus", 60, 10, {{"NOT_FOCUSABLE", "True"}})));
    const RCPtr<LButton> button = Find<LButton>(c.button);
    ASSERT_TRUE(button);
    button->SetPressedLookOutside(c.pressedLookOutside);
    button->SetChecked(c.on);
    if (c.focused) {
      ASSERT_EQ(button->SetFocus(true), S_OK);
    }
    // The pointer enters before the press and leaves after it, because kLeftOutside needs a press
    // that is already held.
    if (c.hover)
      button->OnMouseEnter();
    if (c.press != kNone)
      Press(button);
    if (c.press == kLeftOutside)
      button->OnMouseLeave();
    if (c.disabled)
      button->SetEnabled(false);
    if (c.parentDisabled)
      Find(u"group")->SetEnabled(false);
    EXPECT_EQ(button->GetFirstWeightedLookIndex(), c.look);
    // The index says which look was chosen; the pixel shows that this look was also painted.
    EXPECT_EQ(PixelOf(button, 20, 10), LookColor(c.look));
  }
}

// A parent that owns the look keeps it whatever the button's state, and the pointer passes
// through the button.
TEST_F(ButtonTest, ALookOwnedByTheParentStaysAndIsNotHit) {
  Build(Button("b", 10, 10));
  const RCPtr<LButton> button = Find<LButton>(u"b");
  button->SetLookOwnedByParent(true);
  // Look 12 is one the button would not pick in the states that follow: off and hovered asks for
  // 1, and off and disabled asks for 6.
  button->ShowLook(12, true);
  button->SetChecked(false);
  button->OnMouseEnter();
  button->SetEnabled(false);
  EXPECT_EQ(button->GetFirstWeightedLookIndex(), 12);
  EXPECT_FALSE(button->ContainsPoint({5, 5}));
  // The button is still disabled here, so the change in the result of the hit test comes from the
  // ownership alone.
  button->SetLookOwnedByParent(false);
  EXPECT_TRUE(button->ContainsPoint({5, 5}));
}

// The radio buttons of one parent: turning one on turns the others off first, from the last
// child to the first; its own change comes last. Turning one off, or clicking one that is on,
// touches nobody; "INITIAL_VALUE" clears no sibling; other parents' radio buttons and plain
// buttons stay as they are.
TEST_F(ButtonTest, RadioSiblingsGoOffBeforeTheButtonsOwnNotification) {
  // The radio buttons also set their value by themselves, since the click steps below expect a
  // click to turn one on.
  const std::vector<std::pair<std::string, std::string>> radio = {{"IS_RADIO", "True"}, {"AUTO_VALUE_SET", "true"}};
  // Works on a copy, so that "r2" can use the same list without an initial value.
  auto initially = [&](const char *value) {
    auto params = radio;
    params.push_back({"INITIAL_VALUE", value});
    return params;
  };
  // "plain" stands between the radio buttons, so clearing the siblings has to pass over a child of
  // another kind.
  Build(Sub("Framework.Panel", "group", At(0, 0, 300, 50),
            Button("r1", 0, 0, initially("1")) + Button("r2", 50, 0, radio) + Button("plain", 100, 0) +
                Button("r3", 150, 0, initially("1"))) +
        Sub("Framework.Panel", "other", At(0, 60, 300, 50), Button("o1", 0, 0, initially("1"))));
  // Two radio buttons that are on at once are also what the first step needs: it shows the order
  // in which they go off, "r3" before "r1".
  EXPECT_EQ(Find(u"r1")->GetNormalizedValue(), 1.0) << "INITIAL_VALUE clears no sibling";
  EXPECT_EQ(Find(u"r3")->GetNormalizedValue(), 1.0);
  // Turned on before the listener is attached, so this change stays out of the logs while a wrong
  // clearing later would show.
  Find(u"plain")->SetNormalizedValue(1.0);
  const RCPtr<Listener> listener = Listener::Create();
  for (const char16_t *name : {u"r1", u"r2", u"r3", u"plain", u"o1"})
    listener->Listen(Find(name), {LControl::kValueChange, LControl::kLeftClick});

  // The steps build on each other and cannot be reordered. After the first one "r2" alone is on in
  // the group, after the second none is, and the click then turns on "r1" with no sibling to
  // clear.
  struct Step {
    const char *what;
    const char16_t *button;
    bool click;  // else SetChecked
    bool checked;
    Log log;
  } const steps[] = {
      {"on by code", u"r2", false, true, {"r3:NID_VALUE_CHANGE=0", "r1:NID_VALUE_CHANGE=0", "r2:NID_VALUE_CHANGE=1"}},
      {"off by code", u"r2", false, false, {"r2:NID_VALUE_CHANGE=0"}},
      {"on by a click", u"r1", true, true, {"r1:NID_VALUE_CHANGE=1", "r1:NID_LEFT_CLICK"}},
      {"a click on a radio button that is on", u"r1", true, true, {"r1:NID_LEFT_CLICK"}},
      {"on by code again", u"r3", false, true, {"r1:NID_VALUE_CHANGE=0", "r3:NID_VALUE_CHANGE=1"}},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    listener->log.clear();
    const RCPtr<LButton> button = Find<LButton>(step.button);
    if (step.click)
      button->OnLeftClick(Left(0));
    else
      EXPECT_EQ(button->SetChecked(step.checked), step.checked);
    EXPECT_EQ(listener->log, step.log);
  }
  EXPECT_EQ(Find(u"plain")->GetNormalizedValue(), 1.0);
  EXPECT_EQ(Find(u"o1")->GetNormalizedValue(), 1.0);
}

// The value changes before the click is reported, so a listener to the click already finds the new
// value. Without "AUTO_VALUE_SET" a click is reported and the value stays.
TEST_F(ButtonTest, AClickTogglesAnAutoValueButtonOnlyThenNotifies) {
  // The blanks and the line break around the value must not keep it from counting as true.
  Build(Button("toggle", 0, 0, {{"AUTO_VALUE_SET", " True\r\n"}}) + Button("push", 50, 0));
  const RCPtr<Listener> listener = Listener::Create();
  listener->Listen(Find(u"toggle"), {LControl::kValueChange, LControl::kLeftClick});
  listener->Listen(Find(u"push"), {LControl::kValueChange, LControl::kLeftClick});
  // Two rounds, so that the toggle is seen going on and then off again.
  for (int i = 0; i < 2; ++i) {
    Find(u"toggle")->OnLeftClick(Left(0));
    Find(u"push")->OnLeftClick(Left(0));
  }
  EXPECT_EQ(listener->log, (Log{"toggle:NID_VALUE_CHANGE=1", "toggle:NID_LEFT_CLICK", "push:NID_LEFT_CLICK",
                                "toggle:NID_VALUE_CHANGE=0", "toggle:NID_LEFT_CLICK", "push:NID_LEFT_CLICK"}));
}

// A held auto-repeat button repeats at the press, 0.3 s later and then every 0.1 s, on idle
// passes every millisecond. Away from the button the repeats pause; back over it they go on with
// the time that was left, without a burst. The release ends them.
TEST_F(ButtonTest, RepeatsWhileHeldAndPausesOutside) {
  Build(Button("step", 10, 10));
  const RCPtr<LButton> button = Find<LButton>(u"step");
  button->SetAutoRepeat(true);
  std::vector<double> times;
  // Notes the time of each repeat instead of its text, in a vector owned by the test.
  class TimeListener : public Listener {
  public:
    explicit TimeListener(std::vector<double> &times) : mTimes(times) {}
    BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &) override {
      // SetTime takes milliseconds but GetTime returns seconds, so the times compare directly with
      // the gaps below.
      mTimes.push_back(GetApplication()->GetTime());
      return S_OK;
    }
    std::vector<double> &mTimes;
  };
  const RCPtr<TimeListener> listener(new TimeListener(times));
  listener->Listen(button, {LButton::kAutoRepeat});

  button->OnMouseEnter();
  // Repeats are due at 0, 300, 400, 500 and 600 ms. The pointer leaves at 650 with 50 ms left,
  // returns at 1650, and the next ones follow at about 1700, 1800 and 1900. The passes after the
  // release at 1950 would reveal a repeat that does not end.
  for (uint32_t ms = 0; ms <= 2500; ++ms) {
    mApplication->SetTime(ms);
    if (ms == 0)
      Press(button);
    if (ms == 650)
      button->OnMouseLeave();
    if (ms == 1650)
      button->OnMouseEnter();
    if (ms == 1950)
      Release(button);
    mWindow->RunIdle(true);
  }
  // Each repeat comes on the first idle pass at which it is due, so up to a pass late; the
  // next one counts from there. Outside, 1 s stands still between 0.6 + 0.05 and 1.65 + 0.05.
  const std::vector<double> gaps = {0.3, 0.1, 0.1, 0.1, 1.1, 0.1, 0.1};
  // Stops the test on a wrong count, since the loop below reads one time more than there are gaps.
  ASSERT_EQ(times.size(), gaps.size() + 1);
  EXPECT_EQ(times[0], 0.0);
  // Accepts a gap from 1 ms too short to 2 ms too long, for example 0.099 to 0.102 s for 0.1 s.
  for (size_t i = 0; i < gaps.size(); ++i)
    EXPECT_NEAR(times[i + 1] - times[i], gaps[i] + 0.0005, 0.0015) << "after repeat " << i;
  EXPECT_FALSE(button->IsRepeatActive());
  // A registration left behind would keep the button being called on idle passes after its
  // release.
  EXPECT_EQ(button->GetIdleRegistrationCount(), 0);
}

// Enter and "NID_SIMULATE_CLICK" show the pressed look for 0.15 s and click only then; a second
// press within that time completes the first. Times in milliseconds.
TEST_F(ButtonTest, EnterClicksAfterTheKeyPressWasShown) {
  enum Action { kKey, kSimulate, kIdle };
  struct Event {
    Action action;
    uint32_t ms;
  };
  // In the second case the key at 100 ms completes the first press and starts its own 0.15 s. The
  // pass at 249 ms is therefore too early, and the one at 251 ms clicks again, which takes the
  // value back to 0.
  struct Case {
    const char *what;
    bool autoRepeat;
    bool disabled;
    std::vector<Event> events;
    Log log;
    int32_t lookAfterFirstEvent;
    double value;
  } const cases[] = {
      {"Enter",
       false,
       false,
       {{kKey, 0}, {kIdle, 149}, {kIdle, 150}},
       {"150:NID_VALUE_CHANGE=1", "150:NID_LEFT_CLICK"},
       2,
       1.0},
      {"two Enters",
       false,
       false,
       {{kKey, 0}, {kKey, 100}, {kIdle, 249}, {kIdle, 251}},
       {"100:NID_VALUE_CHANGE=1", "100:NID_LEFT_CLICK", "251:NID_VALUE_CHANGE=0", "251:NID_LEFT_CLICK"},
       2,
       0.0},
      {"simulated, auto-repeat",
       true,
       false,
       {{kSimulate, 0}, {kIdle, 150}},
       {"150:NID_BUTTON_AUTOREPEAT", "150:NID_VALUE_CHANGE=1", "150:NID_LEFT_CLICK"},
       2,
       1.0},
      {"simulated, disabled", false, true, {{kSimulate, 0}, {kIdle, 150}}, {}, 6, 0.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Build(Button("b", 10, 10, {{"AUTO_VALUE_SET", "True"}}));
    const RCPtr<LButton> button = Find<LButton>(u"b");
    button->SetAutoRepeat(c.autoRepeat);
    button->SetEnabled(!c.disabled);
    Log timed;
    // Puts the time in place of the sender's name: "b:NID_LEFT_CLICK" heard at 0.15 s becomes
    // "150:NID_LEFT_CLICK".
    class TimedListener : public Listener {
    public:
      explicit TimedListener(Log &log) : mLog(log) {}
      BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                              const RCPtr<LNotification> &notification) override {
        // Has to come first, because it appends the entry that is read next.
        Listener::OnNotification(sender, notification);
        const std::string entry = log.back();
        // Rounded rather than cut off, since a time in seconds such as 0.15 has no exact binary
        // form and could end up a millisecond low.
        mLog.push_back(std::to_string(std::lround(GetApplication()->GetTime() * 1000)) + entry.substr(entry.find(':')));
        return S_OK;
      }
      Log &mLog;
    };
    const RCPtr<TimedListener> listener(new TimedListener(timed));
    listener->Listen(button, {LControl::kValueChange, LControl::kLeftClick, LButton::kAutoRepeat});
    for (size_t i = 0; i < c.events.size(); ++i) {
      const Event &event = c.events[i];
      mApplication->SetTime(event.ms);
      // A simulated click gives S_FALSE for an enabled and a disabled button alike, so the result
      // does not tell whether a click will follow.
      if (event.action == kKey)
        button->OnKeyInput(Key(kEnter));
      else if (event.action == kSimulate)
        EXPECT_EQ(SendNotification(RCPtr<LNotificationReceiver>(button), LButton::kSimulateClick), S_FALSE);
      else
        mWindow->RunIdle(true);
      // The look is read before an idle pass can end the press, while the pressed look still
      // shows.
      if (i == 0) {
        EXPECT_EQ(button->GetFirstWeightedLookIndex(), c.lookAfterFirstEvent);
      }
    }
    EXPECT_EQ(timed, c.log);
    EXPECT_EQ(button->GetNormalizedValue(), c.value);
    EXPECT_FALSE(button->IsKeyPressShown());
    if (!c.disabled) {
      EXPECT_TRUE(button->HasFocus());
      // The focused look is 3 when off and 3 + 7 = 10 when on.
      EXPECT_EQ(button->GetFirstWeightedLookIndex(), c.value >= 0.5 ? 10 : 3) << "focused look after the press";
    }
  }
}

TEST_F(ButtonTest, EnterWithModifiersIsNotUsed) {
  Build(Button("b", 10, 10));
  const RCPtr<LButton> button = Find<LButton>(u"b");
  EXPECT_EQ(button->OnKey(Key(kEnter, KeyCode::kModShift)), S_FALSE);
  EXPECT_EQ(button->OnKey(LKeyParam::Create(KeyCode::FromVirtualKey(kEnter, false, 0, 0), 1)), S_FALSE);
  // A refused key must not start the pressed look either, or a click would follow when its time is
  // over.
  EXPECT_FALSE(button->IsKeyPressShown());
  // The plain key is accepted by the same button, so the refusals above were not due to its state.
  EXPECT_EQ(button->OnKey(Key(kEnter)), S_OK);
  EXPECT_TRUE(button->IsKeyPressShown());
}

}  // namespace
}  // namespace buttontest
