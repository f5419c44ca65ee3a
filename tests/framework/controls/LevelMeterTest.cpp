/*
 * Checks a level meter made from a small skin: how its overlay tracks the level, when its peak
 * marker shows and where, and when its clip light is lit. The fixture writes and loads the skin
 * for a test; Show then builds a control tree, puts it in the fake window and returns the named
 * meter. The tests set levels by direct calls and read back the state of the meter's children or
 * what a Listener logged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ButtonSkin.h"
#include "framework/controls/LevelMeter.h"

namespace controlstest {
namespace {

using namespace BV;
using buttontest::Listener;

// Meters in the main panel: "across" 200 x 20 with a peak marker from x 10 to x 110 and a clip light;
// "upright" 20 x 100 with only an overlay.
class LevelMeterTest : public ::testing::Test {
protected:
  void SetUp() override {
    mFactory->RegisterControlCreateFunction(u"Framework.LevelMeter", NewControl<LLevelMeter>);
    mFactory->RegisterControlCreateFunction(u"Framework.Panel", NewControl<LPanel>);
    // The overlay starts without a size, so any extent the tests read later was set by the meter.
    const std::string overlay = Child("activeOverlay", 0, 0, 0, 0);
    BV::Test::WriteTextFile(
        mFolder / "Skins.xml",
        "<Root><Application Name=\"PresetEditor\"><Skins><Skin Name=\"one\"><SubControl Class=\"Framework.Panel\" "
        "Name=\"main\" XSizeAbs=\"400\" YSizeAbs=\"300\"><Skin Name=\"main\">" +
            Meter("across", 200, 20,
                  overlay + Child("peakLo", 10, 0, 2, 20) + Child("peakHi", 110, 0, 2, 20) +
                      Child("clipButton", 190, 0, 10, 20)) +
            Meter("upright", 20, 100, overlay) + "</Skin></SubControl></Skin></Skins></Application></Root>");
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
  }
  void TearDown() override { mWindow->SetRootControl(RCPtr<LControl>()); }

  static std::string Child(const char *name, int x, int y, int width, int height) {
    return "<SubControl Class=\"Framework.Panel\" Name=\"" + std::string(name) + "\" XPositionAbs=\"" +
           std::to_string(x) + "\" YPositionAbs=\"" + std::to_string(y) + "\" XSizeAbs=\"" + std::to_string(width) +
           "\" YSizeAbs=\"" + std::to_string(height) + "\"/>";
  }
  static std::string Meter(const char *name, int width, int height, const std::string &children) {
    return "<SubControl Class=\"Framework.LevelMeter\" Name=\"" + std::string(name) + "\" XSizeAbs=\"" +
           std::to_string(width) + "\" YSizeAbs=\"" + std::to_string(height) + "\"><Skin Name=\"" + name + "\">" +
           children + "</Skin></SubControl>";
  }
  // Puts a new tree in the window on each call, so a meter from an earlier call is no longer shown
  // there. The result is null if the child is not a level meter.
  RCPtr<LLevelMeter> Show(const char16_t *name) {
    const RCPtr<LControl> main = mFactory->CreateRootControl(u"main", mWindow);
    mWindow->SetRootControl(main);
    return RCPtr<LLevelMeter>::DynamicCast(main->FindChild(name));
  }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  // Declared after mFactory because members are initialised in declaration order and this one uses
  // it.
  RCPtr<BV::Test::TestApplication> mApplication = BV::Test::TestApplication::Create(mFactory);
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
};

TEST_F(LevelMeterTest, TheOverlayFollowsTheLevelAlongTheMetersAxis) {
  struct Row {
    const char16_t *meter;
    double level;
    bool shown;
    RectT<double> overlay;
  };
  // The filled length is the level times the meter's size: 0.25 of 200 is 50 wide. The upright
  // overlay covers the rest instead: 1 - 0.75 of 100 is 25 high. The other dimension keeps the
  // skin's 0.
  const Row rows[] = {
      {u"across", 0.25, true, {0, 0, 50, 0}},
      {u"across", 0.002, false, {}},  // 0.4 pixels round to 0
      {u"upright", 0.75, true, {0, 0, 0, 25}},  // the part above the level
      {u"upright", 1.0, false, {}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.level);
    const RCPtr<LLevelMeter> meter = Show(row.meter);
    ASSERT_TRUE(meter);
    meter->SetNormalizedValue(row.level);
    const RCPtr<LControl> overlay = meter->FindChild(u"activeOverlay");
    EXPECT_EQ(overlay->GetLayout()->IsVisible, row.shown);
    if (row.shown) {
      EXPECT_EQ(overlay->GetBounds(), row.overlay);
    }
    EXPECT_FALSE(meter->IsFocusable());
  }
}

TEST_F(LevelMeterTest, ThePeakMarkerMovesBetweenItsTwoSkinPlaces) {
  const RCPtr<LLevelMeter> meter = Show(u"across");
  const RCPtr<LControl> marker = meter->FindChild(u"peakLo");
  // peakHi marks a place and stays hidden; the control named peakLo is the marker that moves.
  EXPECT_FALSE(meter->FindChild(u"peakHi")->GetLayout()->IsVisible);
  meter->SetLevelAndPeak(0.1, 0.5);
  EXPECT_TRUE(marker->GetLayout()->IsVisible);
  EXPECT_EQ(marker->GetBounds().x, 50);
  // A peak of zero hides the marker although the level is still 0.1.
  meter->SetLevelAndPeak(0.1, 0.0);
  EXPECT_FALSE(marker->GetLayout()->IsVisible);
}

TEST_F(LevelMeterTest, ANewClipCountLightsTheClipLightWhichALatchKeepsLitUntilClicked) {
  const RCPtr<LLevelMeter> meter = Show(u"across");
  const RCPtr<Listener> listener = Listener::Create();
  listener->Listen(meter, {LLevelMeter::kClipLightUnlatched});
  const RCPtr<LControl> light = meter->FindChild(u"clipButton");

  // The last argument is the clip count; the light answers to a change in it, not to the level.
  meter->SetLevel(0.5, 0.0, 1);
  EXPECT_TRUE(meter->IsClipLit());
  meter->SetLevel(0.5, 0.0, 1);
  EXPECT_FALSE(meter->IsClipLit()) << "the same count darkens an unlatched light";

  EXPECT_EQ(meter->SetClipLatch(true), S_OK);
  meter->SetLevel(0.5, 0.0, 2);
  meter->SetLevel(0.4, 0.0, 2);
  EXPECT_TRUE(meter->IsClipLit()) << "latched";
  // The click goes to the light as a notification, and the meter reacts by going dark and telling
  // its own listeners.
  light->Notify(LNotification::Create(LControl::kLeftClick));
  EXPECT_FALSE(meter->IsClipLit());
  EXPECT_EQ(listener->log, std::vector<std::string>{"across:NID_CLIPLIGHT_UNLATCHED"});

  // Unlatched again, a click means nothing to the meter.
  EXPECT_EQ(meter->SetClipLatch(false), S_OK);
  meter->SetLevel(0.5, 0.0, 3);
  light->Notify(LNotification::Create(LControl::kLeftClick));
  EXPECT_TRUE(meter->IsClipLit());
  EXPECT_EQ(listener->log.size(), 1u);
  // The upright skin has no clipButton, so there is nothing to latch. This call also replaces the
  // window's tree, so it comes last.
  EXPECT_EQ(Show(u"upright")->SetClipLatch(true), E_FAIL);
}

}  // namespace
}  // namespace controlstest
