#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "SliderSkin.h"
#include "framework/renderer/Renderer.h"
#include "framework/window/OSWindow.h"
#include "framework/window/RootWindow.h"
#include "support/IdleLoop.h"
#include "support/SkinWindow.h"
#include "support/TestFolders.h"
#include "support/XTestInput.h"

namespace controlstest {

// The test skin's "main" in a real window at (100, 100) on the screen, shown, painted and holding
// the keyboard; real input comes through XTest.
class SliderWindow : public ::testing::Test {
protected:
  static constexpr int kLeft = 100;
  static constexpr int kTop = 100;

  void SetUp() override {
    if (const std::string skip = BV::Test::XTestInput::Open(mInput); !skip.empty())
      GTEST_SKIP() << skip;
    mInput->MoveTo(1270, 1010);
    RegisterSliderClasses(*mFactory);
    BV::Test::WriteTextFile(mFolder / "Skins.xml", SliderSkinDocument());
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    mWindow = BV::Test::OpenTestWindow("sliders", {kLeft, kTop, 400, 300});
    ASSERT_TRUE(mWindow);
    mApplication->mMeasurer = mWindow->GetRenderer();
    ASSERT_TRUE(BV::Test::ShowSkinControl(*mWindow, *mFactory, u"main"));
    mRoot = mWindow->GetRootWindow();
    mMain = mRoot->GetRootControl();
    RunUntil([] { return false; }, 100);
  }

  void TearDown() override {
    if (mInput && mInput->IsAvailable())
      mInput->Button(1, false);
    if (mWindow)
      mWindow->EndModal(0);  // outside a modal loop: closes the window
    BV::Test::XTestInput::PumpPending();
  }

  static bool RunUntil(const std::function<bool()> &condition, int timeoutMs = 3000) {
    return BV::Test::RunIdleLoopUntil(condition, timeoutMs);
  }
  // Clicks a point of the window's client area.
  void ClickAt(int x, int y) {
    mInput->MoveTo(kLeft + x, kTop + y);
    RunUntil([] { return false; }, 50);
    mInput->Click(1);
  }

  BV::Test::TemporaryFolder mFolder;
  // The window's placement goes to the registry store below the test's folder.
  BV::Test::ScopedVariable mConfigHome{"XDG_CONFIG_HOME", mFolder.Path().c_str()};
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<SliderApplication> mApplication = SliderApplication::Create(mFactory);
  std::unique_ptr<BV::Test::XTestInput> mInput;
  OSWindow *mWindow = nullptr;
  RCPtr<LRootWindow> mRoot;
  RCPtr<LControl> mMain;
};

}  // namespace controlstest
