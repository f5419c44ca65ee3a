#include "framework/application/FrameworkApp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "framework/application/AllocationCount.h"
#include "framework/core/ApplicationServices.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringTable.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationCenterManager.h"
#include "framework/notification/NotificationClient.h"
#include "platform/thread/Clock.h"
#include "support/TestApplication.h"

namespace {

using BV::LNotification;
using BV::LNotificationCenter;
using BV::LNotificationCenterManager;
using BV::NotificationID;
using BV::NotificationNameToID;
using BV::RCPtr;
using BV::Test::TestApplication;

// Whether a notification made after another was dropped reuses it without allocating.
bool NotificationsArePooled() {
  LNotification::Create(u"NID_TEST_POOL_PROBE").Reset();
  const uint64_t before = BV::Test::AllocationCount();
  LNotification::Create(u"NID_TEST_POOL_PROBE").Reset();
  return BV::Test::AllocationCount() == before;
}

// Records the ids of the notifications delivered to it; optionally posts one more notification
// to the application center while it is called, as a receiver with follow-up work does.
class Recorder : public BV::LNotificationClient {
public:
  static RCPtr<Recorder> Create(const char16_t *repostName = nullptr) {
    return RCPtr<Recorder>(new Recorder(repostName));
  }

  BVRESULT OnNotification(const RCPtr<BV::LNotificationDistributor> &,
                          const RCPtr<LNotification> &notification) override {
    mReceived.push_back(notification->mID);
    if (mRepostName)
      LNotificationCenterManager::GetApplicationCenter()->Post(LNotification::Create(mRepostName));
    return S_OK;
  }

  std::vector<NotificationID> mReceived;

private:
  explicit Recorder(const char16_t *repostName) : mRepostName(repostName) {}
  ~Recorder() override = default;

