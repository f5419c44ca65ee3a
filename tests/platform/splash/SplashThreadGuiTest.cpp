#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/splash/SplashThread.h"
#include "support/SplashProbe.h"

namespace {

using BV::Platform::SplashImage;
using BV::Platform::SplashThread;
using BV::Platform::SplashTiming;
using BV::Test::SplashProbe;
using namespace std::chrono_literals;

constexpr uint32_t kBlue = 0x3366CC;
constexpr uint32_t kGreen = 0x06B025;

// 101 × 61 pixels, opaque blue but for a transparent 10 × 10 square at the top left: an odd width
// to show the rounding of the centre.
SplashImage TestImage() {
  SplashImage image{101, 61, std::vector<uint32_t>(101 * 61, 0xFF000000 | kBlue)};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      image.pixels[static_cast<size_t>(y) * 101 + x] = 0x00FFFFFF;
  return image;
}

bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 3)
      return false;
  return true;
}

class SplashThreadGui : public testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY"))
      GTEST_SKIP() << "needs an X display (DISPLAY is unset)";
    mProbe = std::make_unique<SplashProbe>();
    ASSERT_TRUE(mProbe->IsAvailable());
  }

  // The bar's position as drawn: the share of its inner row (x 5 to 95 of the 101 pixels, the
  // frame one pixel inside a margin of 4) that is fully green, within a pixel's share (about 1).
  int DrawnPosition() const {
    const std::vector<uint32_t> row = mProbe->GetRow(61 - 12);
    int green = 0;
    for (size_t x = 5; x < 96 && x < row.size(); ++x)
      green += Near(row[x], kGreen) ? 1 : 0;
    return (green * 100 + 45) / 91;
  }

  std::unique_ptr<SplashProbe> mProbe;
};

TEST_F(SplashThreadGui, TheWindowIsCentredOnTheWorkArea) {
  const int width = mProbe->ScreenWidth();
  const int height = mProbe->ScreenHeight();
  const struct {
    const char *what;
    std::vector<long> areas;
    long desktop;
    int x;
    int y;
  } cases[] = {
      {"no work area: the screen", {}, -1, (width - 101) / 2, (height - 61) / 2},
      {"the published work area", {100, 50, 1000, 900}, -1, 549, 469},
      {"the current desktop's", {0, 0, width, height, 10, 20, 600, 400}, 1, 259, 189},
  };
  for (const auto &c : cases) {
    mProbe->SetWorkAreas(c.areas, c.desktop);
    SplashThread thread;
    std::string error;
    ASSERT_EQ(thread.Start(TestImage(), error), SplashThread::StartResult::Started) << error;
    ASSERT_TRUE(mProbe->IsShown()) << c.what;
    const SplashProbe::Geometry geometry = mProbe->GetGeometry();
    EXPECT_EQ(geometry.x, c.x) << c.what;
    EXPECT_EQ(geometry.y, c.y) << c.what;
    EXPECT_EQ(geometry.width, 101) << c.what;
    EXPECT_EQ(geometry.height, 61) << c.what;
  }
}

TEST_F(SplashThreadGui, WithoutCompositorTheImageIsDrawnOverBlackAndTheBarStepsToItsEnd) {
  SplashThread thread(SplashTiming{50ms, 5000ms, 1000ms});
  std::string error;
  ASSERT_EQ(thread.Start(TestImage(), error), SplashThread::StartResult::Started) << error;
  EXPECT_EQ(mProbe->GetGeometry().depth, 24);
  // No bar before its first position.
  EXPECT_TRUE(Near(mProbe->GetPixel(50, 49), kBlue));
  EXPECT_TRUE(Near(mProbe->GetPixel(5, 5), 0x000000));
  EXPECT_TRUE(Near(mProbe->GetPixel(50, 20), kBlue));

  // Four steps of 25 within a second of 50 ms ticks: only those positions are ever drawn.
  thread.AnimateProgress(0, 100, 1);
  std::set<int> seen;
  const auto end = std::chrono::steady_clock::now() + 2s;
  while (std::chrono::steady_clock::now() < end && (seen.empty() || *seen.rbegin() < 100)) {
    seen.insert(DrawnPosition());
    std::this_thread::sleep_for(5ms);
  }
  for (const int position : seen)
    EXPECT_LE((position + 2) % 25, 3) << position;
  EXPECT_GE(seen.size(), 3u);
  EXPECT_EQ(*seen.rbegin(), 100);
  EXPECT_TRUE(Near(mProbe->GetPixel(50, 20), kBlue)) << "the bar stays inside its strip";

  thread.SetProgress(40);
  const auto set = std::chrono::steady_clock::now() + 1s;
  while (std::abs(DrawnPosition() - 40) > 1 && std::chrono::steady_clock::now() < set)
    std::this_thread::sleep_for(5ms);
  EXPECT_NEAR(DrawnPosition(), 40, 1);
}

TEST_F(SplashThreadGui, UnderACompositorTheWindowKeepsTheImagesTransparency) {
  if (!mProbe->HasArgbVisual())
    GTEST_SKIP() << "the display has no 32-bit visual";
  mProbe->ClaimCompositor(true);
  SplashThread thread;
  std::string error;
  ASSERT_EQ(thread.Start(TestImage(), error), SplashThread::StartResult::Started) << error;
  EXPECT_EQ(mProbe->GetGeometry().depth, 32);
}

TEST_F(SplashThreadGui, AStopRightAfterTheStartClosesTheWindowWithin250Ms) {
  SplashThread thread;
  std::string error;
  ASSERT_EQ(thread.Start(TestImage(), error), SplashThread::StartResult::Started) << error;
  thread.AnimateProgress(0, 100, 8);
  thread.SetProgress(100);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(thread.Stop());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 250ms);
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_FALSE(mProbe->IsShown());
}

TEST_F(SplashThreadGui, TheThreadOutlivesAnOwnerThatStopsWaitingForIt) {
  auto thread = std::make_unique<SplashThread>(SplashTiming{10ms, 5000ms, 0ms});
  std::string error;
  ASSERT_EQ(thread->Start(TestImage(), error), SplashThread::StartResult::Started) << error;
  thread->AnimateProgress(0, 100, 8);
  thread->Stop();
  // The owner is gone while the thread may still draw: it keeps its own share of the state.
  thread.reset();
  EXPECT_TRUE(mProbe->WaitShown(false));
}

// A program may end right after letting go of a thread that still closes its window: the thread
// must not be inside Xlib while the process unloads it.
TEST_F(SplashThreadGui, AProcessEndingRightAfterItsOwnerLetGoExitsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int round = 0; round < 20; ++round) {
    EXPECT_EXIT(
        {
          SplashThread thread(SplashTiming{10ms, 5000ms, 0ms});
          std::string error;
          if (thread.Start(TestImage(), error) != SplashThread::StartResult::Started)
            std::_Exit(3);
          thread.Stop();
          std::exit(0);
        },
        testing::ExitedWithCode(0), "")
        << "round " << round;
  }
}

}  // namespace
