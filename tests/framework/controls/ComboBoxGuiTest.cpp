#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ComboBoxSkin.h"
#include "framework/renderer/Renderer.h"
#include "framework/window/OSWindow.h"
#include "framework/window/RootWindow.h"
#include "support/IdleLoop.h"
#include "support/SkinWindow.h"
#include "support/TestFolders.h"
#include "support/XTestInput.h"

// Xlib last: its macros clash with names above.
#include <X11/keysym.h>

namespace combotest {
namespace {

// The test skin's "main" with the combo box "combo" (five items, 20-pixel rows) at (20, 100) in a
// real window at (100, 100) on the screen, shown and holding the keyboard; real input comes
// through XTest.
class ComboBoxGuiTest : public ComboBoxSkin {
protected:
  static constexpr int kLeft = 100;
  static constexpr int kTop = 100;

  void SetUp() override {
    if (const std::string skip = BV::Test::XTestInput::Open(mInput); !skip.empty())
      GTEST_SKIP() << skip;
    mInput->MoveTo(1270, 1010);
    LoadSkin(Combo("combo", 20, 100), Items("combo", {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"}));
    mOSWindow = BV::Test::OpenTestWindow("combo boxes", {kLeft, kTop, kWidth, kHeight});
    ASSERT_TRUE(mOSWindow);
    ASSERT_TRUE(BV::Test::ShowSkinControl(*mOSWindow, *mFactory, u"main"));
    mRoot = mOSWindow->GetRootWindow();
    mMain = mRoot->GetRootControl();
    RunUntil([] { return false; }, 100);
  }

  void TearDown() override {
    if (mInput && mInput->IsAvailable())
      mInput->Button(1, false);
    if (mOSWindow)
      mOSWindow->EndModal(0);  // outside a modal loop: closes the window
    BV::Test::XTestInput::PumpPending();
    mRoot = RCPtr<LRootWindow>();
    ComboBoxSkin::TearDown();
  }

  static bool RunUntil(const std::function<bool()> &condition, int timeoutMs = 3000) {
    return BV::Test::RunIdleLoopUntil(condition, timeoutMs);
  }
  // Moves the pointer to a point of the window's client area and lets the window see it.
  void MoveTo(int x, int y) {
    mInput->MoveTo(kLeft + x, kTop + y);
    RunUntil([] { return false; }, 50);
  }

  // The window's placement goes to the registry store below the test's folder.
  BV::Test::ScopedVariable mConfigHome{"XDG_CONFIG_HOME", mFolder.Path().c_str()};
  std::unique_ptr<BV::Test::XTestInput> mInput;
  OSWindow *mOSWindow = nullptr;
  RCPtr<LRootWindow> mRoot;
};

// Pressing the combo box opens its list below it; dragging into the list and releasing on an
// item chooses that item in the same gesture and closes the list.
TEST_F(ComboBoxGuiTest, PressDragAndReleaseOnAnItemChoosesIt) {
  const RCPtr<LComboBox> combo = Combo();
  ASSERT_TRUE(combo);
  const RCPtr<Listener> listener = Listener::Create();
  listener->Listen(combo, {LComboBox::kSelectionChange});
  MoveTo(100, 112);
  mInput->Button(1, true);
  ASSERT_TRUE(RunUntil([&] { return combo->IsDroppedDown(); }));
  // The rows start at the combo box's bottom (y 124): "Delta" is the fourth.
  MoveTo(100, 140);
  MoveTo(100, 124 + 3 * kRowHeight + 10);
  EXPECT_EQ(combo->GetListBox()->GetCaret(), 3) << "dragging selects the row under the pointer";
  mInput->Button(1, false);
  ASSERT_TRUE(RunUntil([&] { return !combo->IsDroppedDown(); }));
  EXPECT_EQ(combo->GetSelectedIndex(), 3);
  EXPECT_EQ(Narrow(combo->GetText()), "Delta");
  EXPECT_EQ(listener->log, std::vector<std::string>{"combo:NID_SELECTION_CHANGE"});
}

// A click opens the list and leaves it open; Escape closes it and the choice stays.
TEST_F(ComboBoxGuiTest, AClickOpensTheListAndEscapeClosesIt) {
  const RCPtr<LComboBox> combo = Combo();
  ASSERT_TRUE(combo);
  MoveTo(100, 112);
  mInput->Click(1);
  ASSERT_TRUE(RunUntil([&] { return combo->IsDroppedDown(); }));
  RunUntil([] { return false; }, 100);
  EXPECT_TRUE(combo->IsDroppedDown()) << "the release over the combo box keeps the list open";
  EXPECT_EQ(mRoot->GetFocusControl(), RCPtr<LControl>(combo->GetListBox()));
  mInput->Tap(XK_Escape);
  ASSERT_TRUE(RunUntil([&] { return !combo->IsDroppedDown(); }));
  EXPECT_EQ(combo->GetSelectedIndex(), 0);
  EXPECT_EQ(Narrow(combo->GetText()), "Alpha");
}

// A click opens the list and leaves it open; a second plain click on a row chooses that row and
// closes the list. With the keyboard, Down and Return choose the next row the same way.
TEST_F(ComboBoxGuiTest, AClickOnARowOfTheOpenListChoosesIt) {
  const RCPtr<LComboBox> combo = Combo();
  ASSERT_TRUE(combo);
  const RCPtr<Listener> listener = Listener::Create();
  listener->Listen(combo, {LComboBox::kSelectionChange});
  MoveTo(100, 112);
  mInput->Click(1);
  ASSERT_TRUE(RunUntil([&] { return combo->IsDroppedDown(); }));
  RunUntil([] { return false; }, 100);
  // "Gamma" is the third row below the combo box's bottom (y 124).
  MoveTo(100, 124 + 2 * kRowHeight + 10);
  mInput->Click(1);
  ASSERT_TRUE(RunUntil([&] { return !combo->IsDroppedDown(); }));
  EXPECT_EQ(combo->GetSelectedIndex(), 2);
  EXPECT_EQ(Narrow(combo->GetText()), "Gamma");
  EXPECT_EQ(listener->log, std::vector<std::string>{"combo:NID_SELECTION_CHANGE"});

  mInput->Tap(XK_Down);
  ASSERT_TRUE(RunUntil([&] { return combo->IsDroppedDown(); }));
  mInput->Tap(XK_Down);
  mInput->Tap(XK_Return);
  ASSERT_TRUE(RunUntil([&] { return !combo->IsDroppedDown(); }));
  EXPECT_EQ(combo->GetSelectedIndex(), 3);
  EXPECT_EQ(Narrow(combo->GetText()), "Delta");
}

}  // namespace
}  // namespace combotest
