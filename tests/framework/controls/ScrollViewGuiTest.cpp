#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/Button.h"
#include "framework/window/OSWindow.h"
#include "platform/window/WindowSystem.h"
#include "support/IdleLoop.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"
#include "support/XTestInput.h"
#include "ScrollSkin.h"

namespace scrolltest {
namespace {

using BV::Test::XTestInput;

constexpr int kLeft = 100;
constexpr int kTop = 100;

// A main window of 300 x 200 showing the test skin's scroll view "view" at (10, 10), 200 x 150,
// whose content is 150 x 600: only the vertical bar shows, with a track of 114 pixels.
class ScrollViewGuiTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (const std::string skip = XTestInput::Open(mInput); !skip.empty())
      GTEST_SKIP() << skip;
    mInput->MoveTo(1270, 1010);
    mFactory->RegisterControlCreateFunction(u"Test.Plain", NewControl<PlainControl>);
    mFactory->RegisterControlCreateFunction(u"Test.ScrollView", NewControl<TestScrollView>);
    mFactory->RegisterControlCreateFunction(u"Framework.ScrollBar", NewControl<LScrollbar>);
    mFactory->RegisterControlCreateFunction(u"Framework.Button", NewControl<LButton>);
    mFactory->RegisterControlCreateFunction(u"Framework.ScrollChannel", NewControl<PlainControl>);
    BV::Test::WriteTextFile(mFolder / "Skins.xml",
                            ScrollSkinDocument(SubControl("Test.Plain", "main", "", "view",
                                                          ScrollViewControl("view", 10, 10, 200, 150, 150, 600))));
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();

    Platform::WindowOptions options;
    options.title = "scroll view";
    options.clientRect = {kLeft, kTop, 300, 200};
    mWindow = OSWindow::Create(options, LRenderer::kTypeGdiPlus, u"TestMainWindowClass");
    ASSERT_EQ(mWindow->CreateRenderer(LRenderer::kTypeGdiPlus), S_OK);
    const RCPtr<LRootWindow> root = mWindow->GetRootWindow();
    ASSERT_TRUE(root);
    const RCPtr<LControl> main = mFactory->CreateRootControl(u"main", root);
    ASSERT_TRUE(main);
    ASSERT_EQ(root->SetRootControl(main), S_OK);
    mView = RCPtr<TestScrollView>::DynamicCast(main->FindChild(u"view"));
    ASSERT_TRUE(mView);
    mView->SetClientExtent(150, 600);
    mWindow->ShowWindow(Platform::kShowNormal);
    mWindow->SetFocus();
    ASSERT_TRUE(BV::Test::RunIdleLoopUntil([&] { return mWindow->IsActive(); }));
    RunFor(100);
  }

  void TearDown() override {
    if (mInput && mInput->IsAvailable())
      mInput->Button(1, false);
    if (mWindow)
      mWindow->EndModal(0);  // outside a modal loop: closes the window
    XTestInput::PumpPending();
  }

  void RunFor(int ms) { BV::Test::RunIdleLoopUntil([] { return false; }, ms); }
  // Moves the pointer to a point of a control, in the control's own coordinates.
  void MoveTo(const RCPtr<LControl> &control, double x, double y) {
    const PointT<double> origin = control->GetOriginInRoot();
    mInput->MoveTo(kLeft + int(origin.x + x), kTop + int(origin.y + y));
    RunFor(30);
  }

  BV::Test::TemporaryFolder mFolder;
  // The main window's placement goes to the registry store below the test's folder.
  BV::Test::ScopedVariable mConfigHome{"XDG_CONFIG_HOME", mFolder.Path().c_str()};
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::TestApplication> mApplication = BV::Test::TestApplication::Create(mFactory);
  std::unique_ptr<XTestInput> mInput;
  OSWindow *mWindow = nullptr;
  RCPtr<TestScrollView> mView;
};

TEST_F(ScrollViewGuiTest, DraggingTheThumbAndTurningTheWheelScrollTheView) {
  const RCPtr<LScrollbar> &bar = mView->VBar();
  ASSERT_TRUE(mView->IsBarShown(bar));
  ASSERT_FALSE(mView->IsBarShown(mView->HBar()));
  const RCPtr<LButton> &thumb = bar->GetThumb();
  ASSERT_EQ(bar->GetThumbLength(), 29.0);  // a quarter of the track: 150 of 600 pixels show

  // The thumb, grabbed in its middle, is pulled 40 pixels down in a few moves. The channel's
  // client area, where the thumb lies, starts 2 pixels into the channel.
  const RCPtr<LControl> channel = bar->FindChild(u"channel");
  MoveTo(thumb, 6, 14);
  mInput->Button(1, true);
  RunFor(50);
  for (int distance = 10; distance <= 40; distance += 10)
    MoveTo(channel, 2 + 6, 2 + 14 + distance);
  ASSERT_TRUE(BV::Test::RunIdleLoopUntil([&] { return bar->GetThumbPosition() == 40.0; }))
      << "thumb at " << bar->GetThumbPosition();
  mInput->Button(1, false);
  RunFor(50);
  EXPECT_FALSE(bar->IsDragging());
  // 40 of the 85 pixels the thumb can move are 40/85 of the 450 pixels the content can scroll.
  EXPECT_EQ(mView->GetScrollOffset().y, std::round(450.0 * 40.0 / 85.0));

  // One wheel turn down over the content scrolls it by the bar's line step.
  const double before = mView->GetScrollOffset().y;
  const double lineStep = bar->GetLineStep();
  MoveTo(RCPtr<LControl>(mView), 80, 80);
  mInput->Click(5);
  ASSERT_TRUE(BV::Test::RunIdleLoopUntil([&] { return mView->GetScrollOffset().y != before; }));
  EXPECT_NEAR(mView->GetScrollOffset().y, before + 450.0 * lineStep, 0.5);
}

}  // namespace
}  // namespace scrolltest
