/*
 * Checks the handler through which a client routes notifications to its own member functions. A
 * distributor calls the client's OnNotification, which hands sender and notification to the
 * handler's Dispatch, and that calls the function bound to the pair. A subscription therefore
 * exists twice, as an entry in the handler and as a registration at the distributor, and the tests
 * check that both change together. They also cover handlers without a sender and the scoped
 * disabler.
 */
#include "framework/notification/NotificationHandler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/ThrowText.h"
#include "TestObjects.h"

namespace notificationtest {
namespace {

using BV::LNotificationHandler;

// A client in the pattern every notified class follows: its handler binds (sender, id) pairs to
// its member functions.
class Owner : public BV::LNotificationClient {
public:
  static RCPtr<Owner> Create() { return RCPtr<Owner>(new Owner); }

  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override {
    // The result of the bound member function travels back through here to whoever called.
    return mHandler->Dispatch(sender, notification);
  }
  // Both halves have to go: the handler's entry first, then the registration, whose result is
  // returned. Without the override an unsubscribe through the client would leave the entry behind.
  BVRESULT Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, BV::NotificationID id) override {
    mHandler->Unsubscribe(distributor, id);
    return LNotificationClient::Unsubscribe(distributor, id);
  }

  // Returns 11 where OnSecond returns 22, so a result alone tells which function ran. It ignores
  // the payload and accepts notifications without one.
  BVRESULT OnFirst(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &) {
    mLog.push_back("first");
    return 11;
  }
  // Needs a notification that carries a Payload; the reference cast throws std::bad_cast for data
  // of another class.
  BVRESULT OnSecond(const RCPtr<LNotificationDistributor> &, const RCPtr<LNotification> &notification) {
    mLog.push_back("second:" + std::to_string(dynamic_cast<const Payload &>(*notification->mData).mValue));
    return 22;
  }

