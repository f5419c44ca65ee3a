#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/ToolTip.h"
#include "framework/renderer/Font.h"
#include "framework/renderer/MeasurementRenderer.h"
#include "framework/renderer/Renderer.h"
#include "framework/window/OSWindow.h"
#include "framework/window/RootWindow.h"
#include "support/IdleLoop.h"
#include "support/MeasuringApplication.h"
#include "support/TestApplication.h"
#include "support/SkinWindow.h"
#include "support/TestFolders.h"
#include "support/XTestInput.h"

namespace {

using namespace BV;

// The shipped main control, standing for the editor's, with a tooltip; it leaves out the
// editor's views below it.
class TipControl : public LControl {
public:
  TipControl(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}
  WString GetToolTipText() override { return u"Send the settings to the keyboard"; }
  BVRESULT CreateChildren(const RCPtr<LControlDescriptor> &) override { return S_OK; }

protected:
  ~TipControl() override = default;
};

constexpr uint32_t kTooltipSurface = 0x424852;
constexpr uint32_t kWindowSurface = 0x1B1E23;

// The shipped skin's main control in a real window at (100, 100), in skin 0 (high density) or 1.
class ToolTipGuiTest : public ::testing::TestWithParam<int32_t> {
protected:
  static constexpr int kLeft = 100;
  static constexpr int kTop = 100;

  void SetUp() override {
    if (const std::string skip = BV::Test::XTestInput::Open(mInput); !skip.empty())
      GTEST_SKIP() << skip;
    mInput->MoveTo(1270, 1010);
    mFactory->RegisterControlCreateFunction(u"PresetEditor.MainControl", NewControl<TipControl>);
    mFactory->RegisterControlCreateFunction(u"Framework.ToolTip", NewControl<LToolTip>);
    ASSERT_EQ(mFactory->LoadResources(u"::", 0x0009), S_OK) << mFactory->GetLastError();
    mFactory->SetCurrentSkinIndex(GetParam());
    // The skin's font becomes the application's, as choosing the skin does in the program.
    WString fontName;
    float fontSize = 0;
    int32_t fontStyle = 0;
    ASSERT_FALSE(mFactory->GetSkinFontInfo(fontName, fontSize, fontStyle));
    mApplication->SetAppDefaultFont(LFont::Get(fontName, fontSize, fontStyle));
    mWindow = BV::Test::OpenTestWindow("tooltip", {kLeft, kTop, 640, 400});
    ASSERT_TRUE(mWindow);
    mApplication->SetMeasurer(mWindow->GetRenderer());
    ASSERT_TRUE(BV::Test::ShowSkinControl(*mWindow, *mFactory, u"mainControl"));
    mRoot = mWindow->GetRootWindow();
    mMain = mRoot->GetRootControl();
  }

  void TearDown() override {
    if (mWindow)
      mWindow->EndModal(0);  // outside a modal loop: closes the window
    BV::Test::XTestInput::PumpPending();
  }

  static bool RunUntil(const std::function<bool()> &condition, int timeoutMs = 3000) {
    return BV::Test::RunIdleLoopUntil(condition, timeoutMs);
  }

  RCPtr<LToolTip> ToolTip() const {
    return RCPtr<LToolTip>::DynamicCast(mMain->FindChild(LControl::kToolTipTemplate));
  }

  BV::Test::TemporaryFolder mFolder;
  // The window's placement goes to the registry store below the test's folder.
  BV::Test::ScopedVariable mConfigHome{"XDG_CONFIG_HOME", mFolder.Path().c_str()};
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  // Measuring text through the window's renderer, as the program does.
  RCPtr<BV::Test::MeasuringApplication> mApplication = BV::Test::MeasuringApplication::Create(mFactory);
  std::unique_ptr<BV::Test::XTestInput> mInput;
  OSWindow *mWindow = nullptr;
  RCPtr<LRootWindow> mRoot;
  RCPtr<LControl> mMain;
};

// A pointer resting on a control with tooltip text brings up the skin's tooltip below it: a
// tooltip surface as wide as its text, the text light on it, above the window's background.
TEST_P(ToolTipGuiTest, APointerAtRestShowsTheTooltipOfTheShippedSkin) {
  const int scale = GetParam() == 0 ? 2 : 1;
  mInput->MoveTo(kLeft + 60, kTop + 50);
  ASSERT_TRUE(RunUntil([&] { return ToolTip() && ToolTip()->IsVisible(true); }));
  RunUntil([] { return false; }, 100);
  const RCPtr<LToolTip> tip = ToolTip();
  const RectT<double> bounds = tip->GetBounds();
  EXPECT_EQ(bounds.x, 60);
  EXPECT_EQ(bounds.y, 70);
  EXPECT_EQ(bounds.height, 24 * scale) << "one row";
  EXPECT_GT(bounds.width, 100 * scale) << "as wide as its text";
  EXPECT_LT(bounds.width, 640 - 8);

  const int width = int(bounds.width);
  const int height = int(bounds.height);
  const std::vector<uint32_t> pixels = mInput->Capture(kLeft + 60, kTop + 70, width, height + 4);
  int surface = 0;
  int light = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = pixels[size_t(y * width + x)];
      surface += pixel == kTooltipSurface;
      light += (pixel & 0xFF) > 0xB0 && ((pixel >> 8) & 0xFF) > 0xB0 && ((pixel >> 16) & 0xFF) > 0xB0;
    }
  EXPECT_GT(surface, width * height / 2);
  EXPECT_GT(light, 10 * scale) << "its text";
  EXPECT_EQ(pixels[size_t((height + 2) * width + width / 2)], kWindowSurface) << "the window below it";
}

INSTANTIATE_TEST_SUITE_P(BothDensities, ToolTipGuiTest, ::testing::Values(0, 1));

}  // namespace