  const char16_t *mRepostName;
};

// A string table that notes its name when it dies, and whether the application was still the
// process-wide one then.
class RecordingStringTable : public BV::LStringTable {
public:
  RecordingStringTable(const char *name, std::vector<std::string> &released) : mName(name), mReleased(released) {}

protected:
  ~RecordingStringTable() override {
    mReleased.push_back(mName + (BV::GetApplication() ? " with application" : ""));
  }

private:
  const std::string mName;
  std::vector<std::string> &mReleased;
};

class FrameworkAppTest : public ::testing::Test {
protected:
  RCPtr<TestApplication> mApplication = TestApplication::Create();
  RCPtr<LNotificationCenter> mCenter = LNotificationCenterManager::GetApplicationCenter();
};

TEST(FrameworkAppLifecycleTest, CreatesTheApplicationCenterAndDropsEveryCenterAtTheEnd) {
  RCPtr<TestApplication> application = TestApplication::Create();
  EXPECT_TRUE(LNotificationCenterManager::GetInstance()->FindCenter(u"application"));
  application.Reset();
  EXPECT_FALSE(LNotificationCenterManager::GetInstance()->FindCenter(u"application"))
      << "the centers went with the released manager";
}

TEST(FrameworkAppLifecycleTest, TakesTheApplicationTextsFromItsFactoryAndHoldsTheFrameworkTable) {
  std::vector<std::string> released;
  RCPtr<BV::LStringTable> framework(new RecordingStringTable("framework", released));
  const RCPtr<BV::LStringTable> texts = BV::LStringTable::Create();
  texts->SetString(u"TITLE", u"Editor");
  const RCPtr<BV::LControlFactory> factory = TestApplication::CreateTextFactory(texts);
  RCPtr<TestApplication> app = TestApplication::Create(factory, framework);
  EXPECT_EQ(app->GetFrameworkStringTable().Get(), framework.Get());
  EXPECT_EQ(app->GetControlFactory().Get(), factory.Get());
  BV::WString title;
  ASSERT_TRUE(app->GetApplicationStringTable());
  EXPECT_TRUE(app->GetApplicationStringTable()->GetString(u"TITLE", title));
  EXPECT_EQ(title, u"Editor");

  framework.Reset();
  EXPECT_TRUE(released.empty()) << "the application holds the framework table";
  app.Reset();
  EXPECT_EQ(released, (std::vector<std::string>{"framework"}));
}

TEST(FrameworkAppLifecycleTest, StartupSwitchesNotificationPoolingOnAndDestructionOff) {
  RCPtr<TestApplication> application = TestApplication::Create();
  EXPECT_FALSE(NotificationsArePooled());
  EXPECT_EQ(application->RunApplicationStartup(), S_OK);
  EXPECT_TRUE(NotificationsArePooled());
  application.Reset();
  EXPECT_FALSE(NotificationsArePooled());
}

TEST_F(FrameworkAppTest, IdleDeliversWhatAnotherThreadPostedToTheApplicationCenter) {
  const RCPtr<Recorder> recorder = Recorder::Create();
  recorder->Subscribe(mCenter, u"NID_TEST_FROM_WORKER");
  std::thread worker([] {
    LNotificationCenterManager::GetApplicationCenter()->Post(LNotification::Create(u"NID_TEST_FROM_WORKER"));
  });
  worker.join();
  EXPECT_TRUE(recorder->mReceived.empty()) << "posted notifications wait for the idle pass";

  EXPECT_FALSE(mApplication->OnIdle(false));
  ASSERT_EQ(recorder->mReceived.size(), 1u);
  EXPECT_EQ(recorder->mReceived[0], NotificationNameToID(u"NID_TEST_FROM_WORKER"));
}

TEST_F(FrameworkAppTest, IdleSendsNidIdleOnlyOnTheFirstPass) {
  const RCPtr<Recorder> recorder = Recorder::Create();
  recorder->Subscribe(mCenter, u"NID_IDLE");
  mApplication->OnIdle(false);
  EXPECT_TRUE(recorder->mReceived.empty());
  mApplication->OnIdle(true);
  EXPECT_EQ(recorder->mReceived.size(), 1u);
}

TEST_F(FrameworkAppTest, IdleReportsWorkPostedDuringItsPass) {
  const RCPtr<Recorder> recorder = Recorder::Create(u"NID_TEST_FOLLOW_UP");
  recorder->Subscribe(mCenter, u"NID_TEST_FIRST");
  const RCPtr<Recorder> followUp = Recorder::Create();
  followUp->Subscribe(mCenter, u"NID_TEST_FOLLOW_UP");
  mCenter->Post(LNotification::Create(u"NID_TEST_FIRST"));

  EXPECT_TRUE(mApplication->OnIdle(true));
  EXPECT_TRUE(followUp->mReceived.empty());
  EXPECT_FALSE(mApplication->OnIdle(false));
  EXPECT_EQ(followUp->mReceived.size(), 1u);
}

TEST_F(FrameworkAppTest, ExitRequestFromTheApplicationCenterSetsExitingOnIdle) {
  mApplication->Subscribe(mCenter, u"NID_APP_EXIT_REQ");
  mCenter->Post(LNotification::Create(u"NID_APP_EXIT_REQ"));
  EXPECT_FALSE(mApplication->IsExiting());
  mApplication->OnIdle(true);
  EXPECT_TRUE(mApplication->IsExiting());
}

TEST_F(FrameworkAppTest, OtherNotificationsDoNotRequestExit) {
  for (const char16_t *name : {u"NID_APP_EXIT", u"nid_app_exit_req", u"NID_IDLE"})
    mApplication->OnNotification(RCPtr<BV::LNotificationDistributor>(), LNotification::Create(name));
  EXPECT_FALSE(mApplication->IsExiting());
}

TEST_F(FrameworkAppTest, TickCountIsThePlatformsWrappingMillisecondClock) {
  const uint32_t before = BV::Platform::MonotonicMilliseconds();
  const uint32_t tick = mApplication->GetTickCount();
  const uint32_t after = BV::Platform::MonotonicMilliseconds();
  // Compared by unsigned differences, which stay right when the count wraps between readings.
  EXPECT_LE(static_cast<uint32_t>(tick - before), static_cast<uint32_t>(after - before));
}

}  // namespace
