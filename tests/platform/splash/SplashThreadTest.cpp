/*
 * Covers two starts that must fail promptly and leave no thread running, one without a display and
 * one without an image.
 */
#include "platform/splash/SplashThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/TestFolders.h"

namespace {

using BV::Platform::SplashImage;
using BV::Platform::SplashThread;
using namespace std::chrono_literals;

TEST(SplashThread, AStartWithoutDisplayOrImageFailsAtOnce) {
  // DISPLAY is unset for both cases, so the empty error of the second shows that a missing image
  // does not report the window error.
  BV::Test::ScopedVariable noDisplay("DISPLAY", nullptr);
  const struct {
    const char *what;
    SplashImage image;
    const char *error;
  } cases[] = {
      {"no display", SplashImage{2, 1, {0xFF000000, 0xFFFFFFFF}}, "Unable to create SplashWnd"},
      {"no image", SplashImage{}, ""},
  };
  for (const auto &c : cases) {
    SplashThread thread;
    // Made anew for each case, so the first message cannot carry over into the second, which
    // expects none.
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(thread.Start(c.image, error), SplashThread::StartResult::Failed) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_FALSE(thread.IsRunning()) << c.what;
    // Requests and a stop without a thread do nothing.
    thread.SetProgress(50);
    EXPECT_TRUE(thread.Stop());
  }
}

}  // namespace
