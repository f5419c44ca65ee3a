/*
 * Tests the root of the parameter module tree: where reads and writes go, what is cached, what is
 * reported to the change callback and what reaches the device. Each test drives a root wired to a
 * cache of 133 slots, a change recorder and a fake communication that logs its calls as text. In
 * local mode, writes to the block stop at the cache; otherwise they are also sent to the device.
 * Values arriving from the device take the opposite path, through ReceiveParamValues into the
 * cache and the callback.
 */
#include "editor/model/RootModule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "editor/model/DeviceCommunicationInterfaceT.h"
#include "editor/model/ModelFakes.h"
#include "editor/model/ParamCache.h"

namespace {

using BV::ParamDescriptor;
using BV::ParamValue;
using BV::ParamValues;
using BV::RCPtr;
using BV::Variant;
using ModelTest::Byte;
using ModelTest::ChangeRecorder;
using ModelTest::RecordingCommunication;

Variant Text(const char *text) {
  Variant v;
  v.SetString(text);
  return v;
}

// A root module that notes when the tree is told a device connected, in the order of the
// reports around it.
class NotingRoot : public BV::LRootModule {
public:
  // Works in two steps: the children are created only once the root is fully constructed and
  // already held by a counted pointer.
  static RCPtr<NotingRoot> Create(bool localMode, std::vector<std::string> *events) {
    RCPtr<NotingRoot> root(new NotingRoot(localMode, events));
    root->CreateChildren();
    return root;
  }

  // Notes the event before passing the call on, so it precedes anything the base class reports
  // while handling it.
  void NotifyConnected() override {
    mEvents->push_back("NotifyConnected");
    BV::LRootModule::NotifyConnected();
  }

private:
  NotingRoot(bool localMode, std::vector<std::string> *events) : BV::LRootModule(localMode), mEvents(events) {}

  // Not owned; the vector has to outlive the root.
  std::vector<std::string> *mEvents;
};

// A root module initialised with first id 0, a fresh cache and a recording device communication.
class RootModuleTest : public testing::Test {
protected:
  // May be called again to switch modes. Assigning the new root releases the old one first, which
  // matters because a root going away disconnects and clears the receiver; only then does the new
  // root register with the same communication.
  void Initialize(bool localMode) {
    mRoot = NotingRoot::Create(localMode, &mEvents);
    mRoot->Initialize(&ChangeRecorder::Callback, &mRecorder, mCache, mCommunication, 0);
    // Drops the calls made while initialising, so tests see only those they cause.
    mCommunication->mCalls.clear();
  }

  void SetUp() override { Initialize(true); }

  Variant Read(int32_t id) {
    Variant value;
    EXPECT_EQ(mRoot->GetParamValue(ParamDescriptor(id), value), 0) << id;
    return value;
  }

  // The values of the whole cache, slot by slot.
  std::vector<Variant> CacheContents() {
    std::vector<Variant> values(133);
    for (int32_t i = 0; i < 133; ++i)
      mCache->GetParamValue(ParamDescriptor(i), values[static_cast<size_t>(i)]);
    return values;
  }

  static bool SameContents(const std::vector<Variant> &a, const std::vector<Variant> &b) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!a[i].Equals(b[i]))
        return false;
    return a.size() == b.size();
  }

  // The root holds plain pointers to this vector and to the recorder. Both are declared before it
  // and are therefore destroyed after it.
  std::vector<std::string> mEvents;
  ChangeRecorder mRecorder;
  RCPtr<LParamCache> mCache = LParamCache::Create(133);
  RCPtr<RecordingCommunication> mCommunication = RecordingCommunication::Create();
  RCPtr<NotingRoot> mRoot;
};

