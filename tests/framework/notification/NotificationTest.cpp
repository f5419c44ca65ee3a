/*
 * Checks how notification names become ids and how notification objects are made and reused. Equal
 * names are interned to one id pointer, which serves for comparison and leads back to the name.
 * Create combines an id with an optional payload and, while pooling is on, may hand out an object
 * released earlier. Both the name table and the pool are shared by the whole process, so each is
 * also used from several threads at once.
 */
#include "framework/notification/Notification.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TestObjects.h"
#include "framework/core/OptionalLock.h"
#include "framework/core/StringT.h"

namespace notificationtest {
namespace {

using BV::NotificationID;
using BV::NotificationIDToName;
using BV::NotificationNameToID;
using BV::WString;

TEST(NotificationNameTest, SameNameGivesOneIdAndAnIdIsItsOwnId) {
  const NotificationID id = NotificationNameToID(u"NID_NAME_TEST");
  ASSERT_NE(id, nullptr);
  // The WString has its own copy of the text, so the equal id comes from the characters and not
  // from the address.
  EXPECT_EQ(NotificationNameToID(WString(u"NID_NAME_TEST").GetChars()), id);
  EXPECT_EQ(NotificationNameToID(id), id);
  EXPECT_NE(NotificationNameToID(u"NID_Name_Test"), id);
  EXPECT_TRUE(NotificationIDToName(id).Equals(u"NID_NAME_TEST"));
}

TEST(NotificationNameTest, NoNameHasNoId) {
  EXPECT_EQ(NotificationNameToID(nullptr), nullptr);
  EXPECT_EQ(NotificationNameToID(u""), nullptr);
  EXPECT_TRUE(NotificationIDToName(nullptr).IsEmpty());
  // An id is recognised by its pointer. This literal was not returned by NotificationNameToID, so
  // it has no name although its text looks like one.
  EXPECT_TRUE(NotificationIDToName(u"NID_NEVER_INTERNED_LITERAL").IsEmpty());
}

TEST(NotificationNameTest, ThreadsInterningTheSameNamesAgreeOnTheIds) {
  constexpr int kThreads = 8;
  constexpr int kNames = 200;
  // Sized in advance so that every thread writes only its own row and needs no lock.
  std::vector<std::vector<NotificationID>> ids(kThreads, std::vector<NotificationID>(kNames));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &ids] {
      // Half the threads go forwards, half backwards, so that they race on first use.
      for (int k = 0; k < kNames; ++k) {
        // With 200 names thread 0 starts at 0 and thread 1 at 199, so the two directions meet in
        // the middle.
        const int n = t % 2 == 0 ? k : kNames - 1 - k;
        const WString name = WString(u"NID_THREADED_") + WString::Format(u"%d", n);
        ids[t][n] = NotificationNameToID(name.GetChars());
      }
    });
  }
  for (std::thread &thread : threads)
    thread.join();
  for (int n = 0; n < kNames; ++n) {
    ASSERT_NE(ids[0][n], nullptr);
    for (int t = 1; t < kThreads; ++t)
      EXPECT_EQ(ids[t][n], ids[0][n]) << n;
  }
  // The table is shared, so its mutex is held for the direct access; the lock lasts to the end of
  // the test.
  const BV::OptionalLock<BV::EventLock> lock(&BV::NotificationMutex());
  const auto &table = BV::GetNotificationNameTable();
  // Looking up by text and by the id's pointer must lead to the same entry.
  EXPECT_EQ(table.Find(WString(u"NID_THREADED_7"), true), table.FindByTextPointer(ids[0][7]));
}

class NotificationPoolTest : public ::testing::Test {
protected:
  // Pooling is a process-wide switch; left on, it would change how later tests get their objects.
  void TearDown() override { LNotification::SetPoolingEnabled(false); }
};

TEST_F(NotificationPoolTest, CreateWithoutPoolingMakesAFreshObjectOrNothing) {
  EXPECT_FALSE(LNotification::Create(nullptr));
  EXPECT_FALSE(LNotification::Create(u""));
  const RCPtr<Payload> payload = Payload::Create(5);
  const RCPtr<LNotification> notification = LNotification::Create(u"NID_CREATE_TEST", payload);
  ASSERT_TRUE(notification);
  EXPECT_EQ(notification->mID, NotificationNameToID(u"NID_CREATE_TEST"));
  // The cast turns the payload pointer into the base class type in which mData is compared.
  EXPECT_EQ(notification->mData.Get(), static_cast<BV::LRefCountedObject *>(payload.Get()));
  EXPECT_EQ(notification->GetRefCount(), 1);
}

TEST_F(NotificationPoolTest, ReleasedNotificationIsReusedWithoutItsPayload) {
  LNotification::SetPoolingEnabled(true);
  std::atomic<int> destroyed{0};
  RCPtr<LNotification> first = LNotification::Create(u"NID_POOL_A", Payload::Create(1, &destroyed));
  // Kept only to compare addresses; it holds no reference and is not followed after the release.
  const LNotification *const object = first.Get();
  first.Reset();
  EXPECT_EQ(destroyed, 1) << "the pooled object keeps no payload";

  const RCPtr<Payload> payload = Payload::Create(2);
  const RCPtr<LNotification> second = LNotification::Create(u"NID_POOL_B", payload);
  EXPECT_EQ(second.Get(), object);
  EXPECT_EQ(second->mID, NotificationNameToID(u"NID_POOL_B"));
  EXPECT_EQ(second->mData.Get(), static_cast<BV::LRefCountedObject *>(payload.Get()));
  // A reused object starts again with a single reference, just like a fresh one.
  EXPECT_EQ(second->GetRefCount(), 1);
}

TEST_F(NotificationPoolTest, NotificationsMadeAndDroppedOnManyThreadsStayIntact) {
  LNotification::SetPoolingEnabled(true);
  std::atomic<int> destroyed{0};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &destroyed, &wrong] {
      for (int i = 0; i < 5000; ++i) {
        const RCPtr<LNotification> n = LNotification::Create(u"NID_POOL_THREADS", Payload::Create(t, &destroyed));
        // Each thread stores its own number, so an object handed to two threads at once could show
        // a foreign value.
        if (dynamic_cast<const Payload *>(n->mData.Get())->mValue != t)
          ++wrong;
      }
    });
  }
  for (std::thread &thread : threads)
    thread.join();
  EXPECT_EQ(wrong, 0);
  // All 20000 payloads are gone although pooling is still on, so released notifications have given
  // theirs up.
  EXPECT_EQ(destroyed, 4 * 5000);
}

}  // namespace
}  // namespace notificationtest
