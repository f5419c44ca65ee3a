#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/controlbase/ControlFactory.h"
#include "framework/controlbase/MouseButtonParam.h"
#include "framework/controls/Button.h"
#include "framework/renderer/AutoClip.h"
#include "framework/renderer/Region.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "framework/renderer/gdi/GDIRenderer.h"
#include "support/FakeRootWindow.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"
#include "ScrollSkin.h"

namespace scrolltest {

// A window of 1024 x 768 pixels showing "main" with, from the test skin:
// - "view", a scroll view at (10, 20) of 200 x 100 with its bars (16 pixels thick) and a content
//   child of 50 x 50;
// - "bar", a vertical scroll bar at (300, 20) of 16 x 336: a track of 300 pixels from y 18 to 318
//   in the bar, a thumb 12 pixels wide;
// - "hbar", the same bar lying horizontally at (400, 20);
// - in the top-level control "flat", "flatV" and "flatH", a vertical and a horizontal bar shorter
//   than a step button, as a bar is before its parent is laid out.
// The application clock starts at 1,000,000 ms.
class ScrollFixture : public ::testing::Test {
protected:
  void SetUp() override {
    mFactory->RegisterControlCreateFunction(u"Test.Plain", NewControl<PlainControl>);
    mFactory->RegisterControlCreateFunction(u"Test.ScrollView", NewControl<TestScrollView>);
    mFactory->RegisterControlCreateFunction(u"Framework.ScrollBar", NewControl<LScrollbar>);
    mFactory->RegisterControlCreateFunction(u"Framework.Button", NewControl<LButton>);
    mFactory->RegisterControlCreateFunction(u"Framework.ScrollChannel", NewControl<PlainControl>);
    const std::string controls =
        ScrollViewControl("view", 10, 20, 200, 100, 50, 50) +
        ScrollBar("bar", "XPositionAbs=\"300\" YPositionAbs=\"20\" XSizeAbs=\"16\" YSizeAbs=\"336\"", 'Y') +
        ScrollBar("hbar", "XPositionAbs=\"400\" YPositionAbs=\"20\" XSizeAbs=\"336\" YSizeAbs=\"16\"", 'X');
    const std::string flat = ScrollBar("flatV", "XSizeAbs=\"16\" YSizeAbs=\"1\"", 'Y') +
                             ScrollBar("flatH", "XPositionAbs=\"20\" XSizeAbs=\"1\" YSizeAbs=\"16\"", 'X');
    BV::Test::WriteTextFile(
        mFolder / "Skins.xml",
        ScrollSkinDocument(SubControl("Test.Plain", "main", "XSizeAbs=\"1024\" YSizeAbs=\"768\"", "view", controls) +
                           SubControl("Test.Plain", "flat", "XSizeAbs=\"100\" YSizeAbs=\"100\"", "view", flat)));
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    mMain = mFactory->CreateRootControl(u"main", mWindow);
    ASSERT_TRUE(mMain);
    mWindow->SetRootControl(mMain);
    mView = RCPtr<TestScrollView>::DynamicCast(mMain->FindChild(u"view"));
    mBar = RCPtr<LScrollbar>::DynamicCast(mMain->FindChild(u"bar"));
    mHorizontalBar = RCPtr<LScrollbar>::DynamicCast(mMain->FindChild(u"hbar"));
    ASSERT_TRUE(mView && mBar && mHorizontalBar);
    SetTime(0);
  }

  void TearDown() override {
    if (mContext)
      mRenderer->RenderFinish(mContext);
    mWindow->SetRootControl(RCPtr<LControl>());
  }

  // The application clock at `ms` milliseconds after the start.
  void SetTime(uint32_t ms) { mApplication->SetTime(1000000 + ms); }

  static RCPtr<LControl> Channel(const RCPtr<LScrollbar> &bar) { return bar->FindChild(u"channel"); }

  // A left press and release on a control, at a point in its own coordinates, with the window's
  // buttons following.
  void Press(const RCPtr<LControl> &control, PointT<int32_t> point) {
    mWindow->mMouseButtons = LControl::kLeftButton;
    control->OnMouseDown(LMouseButtonParam::Create(LControl::kLeftButton, point, 0, false, LControl::kLeftButton, 0));
  }
  void Release(const RCPtr<LControl> &control, PointT<int32_t> point) {
    mWindow->mMouseButtons = 0;
    control->OnMouseUp(LMouseButtonParam::Create(LControl::kLeftButton, point, 0, false, 0, 0));
  }
  // Puts the window's pointer over a point of a control (in its own coordinates).
  void PointAt(const RCPtr<LControl> &control, PointT<double> point) {
    const PointT<double> origin = control->GetOriginInRoot();
    mWindow->mCursorPos = ToIntPoint(PointT<double>{origin.x + point.x, origin.y + point.y});
  }

  // Paints the whole window through the 2D back-end into an offscreen frame; Pixel then reads it
  // in window coordinates.
  void Paint() {
    if (mContext)
      mRenderer->RenderFinish(mContext);
    const RectT<int32_t> window = mWindow->GetWindowRect();
    RCPtr<LRenderContextInfo> made;
    ASSERT_EQ(mRenderer->InitRenderContextInfo({0, 0, window.width, window.height}, nullptr, 1, made), S_OK);
    mContext = RCPtr<LGDIRenderContextInfo>::DynamicCast(made);
    mRenderer->RenderStart(mContext);
    LRegion update;
    update.AddRect({0, 0, window.width, window.height});
    RCPtrArray<LControl> deferred;
    {
      const RectT<double> area = ToDoubleRect(RectT<int32_t>{0, 0, window.width, window.height});
      const CAutoClip clip(mRenderer, area, area, RCPtr<LStencil>());
      mMain->Render(mRenderer, update, deferred, 0);
    }
    mContext->GetCurrentSurface()->GetGraphics().Flush();
  }
  uint32_t Pixel(const RCPtr<LControl> &control, int32_t x, int32_t y) const {
    const PointT<double> origin = control->GetOriginInRoot();
    Platform::Argb argb = 0;
    EXPECT_EQ(mContext->GetCurrentSurface()->GetBitmap().GetPixel(int32_t(origin.x) + x, int32_t(origin.y) + y, argb),
              Platform::Status::Ok);
    return argb;
  }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::TestApplication> mApplication = BV::Test::TestApplication::Create(mFactory);
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<LGDIRenderer> mRenderer = LGDIRenderer::Create();
  RCPtr<LGDIRenderContextInfo> mContext;
  RCPtr<LControl> mMain;
  RCPtr<TestScrollView> mView;
  RCPtr<LScrollbar> mBar;
  RCPtr<LScrollbar> mHorizontalBar;
};

}  // namespace scrolltest