TEST_F(RootModuleTest, InitialisingLoadsTheDefaultsSilentlyAndRegisters) {
  EXPECT_TRUE(Read(29).Equals(Byte(9)));
  EXPECT_TRUE(Read(13).Equals(Byte(0)));
  EXPECT_TRUE(Read(14).Equals(Byte(74)));
  EXPECT_TRUE(mRecorder.mChanges.empty());
  // The cast selects the receiver base of the root, whose address may differ from that of the root
  // object.
  EXPECT_EQ(mCommunication->GetReceiver(), static_cast<DeviceCommunicationReceiver *>(mRoot.Get()));

  // Uses a communication of its own, because the fixture has already cleared the calls made during
  // initialisation.
  RCPtr<RecordingCommunication> communication = RecordingCommunication::Create();
  RCPtr<BV::LRootModule> root = BV::LRootModule::Create(true);
  root->Initialize(&ChangeRecorder::Callback, &mRecorder, LParamCache::Create(133), communication, 0);
  // Delivery has to be enabled before the communication starts.
  EXPECT_EQ(communication->mCalls, (std::vector<std::string>{"SetDeliveryEnabled(true)", "Start"}));

  // Going away, the root switches delivery off, disconnects and stops being the receiver.
  communication->mCalls.clear();
  root.Reset();
  EXPECT_EQ(communication->mCalls, (std::vector<std::string>{"SetDeliveryEnabled(false)", "DisconnectDevice"}));
  EXPECT_EQ(communication->GetReceiver(), nullptr);
}

TEST_F(RootModuleTest, LocalWritesStoreAndReportOnlyRealChanges) {
  // The rows run in order on one root and build on each other: the repeated 100 counts as
  // unchanged only because the row before stored it. The last row writes the text "d", whose
  // character code is also 100, so only the type distinguishes it from the cached byte.
  struct Case {
    const char *name;
    int32_t id;
    Variant value;
    int32_t result;
    bool reported;
  } cases[] = {
      {"the cached value", 29, Byte(9), 0, false},
      {"an empty value", 5, Variant(), 0, false},
      {"past the block", 133, Byte(1), -1, false},
      {"below the block", -1, Byte(1), -1, false},
      {"a new value", 5, Byte(100), 0, true},
      {"the same value again", 5, Byte(100), 0, false},
      {"a value of another code", 5, Text("d"), 0, true},
  };
  for (const Case &c : cases) {
    mRecorder.mChanges.clear();
    EXPECT_EQ(mRoot->SetParamValue(ParamDescriptor(c.id), c.value), c.result) << c.name;
    // Fatal on a mismatch, because the element is accessed right below.
    ASSERT_EQ(mRecorder.mChanges.size(), c.reported ? 1u : 0u) << c.name;
    if (c.reported) {
      const ChangeRecorder::Change &change = mRecorder.mChanges[0];
      EXPECT_EQ(change.id, c.id) << c.name;
      EXPECT_EQ(change.qualifier.GetType(), BV::kVariantEmpty) << c.name;
      EXPECT_TRUE(change.value.Equals(c.value)) << c.name;
      EXPECT_EQ(change.flag, 0) << c.name;
      EXPECT_EQ(change.count, 1u) << c.name;
      EXPECT_TRUE(Read(c.id).Equals(c.value)) << c.name;
    }
  }
  // Local writes go to the cache only.
  EXPECT_TRUE(mCommunication->mCalls.empty());
  // A read outside the block answers 0 with an empty value.
  EXPECT_EQ(Read(133).GetType(), BV::kVariantEmpty);
}

TEST_F(RootModuleTest, RoutedWritesAndReadsGoThroughTheOwningModule) {
  Initialize(false);
  // An arbitrary device answer. The write must return it as it is, and still cache and report the
  // value.
  mCommunication->mSetResult = 3;
  EXPECT_EQ(mRoot->SetParamValue(ParamDescriptor(40), Byte(60)), 3);
  EXPECT_EQ(mCommunication->mCalls, (std::vector<std::string>{"SetParamValue(40,60)"}));
  ASSERT_EQ(mRecorder.mChanges.size(), 1u);
  EXPECT_EQ(mRecorder.mChanges[0].id, 40);
  EXPECT_TRUE(Read(40).Equals(Byte(60)));
  EXPECT_TRUE(Read(29).Equals(Byte(9)));

  for (const int32_t id : {133, -1, -300}) {
    EXPECT_EQ(mRoot->SetParamValue(ParamDescriptor(id), Byte(1)), E_FAIL) << id;
  }
  // No module owns a module-special id in this system.
  EXPECT_EQ(mRoot->SetParamValue(ParamDescriptor(-200), Byte(1)), E_FAIL);
  // Starts non-empty, so the check below shows that a failed read clears it.
  Variant value = Byte(5);
  EXPECT_EQ(mRoot->GetParamValue(ParamDescriptor(133), value), E_FAIL);
  EXPECT_EQ(value.GetType(), BV::kVariantEmpty);
}

