/*
 * Covers what the splash screen does when no window comes up. Image paths are resolved to a
 * resource or a file, or to an empty text when neither exists; Show then leaves the caller's
 * pointer null. A start that fails reports to stderr and leaves an object that still takes further
 * calls.
 */
#include "framework/application/SplashScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/renderer/Bitmap.h"
#include "support/TestFolders.h"

namespace {

using BV::CSplashScreen;
using BV::WString;
using BV::Test::TemporaryFolder;

std::string Narrow(const WString &text) { return text.ToNarrowString().GetChars(); }

TEST(SplashScreen, TheImageIsAnEmbeddedResourceOrAFileBesideTheFolder) {
  TemporaryFolder folder;
  // The content is no image, so resolving the path cannot depend on decoding the file.
  BV::Test::WriteTextFile(folder / "Splash.png", "not looked at");
  const WString files(folder.Path().c_str());
  // Resource names match without regard to case, and the result keeps the caller's spelling, as in
  // "::splash.PNG".
  const struct {
    WString folder;
    const char16_t *name;
    std::string path;
  } cases[] = {
      {u"::", u"Splash.png", "::Splash.png"},  // the resource SPLASH_PNG of type GDIPLUS
      {u"::", u"splash.PNG", "::splash.PNG"},
      {u"::", u"NoSplash.png", ""},
      {u"::", u"quad.png", "::quad.png"},
      {files, u"Splash.png", folder / "Splash.png"},
      {files, u"NoSplash.png", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Narrow(CSplashScreen::GetImagePath(c.folder, c.name)), c.path) << Narrow(c.name);
}

TEST(SplashScreen, NothingIsShownWithoutAnImage) {
  std::unique_ptr<CSplashScreen> splash;
  CSplashScreen::Show(splash, CSplashScreen::GetImagePath(u"::", u"NoSplash.png"));
  EXPECT_EQ(splash, nullptr);
  CSplashScreen::Show(splash, u"::NOT_THERE.png");
  EXPECT_EQ(splash, nullptr);
  // Closing without a splash screen does nothing.
  CSplashScreen::Close(splash);
  EXPECT_EQ(splash, nullptr);
}

TEST(SplashScreen, AFailedStartWritesItsLinesAndStartUpGoesOn) {
  BV::Test::ScopedVariable noDisplay("DISPLAY", nullptr);
  const struct {
    const char *what;
    const char16_t *image;
    std::string lines;
  } cases[] = {
      {"no display", u"::Splash.png", "Unable to create SplashWnd\nError starting SplashThread\n"},
      {"no image set", nullptr, "Error starting SplashThread\n"},
  };
  for (const auto &c : cases) {
    CSplashScreen splash;
    // Without an image the start fails before a window is tried, so just the second line is
    // written.
    if (c.image)
      splash.SetImage(BV::LBitmap::Load(c.image));
    testing::internal::CaptureStderr();
    splash.Start();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.lines) << c.what;
    // Start-up code makes these calls without knowing that the start failed, so they have to be
    // harmless.
    splash.SetProgress(100);
    splash.Stop();
  }
}

}  // namespace
