/*
 * Checks how notification centers are found by name, drained together and kept alive by their
 * manager. The tests take centers from the process-wide manager, subscribe receivers to them, post
 * or send notifications and drain on the test thread; the receivers' actions and call counts show
 * what arrived. The manager is shared state, so the fixture releases it around every test. A
 * static object makes similar calls outside main, and the last test lets worker threads post
 * during the drain.
 */
#include "framework/notification/NotificationCenterManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TestObjects.h"
#include "framework/notification/NotificationCenter.h"

namespace notificationtest {
namespace {

using BV::LNotificationCenter;
using BV::LNotificationCenterManager;

// Uses the notification statics while static objects are built, before main, and again while they
// are torn down, after main, as the application object does.
class StaticUser {
public:
  // The notification posted here stays queued until the destructor drains it. The fixture releases
  // the manager in between, so mCenter is what keeps the center and its queue alive until then.
  StaticUser() {
    mCenter = LNotificationCenterManager::GetApplicationCenter();
    mCenter->Post(LNotification::Create(u"NID_STATIC_USER"));
  }
  // Pooling is on for the drain and both releases and goes off last, so the teardown runs with the
  // pool in use.
  ~StaticUser() {
    LNotification::SetPoolingEnabled(true);
    mCenter->DispatchPending(true);
    mCenter.Reset();
    LNotificationCenterManager::ReleaseInstance();
    LNotification::SetPoolingEnabled(false);
  }

private:
  RCPtr<LNotificationCenter> mCenter;
};
const StaticUser staticUser;

// Each test starts and ends without a process-wide manager.
class NotificationCenterManagerTest : public ::testing::Test {
protected:
  // Before the first test this also drops the manager that StaticUser brought to life; its
  // application center would otherwise be found by a test that expects none.
  void SetUp() override { LNotificationCenterManager::ReleaseInstance(); }
  void TearDown() override { LNotificationCenterManager::ReleaseInstance(); }
};

TEST_F(NotificationCenterManagerTest, CentersAreFoundByExactName) {
  const RCPtr<LNotificationCenterManager> manager = LNotificationCenterManager::GetInstance();
  EXPECT_EQ(LNotificationCenterManager::GetInstance(), manager);
  // FindCenter looks up without creating, so this check has to come before GetApplicationCenter
  // makes the center.
  EXPECT_FALSE(manager->FindCenter(u"application"));
  const RCPtr<LNotificationCenter> application = LNotificationCenterManager::GetApplicationCenter();
  ASSERT_TRUE(application);
  EXPECT_TRUE(application->GetName().Equals(u"application"));
  EXPECT_EQ(manager->GetCenter(u"application"), application);
  EXPECT_EQ(manager->FindCenter(u"application"), application);
  // Case counts in a name: "Application" yields a second center. An empty name yields none.
  const RCPtr<LNotificationCenter> other = manager->GetCenter(u"Application");
  EXPECT_TRUE(other);
  EXPECT_NE(other, application);
  EXPECT_FALSE(manager->GetCenter(u""));
}

TEST_F(NotificationCenterManagerTest, DispatchAllDrainsEveryCenterNewestFirstAndSendsIdle) {
  const RCPtr<LNotificationCenterManager> manager = LNotificationCenterManager::GetInstance();
  std::vector<std::string> log;
  const RCPtr<Receiver> receiver = Receiver::Create("receiver");
  std::vector<RCPtr<LNotificationCenter>> centers;
  for (const char16_t *name : {u"first", u"second"}) {
    centers.push_back(manager->GetCenter(name));
    receiver->Subscribe(centers.back(), u"NID_IDLE");
    receiver->Subscribe(centers.back(), u"NID_CENTER_TEST");
  }
  // The sender handed to a receiver is the center itself, so the cast recovers its name and an
  // entry reads "first:NID_IDLE".
  receiver->mAction = [&log](Receiver &, const RCPtr<LNotificationDistributor> &sender, const auto &notification) {
    const auto *center = dynamic_cast<const LNotificationCenter *>(sender.Get());
    log.push_back(center->GetName().ToNarrowString().GetChars() + std::string(":") +
                  BV::NotificationIDToName(notification->mID).ToNarrowString().GetChars());
  };
  // Nothing is queued yet, so the idle notifications come from the argument true alone. "second"
  // was created last and is therefore served first.
  EXPECT_FALSE(manager->DispatchAll(true));
  EXPECT_EQ(Joined(log), "second:NID_IDLE,first:NID_IDLE");

  log.clear();
  // With false no idle notification is sent, and only the first center has something queued, which
  // leaves a single entry.
  centers[0]->Post(LNotification::Create(u"NID_CENTER_TEST"));
  EXPECT_FALSE(manager->DispatchAll(false));
  EXPECT_EQ(Joined(log), "first:NID_CENTER_TEST");
}

TEST_F(NotificationCenterManagerTest, CentersLiveUntilTheManagerLetsGo) {
  std::atomic<int> payloads{0};
  std::atomic<int> clients{0};
  RCPtr<LNotificationCenter> center = LNotificationCenterManager::GetApplicationCenter();
  RCPtr<Receiver> client = Receiver::Create("client", nullptr, &clients);
  client->Subscribe(center, u"NID_CENTER_TEST");
  center->Post(LNotification::Create(u"NID_CENTER_TEST", Payload::Create(1, &payloads)));
  center.Reset();
  EXPECT_EQ(payloads, 0) << "the manager keeps the center with its queue";
  EXPECT_EQ(clients, 0) << "the center keeps its client registered";

  LNotificationCenterManager::ReleaseInstance();
  EXPECT_EQ(payloads, 1);
  EXPECT_EQ(clients, 0) << "the client is still held here";
  // The registration held a second reference to the client; with the center gone only the local
  // one remains.
  EXPECT_EQ(client->GetRefCount(), 1) << "the center gave its registration back";
  client.Reset();
  EXPECT_EQ(clients, 1);
}

TEST_F(NotificationCenterManagerTest, ACenterHeldElsewhereOutlivesTheManager) {
  const RCPtr<LNotificationCenter> center = LNotificationCenterManager::GetApplicationCenter();
  const RCPtr<Receiver> client = Receiver::Create("client");
  client->Subscribe(center, u"NID_CENTER_TEST");
  LNotificationCenterManager::ReleaseInstance();
  // Notify delivers at once and Post waits for the drain, so the count goes to 1 and then to 2,
  // without a manager.
  EXPECT_EQ(center->Notify(LNotification::Create(u"NID_CENTER_TEST")), S_OK);
  EXPECT_EQ(client->mCalls, 1);
  EXPECT_EQ(center->Post(LNotification::Create(u"NID_CENTER_TEST")), S_OK);
  EXPECT_FALSE(center->DispatchPending(false));
  EXPECT_EQ(client->mCalls, 2);
}

// Worker threads look the application center up and post to it while this thread drains.
TEST_F(NotificationCenterManagerTest, WorkersPostToTheApplicationCenter) {
  constexpr int kThreads = 4;
  constexpr int kPosts = 2000;
  const RCPtr<LNotificationCenterManager> manager = LNotificationCenterManager::GetInstance();
  const RCPtr<Receiver> client = Receiver::Create("client");
  client->Subscribe(LNotificationCenterManager::GetApplicationCenter(), u"NID_CENTER_TEST");
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < kPosts; ++i)
        LNotificationCenterManager::GetApplicationCenter()->Post(LNotification::Create(u"NID_CENTER_TEST"));
    });
  }
  // The client has not subscribed to NID_IDLE, so mCalls counts posts only. The loop ends at 4 *
  // 2000 = 8000 calls, when every post has been delivered.
  while (client->mCalls < kThreads * kPosts)
    manager->DispatchAll(true);
  for (std::thread &thread : threads)
    thread.join();
  // One more drain must find nothing and leave the count at 8000, which rules out duplicates.
  EXPECT_FALSE(manager->DispatchAll(false));
  EXPECT_EQ(client->mCalls, kThreads * kPosts);
}

}  // namespace
}  // namespace notificationtest
