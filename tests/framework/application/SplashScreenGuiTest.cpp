/*
 * Shows splash windows on an X display and measures their place, size and pixels through a
 * SplashProbe. The fixture skips a test when DISPLAY is unset and otherwise gives it a new probe.
 * One test goes through the static Show and Close, which fill and empty a unique_ptr; the other
 * calls SetImage, Start and Stop on an object of its own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "framework/application/SplashScreen.h"
#include "framework/renderer/Bitmap.h"
#include "support/SplashProbe.h"

namespace {

using BV::CSplashScreen;
using BV::Test::SplashProbe;
using namespace std::chrono_literals;

// The tests' resources hold "Splash.png", 101 × 61 pixels.
class SplashScreenGui : public testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY"))
      GTEST_SKIP() << "needs an X display (DISPLAY is unset)";
    mProbe = std::make_unique<SplashProbe>();
    ASSERT_TRUE(mProbe->IsAvailable());
  }

  std::unique_ptr<SplashProbe> mProbe;
};

TEST_F(SplashScreenGui, ShowsTheImageCentredWithItsBarAndClosesWithin250Ms) {
  mProbe->SetWorkAreas({100, 50, 1000, 900});
  std::unique_ptr<CSplashScreen> splash;
  CSplashScreen::Show(splash, CSplashScreen::GetImagePath(u"::", u"Splash.png"));
  ASSERT_NE(splash, nullptr);
  // Kept as a plain pointer to tell later whether a second Show replaced the object.
  const CSplashScreen *shown = splash.get();
  ASSERT_TRUE(mProbe->IsShown());
  const SplashProbe::Geometry geometry = mProbe->GetGeometry();
  // The work area reaches from 100 to 100 + 1000 = 1100, so x is (1200 - 101) / 2 = 549, rounded
  // down.
  EXPECT_EQ(geometry.x, (100 + 1100 - 101) / 2);
  EXPECT_EQ(geometry.y, (50 + 950 - 61) / 2);
  EXPECT_EQ(geometry.width, 101);
  EXPECT_EQ(geometry.height, 61);
  // The bar's grey frame along the bottom edge: the animation has set its first position.
  const auto end = std::chrono::steady_clock::now() + 2s;
  // Polls row 41 until the frame's grey appears; the two-second limit keeps a missing bar from
  // hanging the test.
  while (mProbe->GetPixel(50, 61 - 20) != 0xBDBDBD && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(5ms);
  EXPECT_EQ(mProbe->GetPixel(50, 61 - 20), 0xBDBDBDu);

  // A second start keeps the splash screen there is.
  CSplashScreen::Show(splash, u"::Splash.png");
  EXPECT_EQ(splash.get(), shown);

  // Closed well within the first 250 ms tick.
  const auto start = std::chrono::steady_clock::now();
  CSplashScreen::Close(splash);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 250ms);
  EXPECT_EQ(splash, nullptr);
  EXPECT_FALSE(mProbe->IsShown());
}

TEST_F(SplashScreenGui, APartOfABitmapShowsTheWholeImage) {
  const BV::RCPtr<BV::LBitmap> bitmap = BV::LBitmap::Load(u"::Splash.png");
  ASSERT_TRUE(bitmap);
  CSplashScreen splash;
  // Only a 20 × 20 part is set, yet the window below measures the full 101 × 61.
  splash.SetImage(bitmap->CreateSubBitmap(10, 10, 20, 20));
  // An image set already stays.
  splash.SetImage(BV::LBitmap::Load(u"::quad.png"));
  splash.Start();
  ASSERT_TRUE(mProbe->IsShown());
  EXPECT_EQ(mProbe->GetGeometry().width, 101);
  EXPECT_EQ(mProbe->GetGeometry().height, 61);
  splash.Stop();
  EXPECT_FALSE(mProbe->IsShown());
}

}  // namespace
