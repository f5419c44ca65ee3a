#include "platform/splash/SplashProgress.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using BV::Platform::SplashProgress;

// The positions an animation passes through, tick after tick, until it stops.
std::vector<int> Positions(SplashProgress &progress) {
  std::vector<int> positions{progress.GetPosition()};
  while (progress.IsAnimating()) {
    progress.Tick();
    positions.push_back(progress.GetPosition());
  }
  return positions;
}

TEST(SplashProgress, AnimationStepsEveryTickForFourTicksASecond) {
  const struct {
    int start;
    int end;
    int seconds;
    size_t ticks;
    int step;
    int last;
  } cases[] = {
      {0, 100, 8, 32, 3, 96},  // start-up's animation stops short of the end
      {0, 100, 1, 4, 25, 100},
      {50, 100, 1, 4, 12, 98},
      {100, 0, 1, 4, -25, 0},
      {20, 20, 2, 8, 0, 20},
      {10, 100, 0, 0, 0, 10},  // no time: the bar stays at its start
      {10, 100, -3, 0, 0, 10},
  };
  for (const auto &c : cases) {
    SplashProgress progress;
    progress.Animate(c.start, c.end, c.seconds);
    const std::vector<int> positions = Positions(progress);
    ASSERT_EQ(positions.size(), c.ticks + 1) << c.start << " " << c.end << " " << c.seconds;
    for (size_t i = 1; i < positions.size(); ++i)
      EXPECT_EQ(positions[i] - positions[i - 1], c.step) << i;
    EXPECT_EQ(positions.back(), c.last);
  }
}

TEST(SplashProgress, TheBarAppearsWithItsFirstPositionAndStaysInRange) {
  SplashProgress progress;
  EXPECT_FALSE(progress.IsVisible());
  progress.Tick();
  EXPECT_EQ(progress.GetPosition(), 0);

  progress.SetPosition(140);
  EXPECT_TRUE(progress.IsVisible());
  EXPECT_EQ(progress.GetPosition(), 100);
  progress.SetPosition(-5);
  EXPECT_EQ(progress.GetPosition(), 0);

  // A position set while the animation runs is where the next step starts.
  progress.Animate(0, 100, 1);
  progress.Tick();
  progress.SetPosition(90);
  progress.Tick();
  EXPECT_EQ(progress.GetPosition(), 100);
  EXPECT_TRUE(progress.IsAnimating());
}

}  // namespace
