/*
 * Checks delivery, registration and reference counting between a distributor and its receivers. A
 * distributor keeps a pool of clients for each notification id and walks it from the newest
 * registration to the oldest, while receivers may add, remove or notify in the middle of that
 * walk. The tests read the order of calls from a shared log, the outcome of registering from
 * result codes, and the lifetime of both sides from reference and destruction counts. The last
 * test removes registrations while several threads deliver the same id.
 */
#include "framework/notification/NotificationDistributor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TestObjects.h"
#include "framework/notification/NotificationClient.h"

namespace notificationtest {
namespace {

constexpr char16_t kName[] = u"NID_DISTRIBUTOR_TEST";

// A distributor with receivers R1, R2, R3 registered for kName in that order.
struct Registrations {
  // The members below have their initial values before this body runs, so Add can already use the
  // distributor and the log.
  Registrations() {
    for (int i = 0; i < 3; ++i)
      Add();
  }

  // The name comes from the number of receivers before the call, so the fourth one is "R4". The
  // registration is made at once, even when a delivery is under way.
  Receiver &Add() {
    receivers.push_back(Receiver::Create("R" + std::to_string(receivers.size() + 1), &log));
    receivers.back()->Subscribe(distributor, kName);
    return *receivers.back();
  }
  // Counts from 1 to match the names: R(3) is receivers[2]. The reference is to the receiver and
  // not to the vector's element, so it stays valid when Add makes the vector grow.
  Receiver &R(int n) { return *receivers[n - 1]; }

  // Notifies kName once; returns who was called, in order.
  std::string Deliver() {
    // Clearing first limits the result to this delivery; a Notify made by a receiver meanwhile
    // writes to the same log and shows up nested in it.
    log.clear();
    distributor->Notify(LNotification::Create(kName));
    return Joined(log);
  }

