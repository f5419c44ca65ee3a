/*
 * Drives a root window through its fixture and checks pointer capture and hover, focus, Tab
 * cycling, cursor and keyboard state, the window rectangle and work posted to the idle pump. A
 * test builds a small control tree from markup, calls mWindow directly and reads the outcome from
 * the window's getters, from the shared Log() and from what the service object recorded. Values
 * such as mActive or mClientRect are set on that object first, because the window's answers depend
 * on them. Log() and the recorded fields carry over between steps, so loops reset what they
 * compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RootWindowFixture.h"
#include "framework/controlbase/KeyNames.h"
#include "framework/controlbase/KeyboardModifiers.h"
#include "framework/notification/NotificationClient.h"

namespace BV::windowtest {
namespace {

// Writes "name" of every notification it gets.
class Listener : public LNotificationClient {
public:
  // The constructor is protected, so an instance comes from here and is held by a counted pointer
  // from the start.
  static RCPtr<Listener> Create() { return RCPtr<Listener>(new Listener()); }
  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &notification) override {
    // Goes into the same Log() that the controls write to, narrowed so that tests can compare it
    // with plain strings.
    Log().push_back(Narrow(NotificationIDToName(notification->mID)));
    return S_OK;
  }

protected:
  Listener() = default;
  ~Listener() override = default;
};

RCPtr<LKeyParam> Tab(uint32_t modifiers) { return LKeyParam::Create(KeyCode::FromVirtualKey(VKEY_TAB, true, 0, modifiers), 1); }

// Null becomes "-", which lets the tables spell "no control" as an ordinary expected string.
std::string Name(const RCPtr<LControl> &control) { return control ? Narrow(control->GetName()) : "-"; }

// a covers x 10 to 109 and b covers x 200 to 299, both with y 10 to 59. So (20, 20) hits a and
// (220, 20) hits b.
const std::string kTwoControls = Sub("a", "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"100\" YSizeAbs=\"50\"") +
                                 Sub("b", "XPositionAbs=\"200\" YPositionAbs=\"10\" XSizeAbs=\"100\" YSizeAbs=\"50\"");

// The rows form one running sequence: the hover and capture left by a step are the start of the
// next, so they cannot be reordered. While a control holds the capture, a pointer over another one
// gives no hover: with a capturing, (220, 20) lies on b but the hover is "-". Taking the capture
// does not update the hover by itself; when b takes it, a stays hovered until the next Hover.
TEST_F(RootWindowTest, CaptureIsKeptByOneControlAndOnlyItCanBeUnderThePointer) {
  const RCPtr<LControl> main = Build(kTwoControls);
  const RCPtr<LControl> a = Find(main, u"a");
  enum Action { kHover, kCapture, kRelease, kSystemTakesCapture };
  struct Step {
    Action action;
    int32_t x, y;            // kHover: the pointer
    const char16_t *control;  // kCapture: the control taking it (null: none)
    BVRESULT result;
    std::vector<std::string> log;
    const char *hover;
    const char *capture;
  } const steps[] = {
      {kHover, 20, 20, nullptr, S_OK, {"a.Enter"}, "a", "-"},
      {kCapture, 0, 0, u"a", S_OK, {}, "a", "a"},
      // Taken again by the same control: it loses the capture once and holds it again.
      {kCapture, 0, 0, u"a", S_OK, {"a.CaptureLost"}, "a", "a"},
      {kHover, 220, 20, nullptr, S_OK, {"a.Leave"}, "-", "a"},
      {kHover, 20, 20, nullptr, S_OK, {"a.Enter"}, "a", "a"},
      // The control is told and ends its capture itself; this one held none of its own.
      {kSystemTakesCapture, 0, 0, nullptr, S_OK, {"a.CaptureLost"}, "a", "a"},
      {kCapture, 0, 0, u"b", S_OK, {"a.CaptureLost"}, "a", "b"},
      {kHover, 20, 20, nullptr, S_OK, {"a.Leave"}, "-", "b"},
      {kHover, 220, 20, nullptr, S_OK, {"b.Enter"}, "b", "b"},
      {kRelease, 0, 0, nullptr, S_OK, {}, "b", "-"},
      {kHover, 20, 20, nullptr, S_OK, {"b.Leave", "a.Enter"}, "a", "-"},
      {kCapture, 0, 0, nullptr, E_INVALIDARG, {}, "a", "-"},
  };
  int index = 0;
  for (const Step &step : steps) {
    SCOPED_TRACE("step " + std::to_string(index++));
    // Drops what the previous step logged, so a row lists just the entries its own action causes.
    Log().clear();
    // Stays S_OK for kHover and kSystemTakesCapture, which yield no result to compare; their rows
    // list S_OK for that reason.
    BVRESULT result = S_OK;
    switch (step.action) {
    case kHover: Hover(step.x, step.y); break;
    case kCapture:
      // A row without a control name passes an empty pointer instead of searching the tree. The
      // last row expects that to be refused with hover and capture unchanged.
      result = mWindow->SetCapture(step.control ? RCPtr<LControl>(Find(main, step.control)) : RCPtr<LControl>());
      break;
    // Passes a although b holds the capture at that point; the row expects S_OK, no holder
    // afterwards and no CaptureLost entry.
    case kRelease: result = mWindow->ReleaseCapture(a); break;
    case kSystemTakesCapture: mWindow->OnCaptureChanged(); break;
    }
    EXPECT_EQ(result, step.result);
    EXPECT_EQ(Log(), step.log);
    EXPECT_EQ(Name(mWindow->GetHoverControl()), step.hover);
    EXPECT_EQ(Name(mWindow->GetCaptureControl()), step.capture);
  }
}

// When edit stays, it gets the focus back although other has the lower TabStop, so the remembered
// control decides and not the tab order. When edit is gone, the focus lands on other instead of
// staying empty.
TEST_F(RootWindowTest, FocusOutAndInReturnsItToTheControlThatHadItWhileThatIsInTheTree) {
  struct Case {
    bool leavesTree;
    const char *focusAfter;
  } const cases[] = {{false, "edit"}, {true, "other"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.leavesTree ? "the control left the tree" : "the control stayed");
    const RCPtr<LControl> main = Build(Sub("edit", "TabStop=\"1\" XSizeAbs=\"100\" YSizeAbs=\"20\"") +
                                       Sub("other", "TabStop=\"0\" YPositionAbs=\"40\" XSizeAbs=\"100\" YSizeAbs=\"20\""));
    const RCPtr<LControl> edit = Find(main, u"edit");
    ASSERT_EQ(edit->SetFocus(true), S_OK);
    // Gives the window a hover as well as a focus, since SaveAndClearFocus has to drop both.
    Hover(5, 5);
    ASSERT_EQ(mWindow->GetFocusControl(), edit);
    ASSERT_EQ(mWindow->GetHoverControl(), edit);

    mWindow->SaveAndClearFocus();
    EXPECT_FALSE(mWindow->GetFocusControl());
    EXPECT_FALSE(mWindow->GetHoverControl()) << "nothing is under the pointer of an unfocused window";
    // The controls keep their own view of the focus, so the focused one and its ancestor are
    // checked besides the window.
    EXPECT_FALSE(edit->HasFocus());
    EXPECT_FALSE(main->ContainsFocus());

    // Has to happen between saving and restoring, so that RestoreFocus meets a remembered control
    // that is no longer in the tree.
    if (c.leavesTree)
      edit->Teardown();
    mWindow->RestoreFocus();
    EXPECT_EQ(Name(mWindow->GetFocusControl()), c.focusAfter);
    EXPECT_TRUE(main->ContainsFocus());
  }
}

// first has TabStop 0 and last has TabStop 1, so Tab from last and Shift+Tab from first run off
// the ends of the order. CycleFocus then either wraps within the window, hands over to the other
// registered window, or leaves things as they are.
TEST_F(RootWindowTest, TabPastTheEndsWrapsInsideTheOnlyWindowOrActivatesTheNeighbourWindow) {
  const RCPtr<LControl> main = Build(Sub("first", "TabStop=\"0\" XSizeAbs=\"10\" YSizeAbs=\"10\"") +
                                     Sub("last", "TabStop=\"1\" YPositionAbs=\"20\" XSizeAbs=\"10\" YSizeAbs=\"10\""));
  // A separate service object counts the neighbour's focus requests apart from those of mWindow.
  // It is declared before the window that is given its address, so it is destroyed after the local
  // pointer to that window.
  BV::Test::FakeWindowOSServices neighbourServices;
  const RCPtr<LRootWindow> neighbour = LRootWindow::Create(RCPtr<LRenderer>(), &neighbourServices);
  struct Case {
    const char *what;
    bool registered;  // both windows registered with the application
    bool active, modal, neighbourActive;
    uint32_t modifiers;
    const char16_t *focusBefore;
    const char *focusAfter;
    int32_t neighbourActivations;
  } const cases[] = {
      {"Tab from the last wraps to the first", false, true, false, false, 0, u"last", "first", 0},
      {"Shift+Tab from the first wraps to the last", false, true, false, false, KeyCode::kModShift, u"first", "last", 0},
      {"an inactive window keeps its focus", false, false, false, false, 0, u"last", "last", 0},
      {"a window in its modal loop keeps its focus", false, true, true, false, 0, u"last", "last", 0},
      {"the next window is activated", true, true, false, false, 0, u"last", "last", 1},
      {"backwards from the first window wraps to the last", true, true, false, false, KeyCode::kModShift, u"last",
       "last", 1},
      {"an active neighbour is left alone", true, true, false, true, 0, u"last", "last", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.registered) {
      // mWindow is registered first and the neighbour second. Forwards the neighbour is next, and
      // backwards from the first window the order wraps round to it too, so both rows expect one
      // activation.
      mApplication->RegisterRootWindow(mWindow);
      mApplication->RegisterRootWindow(neighbour);
    }
    ASSERT_EQ(Find(main, c.focusBefore)->SetFocus(true), S_OK);
    mServices.mActive = c.active;
    mServices.mModal = c.modal;
    neighbourServices.mActive = c.neighbourActive;
    // The neighbour is shared by the rows, so its count starts again at 0 for each.
    neighbourServices.mFocusRequests = 0;
    mWindow->CycleFocus(Tab(c.modifiers));
    // On activating the neighbour, mWindow keeps its own focus on last instead of wrapping to
    // first.
    EXPECT_EQ(Name(mWindow->GetFocusControl()), c.focusAfter);
    EXPECT_EQ(neighbourServices.mFocusRequests, c.neighbourActivations);
    // Runs after rows that registered nothing as well, so that no row inherits windows from the
    // one before.
    mApplication->UnregisterRootWindow(neighbour);
    mApplication->UnregisterRootWindow(mWindow);
  }
}

TEST_F(RootWindowTest, PointerCursorAndKeyboardStateComeFromTheActiveWindowElseFromTheApplication) {
  const RCPtr<LRootWindow> unattached = LRootWindow::Create(RCPtr<LRenderer>(), nullptr);
  mServices.mCursorPos = {30, 40};
  mServices.mMouseButtons = 4;
  // The inactive case follows from this: (250, 160) less the client origin (200, 100) gives (50,
  // 60), with buttons 3.
  mApplication->SetPointer({250, 160}, 3);  // the client area starts at (200, 100) on the screen
  struct Case {
    bool active;
    PointT<int32_t> cursor;
    uint32_t buttons;
  } const cases[] = {{true, {30, 40}, 4}, {false, {50, 60}, 3}};
  for (const Case &c : cases) {
    mServices.mActive = c.active;
    EXPECT_EQ(mWindow->GetCursorPos(), c.cursor);
    EXPECT_EQ(mWindow->GetMouseButtons(), c.buttons);
  }
  // With no services attached, the pointer and buttons set on the application are not used either;
  // both results are zero.
  EXPECT_EQ(unattached->GetCursorPos(), PointT<int32_t>());
  EXPECT_EQ(unattached->GetMouseButtons(), 0u);

  // A null cursor stands for the application's arrow; the previous one comes back.
  const CursorHandle wait = mApplication->GetCursor(u"UI_CURSOR_WAIT");
  const CursorHandle arrow = mApplication->GetCursor(u"UI_CURSOR_ARROW");
  EXPECT_NE(wait, arrow);
  // SetCursor returns the cursor it replaces: null at first, then wait. The services receive wait
  // and then arrow, not the null that was passed.
  EXPECT_EQ(mWindow->SetCursor(wait), nullptr);
  EXPECT_EQ(mWindow->SetCursor(nullptr), wait);
  EXPECT_EQ(mServices.mCursors, (std::vector<CursorHandle>{wait, arrow}));
  EXPECT_EQ(unattached->SetCursor(wait), nullptr);

  // A gain is passed on with a control only; a loss always.
  const RCPtr<LControl> main = Build("");
  // Three calls leave two records: the gain with extra 4 has no control and is dropped, so entries
  // 0 and 1 carry 3 and 5.
  mWindow->NotifyTextEntryFocus(true, main, 3);
  mWindow->NotifyTextEntryFocus(true, RCPtr<LControl>(), 4);
  mWindow->NotifyTextEntryFocus(false, RCPtr<LControl>(), 5);
  ASSERT_EQ(mServices.mTextEntryFocus.size(), 2u);
  EXPECT_TRUE(mServices.mTextEntryFocus[0].gained);
  EXPECT_EQ(mServices.mTextEntryFocus[0].extra, 3);
  EXPECT_FALSE(mServices.mTextEntryFocus[1].gained);
  EXPECT_EQ(mServices.mTextEntryFocus[1].extra, 5);

  struct Keys {
    std::vector<int32_t> down;
    uint32_t modifiers;
  } const keys[] = {{{}, 0},
                    {{VKEY_CONTROL}, KeyCode::kModCtrl},
                    {{VKEY_SHIFT, VKEY_MENU}, KeyCode::kModShift | KeyCode::kModAlt},
                    {{VKEY_CONTROL, VKEY_SHIFT, VKEY_MENU, VKEY_LWIN}, 0x49}};
  for (const Keys &k : keys) {
    // The application keeps key states between rows, so the four keys are released first;
    // otherwise Ctrl from the second row would still count in the third.
    for (int32_t key : {VKEY_CONTROL, VKEY_SHIFT, VKEY_MENU, VKEY_LWIN})
      mApplication->SetKeyDown(key, false);
    for (int32_t key : k.down)
      mApplication->SetKeyDown(key, true);
    EXPECT_EQ(GetKeyboardModifiers(), k.modifiers);
  }
}

TEST_F(RootWindowTest, WindowRectangleIsTheClientAreaOnTheScreen) {
  const RCPtr<LRootWindow> unattached = LRootWindow::Create(RCPtr<LRenderer>(), nullptr);
  // A window without services reports this fixed rectangle, and SetWindowRect does not change it.
  EXPECT_EQ(unattached->GetWindowRect(), (RectT<int32_t>{0, 0, 1024, 768}));
  unattached->SetWindowRect({1, 2, 3, 4});
  EXPECT_EQ(unattached->GetClientSize(), (PointT<int32_t>{1024, 768}));

  Build(Sub("a", "XSizeAbs=\"10\" YSizeAbs=\"10\""));
  EXPECT_EQ(mWindow->GetWindowRect(), (RectT<int32_t>{200, 100, 800, 600}));
  // Changed behind the window's back: the getters must ask the services again, as a remembered
  // size would still be 800 x 600.
  mServices.mClientRect = {210, 120, 640, 480};  // the user moved and sized the window
  EXPECT_EQ(mWindow->GetClientSize(), (PointT<int32_t>{640, 480}));
  EXPECT_EQ(mWindow->GetClientOriginOnScreen(), (PointT<int32_t>{210, 120}));

  // Forgets earlier repaints, so the last check sees those caused by the SetWindowRect calls
  // below.
  mServices.mInvalidated.clear();
  mWindow->SetWindowRect({210, 120, 640, 480});
  EXPECT_TRUE(mServices.mWindowRects.empty()) << "the window has that rectangle already";
  mWindow->SetWindowRect({0, 0, 300, 200});
  EXPECT_EQ(mServices.mWindowRects, (std::vector<RectT<int32_t>>{{0, 0, 300, 200}}));
  EXPECT_EQ(mWindow->GetWindowRect(), (RectT<int32_t>{0, 0, 300, 200}));
  EXPECT_FALSE(mServices.mInvalidated.empty()) << "the root control is repainted";
}

// The shortcut and the end of the modal loop are both queued first. OnIdle(false) delivers the two
// and returns false; OnIdle(true) additionally sends NID_IDLE. The modal result is used up on
// delivery, so the second pump leaves its count at 1.
TEST_F(RootWindowTest, WindowShortcutsAndEndModalArriveFromTheIdlePump) {
  const RCPtr<LControl> main = Build("");
  const RCPtr<Listener> listener = Listener::Create();
  listener->Subscribe(mWindow, u"NID_TEST_COMMAND");
  listener->Subscribe(mWindow, u"NID_IDLE");
  const KeyCode ctrlO = KeyCode::FromVirtualKey('O', true, 0, KeyCode::kModCtrl);
  ASSERT_EQ(mWindow->GetHotKeyManager()->GetHotKeyMap().AddBinding(ctrlO, u"NID_TEST_COMMAND"), S_OK);

  Log().clear();
  EXPECT_EQ(mWindow->GetHotKeyManager()->ProcessKey(ctrlO), S_OK);
  EXPECT_EQ(mWindow->RequestEndModal(2), S_OK);
  EXPECT_TRUE(Log().empty()) << "posted, not delivered inside the key's route";
  EXPECT_TRUE(mServices.mEndModalResults.empty()) << "never inside the caller's stack";
  EXPECT_FALSE(mWindow->OnIdle(false));
  EXPECT_EQ(Log(), (std::vector<std::string>{"NID_TEST_COMMAND"}));
  EXPECT_EQ(mServices.mEndModalResults, (std::vector<int32_t>{2}));
  mWindow->OnIdle(true);
  EXPECT_EQ(Log(), (std::vector<std::string>{"NID_TEST_COMMAND", "NID_IDLE"}));
  EXPECT_EQ(mServices.mEndModalResults.size(), 1u);
  listener->UnsubscribeAll();

  // With no services there is nothing to end, so the request fails at once instead of being
  // queued.
  EXPECT_EQ(LRootWindow::Create(RCPtr<LRenderer>(), nullptr)->RequestEndModal(2), E_FAIL);
  EXPECT_TRUE(main);
}

}  // namespace
}  // namespace BV::windowtest
