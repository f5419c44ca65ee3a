/*
 * Drives recording controls with mouse, cursor and wheel events and compares what they and their
 * listeners log. The fixture builds each tree from a skin text and puts it in a fake window. The
 * held buttons that the window reports are set by hand before a press or release, since tracking
 * depends on them as well as on the event. One log is shared by controls and listeners, so a test
 * clears it after its preparations, and the order of entries is the order of the calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <iterator>
#include <string>
#include <vector>

#include "ControlInputFixture.h"

namespace BV::inputtest {
namespace {

const std::vector<const char16_t *> kMouseNames = {u"NID_MOUSE_DOWN", u"NID_MOUSE_UP", u"NID_LEFT_CLICK",
                                                   u"NID_RIGHT_CLICK"};

std::vector<const char16_t *> MouseAndConditionNames() {
  std::vector<const char16_t *> names = kMouseNames;
  names.insert(names.end(), kConditionNames.begin(), kConditionNames.end());
  return names;
}

// Counts whole entries, so a hook such as "a.OnLeftClicked" and a notification such as
// "a:NID_LEFT_CLICK" are counted apart.
int Count(const std::string &entry) { return static_cast<int>(std::count(Log().begin(), Log().end(), entry)); }

using ControlInputTest = InputTest;

TEST_F(ControlInputTest, ALeftClickFocusesRunsTheHooksAndSendsItsNotificationsInOrder) {
  const RCPtr<LControl> main = Build(Sub("a", "XPositionAbs=\"10\" YPositionAbs=\"20\""));
  const RCPtr<RecordingControl> a = Find(main, u"a");
  const RCPtr<Listener> listener = Listener::Create();
  listener->Listen(a, MouseAndConditionNames());
  // The pointer has to be over the control for the release to count as a click. The log is cleared
  // next, as entering changes conditions too.
  a->OnMouseEnter();
  Log().clear();

  mWindow->mMouseButtons = 1;
  EXPECT_EQ(a->OnMouseDown(Button(1, 3, 4, 1)), S_OK);
  // Must be zero before the release is sent, because the capture lasts as long as the window
  // reports a held button.
  mWindow->mMouseButtons = 0;
  EXPECT_EQ(a->OnMouseUp(Button(1, 3, 4, 0)), S_OK);

  // The focus moves before the press hook runs, and the click comes last, when the capture has
  // already ended. Each hook runs ahead of the notification that belongs to it.
  const std::vector<std::string> expected = {
      "a:NID_CONDITION_CHANGE", "a:NID_HAS_FOCUS_CONDITION_CHANGE",                         // focus
      "a.OnLeftButtonDown",     "a:NID_MOUSE_DOWN",                                          // press
      "a:NID_CONDITION_CHANGE", "a:NID_CAPTURE_CONDITION_CHANGE", "a:NID_LEFT_DRAG_CONDITION_CHANGE",  // capture
      "a.OnLeftButtonUp",       "a:NID_MOUSE_UP",                                            // release
      "a:NID_CONDITION_CHANGE", "a:NID_CAPTURE_CONDITION_CHANGE", "a:NID_LEFT_DRAG_CONDITION_CHANGE",  // capture end
      "a.OnLeftClicked",        "a:NID_LEFT_CLICK"};
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(mWindow->mFocusControl, RCPtr<LControl>(a));
  EXPECT_TRUE(main->ContainsFocus());
  ASSERT_EQ(mWindow->mCaptures.size(), 1u);
  EXPECT_EQ(mWindow->mCaptureReleases, 1);
  EXPECT_FALSE(mWindow->mCaptureControl);
  // The control lies at (10, 20) in its parent and is pressed at its own (3, 4), which gives (13,
  // 24).
  EXPECT_EQ(a->GetPressPoint().x, 13.0) << "the press point is in the parent's coordinates";
  EXPECT_EQ(a->GetPressPoint().y, 24.0);
  // With the two standing bits masked out, only focus and hover may remain; a leftover capture,
  // press or drag bit would fail here.
  EXPECT_EQ(a->GetConditions() & ~LControl::kVisible & ~LControl::kEnabled,
            LControl::kHasFocus | LControl::kHover | LControl::kHoverOrHighlight);
}

TEST_F(ControlInputTest, APressBecomesAClickUnlessItDraggedWithADragModeOrEndedOutside) {
  // A drag begins once the distance moved reaches the threshold: 0 is reached by the press itself,
  // one pixel reaches 1 but not 2. A drag alone does not prevent the click; a drag mode chosen
  // during it does.
  struct Case {
    const char *name;
    uint32_t buttonsHeld;  // what the window reports at the press
    int32_t threshold;
    int32_t moveBy;  // pixels to the right before the release; 0: no move
    int32_t dragMode;
    bool leaveFirst;
    bool captured;
    bool dragged;
    bool click;
  } const cases[] = {
      {"still", 1, 1, 0, LControl::kDragNone, false, true, false, true},
      {"threshold 0 drags within the press", 1, 0, 0, LControl::kDragNone, false, true, true, true},
      {"one pixel, no drag mode", 1, 1, 1, LControl::kDragNone, false, true, true, true},
      {"one pixel below a threshold of 2", 1, 2, 1, LControl::kDragNone, false, true, false, true},
      {"one pixel with a drag mode", 1, 1, 1, LControl::kDragMove, false, true, true, false},
      {"threshold 0 with a drag mode", 1, 0, 0, LControl::kDragMove, false, true, true, false},
      {"released outside", 1, 1, 0, LControl::kDragNone, true, true, false, false},
      {"button not held: no tracking, no click", 0, 1, 0, LControl::kDragNone, false, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const RCPtr<LControl> main = Build(Sub("a", "XPositionAbs=\"10\" YPositionAbs=\"20\""));
    const RCPtr<RecordingControl> a = Find(main, u"a");
    const RCPtr<Listener> listener = Listener::Create();
    listener->Listen(a, kMouseNames);
    // The control picks this mode itself when its left drag begins. With a threshold of 0 that
    // happens inside OnMouseDown, so it has to be set before the press.
    a->mDragModeOnDrag = c.dragMode;
    ASSERT_EQ(a->SetDragThreshold(c.threshold), S_OK);
    a->OnMouseEnter();
    Log().clear();

    mWindow->mMouseButtons = c.buttonsHeld;
    a->OnMouseDown(Button(1, 4, 4, c.buttonsHeld));
    EXPECT_EQ(a->HasCapture(), c.captured);
    // Read before any move, to catch the drag that a threshold of 0 starts within the press.
    bool dragged = (a->GetConditions() & LControl::kLeftDragging) != 0;
    EXPECT_FALSE(dragged && (a->GetConditions() & LControl::kLeftPressed)) << "pressed and dragging exclude each other";
    if (c.moveBy != 0) {
      a->OnMouseMove(Move(4 + c.moveBy, 4));
      dragged = (a->GetConditions() & LControl::kLeftDragging) != 0;
    }
    EXPECT_EQ(dragged, c.dragged);
    // The capture still brings the release to the control, but the pointer is no longer over it,
    // so no click follows.
    if (c.leaveFirst)
      a->OnMouseLeave();
    mWindow->mMouseButtons = 0;
    a->OnMouseUp(Button(1, 4 + c.moveBy, 4, 0));

    EXPECT_EQ(Count("a:NID_MOUSE_DOWN"), 1);
    EXPECT_EQ(Count("a:NID_MOUSE_UP"), 1) << "the release is reported either way";
    EXPECT_EQ(Count("a:NID_LEFT_CLICK"), c.click ? 1 : 0);
    EXPECT_FALSE(a->HasCapture());
    EXPECT_EQ(a->GetConditions() & (LControl::kCapture | LControl::kLeftPressed | LControl::kLeftDragging), 0u);
    // Every case builds a new tree in the same window, so the old root and the window's records
    // are dropped first.
    mWindow->SetRootControl(RCPtr<LControl>());
    mWindow->ClearRecords();
  }
}

TEST_F(ControlInputTest, ASecondButtonRunsItsHookButTheCaptureEndsWithTheLastButton) {
  const RCPtr<LControl> main = Build(Sub("a"));
  const RCPtr<RecordingControl> a = Find(main, u"a");
  const RCPtr<Listener> listener = Listener::Create();
  // Only mouse notifications are subscribed, which is why focus and capture changes are missing
  // from the expected log.
  listener->Listen(a, kMouseNames);
  a->OnMouseEnter();
  Log().clear();

  mWindow->mMouseButtons = 1;
  a->OnMouseDown(Button(1, 2, 2, 1));
  // The button values are bits, 1 for left and 4 for right, so 5 means that both are held.
  mWindow->mMouseButtons = 5;
  EXPECT_EQ(a->OnMouseDown(Button(4, 2, 2, 5)), S_OK);
  EXPECT_EQ(mWindow->mCaptures.size(), 1u) << "tracking does not start again";
  mWindow->mMouseButtons = 1;
  a->OnMouseUp(Button(4, 2, 2, 1));
  EXPECT_TRUE(a->HasCapture()) << "the left button is still held";
  mWindow->mMouseButtons = 0;
  a->OnMouseUp(Button(1, 2, 2, 0));
  EXPECT_FALSE(a->HasCapture());

  // NID_RIGHT_CLICK is subscribed as well, so its absence shows that the right button made no
  // click.
  const std::vector<std::string> expected = {"a.OnLeftButtonDown", "a:NID_MOUSE_DOWN", "a.OnRightButtonDown",
                                             "a:NID_MOUSE_DOWN",   "a.OnRightButtonUp", "a:NID_MOUSE_UP",
                                             "a.OnLeftButtonUp",   "a:NID_MOUSE_UP",    "a.OnLeftClicked",
                                             "a:NID_LEFT_CLICK"};
  EXPECT_EQ(Log(), expected) << "the right button never tracked, so it made no click";
  // Neither 3 here nor 8 below is a button value these methods accept, and a null event is refused
  // in the same way.
  EXPECT_EQ(a->OnMouseDown(Button(3, 2, 2, 0)), E_INVALIDARG);
  EXPECT_EQ(a->OnMouseUp(RCPtr<LMouseButtonParam>()), E_INVALIDARG);
  EXPECT_EQ(a->OnClick(Button(8, 2, 2, 0)), E_INVALIDARG);
  EXPECT_FALSE(a->GetEditTarget()) << "no control here takes edit commands";
  EXPECT_THROW(a->PerformEdit(LControl::kEditCopy), std::logic_error);
}

TEST_F(ControlInputTest, TheCursorIsShownWhileThePointerIsOverTheControlAndTheCapturesCursorStays) {
  const RCPtr<LControl> main = Build(Sub("a"));
  const RCPtr<RecordingControl> a = Find(main, u"a");
  const CursorHandle ibeam = mApplication->GetCursor(u"UI_CURSOR_IBEAM");
  const CursorHandle sizing = mApplication->GetCursor(u"UI_CURSOR_SIZE_WE");
  const CursorHandle arrow = mApplication->GetCursor(u"UI_CURSOR_ARROW");
  // This is the cursor the window shows before the first hover, and so the one put back on
  // leaving.
  mWindow->mCursor = arrow;
  // The steps form one sequence: each starts from the hover, capture and cursor left by those
  // before it, so they cannot be reordered or run alone.
  struct Step {
    const char *name;
    std::function<void()> action;
    std::vector<CursorHandle> shown;  // what the window was asked to show by the step
  } const steps[] = {
      {"not hovered: stored only", [&] { a->SetCursor(ibeam); }, {}},
      {"hover shows it", [&] { a->OnMouseEnter(); }, {ibeam}},
      {"the same cursor again", [&] { a->SetCursor(ibeam); }, {}},
      {"another one at once", [&] { a->SetCursor(sizing); }, {sizing}},
      {"leaving shows the saved cursor", [&] { a->OnMouseLeave(); }, {arrow}},
      {"hover again", [&] { a->OnMouseEnter(); }, {sizing}},
      {"a press keeps it", [&] {
         mWindow->mMouseButtons = 1;
         a->OnMouseDown(Button(1, 1, 1, 1));
       }, {}},
      {"leaving during the capture keeps it", [&] { a->OnMouseLeave(); }, {}},
      {"the capture's end restores", [&] {
         // The pointer left while the button was down, so the restoring held back then takes place
         // when the capture ends.
         mWindow->mMouseButtons = 0;
         a->OnMouseUp(Button(1, 1, 1, 0));
       }, {arrow}},
      {"no cursor on a hovered control shows the arrow", [&] {
         // Entering first shows the control's stored sizing cursor; taking that cursor away while
         // hovered then falls back to the arrow.
         a->OnMouseEnter();
         a->SetCursor(nullptr);
       }, {sizing, arrow}},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.name);
    // Cleared for each step, so that an empty list means the step itself did not touch the
    // window's cursor.
    mWindow->mCursors.clear();
    step.action();
    EXPECT_EQ(mWindow->mCursors, step.shown);
  }
}

TEST_F(ControlInputTest, HiddenOrDisabledControlsIgnoreEventsButTheCaptureHolderGetsItsRelease) {
  const RCPtr<LControl> main = Build(Sub("a"));
  const RCPtr<RecordingControl> a = Find(main, u"a");
  a->OnMouseEnter();
  mWindow->mMouseButtons = 1;
  a->OnMouseDown(Button(1, 2, 2, 1));
  // Disabling the parent is enough to disable the control, but it already holds the capture and
  // must still see the release, or the capture would stay on.
  main->SetEnabled(false);
  Log().clear();
  EXPECT_EQ(a->OnMouseMove(Move(3, 3)), S_OK) << "moves reach the capture holder";
  mWindow->mMouseButtons = 0;
  EXPECT_EQ(a->OnMouseUp(Button(1, 3, 3, 0)), S_OK);
  EXPECT_FALSE(a->HasCapture());
  EXPECT_EQ(Count("a.OnLeftClicked"), 0) << "a disabled parent keeps the release from being a click";
  // With the capture gone, the disabled parent now blocks the press.
  EXPECT_EQ(a->OnMouseDown(Button(1, 2, 2, 1)), S_FALSE);
  // Enabled again, so that being hidden is the only reason left for the refusals below.
  main->SetEnabled(true);
  a->SetVisible(false);
  EXPECT_EQ(a->OnMouseDown(Button(1, 2, 2, 1)), S_FALSE);
  EXPECT_EQ(a->OnMouseMove(Move(3, 3)), S_FALSE);
}

// A window whose hit tests find the controls the test names, one after the other.
class HitTestWindow : public BV::Test::FakeRootWindow {
public:
  static RCPtr<HitTestWindow> Create() { return Complete(new HitTestWindow()); }
  // Answers with the front entry of mHits and removes it, or with null once the list is empty. The
  // point does not influence the answer.
  RCPtr<LControl> HitTest(const PointT<int32_t> &point, PointT<int32_t> &localPoint, bool updateHover) override {
    // Called for its record of the tested point; the control it returns is dropped.
    FakeRootWindow::HitTest(point, localPoint, updateHover);
    RCPtr<LControl> hit;
    if (!mHits.empty()) {
      hit = mHits.front();
      mHits.erase(mHits.begin());
    }
    // An empty result is passed on too, which clears the hover.
    if (updateHover)
      SetHoverControl(hit);
    return hit;
  }
  std::vector<RCPtr<LControl>> mHits;

protected:
  ~HitTestWindow() override = default;
};

TEST_F(ControlInputTest, AWheelAPopUpRefusesGoesToTheControlBeneathNotToThePopUpsParent) {
  // Has to happen before Build, which creates the tree for mWindow and makes it that window's
  // root.
  mWindow = HitTestWindow::Create();
  const RCPtr<LControl> main =
      Build(Sub("panel", "", Sub("popup", "ClipToParent=\"False\"", Sub("item"))) + Sub("beneath"));
  const RCPtr<HitTestWindow> window(static_cast<HitTestWindow *>(mWindow.Get()));
  // The answers in call order: the item's refusal leads to the pop-up, and the pop-up's refusal to
  // the control beneath.
  window->mHits = {Find(main, u"popup"), Find(main, u"beneath")};
  Find(main, u"beneath")->mWheelResult = S_OK;
  Log().clear();

  const RCPtr<LMouseWheelParam> wheel = LMouseWheelParam::Create({50, 60}, 0, LMouseWheelParam::kUp);
  EXPECT_EQ(Find(main, u"item")->OnMouseWheel(wheel), S_OK);
  const std::vector<std::string> expected = {"item.OnWheel", "popup.OnWheel", "beneath.OnWheel"};
  EXPECT_EQ(Log(), expected) << "the item floats with the pop-up; the panel is never asked";
  ASSERT_EQ(window->mHitTests.size(), 2u) << "one hit test past the item, one past the pop-up";
  EXPECT_EQ(window->mHitTests[0].x, 50) << "at the wheel's window point";
  EXPECT_EQ(window->mHoverControl, RCPtr<LControl>(Find(main, u"beneath")));

  Log().clear();
  // This control clips to its parent, so a refused wheel climbs to "main" instead of starting a
  // hit test at the point.
  Find(main, u"beneath")->mWheelResult = S_FALSE;
  EXPECT_EQ(Find(main, u"beneath")->OnMouseWheel(wheel), S_FALSE) << "nobody took it";
  const std::vector<std::string> climbed = {"beneath.OnWheel", "main.OnWheel"};
  EXPECT_EQ(Log(), climbed);
  // A missing event gives -1, which differs from both the taken and the refused result.
  EXPECT_EQ(main->RouteMouseWheel(RCPtr<LMouseWheelParam>()), -1);
}

}  // namespace
}  // namespace BV::inputtest
