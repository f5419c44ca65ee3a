#include <gtest/gtest.h>

#include <string>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/controls/Label.h"
#include "framework/controls/StatusBar.h"
#include "support/FakeRootWindow.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"
#include "support/TestTexts.h"

namespace controlstest {
namespace {

using namespace BV;

// A status bar that counts its destructions.
class CountedStatusBar : public LStatusBar {
public:
  using LStatusBar::LStatusBar;

  static inline int sDestroyed = 0;

protected:
  ~CountedStatusBar() override { ++sDestroyed; }
};

// A status bar whose "label1" reads "Ready" from the skin's texts.
class StatusBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    CountedStatusBar::sDestroyed = 0;
    mFactory->RegisterControlCreateFunction(u"Framework.StatusBar", NewControl<CountedStatusBar>);
    mFactory->RegisterControlCreateFunction(u"Framework.Label", NewControl<LLabel>);
    BV::Test::WriteTextFile(mFolder / "Skins.xml",
                            "<Root><Application Name=\"PresetEditor\"><Skins><Skin Name=\"one\"><SubControl "
                            "Class=\"Framework.StatusBar\" Name=\"status\" XSizeAbs=\"400\" YSizeAbs=\"20\"><Skin "
                            "Name=\"status\"><SubControl Class=\"Framework.Label\" Name=\"label1\" XSizeAbs=\"400\" "
                            "YSizeAbs=\"20\"/></Skin></SubControl></Skin></Skins></Application></Root>");
    ASSERT_EQ(BV::Test::LoadTestTexts(*mFactory, mFolder,
                                      "<Tables><StringTable ID=\"Framework.StatusBar|label1\"><String ID=\"LABEL\">"
                                      "<Locale LCID=\"9\">Ready</Locale></String></StringTable></Tables>"),
              S_OK);
    ASSERT_EQ(mFactory->LoadSkins(WString((mFolder / "Skins.xml").c_str())), S_OK) << mFactory->GetLastError();
    mStatus = RCPtr<LStatusBar>::DynamicCast(mFactory->CreateRootControl(u"status", mWindow));
    ASSERT_TRUE(mStatus);
    mWindow->SetRootControl(mStatus);
  }
  void TearDown() override { mWindow->SetRootControl(RCPtr<LControl>()); }

  WString Shown() const { return mStatus->FindChild(u"label1")->GetText(); }

  BV::Test::TemporaryFolder mFolder;
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::TestApplication> mApplication = BV::Test::TestApplication::Create(mFactory);
  RCPtr<BV::Test::FakeRootWindow> mWindow = BV::Test::FakeRootWindow::Create();
  RCPtr<LStatusBar> mStatus;
};

TEST_F(StatusBarTest, PostedTextsShowAtTheNextIdlePassAndATextShownAtOnceComesLast) {
  EXPECT_EQ(Shown(), u"Ready");
  EXPECT_FALSE(mStatus->IsFocusable());

  EXPECT_EQ(mStatus->PostText(u"A"), S_OK);
  EXPECT_EQ(mStatus->PostText(u"B"), S_OK);
  EXPECT_EQ(Shown(), u"Ready");
  mWindow->RunIdle();
  EXPECT_EQ(Shown(), u"B");

  // A posted text still waiting is shown first, so it cannot overwrite the newer one later.
  EXPECT_EQ(mStatus->PostText(u"C"), S_OK);
  EXPECT_EQ(mStatus->SetTextNow(u"D"), S_OK);
  EXPECT_EQ(Shown(), u"D");
  EXPECT_EQ(mWindow->mRedrawAlls, 1);
  mWindow->RunIdle();
  EXPECT_EQ(Shown(), u"D");
  EXPECT_EQ(mStatus->GetText(), u"Ready");
  // Left in the queue at tear-down: dropped with the bar, nothing leaks (LeakSanitizer).
  EXPECT_EQ(mStatus->PostText(u"E"), S_OK);
}

// The bar is its own queue and that queue's distributor: those links back to itself must not
// keep it alive once nothing else holds it, even with a text still waiting in the queue.
TEST_F(StatusBarTest, TheBarDiesWithItsLastOutsideReference) {
  EXPECT_EQ(mStatus->PostText(u"waiting"), S_OK);
  const RCPtr<LNotificationReceiver> receiver = mStatus->GetPostingReceiver();
  mWindow->SetRootControl(RCPtr<LControl>());
  mStatus = nullptr;
  EXPECT_EQ(CountedStatusBar::sDestroyed, 1);
  EXPECT_EQ(receiver->OnNotification(RCPtr<LNotificationDistributor>(), LNotification::Create(u"NID_SET_STATUS_TEXT")),
            E_FAIL)
      << "the posting receiver no longer reaches the bar";
}

}  // namespace
}  // namespace controlstest