  // Declared first and so destroyed last, since the receivers were given a pointer to it.
  std::vector<std::string> log;
  RCPtr<Distributor> distributor = Distributor::Create();
  std::vector<RCPtr<Receiver>> receivers;
};

// What one receiver does in its first call.
using Change = std::function<void(Registrations &all, Receiver &self, const RCPtr<LNotificationDistributor> &sender)>;

// The receiver with number actor makes the change during the first delivery. The strings first and
// second are the call orders expected from that delivery and from the one after it.
struct ChangeCase {
  const char *what;
  int actor;
  Change change;
  const char *first;
  const char *second;
};

TEST(NotificationDistributorTest, DeliversNewestFirstAndCopesWithChangesDuringDelivery) {
  const ChangeCase cases[] = {
      {"nothing changes", 2, nullptr, "R3,R2,R1", "R3,R2,R1"},
      {"R2 leaves", 2, [](Registrations &, Receiver &self, const auto &sender) { self.Unsubscribe(sender, kName); },
       "R3,R2,R1", "R3,R1"},
      {"R3 removes R1", 3, [](Registrations &all, Receiver &, const auto &sender) { all.R(1).Unsubscribe(sender, kName); },
       "R3,R2", "R3,R2"},
      {"R3 removes R2 and R1", 3,
       [](Registrations &all, Receiver &, const auto &sender) {
         // R3 is at index 2 when it is called and at index 0 after both removals, so the walk has
         // nobody left to call.
         all.R(2).Unsubscribe(sender, kName);
         all.R(1).Unsubscribe(sender, kName);
       },
       "R3", "R3"},
      {"R1 removes R3, called already", 1,
       [](Registrations &all, Receiver &, const auto &sender) { all.R(3).Unsubscribe(sender, kName); }, "R3,R2,R1",
       "R2,R1"},
      {"R2 adds R4", 2, [](Registrations &all, Receiver &, const auto &) { all.Add(); }, "R3,R2,R1", "R4,R3,R2,R1"},
      {"R2 notifies the same id again", 2,
       [](Registrations &, Receiver &, const auto &sender) { sender->Notify(LNotification::Create(kName)); },
       "R3,R2,R3,R2,R1,R1", "R3,R2,R1"},
      {"R3 removes R2, then notifies again", 3,
       [](Registrations &all, Receiver &, const auto &sender) {
         // The nested delivery calls R3 and R1, then the outer walk goes on past the removed R2 to
         // R1: R3,R3,R1,R1.
         all.R(2).Unsubscribe(sender, kName);
         sender->Notify(LNotification::Create(kName));
       },
       "R3,R3,R1,R1", "R3,R1"},
  };
  for (const ChangeCase &c : cases) {
    Registrations all;
    // The first case passes nullptr, which makes an empty function that must not be called.
    if (c.change) {
      Registrations *const allPointer = &all;
      all.R(c.actor).mAction = [allPointer, change = c.change](Receiver &self, const auto &sender, const auto &) {
        // Only the first call makes the change. A receiver that notifies again would otherwise
        // recurse without end, and the second delivery would no longer show the settled order.
        if (self.mCalls == 1)
          change(*allPointer, self, sender);
      };
    }
    EXPECT_EQ(all.Deliver(), c.first) << c.what;
    EXPECT_EQ(all.Deliver(), c.second) << c.what;
  }
}

// The returned index is where the called receiver stands afterwards, so a walk continues just
// below it. The pool starts as R1, R2, R3 at 0, 1, 2. Calling index 2 reaches R3, which removes R1
// and slides down to 1; index 0 is then R2, which stays at 0.
TEST(NotificationDistributorTest, NotifyClientAtReportsWhereTheWalkGoesOn) {
  Registrations all;
  Registrations *const allPointer = &all;
  all.R(3).mAction = [allPointer](Receiver &, const auto &sender, const auto &) {
    allPointer->R(1).Unsubscribe(sender, kName);
  };
  const RCPtr<LNotificationDistributor::LNotificationClientPool> pool = all.distributor->FindClientPool(
      BV::NotificationNameToID(kName));
  ASSERT_TRUE(pool);
  const RCPtr<LNotification> notification = LNotification::Create(kName);
  const RCPtr<LNotificationDistributor> sender = all.distributor;
  EXPECT_EQ(pool->NotifyClientAt(sender, 2, notification), 1) << "R3 moved down by R1's removal";
  EXPECT_EQ(pool->NotifyClientAt(sender, 0, notification), 0);
  // Two clients are left after the removal, so index 5 calls nobody and returns 2.
  EXPECT_EQ(pool->NotifyClientAt(sender, 5, notification), 2) << "out of range: the count";
  EXPECT_EQ(Joined(all.log), "R3,R2");
}

TEST(NotificationDistributorTest, RegistrationResults) {
  Registrations all;
  const RCPtr<LNotificationReceiver> r1 = all.receivers[0];
  // Registering again keeps R1's place as well: it is still the oldest and is called last.
  EXPECT_EQ(all.distributor->AddClient(r1, kName, 4), S_FALSE) << "registered already: flags replaced";
  int32_t flags = 0;
  EXPECT_EQ(all.distributor->GetClientFlags(r1, kName, &flags), S_OK);
  EXPECT_EQ(flags, 4);
  EXPECT_EQ(all.Deliver(), "R3,R2,R1");
  EXPECT_EQ(all.distributor->AddClient(RCPtr<LNotificationReceiver>(), kName, 0), E_INVALIDARG);
  // An empty name is turned down with S_FALSE, whereas a null client here and a null name below
  // are invalid arguments.
  EXPECT_EQ(all.distributor->AddClient(r1, u"", 0), S_FALSE);
  EXPECT_EQ(all.distributor->RemoveClient(r1, nullptr), E_INVALIDARG);
  EXPECT_EQ(all.distributor->RemoveClient(r1, u"NID_DISTRIBUTOR_OTHER"), S_FALSE);
  EXPECT_EQ(all.distributor->GetClientFlags(r1, u"NID_DISTRIBUTOR_OTHER", &flags), E_FAIL);
  EXPECT_EQ(all.distributor->Notify(LNotification::Create(u"NID_DISTRIBUTOR_OTHER")), S_FALSE);
  EXPECT_EQ(all.distributor->Notify(RCPtr<LNotification>()), E_INVALIDARG);
  EXPECT_EQ(all.distributor->Notify(LNotification::Create(kName)), S_OK);
}

// Every registration holds both sides. Whichever side is dropped first dies at once and gives the
// other its references back; the other dies when it is dropped in turn.
TEST(NotificationDistributorTest, RegistrationsAreReleasedWhicheverSideGoesFirst) {
  for (const bool clientFirst : {true, false}) {
    std::atomic<int> distributors{0};
    std::atomic<int> clients{0};
    RCPtr<Distributor> distributor = Distributor::Create(&distributors);
    RCPtr<Receiver> client = Receiver::Create("client", nullptr, &clients);
    client->Subscribe(distributor, kName);
    // A second name gives each side two references to return, so handing back just one would leave
    // the count above 1.
    client->Subscribe(distributor, u"NID_DISTRIBUTOR_OTHER");
    if (clientFirst) {
      client.Reset();
      EXPECT_EQ(clients, 1);
      EXPECT_EQ(distributors, 0);
      EXPECT_EQ(distributor->GetRefCount(), 1);
    } else {
      distributor.Reset();
      EXPECT_EQ(distributors, 1);
      EXPECT_EQ(clients, 0);
      EXPECT_EQ(client->GetRefCount(), 1);
    }
    // One of these two pointers is empty already and its Reset does nothing; the counts must
    // therefore be 1 and not 2.
    client.Reset();
    distributor.Reset();
    EXPECT_EQ(distributors, 1) << clientFirst;
    EXPECT_EQ(clients, 1) << clientFirst;
  }
}

TEST(NotificationDistributorTest, UnsubscribeAllGivesBackEveryReference) {
  const RCPtr<Distributor> first = Distributor::Create();
  const RCPtr<Distributor> second = Distributor::Create();
  const RCPtr<Receiver> client = Receiver::Create("client");
  for (const RCPtr<Distributor> &distributor : {first, second}) {
    client->Subscribe(distributor, kName);
    client->Subscribe(distributor, u"NID_DISTRIBUTOR_OTHER");
  }
  // One reference held here plus two distributors times two names makes 5. UnsubscribeAll returns
  // the number of registrations it ended, 4.
  EXPECT_EQ(client->GetRefCount(), 5);
  EXPECT_EQ(client->UnsubscribeAll(), 4);
  EXPECT_EQ(client->GetRefCount(), 1);
  EXPECT_EQ(first->GetRefCount(), 1);
  EXPECT_EQ(second->GetRefCount(), 1);
  EXPECT_FALSE(first->HasClient(client));
  EXPECT_EQ(client->Unsubscribe(first, kName), S_FALSE) << "no registration left";
  EXPECT_EQ(client->UnsubscribeAll(), 0);
}

// Several threads deliver the same id while registrations below the steady receivers are
// removed: each delivery still calls every steady receiver exactly once.
TEST(NotificationDistributorTest, ConcurrentDeliveriesCallEachReceiverOncePerNotification) {
  constexpr int kRemoved = 2000;
  constexpr int kSteady = 5;
  constexpr int kThreads = 4;
  constexpr int kNotifies = 200;
  const RCPtr<Distributor> distributor = Distributor::Create();
  std::vector<RCPtr<Receiver>> removed;
  // These come first and so take indexes 0 to 1999, below the steady ones at 2000 to 2004. Each
  // removal shifts the steady receivers down while walks are passing over them; a walk that kept
  // its old index could call one of them twice.
  for (int i = 0; i < kRemoved; ++i) {
    removed.push_back(Receiver::Create("removed"));
    removed.back()->Subscribe(distributor, kName);
  }
  std::vector<RCPtr<Receiver>> steady;
  for (int i = 0; i < kSteady; ++i) {
    steady.push_back(Receiver::Create("steady"));
    steady.back()->Subscribe(distributor, kName);
  }
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&distributor, &started] {
      for (int i = 0; i < kNotifies; ++i) {
        distributor->Notify(LNotification::Create(kName));
        ++started;
      }
    });
  }
  // Waits until one delivery has finished, so that the removals start while the threads are busy
  // delivering.
  while (started == 0)
    std::this_thread::yield();
  for (const RCPtr<Receiver> &receiver : removed)
    receiver->Unsubscribe(distributor, kName);
  for (std::thread &thread : threads)
    thread.join();
  // Each steady receiver must have 4 * 200 = 800 calls. The removed ones are not checked, as their
  // counts depend on timing.
  for (const RCPtr<Receiver> &receiver : steady)
    EXPECT_EQ(receiver->mCalls, kThreads * kNotifies);
}

}  // namespace
}  // namespace notificationtest