TEST_F(RootModuleTest, NegativeReadsAreAnsweredByTheDeviceCommunication) {
  Variant value;
  ASSERT_EQ(mRoot->GetParamValue(ParamDescriptor(-2), value), 0);
  EXPECT_EQ(value.GetType(), BV::kVariantBool);
  EXPECT_TRUE(value.GetBool());
  ASSERT_EQ(mRoot->GetParamValue(ParamDescriptor(-9), value), 0);
  EXPECT_TRUE(value.Equals(Text("Oskeva")));
  ASSERT_EQ(mRoot->GetParamValue(ParamDescriptor(-10), value), 0);
  EXPECT_TRUE(value.Equals(Text("Ferros Rev2 Editor")));
  // Failures are told apart as well: -8 answers -1, while -3 gives E_FAIL.
  EXPECT_EQ(mRoot->GetParamValue(ParamDescriptor(-8), value), -1);
  EXPECT_EQ(mRoot->GetParamValue(ParamDescriptor(-3), value), E_FAIL);
}

TEST_F(RootModuleTest, ALoopbackComesBackAsAChangeBeforeTheWriteReturns) {
  // The real device communication, without a library.
  const RCPtr<LDeviceCommunicationInterfaceT<1>> communication = LDeviceCommunicationInterfaceT<1>::Create();
  const RCPtr<BV::LRootModule> root = BV::LRootModule::Create(true);
  root->Initialize(&ChangeRecorder::Callback, &mRecorder, mCache, communication, 0);
  // Taken after Initialize, which loads defaults into the shared cache and could otherwise count
  // as a difference.
  const std::vector<Variant> before = CacheContents();

  const int32_t seven32 = 7;
  const int64_t seven = 7;
  Variant value;
  // Written as a 32-bit integer, the 7 is expected back as a list: the same number widened to 64
  // bits, followed by a true boolean.
  value.SetRaw(BV::kVariantInt32, &seven32, sizeof seven32);
  EXPECT_EQ(root->SetParamValue(ParamDescriptor(-4), value), 0);

  ASSERT_EQ(mRecorder.mChanges.size(), 1u);
  const ChangeRecorder::Change &change = mRecorder.mChanges[0];
  EXPECT_EQ(change.id, -4);
  EXPECT_EQ(change.flag, 0);
  Variant items[2];
  items[0].SetRaw(BV::kVariantInt64, &seven, sizeof seven);
  const uint8_t yes = 1;
  items[1].SetRaw(BV::kVariantBool, &yes, 1);
  Variant expected;
  expected.SetList(items, 2);
  EXPECT_TRUE(change.value.Equals(expected));
  // A negative id has no slot, so the cache must be unchanged.
  EXPECT_TRUE(SameContents(CacheContents(), before));
}

TEST_F(RootModuleTest, ABatchIsCachedForItsModulesAndReportedForTheRest) {
  const std::vector<Variant> before = CacheContents();
  // Four records lead to three reports. Id 0 is new and is cached; -8 and 200 have no slot but are
  // still passed on; id 1 already holds 0 and is dropped. The reports keep the order of the batch.
  std::vector<ParamValue> records = {
      ParamValue(ParamDescriptor(0), Byte(20)),
      ParamValue(ParamDescriptor(-8), Byte(1)),
      ParamValue(ParamDescriptor(200), Byte(2)),
      ParamValue(ParamDescriptor(1), Byte(0)),  // unchanged
  };
  ParamValues batch;
  batch.Set(records.data(), static_cast<uint32_t>(records.size()));
  mRoot->ReceiveParamValues(batch);

  ASSERT_EQ(mRecorder.mChanges.size(), 3u);
  EXPECT_EQ(mRecorder.mChanges[0].id, 0);
  EXPECT_TRUE(mRecorder.mChanges[0].value.Equals(Byte(20)));
  EXPECT_EQ(mRecorder.mChanges[1].id, -8);
  EXPECT_EQ(mRecorder.mChanges[2].id, 200);
  EXPECT_TRUE(mRecorder.mChanges[2].value.Equals(Byte(2)));
  // Values from the device are not sent back; only id 0 is cached.
  EXPECT_TRUE(mCommunication->mCalls.empty());
  std::vector<Variant> expected = before;
  expected[0] = Byte(20);
  EXPECT_TRUE(SameContents(CacheContents(), expected));
  // Without an availability record in the batch, the tree must not be told of a connection.
  EXPECT_TRUE(mEvents.empty());
}

