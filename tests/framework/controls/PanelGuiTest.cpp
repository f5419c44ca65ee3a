/*
 * Sends real key presses to a real window and checks that Tab and Shift+Tab move the focus through
 * a tree of nested panels. The fixture opens the input first, then builds the skin, the window and
 * its root control, and waits for the keyboard focus. The test taps keys and runs the idle loop
 * until the focused control has the expected name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ButtonSkin.h"
#include "framework/window/OSWindow.h"
#include "platform/window/WindowSystem.h"
#include "support/IdleLoop.h"
#include "support/XTestInput.h"

#include <X11/keysym.h>

namespace buttontest {
namespace {

using BV::Test::XTestInput;

// The panel tree of the unit tests in a real window of the test skin, driven by real keys.
class PanelGuiTest : public ButtonSkin {
protected:
  void SetUp() override {
    ButtonSkin::SetUp();
    // A non-empty string is the reason to skip. The skip leaves SetUp before a window exists, yet
    // TearDown still runs, so it has to check mOSWindow for null.
    if (const std::string skip = XTestInput::Open(mInput); !skip.empty())
      GTEST_SKIP() << skip;
    LoadSkin(PanelTree(false));
    Platform::WindowOptions options;
    options.title = "panel";
    options.clientRect = {100, 100, kWidth, kHeight};
    mOSWindow = OSWindow::Create(options, LRenderer::kTypeGdiPlus, u"TestMainWindowClass");
    ASSERT_EQ(mOSWindow->CreateRenderer(LRenderer::kTypeGdiPlus), S_OK);
    mRoot = mOSWindow->GetRootWindow();
    mMain = mFactory->CreateRootControl(u"main", mRoot);
    ASSERT_TRUE(mMain);
    ASSERT_EQ(mRoot->SetRootControl(mMain), S_OK);
    mOSWindow->ShowWindow(Platform::kShowNormal);
    mOSWindow->SetFocus();
    // Real keys go to the window that has the focus, so no test may tap one before this holds.
    ASSERT_TRUE(BV::Test::RunIdleLoopUntil([&] { return mOSWindow->IsActive() && mOSWindow->HasFocus(); }));
  }

  void TearDown() override {
    if (mOSWindow)
      mOSWindow->EndModal(0);  // outside a modal loop: closes the window
    XTestInput::PumpPending();
  }

  std::string Focus() const {
    const RCPtr<LControl> focus = mRoot->GetFocusControl();
    return focus ? Narrow(focus->GetName()) : std::string("(none)");
  }

  // The window's placement goes to the registry store below the test's folder.
  BV::Test::ScopedVariable mConfigHome{"XDG_CONFIG_HOME", mFolder.Path().c_str()};
  std::unique_ptr<XTestInput> mInput;
  OSWindow *mOSWindow = nullptr;
  RCPtr<LRootWindow> mRoot;
};

TEST_F(PanelGuiTest, TabAndShiftTabMoveThroughThePanel) {
  Find(u"hid")->SetVisible(false);
  Find(u"dis")->SetEnabled(false);
  ASSERT_EQ(Find(u"a")->SetFocus(true), S_OK);
  // Each step starts where the one before ended: seven Tabs lead from "a" round to "a", then seven
  // Shift+Tabs retrace the circle.
  struct Step {
    bool shift;
    const char *focus;
  } const steps[] = {
      {false, "b"},     {false, "i1"},   {false, "i2"}, {false, "c"}, {false, "after"}, {false, "before"}, {false, "a"},
      {true, "before"}, {true, "after"}, {true, "c"},   {true, "i2"}, {true, "i1"},     {true, "b"},       {true, "a"},
  };
  for (const Step &step : steps) {
    if (step.shift)
      mInput->Key(XK_Shift_L, true);
    mInput->Tap(XK_Tab);
    if (step.shift)
      mInput->Key(XK_Shift_L, false);
    // The key arrives through the event loop some time after the tap, so the focus is polled
    // instead of read once.
    EXPECT_TRUE(BV::Test::RunIdleLoopUntil([&] { return Focus() == step.focus; }))
        << (step.shift ? "Shift+Tab" : "Tab") << " gave " << Focus() << ", not " << step.focus;
  }
}

}  // namespace
}  // namespace buttontest