  // The handler is given a plain pointer and adds no reference to its owner; a count of 2 with one
  // registration, tested below, shows this.
  const RCPtr<LNotificationHandler<Owner>> mHandler = LNotificationHandler<Owner>::Create(this);
  std::vector<std::string> mLog;

protected:
  Owner() = default;
  ~Owner() override = default;
};

class NotificationHandlerTest : public ::testing::Test {
protected:
  const RCPtr<Owner> owner = Owner::Create();
  const RCPtr<Distributor> left = Distributor::Create();
  const RCPtr<Distributor> right = Distributor::Create();
};

TEST_F(NotificationHandlerTest, BindsEachSenderAndNameToItsMemberFunction) {
  ASSERT_EQ(owner->mHandler->Subscribe(&Owner::OnFirst, left, u"NID_HANDLER_TEST"), S_OK);
  // The same name is bound to another function for the other sender, so only the sender can decide
  // between them. The arguments 7 and 0 are the user value and the flags.
  ASSERT_EQ(owner->mHandler->Subscribe(&Owner::OnSecond, 7, right, u"NID_HANDLER_TEST", 0), S_OK);
  left->Notify(LNotification::Create(u"NID_HANDLER_TEST"));
  right->Notify(LNotification::Create(u"NID_HANDLER_TEST", Payload::Create(3)));
  EXPECT_EQ(owner->mLog, (std::vector<std::string>{"first", "second:3"}));
  EXPECT_EQ(owner->mHandler->Dispatch(left, LNotification::Create(u"NID_HANDLER_TEST")), 11);
  // A pair without an entry is no error: Dispatch returns S_OK and calls nothing.
  EXPECT_EQ(owner->mHandler->Dispatch(left, LNotification::Create(u"NID_HANDLER_UNBOUND")), S_OK);
  EXPECT_TRUE(owner->mHandler->IsSubscribed(right, u"NID_HANDLER_TEST"));
  EXPECT_FALSE(owner->mHandler->IsSubscribed(right, u"NID_HANDLER_UNBOUND"));
}

TEST_F(NotificationHandlerTest, SecondSubscriptionKeepsTheFirstFunctionButTakesTheFlags) {
  owner->mHandler->Subscribe(&Owner::OnFirst, left, u"NID_HANDLER_TEST", 0);
  owner->mHandler->Subscribe(&Owner::OnSecond, 5, left, u"NID_HANDLER_TEST", 6);
  LNotificationHandler<Owner>::MemberFunction function = nullptr;
  // Starts at -1 so that the 0 expected below must have been written by FindHandler.
  intptr_t userValue = -1;
  int32_t flags = 0;
  EXPECT_EQ(owner->mHandler->FindHandler(left, u"NID_HANDLER_TEST", &function, &userValue, &flags), S_OK);
  EXPECT_EQ(function, &Owner::OnFirst);
  // The first subscription gave no user value, and the 5 of the second is dropped along with its
  // function; only the flags go from 0 to 6.
  EXPECT_EQ(userValue, 0);
  EXPECT_EQ(flags, 6);
  EXPECT_EQ(owner->GetRefCount(), 2) << "one registration";
  EXPECT_EQ(owner->mHandler->FindHandler(right, u"NID_HANDLER_TEST", &function, &flags), E_FAIL);
}

TEST_F(NotificationHandlerTest, RefusesWhatCannotBeBound) {
  EXPECT_EQ(owner->mHandler->Subscribe(&Owner::OnFirst, RCPtr<LNotificationDistributor>(), u"NID_HANDLER_TEST"),
            E_INVALIDARG);
  EXPECT_EQ(owner->mHandler->Subscribe(&Owner::OnFirst, left, u""), E_FAIL);
  EXPECT_EQ(owner->mHandler->AddSenderlessHandler(&Owner::OnFirst, nullptr), E_FAIL);
  EXPECT_FALSE(owner->mHandler->Unsubscribe(left, u"NID_HANDLER_TEST"));
}

TEST_F(NotificationHandlerTest, SenderlessHandlerServesSendNotification) {
  owner->mHandler->AddSenderlessHandler(&Owner::OnSecond, u"NID_HANDLER_DIRECT");
  // No distributor takes part: the receiver is called directly and the 22 from OnSecond comes back
  // to the sender.
  EXPECT_EQ(BV::SendNotification(owner, u"NID_HANDLER_DIRECT", Payload::Create(9)), 22);
  EXPECT_EQ(BV::SendNotification(RCPtr<LNotificationReceiver>(), u"NID_HANDLER_DIRECT"), E_INVALIDARG);
  EXPECT_EQ(owner->mLog, (std::vector<std::string>{"second:9"}));
}

TEST_F(NotificationHandlerTest, UnsubscribingThroughTheOwnerDropsEntryAndRegistration) {
  owner->mHandler->Subscribe(&Owner::OnFirst, left, u"NID_HANDLER_TEST");
  EXPECT_EQ(owner->Unsubscribe(left, u"NID_HANDLER_TEST"), S_OK);
  EXPECT_FALSE(owner->mHandler->IsSubscribed(left, u"NID_HANDLER_TEST"));
  // Looks at the distributor's half; the check before it covers the handler's. With no client
  // left, Notify answers S_FALSE.
  EXPECT_FALSE(left->HasClient(owner));
  EXPECT_EQ(left->Notify(LNotification::Create(u"NID_HANDLER_TEST")), S_FALSE);
}

TEST_F(NotificationHandlerTest, DisablerSuspendsOneSubscriptionForItsScope) {
  // Flags of 4 rather than 0, so that a subscription restored with default flags would be noticed
  // at the end.
  owner->mHandler->Subscribe(&Owner::OnFirst, left, u"NID_HANDLER_TEST", 4);
  owner->mHandler->Subscribe(&Owner::OnFirst, right, u"NID_HANDLER_TEST", 0);
  {
    BV::CAutoNotificationDisabler<Owner> disabler(owner->mHandler, left, u"NID_HANDLER_TEST");
    left->Notify(LNotification::Create(u"NID_HANDLER_TEST"));
    right->Notify(LNotification::Create(u"NID_HANDLER_TEST"));
    EXPECT_EQ(owner->mLog.size(), 1u) << "only the other source gets through";
    // While the disabler lives the entry is really gone, not just skipped; its destructor
    // subscribes again with the function and flags it had before.
    EXPECT_FALSE(owner->mHandler->IsSubscribed(left, u"NID_HANDLER_TEST"));
  }
  left->Notify(LNotification::Create(u"NID_HANDLER_TEST"));
  EXPECT_EQ(owner->mLog.size(), 2u);
  int32_t flags = 0;
  EXPECT_EQ(left->GetClientFlags(owner, u"NID_HANDLER_TEST", &flags), S_OK);
  EXPECT_EQ(flags, 4);
}

TEST_F(NotificationHandlerTest, DisablerWithoutSubscriptionThrows) {
  try {
    BV::CAutoNotificationDisabler<Owner> disabler(owner->mHandler, left, u"NID_HANDLER_TEST");
    FAIL() << "no exception";
  } catch (const BV::FailedResultException &e) {
    // 80004005 is E_FAIL. The text spells out Owner with its namespaces, so renaming or moving
    // that class changes what has to be expected here.
    ExpectTextWithLine(e,
                       "Failed Result : BVRESULT = 80004005 : BV::CAutoNotificationDisabler<notificationtest::(anonymous "
                       "namespace)::Owner>::CAutoNotificationDisabler : framework/notification/NotificationHandler : Line ");
  }
}

}  // namespace
}  // namespace notificationtest