TEST_F(RootModuleTest, ATrueAvailabilityTellsTheTreeBeforeItIsReported) {
  // True and then false: both are reported, but only the true one tells the tree, and it does so
  // before its own report.
  const uint8_t flags[] = {1, 0};
  std::vector<ParamValue> records;
  for (const uint8_t flag : flags) {
    Variant value;
    value.SetRaw(BV::kVariantBool, &flag, 1);
    records.emplace_back(ParamDescriptor(-2), value);
  }
  ParamValues batch;
  batch.Set(records.data(), 2);
  // A static variable can be used inside the callback without capturing it. It is pointed at this
  // test's events on every run.
  static std::vector<std::string> *events = nullptr;
  events = &mEvents;
  mRecorder.mOnChange = [](int32_t id) { events->push_back("reported " + std::to_string(id)); };
  mRoot->ReceiveParamValues(batch);
  EXPECT_EQ(mEvents, (std::vector<std::string>{"NotifyConnected", "reported -2", "reported -2"}));
}

TEST_F(RootModuleTest, ConnectingEndsOrStartsLocalMode) {
  // On a failed connection the root stays in local mode and requests nothing, although the old
  // device has already been disconnected.
  mCommunication->mConnectResult = -5;
  EXPECT_EQ(mRoot->ConnectDevice(Byte(4)), -5);
  EXPECT_TRUE(mRoot->IsLocalMode());
  EXPECT_EQ(mCommunication->mCalls, (std::vector<std::string>{"DisconnectDevice", "ConnectDevice(4)"}));

  mCommunication->mCalls.clear();
  // Any result that is not a failure must be handed back, here 2. The root then leaves local mode
  // and requests the ranges, starting at 0 and covering 133 ids, before the values.
  mCommunication->mConnectResult = 2;
  EXPECT_EQ(mRoot->ConnectDevice(Byte(4)), 2);
  EXPECT_FALSE(mRoot->IsLocalMode());
  EXPECT_EQ(mCommunication->mCalls,
            (std::vector<std::string>{"DisconnectDevice", "ConnectDevice(4)", "RequestParamRanges(1: 0,133)",
                                      "RequestParamValuesFor(-8,0)"}));
}

TEST_F(RootModuleTest, WritesFromSeveralThreadsAreEachReportedOnce) {
  constexpr int kRounds = 200;
  auto writer = [this](int32_t id) {
    // Alternates between 100 and 101 so that each write differs from the one before it for that id
    // and counts as a real change; repeated values would go unreported.
    for (int round = 0; round < kRounds; ++round)
      mRoot->SetParamValue(ParamDescriptor(id), Byte(static_cast<uint8_t>(round % 2 == 0 ? 100 : 101)));
  };
  std::thread first(writer, 40);
  std::thread second(writer, 50);
  first.join();
  second.join();
  // Two writers with 200 rounds each make 400 reports. A lost or doubled report changes this
  // total, and the count for id 40 shows that they are split evenly.
  ASSERT_EQ(mRecorder.mChanges.size(), 2u * kRounds);
  int reports40 = 0;
  for (const ChangeRecorder::Change &change : mRecorder.mChanges)
    reports40 += change.id == 40 ? 1 : 0;
  EXPECT_EQ(reports40, kRounds);
  // The last round is 199, an odd number, so 101 is the value that remains.
  EXPECT_TRUE(Read(40).Equals(Byte(101)));
}

}  // namespace
