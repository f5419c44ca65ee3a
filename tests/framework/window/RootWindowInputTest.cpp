/*
 * Feeds mouse, wheel, key and drag events straight into a root window and compares, as text, what
 * reaches its controls. The probe controls append lines to one log owned by their Scene, so a
 * check covers which control was reached, with what data and in what order. The fake services
 * supply the cursor position, held buttons and activity that the window works from. The
 * table-driven tests give each case a fresh Scene; the drop test keeps one Scene through its
 * steps, because it is about what the window remembers between calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/KeyParam.h"
#include "framework/window/RootWindow.h"
#include "framework/controlbase/PaintedControls.h"
#include "support/FakeWindowOSServices.h"
#include "support/RecordingRenderer.h"
#include "support/TestApplication.h"

namespace BV {
namespace {

using controltest::At;
using controltest::Layout;
using controltest::ApplySkin;
using controltest::SolidLook;
using Log = std::vector<std::string>;

std::string Text(const PointT<int32_t> &point) {
  return "(" + std::to_string(point.x) + "," + std::to_string(point.y) + ")";
}

// The longest result is "0x" with eight digits and the terminator, 11 characters, so the buffer of
// 16 holds every value.
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

// An opaque control that writes into the log every event its window hands it, with the event's data:
// "a.Down b1 (70,30) m0x8 dc0 held1 p0". It answers wheel turns and drops as the test sets.
class Probe : public LControl {
public:
  static RCPtr<Probe> Create(const RCPtr<LControl> &parent, const WString &name, const Layout &layout, Log *log) {
    // An opaque look: the hit test finds it, and its children.
    return ApplySkin(RCPtr<Probe>(new Probe(parent, name, log)), layout, {SolidLook(0xFF808080)});
  }

  BVRESULT OnMouseEnter() override { return Write("Enter"); }
  BVRESULT OnMouseLeave() override { return Write("Leave"); }
  BVRESULT OnMouseMove(const RCPtr<LPointWithModifiersParam> &param) override {
    // The point is logged as received, relative to the control: window (80, 50) over "a" at (10,
    // 20) reads (70,30).
    return Write("Move " + Text(param->mPoint) + " m" + Hex(param->mModifiers) + " p" +
                 std::to_string(param->mPointerIndex));
  }
  BVRESULT OnMouseDown(const RCPtr<LMouseButtonParam> &param) override {
    Write("Down " + Button(*param));
    if (mOnDown)
      mOnDown();
    return S_OK;
  }
  BVRESULT OnMouseUp(const RCPtr<LMouseButtonParam> &param) override { return Write("Up " + Button(*param)); }
  BVRESULT OnCaptureLost() override { return Write("CaptureLost"); }
  void OnKeyInput(const RCPtr<LKeyParam> &) override { Write("Key"); }
  BVRESULT OnMouseWheel(const RCPtr<LMouseWheelParam> &param) override { return Turn("Wheel", param); }
  BVRESULT OnMouseHWheel(const RCPtr<LMouseWheelParam> &param) override { return Turn("HWheel", param); }
  bool CanAcceptDrop(const RCPtr<LDroppedFiles> &files) override {
    // A null list is logged as 0, the same as an empty one.
    Write("CanAccept " + std::to_string(files ? files->GetCount() : 0));
    return mAcceptsDrop;
  }
  BVRESULT Drop(const RCPtr<LDroppedFiles> &files) override {
    Write("Drop " + std::to_string(files ? files->GetCount() : 0));
    return S_OK;
  }
  BVRESULT ShowToolTip(bool show) override { return Write(show ? "Tip+" : "Tip-"); }
  WString GetToolTipText() override { return mToolTip; }

  // What both wheel handlers answer. S_OK ends the turn here; S_FALSE makes the window offer it to
  // the focus control.
  BVRESULT mWheelResult = S_OK;
  // Kept so that a test can check that two controls were handed the same parameter object, not
  // just equal values.
  RCPtr<LMouseWheelParam> mLastTurn;
  bool mAcceptsDrop = false;
  WString mToolTip;
  std::function<void()> mOnDown;

private:
  Probe(const RCPtr<LControl> &parent, const WString &name, Log *log) : LControl(parent, name), mLog(log) {}

  // Returns S_OK in every case, so a handler can log and answer in one statement.
  BVRESULT Write(const std::string &entry) {
    mLog->push_back(std::string(NString(GetName()).GetChars()) + "." + entry);
    return S_OK;
  }
  static std::string Button(const LMouseButtonParam &param) {
    return "b" + std::to_string(param.mButton) + " " + Text(param.mPoint) + " m" + Hex(param.mModifiers) + " dc" +
           std::to_string(param.mDoubleClick) + " held" + std::to_string(param.mButtonsHeld) + " p" +
           std::to_string(param.mPointerIndex);
  }
  // Answers with the result set by the test, not with Write's S_OK. The logged point is in window
  // coordinates, unlike that of moves and presses.
  BVRESULT Turn(const char *what, const RCPtr<LMouseWheelParam> &param) {
    Write(std::string(what) + " " + Text(param->mPoint) + " d" + std::to_string(param->mDirection));
    mLastTurn = param;
    return mWheelResult;
  }

  // Not owned. Scene declares its log before the probes, so the log is destroyed after the Scene's
  // references to them.
  Log *mLog;
};

// An 800 x 600 window whose root control holds "a" at (10, 20) with "a1" at (5, 5) inside it,
// and "b" at (300, 20), each 100 x 50 ("a1" 20 x 20): window point (80, 50) is a's own, (20, 30)
// is a1's. The pointer starts at (0, 0); nothing is hovered, focused or captured.
struct Scene {
  // Without services the window gets a null pointer; the `services` member still exists, but
  // changing it then has no effect on the window.
  explicit Scene(bool withServices = true)
      : window(LRootWindow::Create(Test::RecordingRenderer::Create(), withServices ? &services : nullptr)) {
    window->SetRootControl(root);
    window->SetFocusControl(RCPtr<LControl>());
    // Drops whatever installing the tree and clearing the focus wrote, so that a case's expected
    // log starts with its own events.
    log.clear();
  }
  // Detaches the tree while the window, the services and the log all still exist.
  ~Scene() { window->SetRootControl(RCPtr<LControl>()); }

  // The pointer moves there, as the system reports it.
  void Move(int32_t x, int32_t y, int32_t pointer = 0) {
    // The cursor position is set before the event, so the services and the event name the same
    // point.
    services.mCursorPos = {x, y};
    window->OnMouseMove({x, y}, 0, pointer);
  }
  // Leaves the services' cursor position alone. If it differs from the point of a press, the
  // window sends a move first, so a case that wants no move sets it beforehand.
  void Button(int32_t action, int32_t button, int32_t x, int32_t y, int32_t pointer = 0) {
    window->OnMouseButton(action, button, 0, {x, y}, pointer);
  }

  // The order of these members matters: the window takes the address of the services, the probes
  // take that of the log, and each parent must exist before its children.
  const RCPtr<Test::TestApplication> application = Test::TestApplication::Create();
  Test::FakeWindowOSServices services;
  Log log;
  const RCPtr<Probe> root = Probe::Create(RCPtr<LControl>(), u"root", At(0, 0, 800, 600), &log);
  const RCPtr<Probe> a = Probe::Create(root, u"a", At(10, 20, 100, 50), &log);
  const RCPtr<Probe> a1 = Probe::Create(a, u"a1", At(5, 5, 20, 20), &log);
  const RCPtr<Probe> b = Probe::Create(root, u"b", At(300, 20, 100, 50), &log);
  RCPtr<LRootWindow> window;
};

constexpr int32_t kPress = 0;
constexpr int32_t kRelease = 1;
constexpr int32_t kDoubleClick = 2;

// `expected` is the whole log of the case, so an extra entry fails it just as a missing one does.
struct Case {
  const char *name;
  std::function<void(Scene &)> act;
  Log expected;
};

void RunCases(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    // A new Scene for each case: capture, focus, hover and double-click marks cannot carry over to
    // the next.
    Scene scene;
    c.act(scene);
    EXPECT_EQ(scene.log, c.expected) << c.name;
  }
}

TEST(RootWindowInputTest, ButtonsAndMovesReachTheControlThePartsName) {
  RunCases({
      {"a press where the pointer no longer is: a move there first, so hover and target agree",
       [](Scene &s) {
         // Appears as "held1" in the log. The cursor stays at (0, 0), which differs from the press
         // point and brings on the move.
         s.services.mMouseButtons = 1;
         s.window->OnMouseButton(kPress, 1, 0x08, {80, 50}, 0);
       },
       {"a.Enter", "a.Move (70,30) m0x8 p0", "a.Down b1 (70,30) m0x8 dc0 held1 p0"}},
      {"a press where the pointer is: no move",
       [](Scene &s) {
         s.services.mCursorPos = {80, 50};
         s.Button(kPress, 4, 80, 50);
       },
       {"a.Enter", "a.Down b4 (70,30) m0x0 dc0 held0 p0"}},
      {"a release without a capture control reaches nobody",
       [](Scene &s) {
         s.Move(80, 50);
         s.Button(kPress, 1, 80, 50);
         // "a" is still hovered and took the press, yet gets no "Up": a press alone does not make
         // a control the capture control.
         s.Button(kRelease, 1, 80, 50);
       },
       {"a.Enter", "a.Move (70,30) m0x0 p0", "a.Down b1 (70,30) m0x0 dc0 held0 p0"}},
      {"the capture control gets moves, presses and releases relative to it; the hover is empty over others",
       [](Scene &s) {
         // "a1" starts at window (10+5, 20+5) = (15, 25), so (350, 40) reaches it as (335,15) and
         // (-5, 700) as (-20,675). Of the three moves only (20, 30) lies over it, hence one Enter
         // and one Leave.
         s.window->SetCapture(RCPtr<LControl>(s.a1));
         s.Move(350, 40);
         s.Button(kPress, 2, 350, 40);
         s.Move(20, 30);
         s.Move(-5, 700);
         s.Button(kRelease, 2, -5, 700);
       },
       {"a1.Move (335,15) m0x0 p0", "a1.Down b2 (335,15) m0x0 dc0 held0 p0", "a1.Enter", "a1.Move (5,5) m0x0 p0",
        "a1.Leave", "a1.Move (-20,675) m0x0 p0", "a1.Up b2 (-20,675) m0x0 dc0 held0 p0"}},
      {"double-click flags: the double-click press and the release after it carry 1, a plain press clears it",
       [](Scene &s) {
         s.window->SetCapture(RCPtr<LControl>(s.b));
         // No move is needed, and with a capture control the presses do not look for a hover
         // control, so the log has no "Enter".
         s.services.mCursorPos = {320, 30};
         for (int32_t action : {kPress, kRelease, kDoubleClick, kRelease, kPress, kRelease, kDoubleClick, kPress,
                                kRelease})
           s.Button(action, 1, 320, 30);
         // A right double-click marks the right button only.
         s.Button(kDoubleClick, 4, 320, 30);
         // The left release carries dc0 and the right one dc1, although both follow the right
         // double-click: the mark is kept per button.
         s.Button(kRelease, 1, 320, 30);
         s.Button(kRelease, 4, 320, 30);
       },
       {"b.Down b1 (20,10) m0x0 dc0 held0 p0", "b.Up b1 (20,10) m0x0 dc0 held0 p0",
        "b.Down b1 (20,10) m0x0 dc1 held0 p0", "b.Up b1 (20,10) m0x0 dc1 held0 p0",
        "b.Down b1 (20,10) m0x0 dc0 held0 p0", "b.Up b1 (20,10) m0x0 dc0 held0 p0",
        "b.Down b1 (20,10) m0x0 dc1 held0 p0", "b.Down b1 (20,10) m0x0 dc0 held0 p0",
        "b.Up b1 (20,10) m0x0 dc0 held0 p0", "b.Down b4 (20,10) m0x0 dc1 held0 p0",
        "b.Up b1 (20,10) m0x0 dc0 held0 p0", "b.Up b4 (20,10) m0x0 dc1 held0 p0"}},
      {"pointer indexes 10 and beyond are routed like the others",
       [](Scene &s) {
         s.window->SetCapture(RCPtr<LControl>(s.b));
         s.Move(320, 30, 10);
         s.Button(kPress, 1, 320, 30, 10);
         // The release names another pointer than the press did; the index is passed on, not
         // matched.
         s.Button(kRelease, 1, 320, 30, 11);
         s.Button(kPress, 1, 320, 30, -1);
       },
       {"b.Enter", "b.Move (20,10) m0x0 p10", "b.Down b1 (20,10) m0x0 dc0 held0 p10",
        "b.Up b1 (20,10) m0x0 dc0 held0 p11", "b.Down b1 (20,10) m0x0 dc0 held0 p-1"}},
      {"a button other than 1, 2 and 4 reaches nobody",
       [](Scene &s) {
         s.window->SetCapture(RCPtr<LControl>(s.b));
         s.services.mCursorPos = {320, 30};
         s.Button(kPress, 8, 320, 30);
         s.Button(kRelease, 8, 320, 30);
       },
       {}},
      {"nothing under the pointer and no capture: nothing",
       [](Scene &s) {
         s.Move(900, 700);
         s.Button(kPress, 1, 900, 700);
         s.Button(kRelease, 1, 900, 700);
       },
       {}},
  });
}

TEST(RootWindowInputTest, WheelTurnsGoToTheControlUnderThePointerThenToTheFocusControl) {
  RunCases({
      {"handled where it turned",
       [](Scene &s) {
         s.window->SetFocusControl(RCPtr<LControl>(s.b));
         // No move came before, so the turn itself finds the hover control, which is why "a.Enter"
         // is logged.
         s.window->OnMouseWheel({80, 50}, 0, 1);
       },
       {"a.Enter", "a.Wheel (80,50) d1"}},
      {"not handled: the focus control gets the same turn, still in window coordinates",
       [](Scene &s) {
         s.a->mWheelResult = S_FALSE;
         s.window->SetFocusControl(RCPtr<LControl>(s.b));
         s.window->OnMouseWheel({80, 50}, 0, 0);
         EXPECT_EQ(s.a->mLastTurn, s.b->mLastTurn);
       },
       {"a.Enter", "a.Wheel (80,50) d0", "b.Wheel (80,50) d0"}},
      {"not handled and no focus control: nobody else",
       [](Scene &s) {
         s.a->mWheelResult = S_FALSE;
         s.window->OnMouseWheel({80, 50}, 0, 0);
       },
       {"a.Enter", "a.Wheel (80,50) d0"}},
      {"horizontal turns go to the horizontal wheel, the focus control's too",
       [](Scene &s) {
         s.a->mWheelResult = S_FALSE;
         s.window->SetFocusControl(RCPtr<LControl>(s.b));
         // Directions 2 and 3 are the horizontal ones, 0 and 1 the vertical ones. The second turn
         // logs no "Enter", as "a" is hovered already.
         s.window->OnMouseWheel({80, 50}, 0, 2);
         s.window->OnMouseWheel({80, 50}, 0, 3);
       },
       {"a.Enter", "a.HWheel (80,50) d2", "b.HWheel (80,50) d2", "a.HWheel (80,50) d3", "b.HWheel (80,50) d3"}},
      {"the capture control turns, wherever the pointer is",
       [](Scene &s) {
         s.window->SetCapture(RCPtr<LControl>(s.b));
         s.window->OnMouseWheel({80, 50}, 0, 1);
       },
       {"b.Wheel (80,50) d1"}},
      {"a turn hides the tooltip and keeps its owner",
       [](Scene &s) {
         s.a->mToolTip = u"tip";
         s.Move(80, 50);
         s.window->OnMouseWheel({80, 50}, 0, 1);
         // The second "Tip-" shows that "a" still owns the tooltip after the first turn hid it.
         s.window->OnMouseWheel({80, 50}, 0, 1);
       },
       {"a.Tip+", "a.Enter", "a.Move (70,30) m0x0 p0", "a.Tip-", "a.Wheel (80,50) d1", "a.Tip-",
        "a.Wheel (80,50) d1"}},
      {"nothing under the pointer: nothing",
       [](Scene &s) {
         s.window->SetFocusControl(RCPtr<LControl>(s.b));
         // The point is outside the 800 wide root control. The focus control gets only turns that
         // a control under the pointer left unhandled, so "b" stays silent.
         s.window->OnMouseWheel({900, 30}, 0, 1);
       },
       {}},
  });
}

TEST(RootWindowInputTest, KeysGoToTheFocusControlAfterTheTooltipHides) {
  RunCases({
      {"to the focus control",
       [](Scene &s) {
         s.window->SetFocusControl(RCPtr<LControl>(s.b));
         s.window->OnKey(LKeyParam::Create(KeyCode::FromVirtualKey(0x41, true, 0, 0), 1));
       },
       {"b.Key"}},
      {"without a focus control the key is dropped, the tooltip hidden all the same",
       [](Scene &s) {
         s.a->mToolTip = u"tip";
         s.Move(80, 50);
         s.window->OnKey(LKeyParam::Create(KeyCode::FromVirtualKey(0x41, true, 0, 0), 1));
       },
       {"a.Tip+", "a.Enter", "a.Move (70,30) m0x0 p0", "a.Tip-"}},
  });
}

TEST(RootWindowInputTest, NothingPassesTheActivityGate) {
  for (const bool withServices : {true, false}) {
    Scene scene(withServices);
    scene.services.mActive = false;
    scene.services.mCursorPos = {0, 0};
    // With "b" as capture control, these events would reach it if the gate let them through, so an
    // empty log means something.
    scene.window->SetCapture(RCPtr<LControl>(scene.b));
    scene.window->OnMouseButton(kPress, 1, 0, {80, 50}, 0);
    scene.window->OnMouseButton(kRelease, 1, 0, {80, 50}, 0);
    scene.window->OnMouseButton(kDoubleClick, 1, 0, {80, 50}, 0);
    scene.window->OnMouseMove({80, 50}, 0, 0);
    scene.window->OnMouseWheel({80, 50}, 0, 1);
    EXPECT_EQ(scene.log, Log()) << (withServices ? "inactive window" : "no window");
    EXPECT_EQ(scene.window->GetHoverControl(), RCPtr<LControl>());
  }
}

TEST(RootWindowInputTest, ADropGoesToTheControlThatAcceptedTheFilesUnderThePointer) {
  Scene s;
  s.b->mAcceptsDrop = true;
  RCPtr<LDroppedFiles> files = LDroppedFiles::Create();
  files->AddItem(u"/tmp/one.kvzp");
  files->AddItem(u"/tmp/two.kvzp");
  // Hands over the files without asking a control; the asking starts with the first DragOver.
  s.window->DragEnter(files);
  struct Step {
    const char *name;
    PointT<int32_t> point;
    bool accepted;
    Log log;
  };
  // The steps build on each other: (90, 60) is still inside "a", so its refusal is reused, and the
  // last step returns the answer "b" gave before it.
  const Step steps[] = {
      {"over a control that refuses the files", {80, 50}, false, {"a.CanAccept 2"}},
      {"the same control is not asked again", {90, 60}, false, {}},
      {"over one that takes them", {320, 30}, true, {"b.CanAccept 2"}},
      {"over no control the last answer stands", {900, 30}, true, {}},
  };
  for (const Step &step : steps) {
    s.log.clear();
    EXPECT_EQ(s.window->DragOver(step.point), step.accepted) << step.name;
    EXPECT_EQ(s.log, step.log) << step.name;
  }
  // The pointer left every control: no drop target, a failure the window reports as no drop.
  EXPECT_EQ(s.window->Drop(), E_FAIL);
  // Back over "b", so that there is a drop target again. The log is cleared afterwards, which
  // leaves only the drop to compare.
  EXPECT_TRUE(s.window->DragOver({320, 30}));
  s.log.clear();
  EXPECT_EQ(s.window->Drop(), S_OK);
  EXPECT_EQ(s.log, Log({"b.Drop 2"}));
  // Nothing hovered on the way.
  EXPECT_EQ(s.window->GetHoverControl(), RCPtr<LControl>());
  s.window->DragLeave();
  // The same point answered true during the drag; after DragLeave the remembered answer is gone,
  // and so is the drop target.
  EXPECT_FALSE(s.window->DragOver({900, 30}));
  EXPECT_EQ(s.window->Drop(), E_FAIL);
}

}  // namespace
}  // namespace BV
