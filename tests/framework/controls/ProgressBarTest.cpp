/*
 * Checks what a progress bar shows for its value: the width of the overlay, the percentage, and
 * the time left, either set directly or estimated from the growth of the value. The fixture loads
 * a one-bar skin into a fake window. Time comes from the test application's clock, which a test
 * sets by hand before it changes the value, so the estimates are exact.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/Label.h"
#include "framework/controls/Panel.h"
#include "framework/controls/ProgressBar.h"
#include "framework/core/StringTable.h"
#include "support/FakeRootWindow.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"

namespace controlstest {
namespace {

using namespace BV;

// A progress bar 201 pixels wide with its overlay and both labels, the framework's English time
// words, and the application clock in seconds.
class ProgressBarTest : public ::testing::Test {
protected:
  // The registered class names are those the skin's Class attributes use. The width of 201 is odd
  // so that half of it falls between two pixels, which makes the rounding visible.
  void SetUp() override {
    mFactory->RegisterControlCreateFunction(u"Framework.ProgressBar", NewControl<LProgressBar>);
    mFactory->RegisterControlCreateFunction(u"Framework.Panel", NewControl<LPanel>);
    mFactory->RegisterControlCreateFunction(u"Framework.Label", NewControl<LLabel>);
    BV::Test::WriteTextFile(
        mFolder / "Skins.xml",
        "<Root><Application Name=\"PresetEditor\"><Skins><Skin Name=\"one\"><SubControl "
        "Class=\"Framework.ProgressBar\" Name=\"bar\" XSizeAbs=\"201\" YSizeAbs=\"20\"><Skin Name=\"bar\">"
        "<SubControl Class=\"Framework.Panel\" Name=\"activeOverlay\" XSizeAbs=\"0\" YSizeAbs=\"20\"/>"
        "<SubControl Class=\"Framework.Label\" Name=\"percentCompleteLabel\" XSizeAbs=\"40\" YSizeAbs=\"20\"/>"
        "<SubControl Class=\"Framework.Label\" Name=\"timeRemainingLabel\" XPositionAbs=\"40\" XSizeAbs=\"160\" "
        "YSizeAbs=\"20\"/></Skin></SubControl></Skin></Skins></Application></Root>");
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    mBar = RCPtr<LProgressBar>::DynamicCast(mFactory->CreateRootControl(u"bar", mWindow));
    ASSERT_TRUE(mBar);
    mWindow->SetRootControl(mBar);
  }
  void TearDown() override { mWindow->SetRootControl(RCPtr<LControl>()); }

  // The number words come in pairs, one for exactly 1 and one for other counts, 0 included;
  // "REMAINING" has a single form.
  static RCPtr<LStringTable> Words() {
    const RCPtr<LStringTable> words = LStringTable::Create();
    const char16_t *pairs[][2] = {{u"HOURS_SINGULAR", u"Hour"},     {u"HOURS_PLURAL", u"Hours"},
                                  {u"MINUTES_SINGULAR", u"Minute"}, {u"MINUTES_PLURAL", u"Minutes"},
                                  {u"SECONDS_SINGULAR", u"Second"}, {u"SECONDS_PLURAL", u"Seconds"},
                                  {u"REMAINING", u"Remaining"}};
    for (const auto &pair : pairs)
      words->SetString(pair[0], pair[1]);
    return words;
  }
  RCPtr<LControl> Child(const char16_t *name) const { return mBar->FindChild(name); }
  // The clock counts whole milliseconds in 32 bits, so seconds must not be negative and must stay
  // below about 4,294,967; converting a double outside that range is undefined.
  void SetSeconds(double seconds) { mApplication->SetTime(static_cast<uint32_t>(seconds * 1000)); }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  // Uses mFactory in its initializer, so it must stay declared after it.
  RCPtr<BV::Test::TestApplication> mApplication = BV::Test::TestApplication::Create(mFactory, Words());
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<LProgressBar> mBar;
};

// Both numbers are rounded: 0.424 gives 0.424 * 201 = 85.2, shown as 85 pixels, and 42.4 percent,
// shown as "42". At 0 the overlay is hidden, and its width is then not checked.
TEST_F(ProgressBarTest, TheOverlayAndThePercentageFollowTheValue) {
  struct Row {
    double value;
    bool overlayShown;
    double overlayWidth;
    const char16_t *percent;
  };
  const Row rows[] = {
      {0.0, false, 0, u"0"},
      {0.5, true, 101, u"50"},  // 100.5 pixels round away from zero
      {0.424, true, 85, u"42"},
      {1.0, true, 201, u"100"},
  };
  // The time label stays hidden until a time is set or estimated.
  EXPECT_FALSE(Child(u"timeRemainingLabel")->IsVisible(false));
  for (const Row &row : rows) {
    SCOPED_TRACE(row.value);
    mBar->SetNormalizedValue(row.value);
    EXPECT_EQ(Child(u"activeOverlay")->IsVisible(false), row.overlayShown);
    if (row.overlayShown) {
      EXPECT_EQ(Child(u"activeOverlay")->GetBounds().width, row.overlayWidth);
    }
    EXPECT_EQ(Child(u"percentCompleteLabel")->GetText(), row.percent);
  }
}

// The largest unit that is not zero comes first and smaller ones follow even at 0, so 3600 still
// names minutes and seconds while 61 names no hours. 3725 is 3600 + 2 * 60 + 5. A negative time
// reads like 0.
TEST_F(ProgressBarTest, TheTimeLeftReadsInHoursMinutesAndSeconds) {
  struct Row {
    int32_t seconds;
    const char16_t *text;
  };
  const Row rows[] = {
      {3725, u"1 Hour 2 Minutes 5 Seconds Remaining"},
      {3600, u"1 Hour 0 Minutes 0 Seconds Remaining"},
      {7322, u"2 Hours 2 Minutes 2 Seconds Remaining"},
      {61, u"1 Minute 1 Second Remaining"},
      {0, u"0 Seconds Remaining"},
      {-5, u"0 Seconds Remaining"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.seconds);
    mBar->SetTimeRemaining(row.seconds);
    EXPECT_TRUE(Child(u"timeRemainingLabel")->IsVisible(false));
    EXPECT_EQ(Child(u"timeRemainingLabel")->GetText(), row.text);
  }
}

TEST_F(ProgressBarTest, TheEstimateFollowsTheRateSinceItStarted) {
  SetSeconds(10);
  mBar->SetNormalizedValue(0.2);
  // The value and the time at this call are the base of the rate, so both are set before it.
  mBar->SetEstimating(true);
  SetSeconds(14);
  // From 0.2 to 0.6 in 4 s is 0.1 per second, so the 0.4 still missing takes 4 s. Counting the
  // first 0.2 as progress would give less than 3 s.
  mBar->SetNormalizedValue(0.6);
  EXPECT_EQ(Child(u"timeRemainingLabel")->GetText(), u"4 Seconds Remaining");
  // A value that does not grow changes nothing.
  SetSeconds(20);
  // Computed anew, 0.3 gained in 10 s would leave about 17 s, so the unchanged text shows that the
  // value was passed over.
  mBar->SetNormalizedValue(0.5);
  EXPECT_EQ(Child(u"timeRemainingLabel")->GetText(), u"4 Seconds Remaining");
  // At 1 the estimate ends: later values leave the text alone.
  mBar->SetNormalizedValue(1.0);
  EXPECT_EQ(Child(u"timeRemainingLabel")->GetText(), u"0 Seconds Remaining");
  // Going back to 0 first makes the following 0.5 a rise again, so the unchanged text comes from
  // the ended estimate and not from a value that failed to grow.
  mBar->SetNormalizedValue(0.0);
  SetSeconds(30);
  mBar->SetNormalizedValue(0.5);
  EXPECT_EQ(Child(u"timeRemainingLabel")->GetText(), u"0 Seconds Remaining");
}

}  // namespace
}  // namespace controlstest
